/*
 * Checks the rules by which ViewManager opens, closes, numbers and looks up screens. The fixture
 * registers probe screens spread over seven depths with a hub; its Open and Probe helpers go
 * through the manager and cast the result to ProbeView, whose recorded calls the tests then read.
 * The names raised by EventHub::OnViewActive are collected alongside. A refused call shows itself
 * as a null result or a log line, so several tests hold a LogCapture and check both level and
 * text.
 */
#include "engine/ui/Canvas.hpp"
#include "game/shell/ClickEffView.hpp"
#include "game/shell/LoadingView.hpp"
#include "tests/game/shell/ShellFixture.hpp"

namespace {

class ViewManagerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Bare, Hollow and Ghost are the odd ones: the tests use them for a screen without a
        // canvas, a template without its component and a name whose template is absent.
        hub_ = MakeHub({{"PopA", ViewDepth::PopUI},
                        {"PopB", ViewDepth::PopUI},
                        {"NormalA", ViewDepth::NormalUI},
                        {"NormalB", ViewDepth::NormalUI},
                        {"MenuA", ViewDepth::MenuUI},
                        {"TipsA", ViewDepth::TipsUI},
                        {"PreventA", ViewDepth::PreventUI},
                        {"GuideA", ViewDepth::GuideUI},
                        {"NoneA", ViewDepth::None},
                        {"Bare", ViewDepth::PopUI},
                        {"Hollow", ViewDepth::NormalUI},
                        {"Ghost", ViewDepth::PopUI},
                        {"ClickEffView", ViewDepth::GuideUI},
                        {"LoadingView", ViewDepth::TipsUI}});
        vm_ = &ViewManager::Instance();
        // Keeps names rather than pointers, so the sequence can be compared as plain text; a null
        // view is written as "null" instead of being dereferenced.
        EventHub::OnViewActive.Add([this](ViewBase* v) { activeEvents_.push_back(v ? v->node().name() : "null"); });
    }
    // Null means either that the manager returned null, as it does even when a closed screen is
    // shown again, or that the screen is not a ProbeView.
    ProbeView* Open(const std::string& name, ViewDataPtr data = nullptr) {
        return dynamic_cast<ProbeView*>(vm_->OpenView(name, std::move(data)));
    }
    // Fetches a created screen without opening it, which is how a test reaches the instance after
    // a reopening, when Open gives null.
    ProbeView* Probe(const std::string& name) {
        eng::LogCapture quiet;
        return dynamic_cast<ProbeView*>(vm_->GetView(name));
    }
    // The screen must be non-null and carry a Canvas, since neither pointer is checked.
    static int SortingOrder(ViewBase* v) { return v->node().GetComponent<eng::Canvas>()->sortingOrder; }

    GameHub* hub_ = nullptr;
    ViewManager* vm_ = nullptr;
    std::vector<std::string> activeEvents_;
};

TEST_F(ViewManagerTest, BuildsTheSevenLayersUnderTheHubInValueOrder) {
    std::vector<std::string> names;
    for (const auto& child : hub_->node().children()) names.push_back(child->name());
    // The list follows the layer values 0, 1, 10, 11, 20, 27 and 30, which can be read off the
    // sorting orders in the next test.
    EXPECT_EQ(names, (std::vector<std::string>{"None", "NormalUI", "PopUI", "MenuUI", "TipsUI", "PreventUI", "GuideUI"}));
}

TEST_F(ViewManagerTest, SortingOrderIsHundredTimesTheLayerPlusTheCountCreatedBefore) {
    struct Case {
        const char* screen;
        int order;
        bool uiView;
    };
    // Created in this order; PopB is the second screen of its layer.
    const Case cases[] = {{"PopA", 1000, true},     {"PopB", 1001, true},    {"NormalA", 100, true},
                          {"NormalB", 101, true},   {"MenuA", 1100, false},  {"TipsA", 2000, false},
                          {"PreventA", 2700, false}, {"GuideA", 3000, false}, {"NoneA", 0, false}};
    // The count is kept per layer: PopB gets 10 * 100 + 1 = 1001, while NormalA, created after it,
    // starts at 1 * 100 + 0 = 100.
    for (const auto& c : cases) {
        ProbeView* v = Open(c.screen);
        ASSERT_NE(v, nullptr) << c.screen;
        EXPECT_EQ(SortingOrder(v), c.order) << c.screen;
        EXPECT_EQ(v->IsUIView(), c.uiView) << c.screen;
        EXPECT_EQ(v->node().parent(), vm_->Layer(v->GetDepth())) << c.screen;
        EXPECT_EQ(v->node().name(), c.screen);
        auto* canvas = v->node().GetComponent<eng::Canvas>();
        EXPECT_EQ(canvas->renderMode, eng::RenderMode::ScreenSpaceCamera);
        EXPECT_EQ(canvas->sortingLayerName, "UI");
    }
    // A screen without a canvas takes no number: the next pop-up is still the third.
    ASSERT_NE(Open("Bare"), nullptr);
    EXPECT_EQ(vm_->ViewsOn(ViewDepth::PopUI).size(), 3u);
}

TEST_F(ViewManagerTest, ReopeningAClosedScreenShowsTheSameInstanceWithoutInit) {
    ProbeView* a = Open("PopA");
    ASSERT_NE(a, nullptr);
    // Registration must come before Init and Init before Open, and Open is noted as running on a
    // screen already shown.
    EXPECT_EQ(a->calls, (std::vector<std::string>{"RegisterButtons", "RegisterEvent", "RegisterToggle", "Init",
                                                  "Open(shown)"}));
    vm_->CloseView("PopA");
    EXPECT_FALSE(a->node().activeSelf());
    // Null is no failure here: the old instance is shown again, so Probe has to fetch it. Init
    // stays at one call while Open reaches two.
    EXPECT_EQ(Open("PopA"), nullptr);
    EXPECT_EQ(Probe("PopA"), a);
    EXPECT_EQ(a->Count("Init"), 1);
    EXPECT_EQ(a->Count("Open"), 2);
    EXPECT_TRUE(a->node().activeSelf());
    EXPECT_EQ(SortingOrder(a), 1000);
}

TEST_F(ViewManagerTest, OpeningAnOpenScreenIgnoresTheNewRecordAndLogs) {
    auto first = std::make_shared<ViewData>();
    ProbeView* a = Open("PopA", first);
    // Capturing starts after the first opening, so the line found can only come from the second.
    eng::LogCapture log;
    EXPECT_EQ(Open("PopA", std::make_shared<ViewData>()), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "PopA界面已激活"));
    EXPECT_EQ(a->Count("Open"), 1);
    // Shared pointers compare by address, so this proves the first record was kept, not merely an
    // equal one.
    EXPECT_EQ(a->lastData, first);
}

TEST_F(ViewManagerTest, FailuresLogTheirLinesAndCreateNothing) {
    eng::LogCapture log;
    EXPECT_EQ(vm_->OpenView("HomeView"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "HomeView界面没有注册"));
    // Registered in the list but its template is not there: treated as not registered.
    EXPECT_FALSE(vm_->IsRegister("Ghost"));
    EXPECT_EQ(vm_->OpenView("Ghost"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Ghost界面没有注册"));

    EXPECT_EQ(vm_->GetView("PopB"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "PopB界面没有创建"));
    EXPECT_FALSE(vm_->isCreated("PopB"));

    vm_->CloseView("PopB");
    // Same text as the GetView failure above, told apart by level: closing an uncreated screen is
    // Info, fetching it is Error.
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "PopB界面没有创建"));
    Open("PopB");
    vm_->CloseView("PopB");
    // Cleared so that the next match can only come from the second close, which must not call the
    // screen's Close again.
    log.Clear();
    vm_->CloseView("PopB");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "PopB界面已关闭"));
    EXPECT_EQ(Probe("PopB")->Count("Close"), 1);

    // A template without the screen's component: logged, nothing left on the layer, no number used.
    log.Clear();
    EXPECT_EQ(vm_->OpenView("Hollow"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "carries no Hollow component"));
    EXPECT_FALSE(vm_->isCreated("Hollow"));
    // No frame is stepped in between, so the failed screen must be off the layer by the time
    // OpenView returns.
    EXPECT_EQ(vm_->Layer(ViewDepth::NormalUI)->childCount(), 0u);
    // 100 is 1 * 100 + 0; had Hollow used up a number, this would be 101.
    EXPECT_EQ(SortingOrder(Open("NormalA")), 100);
}

TEST_F(ViewManagerTest, FrontScreenIsTheLastCreatedOpenPopUpElseNormal) {
    {
        eng::LogCapture log;
        EXPECT_EQ(vm_->GetCurShowView(), nullptr);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "当前无展示界面"));
    }
    ProbeView* menu = Open("MenuA");
    ProbeView* n1 = Open("NormalA");
    ProbeView* n2 = Open("NormalB");
    ProbeView* a = Open("PopA");
    ProbeView* b = Open("PopB");
    EXPECT_EQ(vm_->GetCurShowView(), b);
    vm_->CloseView("PopB");
    EXPECT_EQ(vm_->GetCurShowView(), a);
    vm_->CloseView("PopA");
    EXPECT_EQ(vm_->GetCurShowView(), n2);
    // Reopening does not move a screen to the front: creation order decides.
    vm_->CloseView("NormalA");
    Open("NormalA");
    EXPECT_EQ(vm_->GetCurShowView(), n2);
    vm_->CloseView("NormalB");
    EXPECT_EQ(vm_->GetCurShowView(), n1);
    // A reopened pop-up outranks the open NormalA again, because the layer is compared before the
    // creation order.
    Open("PopA");
    EXPECT_EQ(vm_->GetCurShowView(), a);
    vm_->CloseView("PopA");
    vm_->CloseView("NormalA");
    // Only the menu is open: it is never reported.
    EXPECT_EQ(menu->GetStatu(), ViewStatu::开启);
    eng::LogCapture log;
    EXPECT_EQ(vm_->GetCurShowView(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "当前无展示界面"));
}

TEST_F(ViewManagerTest, UiScreensRaiseOnViewActiveOnOpenAndClose) {
    Open("PopA");
    Open("MenuA");
    Open("NormalA");
    vm_->CloseView("PopA");
    vm_->CloseView("MenuA");
    // MenuA leaves no entry for opening or closing, and PopA appears twice because closing raises
    // the event just as opening does.
    EXPECT_EQ(activeEvents_, (std::vector<std::string>{"PopA", "NormalA", "PopA"}));
}

TEST_F(ViewManagerTest, TypedCallsUseTheClassName) {
    // The type argument replaces the name string, so the class name must match the name registered
    // in SetUp.
    ClickEffView* view = vm_->OpenView<ClickEffView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(vm_->GetView<ClickEffView>(), view);
    EXPECT_NE(view->node().Find(ClickEffView::kRootPath), nullptr);
    vm_->CloseView<ClickEffView>();
    EXPECT_EQ(view->GetStatu(), ViewStatu::关闭);
    eng::LogCapture log;
    // LoadingView is registered but not opened in this test, so the typed lookup fails just as one
    // by string does.
    EXPECT_EQ(vm_->GetView<LoadingView>(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "LoadingView界面没有创建"));
}

}  // namespace
