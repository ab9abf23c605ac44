/*
 * Boots the real scene on the test harness and follows it from the first frame to the opened home
 * screen, then checks the ripples that taps leave. Tests move time by stepping frames, so the
 * expectations are tied to frame counts at 60 a second. The boot sets Global::HUB, and the first
 * step after it brings the screen manager and the loading screen. The click layer that ripples
 * need opens once the bar is full, so the ripple tests step past 4.5 s before they look for the
 * effect.
 */
#include "engine/app/Input.hpp"
#include "engine/render/Resources.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/GameTables.hpp"
#include "game/data/Storage.hpp"
#include "game/data/GirlNameConfig.hpp"
#include "game/data/ItemConfig.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/PieceConfig.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/data/TypeConfig.hpp"
#include "game/shell/ClickEffView.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ScreenClickEffect.hpp"
#include "tests/game/shell/ShellFixture.hpp"

#include <regex>
#include <typeinfo>

namespace {

// Rounding up lets a bar that has barely started show progress: 1e-6 is 0.0001 percent and reads
// 1%. The 0.07 case guards the float edge: 0.07f is stored slightly above 0.07, so rounding up the
// exact product would give 8 instead of 7.
TEST(LoadingLabel, WholePercentRoundedUp) {
    struct Case {
        float fill;
        const char* label;
    };
    const Case cases[] = {{0.f, "Loading...0%"},     {1e-6f, "Loading...1%"},   {0.0074f, "Loading...1%"},
                          {0.07f, "Loading...7%"},   {0.57f, "Loading...57%"},  {0.5701f, "Loading...58%"},
                          {0.999f, "Loading...100%"}, {1.f, "Loading...100%"}};
    for (const auto& c : cases) EXPECT_EQ(LoadingView::LabelFor(c.fill), c.label) << c.fill;
}

class BootTest : public ShellTest {
protected:
    void Boot() {
        GameBootScene(scene(), "");
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(Global::HUB, nullptr);
    }
    /// One frame in which the primary pointer goes down at `pixel` (window pixels, y down), then
    /// one in which it goes up. The pointer is fed after the frame has begun, as the app does.
    void TapFrames(eng::Vec2 pixel) {
        // The hook comes off after one step, or the pointer would go down again on later frames.
        // Press and release take one step each, so a call adds two frames to the timing sums in
        // the ripple tests.
        int id = scene().AddFrameHook(eng::FramePhase::BeforeUpdate, [pixel] { eng::Input::PointerDown(0, pixel); });
        h().Step();
        scene().RemoveFrameHook(id);
        id = scene().AddFrameHook(eng::FramePhase::BeforeUpdate, [pixel] { eng::Input::PointerUp(0, pixel); });
        h().Step();
        scene().RemoveFrameHook(id);
    }
    // Null while the hub has no node at that path, so callers assert the result before using it.
    ScreenClickEffect* Ripples() {
        eng::Node* n = Global::HUB->node().Find(ScreenClickEffect::kPath);
        return n ? n->GetComponent<ScreenClickEffect>() : nullptr;
    }
};

TEST_F(BootTest, LoadingLoadsTheEightTablesThenFillsTheBarAndMovesOn) {
    // Opened before the boot so that errors logged while the first screens come up are caught too.
    eng::LogCapture log;
    Boot();
    h().Step();
    ASSERT_NE(Global::VM, nullptr);
    auto* loading = dynamic_cast<LoadingView*>(Global::VM->GetView(LoadingView::kClassName));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetStatu(), ViewStatu::开启);
    EXPECT_NE(Global::A, nullptr) << "the audio screen opens first";
    EXPECT_FALSE(log.Contains(eng::LogLevel::Error, "AdvertView界面没有注册")) << "the ad service opens third";
    EXPECT_NE(Global::AD, nullptr);

    const std::type_info* order[] = {&typeid(LanguageConfig), &typeid(ItemConfig),     &typeid(TypeConfig),
                                     &typeid(PieceConfig),    &typeid(DressConfig),    &typeid(ShopListConfig),
                                     &typeid(GirlNameConfig), &typeid(OnlineRewardConfig)};
    // Has to stop the test on a wrong size, because the loop below indexes eight entries.
    ASSERT_EQ(Global::config_datas.size(), 8u);
    // typeid of the dereferenced pointer names the type of the object itself, so this pins the
    // load order and not just the number of tables.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(typeid(*Global::config_datas[i]), *order[i]) << i;
    EXPECT_NE(Global::GetData<DressConfig>(), nullptr);
    EXPECT_EQ(Storage::Enter_Count(), 1) << "the launch was counted";

    ASSERT_NE(loading->loadingdescript, nullptr);
    ASSERT_NE(loading->progressfill, nullptr);
    // The full-screen picture comes one frame later, so the first frame is not held up by it.
    auto* bg = loading->node().Find(LoadingView::kBackgroundPath)->GetComponent<eng::Image>();
    EXPECT_EQ(bg->sprite, nullptr);
    std::vector<std::string> labels{loading->loadingdescript->text()};
    const std::regex form("Loading\\.\\.\\.[0-9]{1,3}%");
    // The step made right after the boot already counts as a frame of the bar.
    int frames = 1;
    // The cap ends the loop if the bar never finishes; a good run needs about 270 frames.
    while (loading->GetStatu() == ViewStatu::开启 && frames < 400) {
        h().Step();
        ++frames;
        if (labels.back() != loading->loadingdescript->text()) labels.push_back(loading->loadingdescript->text());
    }
    EXPECT_NE(bg->sprite, nullptr);
    // One frame is 1/270 of the bar, about 0.37 percent, which rounds up to 1.
    EXPECT_EQ(labels.front(), "Loading...1%");
    EXPECT_EQ(labels.back(), "Loading...100%");
    int last = 0;
    for (const auto& l : labels) {
        EXPECT_TRUE(std::regex_match(l, form)) << l;
        // "Loading..." is ten characters long, so the number starts at index 10, and stoi stops at
        // the percent sign.
        int percent = std::stoi(l.substr(10));
        EXPECT_GE(percent, last) << l;
        last = percent;
    }
    // 4.5 s at 60 frames a second.
    EXPECT_NEAR(frames, 270, 2);
    EXPECT_FLOAT_EQ(loading->progressfill->fillAmount, 1.f);
    EXPECT_FALSE(loading->node().activeSelf());

    // The click layer, the home screen and the menu frame opened, in that order.
    auto* click = dynamic_cast<ClickEffView*>(Global::VM->GetView(ClickEffView::kClassName));
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->GetStatu(), ViewStatu::开启);
    for (const char* name : {"HomeView", "MenuView"}) {
        EXPECT_FALSE(log.Contains(eng::LogLevel::Error, std::string(name) + "界面没有注册")) << name;
        ASSERT_TRUE(Global::VM->isCreated(name)) << name;
        EXPECT_EQ(Global::VM->GetView(name)->GetStatu(), ViewStatu::开启) << name;
    }
    h().Step(30);
}

TEST_F(BootTest, TheStoredCharactersPicturesAreDecodedWhileTheBarFills) {
    // A stored character, made the way the game makes one; the loading screen reads the tables again.
    GameTables::LoadAll(Global::config_datas);
    Storage::AddRoleEditData();
    Global::config_datas.clear();
    Boot();
    h().Step();
    const auto names = LoadingView::CardPictures(LoadingView::kCardsPrepared);
    // With an empty list both loops below would pass without checking a picture.
    ASSERT_FALSE(names.empty()) << "the stored character wears packed pictures";
    for (const auto& name : names) EXPECT_EQ(eng::Resources::LoadedSprite(name), nullptr) << name << " before the bar runs";
    // Stops half a second short of the full bar. The status check that follows proves the pictures
    // were ready during loading and not only after it.
    h().StepSeconds(LoadingView::kFillSeconds - 0.5f);
    ASSERT_NE(Global::VM->GetView(LoadingView::kClassName)->GetStatu(), ViewStatu::关闭) << "still loading";
    for (const auto& name : names) EXPECT_NE(eng::Resources::LoadedSprite(name), nullptr) << name << " by the end of the bar";
}

TEST_F(BootTest, EachRippleGoesAwayThreeTenthsOfASecondAfterItsOwnTap) {
    Boot();
    h().Step();
    {
        eng::LogCapture log;
        // A tap while the bar still fills finds no click layer: it is reported as an error and the
        // boot carries on.
        TapFrames({540, 960});
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "ClickEffView界面没有创建"));
    }
    // With the three frames already stepped this is about 279 frames, past the 270 of the bar.
    h().StepSeconds(4.6f);
    ScreenClickEffect* effect = Ripples();
    ASSERT_NE(effect, nullptr);
    auto* click = dynamic_cast<ClickEffView*>(Global::VM->GetView(ClickEffView::kClassName));
    ASSERT_NE(click, nullptr);
    eng::Node* root = click->node().Find(ClickEffView::kRootPath);

    TapFrames({810, 480});  // down on one frame, up on the next
    ASSERT_EQ(effect->clickEffPool.activeCount(), 1u);
    eng::Node* first = effect->clickEffPool._activebPool[0].Get();
    EXPECT_EQ(first->parent(), root);
    EXPECT_TRUE(first->activeInHierarchy());
    // The ripple's origin lies at pixel (540, 960) with y pointing up: x is 810 - 540 = 270 and y
    // is 960 - 480 = 480.
    EXPECT_FLOAT_EQ(first->rect.anchoredPosition.x, 270.f);
    EXPECT_FLOAT_EQ(first->rect.anchoredPosition.y, 480.f);
    EXPECT_FLOAT_EQ(effect->notTouchTime, 2.f / 60.f) << "reset on the tap, then counting the tap and release frames";

    // The two frames of the tap plus these four make 6/60 s.
    h().Step(4);                // 0.1 s after the first tap
    TapFrames({100, 1800});
    EXPECT_EQ(effect->clickEffPool.activeCount(), 2u);
    // For the first ripple 2 + 4 + 2 + 10 = 18 frames have passed, 0.3 s. The second has had only
    // 12 and needs the 6 stepped below.
    h().Step(10);               // 0.3 s after the first: it is gone, the second stays
    EXPECT_EQ(effect->clickEffPool.activeCount(), 1u);
    EXPECT_FALSE(first->activeInHierarchy());
    h().Step(6);
    EXPECT_EQ(effect->clickEffPool.activeCount(), 0u);
}

TEST_F(BootTest, ClearedRipplesAreNotTakenFromALaterTap) {
    Boot();
    h().StepSeconds(4.7f);
    ScreenClickEffect* effect = Ripples();
    ASSERT_NE(effect, nullptr);
    TapFrames({300, 300});
    effect->ClearAllClickEffObj();
    EXPECT_EQ(effect->clickEffPool.activeCount(), 0u);
    h().Step(2);
    TapFrames({400, 400});  // reuses the ripple given back early
    eng::LogCapture log;
    // The first tap is now 2 + 2 + 2 + 12 = 18 frames old, the second only 14. The 8 frames after
    // the checks carry the second past its own 18.
    h().Step(12);           // the first tap's timer is due: it leaves the new ripple alone
    EXPECT_EQ(effect->clickEffPool.activeCount(), 1u);
    EXPECT_FALSE(log.Contains(eng::LogLevel::Error, "对象没有创建"));
    h().Step(8);
    EXPECT_EQ(effect->clickEffPool.activeCount(), 0u);
}

}  // namespace
