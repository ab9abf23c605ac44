/*
 * Checks how the studio looks on opening and how its colour column behaves, working through the
 * fixture's taps and reading the view's own widgets. The colour tests follow the player's path:
 * category tab, then shop cell, then a wait for the column, then its swatches. The name test taps
 * nothing and measures text against the field's geometry instead.
 */
#include "tests/game/dressup/StudioFixture.hpp"

namespace studiotest {
namespace {

TEST_F(StudioTest, OpensTheDefaultCardWithItsNameBackgroundAndBodyTab) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->inputName->text(), "Model1");
    EXPECT_TRUE(view->goNameEdit->activeSelf());
    TgItem* body = Cell("type_3");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->IsOn());
    ASSERT_TRUE(view->imgDressBg->sprite);
    // Only the folder part of the sprite name is checked, so another default background does not
    // break the test.
    EXPECT_NE(view->imgDressBg->sprite->name.find("BackGround/"), std::string::npos);
    EXPECT_EQ(Problems(), 0) << ProblemLines();
    Capture("dressup_default.png");
}

// The name field holds the longest name it takes, in the widest letters, on one line that stops
// short of the pencil and of the field's rounded end.
TEST_F(StudioTest, TheLongestNameStopsShortOfThePencil) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view && view->inputName && view->goNameEdit);
    eng::InputField& field = *view->inputName;
    // The names below are written for this limit; if it changes, they have to change with it.
    ASSERT_EQ(field.characterLimit, 16);
    eng::Node* pencil = view->goNameEdit->Find("edit");
    ASSERT_TRUE(pencil && field.textComponent);
    const eng::Text& label = *field.textComponent;
    const eng::Rect box = label.node().LocalRect(), pen = pencil->LocalRect(), plate = view->goNameEdit->LocalRect();
    // Each edge is taken to world space, since label, pencil and field have local coordinates of
    // their own.
    const float boxLeft = label.node().LocalToWorld().Apply({box.x, 0}).x, boxRight = label.node().LocalToWorld().Apply({box.XMax(), 0}).x;
    const float penLeft = pencil->LocalToWorld().Apply({pen.x, 0}).x;
    const float plateLeft = view->goNameEdit->LocalToWorld().Apply({plate.x, 0}).x;
    auto& fonts = eng::FontChain::Default();
    for (const char* name : {"WWWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMMM", "ｗｗｗｗｗｗｗｗｗｗｗｗｗｗｗｗ", "韓韓韓韓韓韓韓韓韓韓韓韓韓韓韓韓"}) {
        SCOPED_TRACE(name);
        eng::TextLayoutRequest req{name, label.fontSize, label.bold, label.wrap ? int(box.w) : 0, label.alignment};
        // The size is fitted to the label's box first, with minSize as the lower bound, so the
        // measurement is of the fitted name and not of its full font size.
        req.pixelSize = fonts.FitSize(req, {int(box.w), int(box.h)}, label.minSize);
        const SDL_Point size = fonts.Measure(req);
        EXPECT_LE(size.y, int(box.h) + 1);
        EXPECT_EQ(fonts.Lines(req).size(), 1u);
        // The text is taken as centred in its box. With the centre at 400 and a width of 300 it
        // spans 250 to 550, so the pencil must start at 560 or later and the field at 226 or
        // earlier.
        const float centre = (boxLeft + boxRight) / 2;
        EXPECT_LE(centre + size.x / 2.f + 10, penLeft) << "the name runs into the pencil";
        EXPECT_GE(centre - size.x / 2.f - 24, plateLeft) << "the name runs into the field's rounded end";
    }
}

}  // namespace
}  // namespace studiotest

namespace studiotest {
namespace {

// The first id names the shop cell and the other two are colours of it: the shop cell is never
// worn itself, one of its colours is.
constexpr std::int32_t kTee = 10400010, kTee1 = 10400011, kTee2 = 10400012;
constexpr std::int32_t kSweater = 10400050, kSweaterAd = 10400052, kSweaterActivity = 10400054;

TEST_F(StudioTest, AColourfulTopShowsItsColoursAndDressesTheFirstOwnedOne) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    ASSERT_TRUE(TapCell("type_4"));
    ASSERT_TRUE(TapCell(fmt::format("shop_{}", kTee)));
    // Waits for the column to finish fading in, as its alpha must be exactly 1 below.
    h().StepSeconds(0.55f);
    auto* colours = view->_dressUpBar->goColorBar.Get();
    ASSERT_TRUE(colours);
    EXPECT_TRUE(colours->node().activeInHierarchy());
    EXPECT_FLOAT_EQ(colours->alpha, 1.f);
    // The column is as tall as its swatches: every one inside it, and no long empty run below the
    // last one (over the character's hand).
    {
        const eng::Node& column = colours->node();
        const eng::Rect c = column.LocalRect();
        const float top = column.LocalToWorld().Apply({0, c.YMax()}).y, bottom = column.LocalToWorld().Apply({0, c.y}).y;
        // Starts at the top and sinks to the lowest swatch found. World y grows upwards, so lower
        // means smaller.
        float lowest = top;
        int swatches = 0;
        for (const char* name : {"color_10400011", "color_10400012", "color_10400013", "color_10400014"})
            if (TgItem* cell = Cell(name)) {
                const eng::Rect r = cell->node().LocalRect();
                const float cellTop = cell->node().LocalToWorld().Apply({0, r.YMax()}).y;
                const float cellBottom = cell->node().LocalToWorld().Apply({0, r.y}).y;
                EXPECT_LE(cellTop, top + 0.5f) << name;
                EXPECT_GE(cellBottom, bottom - 0.5f) << name;
                lowest = std::min(lowest, cellBottom);
                ++swatches;
            }
        EXPECT_EQ(swatches, 4);
        // A column ending at 200 with its last swatch ending at 230 leaves 30 units and passes; 40
        // would fail.
        EXPECT_LT(lowest - bottom, 40.f) << "the column runs on below its last swatch";
    }
    ASSERT_TRUE(Cell(fmt::format("color_{}", kTee1)));
    EXPECT_TRUE(Cell(fmt::format("color_{}", kTee1))->IsOn());
    // No colour has been tapped yet: choosing the shop cell alone puts this one on.
    EXPECT_EQ(WornIn(GoodsType::Top), kTee1);
    ASSERT_TRUE(TapCell(fmt::format("color_{}", kTee2)));
    EXPECT_EQ(WornIn(GoodsType::Top), kTee2);
    // The swatches exclude each other, so choosing the second must clear the first.
    EXPECT_FALSE(Cell(fmt::format("color_{}", kTee1))->IsOn());
    EXPECT_EQ(Problems(), 0) << ProblemLines();
}

TEST_F(StudioTest, LockedColoursShowTheVideoAndTheActivitySign) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    TapCell("type_4");
    TapCell(fmt::format("shop_{}", kSweater));
    h().StepSeconds(0.6f);
    TgItem* ad = Cell(fmt::format("color_{}", kSweaterAd));
    TgItem* activity = Cell(fmt::format("color_{}", kSweaterActivity));
    ASSERT_TRUE(ad && activity);
    EXPECT_TRUE(ad->imgLockIcon->node().activeSelf());
    // The icon tells the two kinds of lock apart, so it is compared with the cell's own sprites.
    EXPECT_EQ(ad->imgLockIcon->sprite, ad->sprVideo);
    EXPECT_TRUE(activity->imgLockIcon->node().activeSelf());
    EXPECT_EQ(activity->imgLockIcon->sprite, activity->sprActity);
    // An activity colour cannot be switched on through its toggle; a separate button is shown for
    // it instead.
    EXPECT_FALSE(activity->tgItem->interactable);
    EXPECT_TRUE(activity->theSpecialBtn->node().activeSelf());
    Capture("dressup_top_colours_locked.png");
}

}  // namespace
}  // namespace studiotest
