// Found by the random player: a card's delete question stays up while the studio opens on that
// same card (an edit tapped just before). A yes must not delete the card being dressed.
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "game/character/RoleEdit.hpp"
#include "game/data/Storage.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/RoleEditBar.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameFixture.hpp"

namespace {

class CardDeleteRaceTest : public GameTest {
protected:
    bool Open(const std::string& name) {
        ViewBase* v = Screen(name);
        return v && v->GetStatu() == ViewStatu::开启;
    }
    RoleEdit* Card(std::int32_t id) {
        auto* home = dynamic_cast<HomeView*>(Screen(HomeView::kClassName));
        RoleEditBar* bar = home ? home->currRoleEdit.Get() : nullptr;
        if (bar)
            for (const auto& ref : bar->Items())
                if (RoleEdit* c = ref.Get(); c && c->Data() && c->Data()->ID == id) return c;
        return nullptr;
    }
};

TEST_F(CardDeleteRaceTest, AYesAnsweredOverTheStudioKeepsTheCardItDresses) {
    SetWallClock(2026, 3, 1, 9, 30, 0);
    ASSERT_TRUE(eng::Prefs::Open(h().dataDir() + "/prefs.db"));
    StoreQuietHome();
    Boot();
    ASSERT_TRUE(StepUntil([this] { return Open("HomeView") && !Open("LoadingView"); }, LoadingView::kFillSeconds + 1));
    // A second card, not the selected one, so that its delete button shows.
    const std::int32_t card = Storage::AddRoleEditData();
    Storage::CurSelectRoleEditID(Storage::GetAllRoleEditIdList().front());
    Global::VM->CloseView(HomeView::kClassName);
    Global::VM->OpenView(HomeView::kClassName);
    h().StepSeconds(0.5f);
    ASSERT_NE(Card(card), nullptr);
    ASSERT_TRUE(Card(card)->btnDelete->node().activeInHierarchy());

    // The edit tap opens the studio; the delete tap lands before home has gone.
    RoleEdit* cell = Card(card);
    cell->btnEdit->Press();
    cell->btnDelete->Press();
    ASSERT_TRUE(StepUntil([this] {
        auto* studio = dynamic_cast<DressUpView*>(Screen(DressUpView::kClassName));
        return studio && studio->IsReady() && Open("PromptBoxView");
    }, 5));
    h().StepSeconds(0.7f);

    eng::LogCapture log;
    ASSERT_TRUE(TapIn("PromptBoxView", "panel/btn2"));
    h().StepSeconds(0.5f);
    EXPECT_NE(Storage::GetRoleEditData(card), nullptr) << "the card being dressed is kept";
    PressBack();
    h().StepSeconds(1.5f);
    EXPECT_TRUE(Open("HomeView"));
    for (const auto& l : log.Lines()) EXPECT_NE(l.level, eng::LogLevel::Error) << l.tag << ": " << l.message;
    EXPECT_NE(Card(card), nullptr);
}

}  // namespace
