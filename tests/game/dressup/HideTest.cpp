/*
 * Checks what happens around the picture: the controls slide away and return, and the tuck switch
 * comes and goes with the outfit. Clothes are put on through the bar, then the hide button or the
 * switch is tapped and time is stepped until the movement ends. Off-screen checks compare world
 * rectangles with the view's own rectangle, so they hold at any window size. The tuck test ends by
 * leaving the studio and reading the card back from storage.
 */
#include "tests/game/dressup/StudioFixture.hpp"

namespace studiotest {
namespace {

constexpr std::int32_t kTeeShop = 10400010, kTee = 10400011;
constexpr std::int32_t kPleatsShop = 10600010, kPleats = 10600011;
constexpr std::int32_t kJeansShop = 10500010, kJeans = 10500011;

// Maps two opposite corners and sorts them with min and abs, so a mirrored node still gets a
// positive size. Two corners are enough as long as the node is not turned at an odd angle.
eng::Rect WorldRect(const eng::Node& n) {
    const eng::Rect r = n.LocalRect();
    const eng::Affine m = n.LocalToWorld();
    const eng::Vec2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.w, r.y + r.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

/// Whether a node's whole rectangle lies outside the screen's rectangle.
bool OffScreen(const eng::Node& n, const eng::Node& screen) {
    // A shared edge counts as outside: on a screen from 0 to 1080, a node starting at x 1080 is
    // off and one starting at 1079 is not.
    const eng::Rect r = WorldRect(n), s = WorldRect(screen);
    return r.XMax() <= s.x || r.x >= s.XMax() || r.YMax() <= s.y || r.y >= s.YMax();
}

class HideTest : public StudioTest {
protected:
    // Opens the tab and taps the shop cell, then waits for the bar's fades. The tap is a toggle
    // for clothes that can come off, so calling this for a shop already worn would undress it.
    void Wear(GoodsType tab, std::int32_t shop) {
        TapCell(fmt::format("type_{}", static_cast<int>(tab)));
        TapCell(fmt::format("shop_{}", shop));
        h().StepSeconds(0.6f);
    }
    // Runs one full round, hide and return, and leaves the studio as it found it. The gtest ASSERT
    // here ends this helper but not the calling test.
    void HideAndCheck(const std::string& capture) {
        DressUpView* view = studio();
        ASSERT_TRUE(TapPath("goUI/goBtnList/btnHideUI"));
        // Long enough for the slide to finish: the active flags and the final positions are read
        // right after it.
        h().StepSeconds(0.55f);
        EXPECT_FALSE(view->_isUIShow);
        EXPECT_TRUE(view->TipsText->activeSelf());
        EXPECT_FALSE(view->goBtnList->activeSelf());
        EXPECT_FALSE(view->btnBack->node().activeSelf());
        EXPECT_FALSE(view->toggleMaskSwitch->node().activeSelf());
        // While the controls are hidden the background takes taps, which is the way back. It must
        // stop doing so once they are shown again.
        EXPECT_TRUE(view->btnBg->interactable);
        const eng::Node& canvas = view->node();
        EXPECT_TRUE(OffScreen(*view->goNameEdit, canvas));
        EXPECT_TRUE(OffScreen(*view->goBtnList, canvas));
        EXPECT_TRUE(OffScreen(*view->_dressUpBar->goBar, canvas));
        EXPECT_EQ(view->_roleBody->node().rect.anchoredPosition.x, 0.f);
        Capture(capture);
        // A tap on the picture brings everything back.
        h().TapAt({h().app().options().width / 2.f, h().app().options().height * 0.78f});
        h().StepSeconds(0.55f);
        EXPECT_TRUE(view->_isUIShow);
        EXPECT_TRUE(view->goBtnList->activeSelf());
        EXPECT_TRUE(view->btnBack->node().activeSelf());
        EXPECT_FALSE(view->TipsText->activeSelf());
        EXPECT_FALSE(OffScreen(*view->goNameEdit, canvas));
        EXPECT_FALSE(view->btnBg->interactable);
        // Compared with the view's own flag because the switch returns only if the outfit calls
        // for it: one caller wears a top and a skirt, the other has put nothing on.
        EXPECT_EQ(view->toggleMaskSwitch->node().activeSelf(), view->_isToggleMaskSwitchShow);
    }
};

TEST_F(HideTest, TheControlsLeaveAndComeBack) {
    ASSERT_TRUE(OpenCard());
    Wear(GoodsType::Top, kTeeShop);
    Wear(GoodsType::Skirts, kPleatsShop);
    HideAndCheck("dressup_hidden.png");
    EXPECT_EQ(Problems(), 0) << ProblemLines();
}

class SmallWindowHideTest : public HideTest {
protected:
    // Half of 1080x1920 in each direction. Slide distances mistaken for window pixels would then
    // differ from canvas units.
    SmallWindowHideTest() {
        options_.width = 540;
        options_.height = 960;
    }
};

TEST_F(SmallWindowHideTest, HideDistancesAreCanvasUnitsSoASmallWindowIsClearedToo) {
    ASSERT_TRUE(OpenCard());
    Capture("dressup_default_540x960.png");
    HideAndCheck("dressup_hidden_540x960.png");
}

TEST_F(HideTest, TheTuckSwitchFollowsTheOutfitAndIsStored) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->toggleMaskSwitch->node().activeSelf()) << "no tuckable top yet";
    Wear(GoodsType::Top, kTeeShop);
    EXPECT_FALSE(view->toggleMaskSwitch->node().activeSelf()) << "nothing to tuck into";
    Wear(GoodsType::Skirts, kPleatsShop);
    ASSERT_TRUE(view->toggleMaskSwitch->node().activeSelf());
    Capture("dressup_tuck_off_skirt.png");
    ASSERT_TRUE(h().TapNode(view->toggleMaskSwitch->node()));
    h().StepSeconds(0.3f);
    EXPECT_TRUE(Worn()->dicMaskSwitch.Get(GoodsType::Top, false));
    Capture("dressup_tuck_on_skirt.png");
    // Pants push the skirt out, so the tuck target changes without a moment in which the switch
    // has lost its stored state.
    Wear(GoodsType::Pants, kJeansShop);
    EXPECT_EQ(WornIn(GoodsType::Skirts), 0);
    EXPECT_TRUE(view->toggleMaskSwitch->node().activeSelf());
    EXPECT_TRUE(view->toggleMaskSwitch->isOn()) << "the stored state is shown again";
    Capture("dressup_tuck_on_pants.png");
    h().TapNode(view->toggleMaskSwitch->node());
    h().StepSeconds(0.3f);
    Capture("dressup_tuck_off_pants.png");
    // The taps so far give on, off and on again, so the state to be remembered while the pants are
    // off is on.
    h().TapNode(view->toggleMaskSwitch->node());
    h().StepSeconds(0.3f);
    // Taking the pants off leaves nothing to tuck into.
    TapCell(fmt::format("shop_{}", kJeansShop));
    EXPECT_EQ(WornIn(GoodsType::Pants), 0);
    EXPECT_FALSE(view->toggleMaskSwitch->node().activeSelf());
    // The switch was hidden in between, so finding it on shows that the state outlived the lack of
    // anything to tuck into.
    Wear(GoodsType::Pants, kJeansShop);
    EXPECT_TRUE(view->toggleMaskSwitch->isOn());
    // Leaving brings up a prompt, and its second button is pressed before the card is read. The
    // checks then look at the stored card, not at the live outfit.
    TapPath("goUI/btnBack");
    Answer("btn2");
    auto card = Storage::GetRoleEditData(1);
    ASSERT_TRUE(card && card->RoleData);
    EXPECT_TRUE(card->RoleData->dicMaskSwitch.Get(GoodsType::Top, false));
    EXPECT_EQ(card->RoleData->dicBodyID.Get(GoodsType::Top, 0), kTee);
    EXPECT_EQ(card->RoleData->dicBodyID.Get(GoodsType::Pants, 0), kJeans);
    (void)kPleats;
}

}  // namespace
}  // namespace studiotest
