// The life of every registered screen on the whole game: opened, closed and opened again five
// times, each opening with a record of its own. A screen binds and registers its handlers once,
// sees each opening's record, and builds nothing more for being reopened. Then the openings that
// go wrong: twice in one frame, closed before it has shown, a record of another kind.
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/data/Storage.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/home/RewardBagView.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "tests/support/GameFixture.hpp"

#include <fmt/format.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// A record no screen takes.
class StrayData final : public ViewData {};

size_t NodesBelow(const eng::Node& n) {
    size_t count = 1;
    for (const auto& c : n.children()) count += NodesBelow(*c);
    return count;
}

/// Every click and value-changed handler on the screen's buttons and toggles, whoever added it.
size_t WidgetHandlers(const eng::Node& n) {
    std::vector<eng::Button*> buttons;
    std::vector<eng::Toggle*> toggles;
    n.GetComponentsInChildren(buttons, true);
    n.GetComponentsInChildren(toggles, true);
    size_t count = 0;
    for (auto* b : buttons) count += b->onClick.listenerCount();
    for (auto* t : toggles) count += t->onValueChanged.listenerCount();
    return count;
}

/// How a screen is opened in round `i` and what of that record it must show.
struct Opening {
    std::function<ViewDataPtr(int i)> record;
    /// Empty when the screen shows the record; else what it shows instead.
    std::function<std::string(ViewBase&, const ViewDataPtr&)> seen;
};

std::shared_ptr<PromptBoxViewData> Question(int i) {
    auto d = std::make_shared<PromptBoxViewData>();
    d->Content = fmt::format("Question {}", i);
    d->btn1Text = "No";
    d->btn2Text = "Yes";
    return d;
}

std::shared_ptr<DressUpData> CardToDress() {
    auto d = std::make_shared<DressUpData>();
    d->DressMode = DressUpMode::Edit;
    d->ID = Storage::AddRoleEditData();
    return d;
}

/// The screens that read a record, and how each shows it; every other screen opens with none.
const std::map<std::string, Opening>& Openings() {
    static const std::map<std::string, Opening> openings = {
        {PromptBoxView::kClassName,
         {[](int i) { return ViewDataPtr(Question(i)); },
          [](ViewBase& v, const ViewDataPtr& r) {
              auto& box = dynamic_cast<PromptBoxView&>(v);
              const auto want = ViewDataAs<PromptBoxViewData>(r);
              const std::string shown = box.txtContent ? box.txtContent->text() : "";
              return shown == (want ? want->Content : "") && box.data() == want ? "" : "shows \"" + shown + "\"";
          }}},
        {DressUpView::kClassName,
         {[](int) { return ViewDataPtr(CardToDress()); },
          [](ViewBase& v, const ViewDataPtr& r) {
              auto& studio = dynamic_cast<DressUpView&>(v);
              const auto want = ViewDataAs<DressUpData>(r);
              const std::int32_t id = studio.Data() ? studio.Data()->ID : -1;
              return studio.Data() == want && studio.IsReady() ? std::string() : fmt::format("dresses card {}", id);
          }}},
        {GuideView::kClassName,
         {[](int i) {
              auto d = std::make_shared<GuideViewData>();
              d->GuideRect = {-260, -80, 520.f + 10 * i, 160};
              d->isCanThroughClick = true;
              return ViewDataPtr(d);
          },
          [](ViewBase& v, const ViewDataPtr& r) {
              auto& guide = dynamic_cast<GuideView&>(v);
              return guide.Data() == ViewDataAs<GuideViewData>(r) ? "" : "keeps another guide";
          }}},
        {RewardBagView::kClassName,
         {[](int) {
              auto d = std::make_shared<RewardBagViewData>();
              d->dressID = 10400052;
              return ViewDataPtr(d);
          },
          [](ViewBase& v, const ViewDataPtr& r) {
              auto& bag = dynamic_cast<RewardBagView&>(v);
              return bag.Data() == ViewDataAs<RewardBagViewData>(r) ? "" : "keeps another bag";
          }}},
    };
    return openings;
}

class LifecycleTest : public GameTest {
protected:
    void BootQuietHome() {
        ASSERT_TRUE(eng::Prefs::Open(h().dataDir() + "/prefs.db"));
        StoreQuietHome();
        Boot();
        ASSERT_TRUE(StepUntil([this] { return IsOpen("HomeView") && !IsOpen("LoadingView"); }, LoadingView::kFillSeconds + 1));
        h().Step();
    }
    bool IsOpen(const std::string& name) const {
        ViewBase* v = Screen(name);
        return v && v->GetStatu() == ViewStatu::开启;
    }
    ViewDataPtr RecordFor(const std::string& name, int i) const {
        auto it = Openings().find(name);
        return it == Openings().end() ? nullptr : it->second.record(i);
    }
    std::string Seen(const std::string& name, ViewBase& v, const ViewDataPtr& r) const {
        if (v.OpenData() != r) return "was not handed the opening's record";
        auto it = Openings().find(name);
        return it == Openings().end() ? "" : it->second.seen(v, r);
    }
    /// Opens as the game does and lets the opening finish (the studio decodes, dialogs pop in).
    ViewBase* OpenAndSettle(const std::string& name, const ViewDataPtr& record) {
        ViewBase* v = Global::VM->OpenAndGet(name, record);
        // The loading screen fills its bar and closes itself, opening home and the menu frame.
        StepSeconds(name == LoadingView::kClassName ? LoadingView::kFillSeconds + 0.5f : 1.5f);
        return v;
    }
    void StepSeconds(float s) { h().StepSeconds(s); }
};

// The loading screen ends itself once its bar is full; the rest stay open until closed.
bool ClosesItself(const std::string& name) { return name == LoadingView::kClassName; }

TEST_F(LifecycleTest, EveryScreenOpenedFiveTimesBindsOnceSeesEachRecordAndGrowsNothing) {
    BootQuietHome();
    const std::vector<std::string> names = Global::VM->RegisteredNames();
    ASSERT_GE(names.size(), 18u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Screens the start has opened (home, the menu frame, the audio) start closed here too.
        if (IsOpen(name)) Global::VM->CloseView(name);
        StepSeconds(0.5f);

        ViewBase* view = nullptr;
        size_t nodes = 0, handlers = 0, widgetHandlers = 0, screenListeners = 0;
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(fmt::format("opening {}", round + 1));
            const ViewDataPtr record = RecordFor(name, round);
            ViewBase* opened = OpenAndSettle(name, record);
            ASSERT_NE(opened, nullptr);
            if (!view) view = opened;
            EXPECT_EQ(opened, view) << "one object for the run";
            EXPECT_EQ(view->Registrations(), 1);
            if (ClosesItself(name)) {
                EXPECT_EQ(view->GetStatu(), ViewStatu::关闭);
            } else {
                EXPECT_EQ(view->GetStatu(), ViewStatu::开启);
                EXPECT_EQ(Seen(name, *view, record), "");
            }
            if (round == 0) {
                nodes = NodesBelow(view->node());
                handlers = view->HandlerCount();
                widgetHandlers = WidgetHandlers(view->node());
                screenListeners = EventHub::OnViewActive.Count();
            } else {
                EXPECT_EQ(NodesBelow(view->node()), nodes) << "nodes below the screen";
                EXPECT_EQ(view->HandlerCount(), handlers);
                EXPECT_EQ(WidgetHandlers(view->node()), widgetHandlers) << "handlers on its buttons and toggles";
                EXPECT_EQ(EventHub::OnViewActive.Count(), screenListeners);
            }
            if (view->GetStatu() == ViewStatu::开启) Global::VM->CloseView(name);
            StepSeconds(0.5f);
            EXPECT_EQ(view->GetStatu(), ViewStatu::关闭);
            EXPECT_FALSE(view->node().activeSelf());
        }
    }
}

enum class Misuse { TwiceInOneFrame, ClosedWhileOpening, StrayRecord };

struct MisuseRow {
    const char* screen;
    Misuse misuse;
};

void PrintTo(const MisuseRow& row, std::ostream* os) {
    static const char* kinds[] = {"TwiceInOneFrame", "ClosedWhileOpening", "StrayRecord"};
    *os << row.screen << "_" << kinds[int(row.misuse)];
}

class LifecycleMisuseTest : public LifecycleTest, public ::testing::WithParamInterface<MisuseRow> {};

TEST_P(LifecycleMisuseTest, OneLineTheNamedOutcomeAndNothingLost) {
    const MisuseRow row = GetParam();
    const std::string name = row.screen;
    BootQuietHome();
    const auto cardsBefore = Storage::GetAllRoleEditIdList();
    eng::LogCapture log;
    switch (row.misuse) {
        case Misuse::TwiceInOneFrame: {
            // The second is refused: the first opening keeps its record, and the second's card stays
            // in the store untouched.
            const ViewDataPtr first = RecordFor(name, 1), second = RecordFor(name, 2);
            ViewBase* view = Global::VM->OpenAndGet(name, first);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(Global::VM->OpenView(name, second), nullptr);
            StepSeconds(1.5f);
            int refused = 0;
            for (const auto& line : log.Lines()) refused += line.message == name + "界面已激活";
            EXPECT_EQ(refused, 1);
            EXPECT_EQ(view->GetStatu(), ViewStatu::开启);
            EXPECT_EQ(Seen(name, *view, first), "");
            if (auto card = ViewDataAs<DressUpData>(second)) EXPECT_NE(Storage::GetRoleEditData(card->ID), nullptr);
            break;
        }
        case Misuse::ClosedWhileOpening: {
            // Closed in the frame it opened: it stays closed whatever its opening still had to do, and
            // the next opening shows whole.
            ViewBase* view = Global::VM->OpenAndGet(name, RecordFor(name, 1));
            ASSERT_NE(view, nullptr);
            Global::VM->CloseView(name);
            StepSeconds(2);
            EXPECT_EQ(view->GetStatu(), ViewStatu::关闭);
            EXPECT_FALSE(view->node().activeSelf()) << "an opening finishing late does not show it again";
            EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
            EXPECT_EQ(log.Count(eng::LogLevel::Warn), 0);
            if (name == DressUpView::kClassName) EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "closed before it showed"));
            const ViewDataPtr again = RecordFor(name, 2);
            EXPECT_EQ(OpenAndSettle(name, again), view);
            EXPECT_EQ(view->GetStatu(), ViewStatu::开启);
            EXPECT_TRUE(view->node().activeSelf());
            EXPECT_EQ(Seen(name, *view, again), "");
            break;
        }
        case Misuse::StrayRecord: {
            // Opens as with no record, saying so once.
            auto stray = std::make_shared<StrayData>();
            ViewBase* view = OpenAndSettle(name, stray);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetStatu(), ViewStatu::开启);
            int told = 0;
            for (const auto& line : log.Lines()) told += line.message.find("StrayData record, not a") != std::string::npos;
            EXPECT_EQ(told, 1);
            EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
            EXPECT_EQ(view->OpenData(), stray);
            Global::VM->CloseView(name);
            StepSeconds(0.5f);
            const ViewDataPtr proper = RecordFor(name, 2);
            EXPECT_EQ(OpenAndSettle(name, proper), view);
            EXPECT_EQ(Seen(name, *view, proper), "") << "a proper record after a stray one";
            break;
        }
    }
    // Only the records' own new cards were added; none was lost.
    for (std::int32_t id : cardsBefore) EXPECT_NE(Storage::GetRoleEditData(id), nullptr) << "card " << id;
}

INSTANTIATE_TEST_SUITE_P(Screens, LifecycleMisuseTest,
                         ::testing::Values(MisuseRow{"PromptBoxView", Misuse::TwiceInOneFrame},
                                           MisuseRow{"PromptBoxView", Misuse::ClosedWhileOpening},
                                           MisuseRow{"PromptBoxView", Misuse::StrayRecord},
                                           MisuseRow{"DressUpView", Misuse::TwiceInOneFrame},
                                           MisuseRow{"DressUpView", Misuse::ClosedWhileOpening},
                                           MisuseRow{"DressUpView", Misuse::StrayRecord},
                                           MisuseRow{"GuideView", Misuse::TwiceInOneFrame},
                                           MisuseRow{"GuideView", Misuse::ClosedWhileOpening},
                                           MisuseRow{"GuideView", Misuse::StrayRecord},
                                           MisuseRow{"RewardBagView", Misuse::TwiceInOneFrame},
                                           MisuseRow{"RewardBagView", Misuse::ClosedWhileOpening},
                                           MisuseRow{"RewardBagView", Misuse::StrayRecord}),
                         [](const ::testing::TestParamInfo<MisuseRow>& info) {
                             std::ostringstream os;
                             PrintTo(info.param, &os);
                             return os.str();
                         });

}  // namespace
