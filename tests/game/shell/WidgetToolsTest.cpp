/*
 * Checks small shell components by stepping a test scene frame by frame: scale and swing
 * animations, steady rotation, material properties, localised labels and pointer callbacks. Each
 * test builds its own nodes, adds the component, drives it through h() and reads the result back
 * from the node or a component beside it. Sixty steps make one second, which turns the step counts
 * into durations. Where settings must be in place on activation, the node stays inactive until
 * they are.
 */
#include "engine/render/Material.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/shell/AnimTool.hpp"
#include "game/shell/Rotation.hpp"
#include "game/shell/TextTool.hpp"
#include "game/shell/TouchEvent.hpp"
#include "game/shell/test_mask.hpp"
#include "tests/game/shell/ShellFixture.hpp"

namespace {

using WidgetToolsTest = ShellTest;

TEST_F(WidgetToolsTest, OpenPopsFromZeroToExactlyOne) {
    eng::Node* panel = scene().CreateNode("panel");
    // A start scale that is neither 0 nor 1 shows that the zero read before the first step was set
    // by Play_Open itself.
    panel->rect.localScale = {0.3f, 0.3f, 0.3f};
    auto* anim = panel->AddComponent<AnimTool>();
    int done = 0;
    anim->Play_Open([&] { ++done; });
    EXPECT_FLOAT_EQ(panel->rect.localScale.x, 0.f);
    // Half of the 36 steps lead to an overshoot of 1.1 and the rest settle back to 1. Splitting
    // the second half into 17 and 1 pins the callback to the last step.
    h().Step(18);
    EXPECT_NEAR(panel->rect.localScale.x, 1.1f, 1e-4f);
    h().Step(17);
    EXPECT_EQ(done, 0);
    h().Step(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(panel->rect.localScale, (eng::Vec3{1, 1, 1}));
    h().Step(10);
    EXPECT_EQ(done, 1);
}

TEST_F(WidgetToolsTest, CloseThenStopEndsAtZeroAndCallsBackAtOnce) {
    eng::Node* panel = scene().CreateNode("panel");
    auto* anim = panel->AddComponent<AnimTool>();
    int done = 0;
    anim->Play_Close([&] { ++done; });
    h().Step(3);
    // StopAnim completes the animation instead of leaving the panel part-way: the scale jumps to
    // zero and the callback runs inside the call. The 30 steps afterwards show that it does not
    // run twice.
    anim->StopAnim();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(panel->rect.localScale, (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(anim->seq, nullptr);
    EXPECT_FALSE(eng::Tween::IsTweening(panel));
    h().Step(30);
    EXPECT_EQ(done, 1);
}

TEST_F(WidgetToolsTest, SwingEndsLevelAfterTwoPointThreeSeconds) {
    eng::Node* bell = scene().CreateNode("bell");
    auto* anim = bell->AddComponent<AnimTool>();
    anim->Play_Swing();
    h().Step(30);  // the pause
    EXPECT_NEAR(bell->rect.localEuler.z, 0.f, 1e-3f);
    h().Step(12);  // the first swing to -15
    EXPECT_NEAR(bell->rect.localEuler.z, -15.f, 1e-3f);
    // 30 + 12 + 96 = 138 steps, and 138 / 60 = 2.3 s.
    h().Step(96);  // 2.3 s in all
    EXPECT_NEAR(bell->rect.localEuler.z, 0.f, 1e-4f);
    EXPECT_FALSE(eng::Tween::IsTweening(bell));

    anim->Play_Rotation();
    // 150 steps are 2.5 s, so half of 360 degrees. The angle is expected as -180, with the sign
    // giving the direction.
    h().Step(150);  // half of a five-second turn, clockwise
    EXPECT_NEAR(bell->rect.localEuler.z, -180.f, 1e-2f);
    // Half the turn is still to go, so Kill_Anim has to remove a tween that is running.
    anim->Kill_Anim();
    EXPECT_FALSE(eng::Tween::IsTweening(bell));
}

TEST_F(WidgetToolsTest, RotationTurnsBySpeedTimesDirection) {
    eng::Node* n = scene().CreateNode("spinner");
    auto* r = n->AddComponent<Rotation>();
    r->Speed = 90;
    r->Direction = {0, 0, 1};
    // One second at 90 degrees per second along (0, 0, 1) gives 90 on z and leaves x at 0.
    h().Step(60);
    EXPECT_NEAR(n->rect.localEuler.z, 90.f, 1e-3f);
    EXPECT_FLOAT_EQ(n->rect.localEuler.x, 0.f);
}

TEST_F(WidgetToolsTest, TestMaskDrivesThreeMaterialProperties) {
    eng::Node* n = scene().CreateNode("masked");
    n->SetActive(false);
    auto* img = n->AddComponent<eng::Image>();
    img->material = std::make_shared<eng::Material>("Test/Mask", std::vector<std::string>{"_A", "_B", "_C"});
    auto* m = n->AddComponent<test_mask>();
    m->propertiesName1 = "_A";
    m->propertiesSet1 = 0.25f;
    m->propertiesName2 = "_C";
    m->propertiesSet2 = 2.f;
    m->propertiesName3 = "_Missing";
    m->propertiesSet3 = 1.f;
    n->SetActive(true);
    eng::LogCapture log;
    // Three steps with an unknown property must give one error, not one per frame.
    h().Step(3);
    EXPECT_FLOAT_EQ(img->material->GetFloat("_A"), 0.25f);
    EXPECT_FLOAT_EQ(img->material->GetFloat("_C"), 2.f);
    EXPECT_FLOAT_EQ(img->material->GetFloat("_B"), 0.f);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << "an unknown property is reported once";
}

TEST_F(WidgetToolsTest, TextToolLocalisesWhenEnabled) {
    // The table and the language go into Global before the node is activated, because activation
    // is what fills the label. The row holds eleven texts, and French picks the tenth.
    Global::config_datas.push_back(LanguageConfig::FromText(
        R"({"data_cache":[{"code":"10004","lang_cache":["领取","領取","Claim","受け取る","받기","Klaim","Забрать","Resgatar","Abholen","Récupérer","Reclamar"]}]})"));
    Global::langID = LangID::法文;
    eng::Node* n = scene().CreateNode("label");
    n->SetActive(false);
    auto* text = n->AddComponent<eng::Text>();
    auto* tool = n->AddComponent<TextTool>();
    tool->strCode = "10004";
    n->SetActive(true);
    EXPECT_EQ(Global::T, tool);
    EXPECT_EQ(text->text(), "Récupérer");
    // Overwriting the text first shows that the label is localised on each activation here, not
    // just on the first.
    text->SetText("changed");
    n->SetActive(false);
    n->SetActive(true);
    EXPECT_EQ(text->text(), "Récupérer");
    // No code: the label keeps what the template says.
    tool->strCode.clear();
    text->SetText("as authored");
    tool->Refresh();
    EXPECT_EQ(text->text(), "as authored");
}

TEST_F(WidgetToolsTest, TouchEventRelaysPointerEvents) {
    eng::Node* canvas = scene().CreateNode("canvas");
    canvas->rect.Stretch();
    canvas->AddComponent<eng::Canvas>();
    eng::Node* sticker = canvas->AddChild("sticker");
    sticker->rect.sizeDelta = {300, 300};
    sticker->AddComponent<eng::Image>();
    auto* touch = sticker->AddComponent<TouchEvent>();
    std::vector<std::string> seen;
    touch->PointDownEvent = [&](eng::PointerEvent&) { seen.push_back("down"); };
    touch->pointUpEvent = [&](eng::PointerEvent&) { seen.push_back("up"); };
    touch->pointClickEvent = [&](eng::PointerEvent&) { seen.push_back("click"); };
    ASSERT_TRUE(h().TapNode(*sticker));
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));
    touch->pointDragEvent = [&](eng::PointerEvent&) { seen.push_back("drag"); };
    seen.clear();
    // A press that travels 60 by 40 counts as a drag, so its release must not raise a click as
    // well. How many drag calls arrive is left open, hence at least one.
    h().Drag({540, 960}, {600, 1000}, 4);
    EXPECT_GE(std::count(seen.begin(), seen.end(), "drag"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "click"), 0);
    // A callback left unset is simply skipped.
    touch->pointClickEvent = nullptr;
    EXPECT_TRUE(h().TapNode(*sticker));
}

}  // namespace
