/*
 * Builds UI templates from JSON and checks the result through the node tree, the log and simulated
 * input. One test lays out each template in the layouts folder on its own, one puts the demo
 * template into a running harness and works its widgets, and one feeds the reader a deliberately
 * broken tree. Errors surface as log lines, so a LogCapture has to exist before the template is
 * built. The first two tests register component types before they build, and the Screen size and
 * log echo they touch are shared state beyond a single test.
 */
#include "engine/core/Screen.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Resources.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/LayoutController.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "tests/harness/WidgetDemo.hpp"
#include "game/GameBoot.hpp"
#include "tests/support/TestSupport.hpp"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

using namespace eng;

namespace {

// Directory iteration has no specified order, so the names are sorted to keep runs comparable. The
// stem drops folder and extension: a file A.json yields "A", the form Templates::Instantiate is
// given.
std::vector<std::string> TemplateNames() {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(ATELIER_SOURCE_DIR) / "assets/layouts"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Joins the captured error lines for a failure message, so that a failed count also shows its
// causes. Other levels are left out.
std::string ErrorLines(const LogCapture& log) {
    std::string s;
    for (auto& l : log.Lines())
        if (l.level == LogLevel::Error) s += "  [" + l.tag + "] " + l.message + "\n";
    return s;
}

struct Size {
    int w, h;
};

}  // namespace

// Every template builds and lays out at the phone sizes we ship for without a logged error. The
// screens' own behaviour does not run here: a template is checked as a layout, before any class
// binds it.
TEST(Templates, EveryLayoutBuildsAndLaysOutAtEveryScreenSize) {
    Log::SetEcho(false);
    Resources::SetRoot(ATELIER_ASSET_DIR);
    RegisterGameComponents(ComponentFactory::Instance());
    RegisterDemoComponents(ComponentFactory::Instance());
    const auto names = TemplateNames();
    // With an empty list the loops below would pass without checking anything.
    ASSERT_FALSE(names.empty());
    // The shapes differ as well as the sizes: 9:16, 9:20 and 3:4.
    for (Size size : {Size{1080, 1920}, Size{1080, 2400}, Size{1536, 2048}}) {
        Screen::Configure(size.w, size.h);
        for (const auto& name : names) {
            SCOPED_TRACE(fmt::format("{} at {}x{}", name, size.w, size.h));
            // A fresh capture per template and size ties the error count to the name in the trace.
            LogCapture log;
            // Without this, a later size could reuse what an earlier one loaded, and errors from
            // loading would not show again.
            Templates::ClearCache();
            auto root = Templates::Instantiate(name);
            ASSERT_TRUE(root) << ErrorLines(log);
            // The root has no parent to take a size from. The canvas size follows the Configure
            // call above, so that call must come first.
            root->SetRootSize(Screen::canvasSize());
            LayoutRebuilder::ForceRebuild(*root);
            EXPECT_EQ(log.Count(LogLevel::Error), 0) << ErrorLines(log);
        }
    }
    Screen::Configure(1080, 1920);
    Log::SetEcho(true);
}

using Demo = SceneTest;

TEST_F(Demo, ShowcaseWorksWithPointerAndKeyboard) {
    RegisterDemoComponents(ComponentFactory::Instance());
    for (Size size : {Size{1080, 1920}, Size{1080, 2400}, Size{1536, 2048}}) {
        SCOPED_TRACE(fmt::format("{}x{}", size.w, size.h));
        options_.width = size.w;
        options_.height = size.h;
        // The old harness is destroyed before the new one is built; assigning directly would
        // construct the second while the first still lives.
        harness_.reset();
        harness_ = std::make_unique<Harness>(options_);
        ASSERT_TRUE(h().ok());
        LogCapture log;
        Node* demo = Templates::InstantiateUnder("Demo", h().root());
        ASSERT_TRUE(demo);
        h().Step(2);
        Node* content = demo->Find("List/Content");
        ASSERT_TRUE(content);
        EXPECT_EQ(content->childCount(), size_t(WidgetDemo::kCellCount));
        ASSERT_TRUE(h().CaptureTo(CapturePath(fmt::format("demo-{}x{}.png", size.w, size.h))));
        // Covers building, two frames and the capture; errors logged by the taps further down are
        // not counted.
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << ErrorLines(log);

        Text* status = demo->Find("Status")->GetComponent<Text>();
        ASSERT_TRUE(h().Tap("Demo/BtnHello"));
        EXPECT_EQ(demo->Find("BtnHello/Label")->GetComponent<Text>()->text(), "Tapped 1×");

        ASSERT_TRUE(h().Tap("Demo/Sizes/Large"));
        EXPECT_EQ(status->text(), "Size: Large");
        // The size toggles exclude one another, so picking Large must leave Small off.
        EXPECT_FALSE(demo->Find("Sizes/Small")->GetComponent<Toggle>()->isOn());

        // The tap gives the field focus, which the injected text needs; Return then ends the edit,
        // and that produces the greeting.
        ASSERT_TRUE(h().Tap("Demo/NameField"));
        h().app().InjectText("Mia");
        h().app().InjectKey(SDLK_RETURN);
        EXPECT_EQ(status->text(), "Hello, Mia!");

        // Scroll the list to its end and pick the last cell.
        auto* scroll = demo->Find("List")->GetComponent<ScrollRect>();
        // Position 0 is the bottom of the list. The frame after it lets the cells move before the
        // tap looks for one.
        scroll->SetVerticalNormalizedPosition(0);
        h().Step();
        // Cell names count from 1 and are padded to two digits, so the last one carries kCellCount
        // itself.
        ASSERT_TRUE(h().Tap(fmt::format("Demo/List/Content/Cell{:02}", WidgetDemo::kCellCount)));
        EXPECT_EQ(status->text(), fmt::format("Item {} picked", WidgetDemo::kCellCount));
        h().CaptureTo(CapturePath(fmt::format("demo-{}x{}-used.png", size.w, size.h)));
    }
}

TEST(Templates, BrokenWidgetPropertiesAreReportedAndSkipped) {
    Log::SetEcho(false);
    // The last two arguments mean no callback and no exceptions: a syntax error gives a discarded
    // value, which the assertion below catches.
    auto json = nlohmann::json::parse(R"({
      "name": "Broken",
      "components": [{"type": "ToggleGroup"}],
      "children": [
        {"name": "Tg", "components": [{"type": "Image"}, {"type": "Toggle", "group": "Nowhere", "graphic": "Tg", "isOn": true}]},
        {"name": "List", "components": [{"type": "ScrollRect", "content": "List", "movementType": "Bouncy"}]},
        {"name": "Grid", "components": [{"type": "GridLayoutGroup", "padding": "wide", "constraintCount": 0}]}
      ]})",
                                          nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    LogCapture log;
    auto root = Templates::Build(json, "Broken");
    ASSERT_TRUE(root);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "layouts/Broken.json at 'Tg': path 'Nowhere' does not exist"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "layouts/Broken.json at 'List': 'movementType' must be one of Clamped, Unrestricted"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "layouts/Broken.json at 'Grid': 'padding' must be"));
    // One error per broken node. The constraintCount of 0 adds none: it is raised to 1 silently,
    // as the last check shows.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    // What could be read is kept; the rest has its defaults.
    auto* toggle = root->Find("Tg")->GetComponent<Toggle>();
    EXPECT_EQ(toggle->group(), nullptr);
    EXPECT_TRUE(toggle->isOn());
    // The path "Tg" is resolved from the template root, so the toggle finds the image on its own
    // node.
    EXPECT_EQ(toggle->graphic(), root->Find("Tg")->GetComponent<Image>());
    EXPECT_EQ(root->Find("List")->GetComponent<ScrollRect>()->movementType, ScrollRect::MovementType::Clamped);
    EXPECT_EQ(root->Find("Grid")->GetComponent<GridLayoutGroup>()->constraintCount, 1);
    Log::SetEcho(true);
}
