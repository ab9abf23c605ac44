#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/ui/Image.hpp"

#include <gtest/gtest.h>

using namespace eng;

namespace {

/// root ─ panel ─ icon (Image), root ─ plain; the asking component sits on "panel".
struct Tree {
    Node root{"Root"};
    Node* panel = root.AddChild("panel");
    Node* icon = panel->AddChild("icon");
    Node* plain = root.AddChild("plain");
    Tree() { icon->AddComponent<Image>(); }
};

TEST(TemplateContext, EveryBinderFollowsOneRuleForAbsentNullPathsAndMisses) {
    // The fields start bound (node to "plain", image to the icon's Image): an absent member or a
    // miss leaves them so, a JSON null clears them.
    struct Case {
        const char* json;
        const char* node;  // name of the node the node field ends on, "" for null
        bool imageNull;    // the image field ends null (else it is the icon's Image)
        int errors;        // template errors of both binders together
        const char* message;
    };
    const Case cases[] = {
        {R"({})", "plain", false, 0, ""},
        {R"({"k": null})", "", true, 0, ""},
        {R"({"k": "panel/icon"})", "icon", false, 0, ""},
        {R"({"k": "./icon"})", "icon", false, 0, ""},  // from the asking node
        {R"({"k": ""})", "Root", false, 1, "'k' names Root, which has no Image"},
        {R"({"k": "plain"})", "plain", false, 1, "'k' names plain, which has no Image"},
        {R"({"k": "nowhere"})", "plain", false, 2, "at 'panel': path 'nowhere' does not exist"},
        {R"({"k": 3})", "plain", false, 2, "'k' must be a node path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Tree t;
        TemplateContext ctx("T", t.root);
        Ref<Node> node(t.plain);
        Ref<Image> image(t.icon->GetComponent<Image>());
        LogCapture log;
        auto j = nlohmann::json::parse(c.json);
        ctx.DeferRef<Node>(j, "k", "", *t.panel, node);
        ctx.DeferRef<Image>(j, "k", "Image", *t.panel, image);
        ctx.RunDeferred();
        EXPECT_EQ(node ? node->name() : std::string(), c.node);
        EXPECT_EQ(!image, c.imageNull);
        EXPECT_EQ(ctx.errorCount(), c.errors);
        if (*c.message) EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
    }
}

TEST(TemplateContext, ListsKeepOnePositionPerPath) {
    Tree t;
    TemplateContext ctx("T", t.root);
    std::vector<Ref<Image>> images;
    std::vector<Ref<Node>> nodes;
    auto j = nlohmann::json::parse(R"({"imgs": ["panel/icon", "plain", "gone"], "nodes": ["plain", "./icon"]})");
    LogCapture log;
    ctx.DeferList<Image>(j, "imgs", "Image", *t.panel, images);
    ctx.DeferList<Node>(j, "nodes", "", *t.panel, nodes);
    ctx.RunDeferred();
    ASSERT_EQ(images.size(), 3u);
    EXPECT_TRUE(images[0]);
    EXPECT_FALSE(images[1]);
    EXPECT_FALSE(images[2]);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].Get(), t.plain);
    EXPECT_EQ(nodes[1].Get(), t.icon);
    EXPECT_EQ(ctx.errorCount(), 2);
}

}  // namespace
