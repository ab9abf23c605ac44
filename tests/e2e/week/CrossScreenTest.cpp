// Where the week's screens meet: the menu frame over the make-up close-up, and the reward screens
// opened over the studio closing it to put a set on.
#include "engine/ui/Animation.hpp"
#include "engine/ui/InputField.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/OnlineRewardItemData.hpp"
#include "game/home/GetTheSet.hpp"
#include "game/home/MenuView.hpp"
#include "game/home/OnlineRewardItem.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/shell/Utils.hpp"
#include "tests/e2e/week/WeekFixture.hpp"

#include <cstdlib>
#include <functional>

namespace {

class CrossScreen : public WeekTest {
public:
    void QuietStudio() {
        ASSERT_TRUE(eng::Prefs::Open(h().dataDir() + "/prefs.db"));
        eng::Prefs::DeleteAll();
        StoreQuietHome();
        Launch();
        ASSERT_EQ(Front(), "HomeView");
        ASSERT_TRUE(TapIn("HomeView", "btnStart"));
        ASSERT_TRUE(StepUntil([this] { return Studio() && Studio()->IsReady(); }, 5));
        h().Step();
    }
    void TapStudio(const std::string& path) {
        ASSERT_TRUE(TapIn("DressUpView", path)) << path;
        h().Step();
    }
    MenuView* Menu() const { return dynamic_cast<MenuView*>(Screen("MenuView")); }
    /// Whether any part of the menu frame is drawn.
    bool MenuShown() const {
        MenuView* m = Menu();
        for (eng::Button* b : {m->btnGallery.Get(), m->btnOnlineReward.Get(), m->btnSignIn.Get(), m->btnSetting.Get()})
            if (b && b->node().activeInHierarchy()) return true;
        return m->goTopBar->activeInHierarchy() && m->imgBar0->activeInHierarchy();
    }
};

// In make-up mode the close-up fills the screen and the menu frame stays away, whatever opens and
// closes over it; back in dressing its online-reward button is at the studio's marker again.
TEST_F(CrossScreen, TheMenuStaysOffTheMakeUpCloseUp) {
    QuietStudio();
    ASSERT_TRUE(Menu()->btnOnlineReward->node().activeInHierarchy()) << "dressing shows the online rewards";
    // ...on the studio's marker, inside the window where a finger reaches it.
    const eng::Vec2 button = h().PixelOf(Menu()->btnOnlineReward->node()), marker = h().PixelOf(*Studio()->BtnOnlineGiftPos);
    EXPECT_NEAR(button.x, marker.x, 1);
    EXPECT_NEAR(button.y, marker.y, 1);
    const eng::Vec2 window = scene().canvasSize();
    EXPECT_TRUE(button.x > 0 && button.y > 0 && button.x < window.x && button.y < window.y) << button.x << "," << button.y;
    Shot("x_studio_gift");
    TapStudio("GoDressUp/goBar/btnMakeUp");
    Wait(2.1f);
    ASSERT_EQ(Studio()->_curPrimpType, PrimpType::MakeUp);
    EXPECT_FALSE(MenuShown());
    Shot("x_makeup_menu");
    // Where the online-reward button sits while dressing: the close-up drawn there now.
    const eng::Vec2 gift = h().PixelOf(Menu()->btnOnlineReward->node());
    const SDL_Color closeUp = h().PixelAt(int(gift.x), int(gift.y));

    struct Case {
        const char* name;
        std::function<void(CrossScreen&)> overlay;
    };
    const Case cases[] = {
        {"the save question, closed by its cross",
         [](CrossScreen& t) {
             t.TapStudio("goUI/btnBack");
             t.Answer("btnClose");
         }},
        {"the save question, closed by the back key",
         [](CrossScreen& t) {
             t.TapStudio("goUI/btnBack");
             t.Wait(0.5f);
             t.Back();
         }},
    };
    TapCell("shop_20200011");  // a change, so that back asks
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.overlay(*this);
        EXPECT_EQ(Front(), "DressUpView");
        EXPECT_EQ(Studio()->_curPrimpType, PrimpType::MakeUp);
        EXPECT_FALSE(MenuShown());
    }
    Shot("x_makeup_after_prompts");
    const SDL_Color after = h().PixelAt(int(gift.x), int(gift.y));
    EXPECT_LE(std::abs(int(after.r) - closeUp.r) + std::abs(int(after.g) - closeUp.g) + std::abs(int(after.b) - closeUp.b), 12)
        << "nothing of the menu over the close-up";

    TapStudio("goUI/btnBack");
    Answer("btn1");
    Wait(0.8f);
    ASSERT_EQ(Studio()->_curPrimpType, PrimpType::DressUp);
    EXPECT_TRUE(Menu()->btnOnlineReward->node().activeInHierarchy());
}

// A complete online set worn from the reward screen opened over the studio: the studio closes and
// opens again on the card being edited, which now wears the default character with the set; the
// reveal's wear button does the same. Whatever the studio had not saved is given up for the set.
TEST_F(CrossScreen, RewardScreensCloseTheStudioToPutTheSetOn) {
    enum class Wear { SetButton, Reveal };
    const struct {
        const char* name;
        Wear wear;
    } cases[] = {{"the set's wear button", Wear::SetButton}, {"the reveal's wear button", Wear::Reveal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuietStudio();
        if (HasFatalFailure()) return;
        const auto table = Global::GetData<OnlineRewardConfig>();
        ASSERT_TRUE(table && !table->data_cache.empty());
        const std::vector<std::int32_t> ids = table->data_cache[0].ListContainID;
        if (c.wear == Wear::SetButton) {
            for (std::int32_t id : ids) Storage::SetItemUnlockForever(id);
        } else {
            // Two items owned and the wait for the next two over: the claim's card box offers the reveal.
            for (size_t i = 0; i < 2; ++i) Storage::SetItemUnlockForever(ids[i]);
            OnlineRewardItemData record;
            record.ActID = table->data_cache[0].ID;
            record.UnlockTime = Utils::GetCurDateTimep() - 3600;
            Storage::SetOnlineReward(record);
        }
        const std::int32_t card = Storage::CurSelectRoleEditID();
        Studio()->inputName->SetTextWithoutNotify("Unsaved");

        ASSERT_TRUE(TapOn(Menu()->btnOnlineReward.Get()));
        Wait(0.5f);
        auto* rewards = View<OnlineRewardView>();
        ASSERT_TRUE(rewards);
        EXPECT_TRUE(Open("DressUpView")) << "the rewards open over the studio";
        OnlineRewardItem* setA = rewards->Cells()[0];
        if (c.wear == Wear::SetButton) {
            ASSERT_EQ(setA->ButtonStatu(), OnlineButtonStatu::一件穿戴_绿);
            ASSERT_TRUE(TapOn(setA->btnAD.Get()));
        } else {
            ASSERT_EQ(setA->ButtonStatu(), OnlineButtonStatu::获取_蓝);
            ASSERT_TRUE(TapOn(setA->btnAD.Get()));
            Wait(1.3f);
            ASSERT_TRUE(TapOn(rewards->btnTry.Get()));
            Wait(OnlineRewardView::kRevealDelay + 0.05f);
            GetTheSet* reveal = rewards->Reveal();
            ASSERT_TRUE(reveal && rewards->GetTheSetView->activeSelf());
            Wait(reveal->animEffect->FirstClipLength() + GetTheSet::kOpenDelay + 0.05f);
            ASSERT_TRUE(TapOn(reveal->btnDress.Get()));
        }
        ASSERT_TRUE(StepUntil([this] { return Studio() && Studio()->IsReady(); }, 5));
        h().Step();
        EXPECT_FALSE(Open("OnlineRewardView"));
        EXPECT_FALSE(Open("HomeView"));
        EXPECT_EQ(Front(), "DressUpView");
        const DressConfig* dress = Global::GetData<DressConfig>();
        auto stored = Storage::GetRoleEditData(card);
        ASSERT_TRUE(stored && stored->RoleData);
        RoleBodyData fresh;
        fresh.ResetData();
        for (std::int32_t id : ids) fresh.dicBodyID[dress->GetDataByID(id)->GoodsTy] = id;
        EXPECT_EQ(stored->RoleData->dicBodyID, fresh.dicBodyID);
        EXPECT_EQ(Studio()->ShowRoleData()->dicBodyID, fresh.dicBodyID) << "the reopened studio shows it";
        EXPECT_EQ(Studio()->inputName->text(), stored->RoleName) << "the studio reads the card again";
        EXPECT_NE(stored->RoleName, "Unsaved");
        Shot(std::string("x_set_worn_") + (c.wear == Wear::SetButton ? "button" : "reveal"));
        // The next case is a new process on an emptied store.
        DropSceneResources();
        h().Relaunch(nullptr);
        eng::Prefs::Reset();
        ResetGameStatics();
        SetWallClock(2025, 3, 3, 10, 0, 0);
    }
}

}  // namespace
