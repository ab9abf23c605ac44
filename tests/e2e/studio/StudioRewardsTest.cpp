// The reward screens reached from the studio on the whole game: the gift-locked items open them,
// and a set worn from there dresses the card being edited, whichever way the list was opened.
#include "engine/io/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/ads/AdGate.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/dressup/TgItem.hpp"
#include "game/home/MenuView.hpp"
#include "game/home/OnlineRewardItem.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/home/SignInView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameFixture.hpp"
#include "tests/support/GameStatics.hpp"

namespace {

// Puts the studio on a second card, unlocks the first online reward set, and wears that set from
// the reward list reached in two ways. Both ways must dress the card being edited, not card 1.
// Each pass starts from an open, ready studio and ends in one, so the second can follow the first.
class StudioRewardsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SetWallClock(2026, 3, 1, 9, 30, 0);
        // The store is opened ahead of the boot because StoreQuietHome has to write its values
        // before the game reads them.
        ASSERT_TRUE(eng::Prefs::Open(h().dataDir() + "/prefs.db"));
        StoreQuietHome();
        Boot();
        StepUntil([] { return Global::VM && Global::VM->isCreated("ClickEffView"); }, LoadingView::kFillSeconds + 1);
        second = Storage::AddRoleEditData();
        // The studio on the second card, as its card's edit button opens it.
        auto d = std::make_shared<DressUpData>();
        d->DressMode = DressUpMode::Edit;
        d->ID = second;
        Global::VM->OpenView(DressUpView::kClassName, d);
        Global::VM->CloseView("HomeView");
        StepUntil([] {
            auto* v = dynamic_cast<DressUpView*>(Global::VM->GetView(DressUpView::kClassName));
            return v && v->IsReady();
        }, 5);
        const auto* table = Global::GetData<OnlineRewardConfig>();
        ASSERT_TRUE(table && !table->data_cache.empty());
        first = table->data_cache.front();
        // Every item of the set has to be unlocked for its cell to offer wearing the whole set at
        // once, the state asserted before the tap.
        for (std::int32_t id : first.ListContainID) Storage::SetItemUnlockForever(id);
    }
    bool IsOpen(const char* name) {
        ViewBase* v = Screen(name);
        return v && v->GetStatu() == ViewStatu::开启;
    }
    // Null unless the view is open, so a list that was closed but still exists is not mistaken for
    // one that just opened.
    OnlineRewardView* Rewards() { return IsOpen(OnlineRewardView::kClassName) ? dynamic_cast<OnlineRewardView*>(Screen(OnlineRewardView::kClassName)) : nullptr; }
    DressUpView* Studio() { return IsOpen(DressUpView::kClassName) ? dynamic_cast<DressUpView*>(Screen(DressUpView::kClassName)) : nullptr; }
    std::int32_t second = 0;
    OnlineRewardData first;
};

TEST_F(StudioRewardsTest, GiftItemsOpenTheirScreensAndASetWornFromTheStudioDressesItsCard) {
    // A sign-in item opens the sign-in, an online set's item the online rewards.
    TgItem::ByIdOpenActivityView(Storage::RewardsIDArr[2]);
    h().Step();
    EXPECT_TRUE(IsOpen(SignInView::kClassName));
    Global::VM->CloseView(SignInView::kClassName);
    // These may have come up along the way; they are closed so that nothing lies over the screens
    // tapped next.
    for (const char* other : {"GuideView", "NoticesView"})
        if (IsOpen(other)) Global::VM->CloseView(other);
    h().Step();

    struct Case {
        const char* how;
        bool menuButton;
    };
    // The gift item opens the list without a record and the menu button with the card's id.
    // WearTargetCard must resolve both to the second card.
    for (const Case& c : {Case{"the studio's gift item (no record)", false}, Case{"the menu's button (the card's id)", true}}) {
        if (c.menuButton) {
            ASSERT_TRUE(h().TapNode(dynamic_cast<MenuView*>(Screen("MenuView"))->btnOnlineReward->node())) << c.how;
        } else {
            TgItem::ByIdOpenActivityView(first.ListContainID.front());
        }
        h().Step();
        OnlineRewardView* list = Rewards();
        ASSERT_NE(list, nullptr) << c.how;
        EXPECT_EQ(OnlineRewardView::WearTargetCard(list->Data().get()), second) << c.how;
        OnlineRewardItem* cell = list->Cells().front();
        ASSERT_EQ(cell->ButtonStatu(), OnlineButtonStatu::一件穿戴_绿);
        ASSERT_TRUE(h().TapNode(cell->btnAD->node())) << c.how;
        h().Step();
        EXPECT_FALSE(IsOpen(OnlineRewardView::kClassName)) << c.how;
        ASSERT_NE(Studio(), nullptr) << c.how;
        EXPECT_EQ(Studio()->Data()->ID, second) << c.how;
        const auto card = Storage::GetRoleEditData(second);
        const auto* dress = Global::GetData<DressConfig>();
        // Each item is looked up under its own type from the dress table, so the whole set must be
        // on the stored card, not just one piece.
        for (std::int32_t id : first.ListContainID) EXPECT_EQ(card->RoleData->dicBodyID.Get(dress->GetDataByID(id)->GoodsTy, 0), id) << c.how;
        EXPECT_NE(Storage::GetRoleEditData(1)->RoleData->dicBodyID, card->RoleData->dicBodyID) << "the selected card is untouched";
        // Wearing the set leads back to the studio, which must be ready again before the next pass
        // opens the list from it.
        StepUntil([this] { return Studio() && Studio()->IsReady(); }, 5);
    }
}

}  // namespace
