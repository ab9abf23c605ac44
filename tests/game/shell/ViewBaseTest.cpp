/*
 * Tests how a view finds its child nodes and how long its handlers live. A small view declares
 * paths for its members, Init resolves them, and the Register methods then attach one handler of
 * each kind. The tests repeat that set-up, leave out children, or destroy the owner, and count
 * listeners, calls and log lines. The last test compares the two ways of opening a screen through
 * the ViewManager.
 */
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "tests/game/shell/ShellFixture.hpp"

namespace {

/// A screen binding a button, a toggle, a text and a plain node, registering one handler of each
/// kind and counting what they run.
class BoundView final : public ViewBase {
public:
    static constexpr const char* kClassName = "BoundView";
    const char* TypeName() const override { return kClassName; }

    // These stay empty until the first Init resolves the declared paths, and one whose target is
    // missing stays empty after it.
    eng::Ref<eng::Button> button;
    eng::Ref<eng::Toggle> toggle;
    eng::Ref<eng::Text> label;
    eng::Ref<eng::Node> panel;
    int clicks = 0, toggles = 0, events = 0;

    void RegisterButtons() override { AddClick(button, [this] { ++clicks; }); }
    void RegisterToggle() override { AddToggle(toggle, [this](bool) { ++toggles; }); }
    void RegisterEvent() override {
        // Listen ties the handler to this view, so destroying the view also removes it from the
        // shared event.
        Listen(EventHub::FreshGold, [this](std::int32_t) { ++events; });
    }

protected:
    // Each entry pairs a path below the view's node with the member to fill; BoundPaths reports
    // them in this order.
    void DeclareBindings() override {
        Bind("panel/btn", button);
        Bind("panel/tg", toggle);
        Bind("panel/label", label);
        Bind("panel", panel);
    }
};

class ViewBaseTest : public ShellTest {
protected:
    /// A node with the screen and, unless left out, each bound child.
    BoundView* Make(const std::vector<std::string>& leaveOut = {}) {
        eng::Node* n = scene().CreateNode("Bound");
        eng::Node* panel = n->AddChild("panel");
        // Tells whether a child is wanted, meaning its name is not in leaveOut.
        auto has = [&](const char* name) { return std::find(leaveOut.begin(), leaveOut.end(), name) == leaveOut.end(); };
        if (has("btn")) panel->AddChild("btn")->AddComponent<eng::Button>();
        if (has("tg")) panel->AddChild("tg")->AddComponent<eng::Toggle>();
        // The label's node exists either way; only its Text may be missing.
        eng::Node* label = panel->AddChild("label");
        if (has("label")) label->AddComponent<eng::Text>();
        return n->AddComponent<BoundView>();
    }
};

TEST_F(ViewBaseTest, ReViewThreeTimesThenOneTapRunsOneAction) {
    BoundView* v = Make();
    // Each round registers anew, so without dropping the earlier handlers one press would count
    // three clicks.
    for (int i = 0; i < 3; ++i) v->ReView(nullptr);
    ASSERT_TRUE(v->button && v->toggle);
    v->button->Press();
    // Flipping the current value makes sure there is a change to report, whatever state the toggle
    // starts in.
    v->toggle->SetIsOn(!v->toggle->isOn());
    EventHub::FreshGold.Invoke(5);
    EXPECT_EQ(v->clicks, 1);
    EXPECT_EQ(v->toggles, 1);
    EXPECT_EQ(v->events, 1);
    EXPECT_EQ(v->button->onClick.listenerCount(), 1u);
    EXPECT_EQ(EventHub::FreshGold.Count(), 1u);
}

TEST_F(ViewBaseTest, BindingsResolveOnceAndMissingOnesAreNamed) {
    {
        BoundView* v = Make();
        eng::LogCapture log;
        v->Init(nullptr);
        EXPECT_TRUE(v->MissingBindings().empty());
        EXPECT_EQ(v->BoundPaths(), (std::vector<std::string>{"panel/btn", "panel/tg", "panel/label", "panel"}));
        EXPECT_EQ(v->panel.Get(), v->node().Find("panel"));
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    }
    // Leaving out "btn" removes the whole node, while "label" loses only its Text, so the two give
    // different messages.
    BoundView* broken = Make({"btn", "label"});
    eng::LogCapture log;
    broken->Init(nullptr);
    // The second Init must not look the paths up again: the count below stays at 2 instead of
    // reaching 4.
    broken->Init(nullptr);
    EXPECT_EQ(broken->MissingBindings(), (std::vector<std::string>{"panel/btn", "panel/label"}));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "BoundView has no panel/btn"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "BoundView has no Text at panel/label"));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2) << "checked on the first Init only";
    EXPECT_FALSE(broken->button);
    EXPECT_TRUE(broken->toggle) << "the paths that exist are still bound";
}

TEST_F(ViewBaseTest, ADestroyedScreensEventHandlersGoWithIt) {
    BoundView* v = Make();
    v->Init(nullptr);
    ASSERT_EQ(EventHub::FreshGold.Count(), 1u);
    eng::Node::Destroy(&v->node());
    // The destruction takes effect in this step, and the view's handlers go with it.
    h().Step();
    EXPECT_EQ(EventHub::FreshGold.Count(), 0u);
    eng::LogCapture log;
    EventHub::FreshGold.Invoke(3);  // nothing left to call into the gone screen
    EXPECT_EQ(log.Count(eng::LogLevel::Warn), 0);
}

TEST_F(ViewBaseTest, AHandlerOutlivingItsOwnerIsDroppedWithAWarningNamingIt) {
    GameEvent<int> event;
    int calls = 0;
    {
        eng::Object owner;
        // The owner dies at the end of this block without removing its handler, so the event has
        // to notice that by itself.
        event.Add(owner, "ShopView", [&](int) { ++calls; });
    }
    eng::LogCapture log;
    event.Invoke(1);
    // The first Invoke already dropped the dead handler, so this one finds nothing and the warning
    // appears once.
    event.Invoke(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(event.Count(), 0u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warn, "ShopView was destroyed with a handler still connected"));
    EXPECT_EQ(log.Count(eng::LogLevel::Warn), 1);
}

TEST_F(ViewBaseTest, OpenAndGetReturnsTheScreenOnAReopenWhereOpenViewGivesNull) {
    MakeHub({{"PopA", ViewDepth::PopUI}});
    ViewManager& vm = ViewManager::Instance();
    ViewBase* first = vm.OpenAndGet("PopA");
    ASSERT_NE(first, nullptr);
    vm.CloseView("PopA");
    // The screen does reopen, but OpenView gives back null for one that already exists; callers
    // needing the pointer use OpenAndGet.
    EXPECT_EQ(vm.OpenView("PopA"), nullptr);
    vm.CloseView("PopA");
    EXPECT_EQ(vm.OpenAndGet("PopA"), first);
    EXPECT_EQ(first->GetStatu(), ViewStatu::开启);
    eng::LogCapture quiet;
    // Ghost is not among the hub's configs, so even OpenAndGet has no screen to return.
    EXPECT_EQ(vm.OpenAndGet("Ghost"), nullptr);
}

}  // namespace
