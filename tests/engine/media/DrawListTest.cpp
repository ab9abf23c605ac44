// The scene's recording is what both backends read: each node's pictures, then the wraps of its
// children, the children, and the wraps' ends, with the index a backend jumps to when it skips the
// children.
#include "engine/core/Screen.hpp"
#include "engine/render/CpuCompositor.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/SceneRenderer.hpp"
#include "engine/ui/Text.hpp"
#include "tests/engine/media/MediaTestSupport.hpp"

#include <gtest/gtest.h>

using namespace eng;
using namespace media_test;

namespace {

using Kind = DrawCommand::Kind;

class DrawListTest : public MediaTest {};

TEST_F(DrawListTest, ASubtreeIsRecordedInDrawOrderWithItsWrapsAroundTheChildren) {
    Node* root = Place(canvas(), "root", {0, 0}, {600, 800});
    Node* window = Place(*root, "window", {0, 0}, {400, 400});
    auto shape = Solid({255, 255, 255, 255});
    AddImage(*window, shape);
    window->AddComponent<Mask>()->showMaskGraphic = false;
    window->AddComponent<RectMask>();
    Node* dress = Place(*window, "dress", {0, 0}, {100, 100});
    AddImage(*dress, Solid({0, 255, 0, 255}), Color(1, 1, 1, 0.5f));
    Node* label = Place(*window, "label", {0, -50}, {100, 40});
    label->AddComponent<Text>()->SetText("hi");
    Place(*window, "idle", {0, 0}, {10, 10})->AddComponent<ParticleSystem>();
    Node* after = Place(*root, "after", {0, 300}, {50, 50});
    AddImage(*after, nullptr, Color(1, 0, 0, 1));

    DrawList list;
    RecordSubtree(*root, list, false);
    const auto& c = list.commands;
    struct Expect {
        Kind kind;
        Node* node;
    } expected[] = {{Kind::Picture, window}, {Kind::Begin, window}, {Kind::Begin, window}, {Kind::Picture, dress},
                    {Kind::Custom, label},   {Kind::End, window},    {Kind::End, window},    {Kind::Picture, after}};
    ASSERT_EQ(c.size(), std::size(expected));
    for (size_t i = 0; i < c.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].kind, expected[i].kind);
        EXPECT_EQ(c[i].node, expected[i].node);
    }
    // The mask's own picture is hidden but still there for a backend to judge; the mask carries
    // the picture its children are cut to; the ends close in reverse and both begins know where.
    EXPECT_FALSE(c[0].visible);
    EXPECT_EQ(c[1].wrap, DrawCommand::Wrap::Mask);
    EXPECT_EQ(c[1].sprite, shape);
    EXPECT_EQ(c[2].wrap, DrawCommand::Wrap::Clip);
    EXPECT_EQ(c[1].end, 5u);
    EXPECT_EQ(c[2].end, 5u);
    EXPECT_EQ(c[5].component, c[2].component);
    EXPECT_EQ(c[6].component, c[1].component);
    EXPECT_TRUE(c[3].visible);
    EXPECT_FLOAT_EQ(c[3].color.a, 0.5f);
    EXPECT_EQ(c[7].sprite, nullptr) << "a flat colour";

    // With the root the subtree's own drawing comes first; an inactive subtree records nothing.
    DrawList withRoot;
    AddImage(*root, Solid({0, 0, 255, 255}));
    RecordSubtree(*root, withRoot, true);
    ASSERT_EQ(withRoot.size(), c.size() + 1);
    EXPECT_EQ(withRoot.commands[0].node, root);
    EXPECT_EQ(withRoot.commands[2].end, 6u);
    root->SetActive(false);
    DrawList none;
    RecordSubtree(*root, none, true);
    EXPECT_TRUE(none.empty());
}

TEST_F(DrawListTest, TheCpuCompositorRefusesWhatItCannotDrawFromTheRecordingAlone) {
    Node* root = Place(canvas(), "root", {0, 0}, {600, 800});
    Node* piece = Place(*root, "piece", {0, 0}, {100, 100});
    AddImage(*piece, Solid({0, 255, 0, 255}));
    auto build = [&] {
        DrawList list;
        RecordSubtree(*root, list, false);
        CpuCompositor cpu;
        return cpu.Build(list, Screen::WorldToPixel(), {0, 0, 540, 960});
    };
    EXPECT_TRUE(build());
    Node* extra = Place(*root, "extra", {0, 0}, {100, 100});
    struct Case {
        const char* what;
        std::function<void()> add;
        bool drawable;
    } cases[] = {
        {"a label", [&] { extra->AddComponent<Text>()->SetText("hi"); }, false},
        {"a clip", [&] { extra->AddComponent<RectMask>(); }, false},
        {"a turned picture", [&] { AddImage(*extra, Solid({255, 0, 0, 255})); extra->rect.localEuler.z = 30; }, false},
        {"an idle emitter", [&] { extra->AddComponent<ParticleSystem>(); }, true},
        {"a mask without a picture, hiding a label", [&] {
             extra->AddComponent<Mask>();
             Place(*extra, "hidden", {0, 0}, {50, 50})->AddComponent<Text>()->SetText("unseen");
         }, true},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.what);
        Node::Destroy(extra);
        h().Step();
        extra = Place(*root, "extra", {0, 0}, {100, 100});
        k.add();
        EXPECT_EQ(build(), k.drawable);
    }
}

}  // namespace
