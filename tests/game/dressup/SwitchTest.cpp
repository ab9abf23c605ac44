#include "tests/game/dressup/StudioFixture.hpp"

namespace studiotest {
namespace {

constexpr std::int32_t kBlusherShop = 20200011, kBlusher = 20200011;
constexpr std::int32_t kCherry = 20800021;

// One active layer is enough for true. A category without a list also gives false, so false can
// mean hidden layers or none at all. The check looks at each layer's own flag and ignores inactive
// parents.
bool LayersShown(RoleBody& body, GoodsType gty) {
    const auto* list = body.GetImgList(gty);
    if (!list) return false;
    for (const auto& ref : *list)
        if (ref && ref->node().activeSelf()) return true;
    return false;
}

/// The studio's state that a stray tap could disturb.
struct Controls {
    bool uiShow, btnListActive, prompt;
    PrimpType mode;
    // The defaulted comparison covers each member, so a field added here is compared by StrayTaps
    // without further work, provided Now() fills it in the same order.
    bool operator==(const Controls&) const = default;
};

class SwitchTest : public StudioTest {
protected:
    Controls Now() {
        DressUpView* v = studio();
        return {v->_isUIShow, v->goBtnList->activeSelf(), Prompt() != nullptr, v->_curPrimpType};
    }
    /// Taps every control a player could hit during a switch; none may change anything.
    void StrayTaps() {
        DressUpView* v = studio();
        const Controls before = Now();
        for (eng::Button* b : {v->btnBg.Get(), v->btnHideUI.Get(), v->btnRandom.Get(), v->btnReset.Get(), v->btnPhoto.Get(),
                               v->btnBack.Get()})
            if (b) b->Press();
        if (v->_dressUpBar && v->_dressUpBar->btnMakeUp) v->_dressUpBar->btnMakeUp->Press();
        h().TapAt({540, 1500});
        h().Step();
        EXPECT_EQ(Now(), before);
        EXPECT_FALSE(IsOpen("PhotoView"));
    }
    /// The picture the image at `path` in the studio shows; "" when there is none.
    std::string PictureAt(const std::string& path) {
        eng::Node* n = studio()->node().Find(path);
        eng::Image* img = n ? n->GetComponent<eng::Image>() : nullptr;
        return img && img->sprite ? img->sprite->name : "";
    }
};

TEST_F(SwitchTest, IntoMakeUpOnTheClockWithStrayTapsIgnored) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    RoleBody& body = *view->_roleBody;
    eng::Node& role = body.node();
    const eng::Vec2 dressPos = view->rectDressPot->rect.anchoredPosition;
    ASSERT_TRUE(TapPath("GoDressUp/goBar/btnMakeUp"));
    // 0 s: the switch runs, the transition plays.
    EXPECT_TRUE(view->IsSwitching());
    EXPECT_TRUE(view->makeupZhuanchang1->node().activeSelf());
    EXPECT_EQ(PictureAt("makeupZhuanchang1/icon"), PictureAt("GoDressUp/goBar/btnMakeUp/icon"))
        << "the way in shows the make-up button's picture";
    h().StepSeconds(0.5f);
    // 0.5 s: the controls are gone, the character has not moved yet.
    EXPECT_FALSE(view->goBtnList->activeSelf());
    EXPECT_FLOAT_EQ(role.rect.localScale.x, DressUpView::kDressScale);
    StrayTaps();
    h().StepSeconds(0.25f);
    Capture("dressup_to_makeup_middle.png");
    h().StepSeconds(0.25f);
    // Just past 1.0 s: the close-up is under way.
    EXPECT_GT(role.rect.localScale.x, DressUpView::kDressScale);
    EXPECT_LT(role.rect.localScale.x, DressUpView::kMakeUpScale);
    EXPECT_TRUE(view->IsSwitching());
    h().StepSeconds(0.3f);
    StrayTaps();
    h().StepSeconds(0.25f);
    // 1.5 s: make-up mode, the face at the make-up marker.
    EXPECT_FALSE(view->IsSwitching());
    EXPECT_EQ(view->_curPrimpType, PrimpType::MakeUp);
    EXPECT_FLOAT_EQ(role.rect.localScale.x, DressUpView::kMakeUpScale);
    EXPECT_EQ(role.rect.anchorMin, (eng::Vec2{0.5f, 0.f}));
    EXPECT_EQ(role.rect.anchoredPosition, view->rectMakePot->rect.anchoredPosition);
    EXPECT_FALSE(LayersShown(body, GoodsType::Hair));
    EXPECT_TRUE(view->_makeUpBar->node().activeSelf());
    ASSERT_TRUE(Cell("type_24"));
    EXPECT_TRUE(Cell("type_24")->IsOn());
    EXPECT_FALSE(view->goBtnList->activeSelf());
    EXPECT_TRUE(view->btnBack->node().activeSelf());
    EXPECT_FALSE(view->makeupZhuanchang1->node().activeSelf());
    h().StepSeconds(0.5f);
    Capture("dressup_makeup.png");
    // The make-up close-ups are opaque patches of skin: their square corners must not show past the
    // card's rounded ones, while the middle of the icon stays skin.
    TgItem* blusher = Cell(fmt::format("shop_{}", kBlusherShop));
    ASSERT_TRUE(blusher && blusher->iconClip);
    const eng::Node& clip = blusher->iconClip->node();
    const eng::Rect r = clip.LocalRect();
    const eng::Affine toWorld = clip.LocalToWorld();
    const SDL_Color skin = h().PixelAtWorld(toWorld.Apply({r.x + r.w * 0.15f, r.y + r.h * 0.5f}));
    EXPECT_GT(skin.r, 240);
    EXPECT_LT(skin.b, 230);  // warm skin, not the lavender card
    // 10 units in from each corner of the square: inside the card, outside its rounded inner edge.
    for (eng::Vec2 corner : {eng::Vec2{r.x + 10, r.y + 10}, eng::Vec2{r.XMax() - 10, r.y + 10},
                             eng::Vec2{r.x + 10, r.YMax() - 10}, eng::Vec2{r.XMax() - 10, r.YMax() - 10}}) {
        const SDL_Color c = h().PixelAtWorld(toWorld.Apply(corner));
        const int d = std::abs(c.r - skin.r) + std::abs(c.g - skin.g) + std::abs(c.b - skin.b);
        EXPECT_GT(d, 25) << "skin at the corner " << corner.x << "," << corner.y << ": " << int(c.r) << "," << int(c.g) << ","
                         << int(c.b);
    }

    // Back with nothing changed: 0.6 s later dress-up mode again.
    ASSERT_TRUE(TapPath("goUI/btnBack"));
    EXPECT_FALSE(Prompt());
    EXPECT_TRUE(view->makeupZhuanchang2->node().activeSelf());
    // The way back is about dressing, not about a random outfit or make-up.
    EXPECT_EQ(PictureAt("makeupZhuanchang2/icon"), "Icon/dressup");
    EXPECT_NE(PictureAt("makeupZhuanchang2/icon"), PictureAt("goUI/goBtnList/btnRandom/icon"));
    h().StepSeconds(0.3f);
    Capture("dressup_to_dressup_middle.png");
    StrayTaps();
    h().StepSeconds(0.35f);
    EXPECT_EQ(view->_curPrimpType, PrimpType::DressUp);
    EXPECT_FLOAT_EQ(role.rect.localScale.x, DressUpView::kDressScale);
    EXPECT_EQ(role.rect.anchoredPosition, dressPos);
    EXPECT_TRUE(LayersShown(body, GoodsType::Hair));
    EXPECT_TRUE(view->_dressUpBar->goBar->activeSelf());
    EXPECT_TRUE(view->goBtnList->activeSelf());
    EXPECT_EQ(Problems(), 0) << ProblemLines();
}

// The three moments fall before the character moves (0.5 s), during the close-up (1.2 s) and after
// the switch has ended (2.0 s). Whichever was interrupted, the next opening must show plain
// dress-up mode.
TEST_F(SwitchTest, ReopeningFromOutsideStartsInDressUpAndStopsTheSwitch) {
    for (float at : {0.5f, 1.2f, 2.0f}) {
        SCOPED_TRACE(at);
        DressUpView* view = OpenCard();
        ASSERT_TRUE(view);
        TapPath("GoDressUp/goBar/btnMakeUp");
        h().StepSeconds(at);
        vm_->CloseView("DressUpView");
        view = OpenCard();
        EXPECT_FALSE(view->IsSwitching());
        // This wait is longer than the whole 1.5 s switch, so a step left over from the closed
        // screen would run in this time and spoil the checks below.
        h().StepSeconds(2.0f);
        EXPECT_EQ(view->_curPrimpType, PrimpType::DressUp);
        EXPECT_FLOAT_EQ(view->_roleBody->node().rect.localScale.x, DressUpView::kDressScale);
        EXPECT_EQ(view->_roleBody->node().rect.anchoredPosition, view->rectDressPot->rect.anchoredPosition);
        EXPECT_TRUE(view->_isUIShow);
        EXPECT_TRUE(view->goBtnList->activeSelf());
        EXPECT_FALSE(view->_makeUpBar->node().activeSelf());
        EXPECT_TRUE(view->_dressUpBar->goBar->activeSelf());
        EXPECT_FALSE(view->makeupZhuanchang1->node().activeSelf());
        EXPECT_TRUE(LayersShown(*view->_roleBody, GoodsType::Hair));
        vm_->CloseView("DressUpView");
    }
}

TEST_F(SwitchTest, MakeUpUndoRestoresTheRecordedMakeUp) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    const std::int32_t lipstick = WornIn(GoodsType::Lipstick);
    // The blusher starts empty and the lipstick may not, so the undo is tested both for taking an
    // item off and for putting the earlier one back.
    ASSERT_EQ(WornIn(GoodsType::Blusher), 0);
    TapPath("GoDressUp/goBar/btnMakeUp");
    h().StepSeconds(1.6f);
    // No category is tapped first because make-up mode opens on type_24, which holds the blusher
    // cells.
    TapCell(fmt::format("shop_{}", kBlusherShop));
    EXPECT_EQ(WornIn(GoodsType::Blusher), kBlusher);
    TapCell("type_30");
    TapCell(fmt::format("shop_{}", kCherry));
    EXPECT_EQ(WornIn(GoodsType::Lipstick), kCherry);
    // The cross keeps everything.
    TapPath("goUI/btnBack");
    Answer("btnClose");
    EXPECT_EQ(view->_curPrimpType, PrimpType::MakeUp);
    EXPECT_EQ(WornIn(GoodsType::Blusher), kBlusher);
    // Don't save: both categories back to what was worn on entering.
    TapPath("goUI/btnBack");
    Answer("btn1");
    EXPECT_EQ(WornIn(GoodsType::Blusher), 0);
    EXPECT_EQ(WornIn(GoodsType::Lipstick), lipstick);
    // Fails only if both effect nodes exist and are active in the scene, so the undo may not leave
    // the make-up effect showing.
    EXPECT_FALSE(view->_roleBody->parShuaZi && view->_roleBody->parShuaZi->node().activeInHierarchy() &&
                 view->_roleBody->goMakeUpEffect && view->_roleBody->goMakeUpEffect->activeInHierarchy());
    h().StepSeconds(0.7f);
    EXPECT_EQ(view->_curPrimpType, PrimpType::DressUp);
    // Back to the lipstick worn before: nothing changed, nothing asked.
    TapPath("GoDressUp/goBar/btnMakeUp");
    h().StepSeconds(1.6f);
    TapCell("type_30");
    TapCell(fmt::format("shop_{}", kCherry));
    TapCell(fmt::format("shop_{}", lipstick));
    // Changes are measured against what was worn on entering, not by counting taps: going to the
    // cherry lipstick and back to the first one leaves an empty result.
    EXPECT_TRUE(view->GetMakeUpChanges().empty());
    TapPath("goUI/btnBack");
    EXPECT_FALSE(Prompt());
}

}  // namespace
}  // namespace studiotest
