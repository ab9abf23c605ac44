/*
 * Drives the dress-up and make-up bars of an opened studio the way a player would and checks which
 * cells show, which are selected and what the doll wears. Cells are found by name, built from a
 * prefix (type_, shop_ or color_) and the table id, so the tests compare the bars with the config
 * tables. A card must be opened before cells are tapped. Fades and slides take time, so a test
 * steps the clock before it looks at their end state.
 */
#include "tests/game/dressup/StudioFixture.hpp"

namespace studiotest {
namespace {

// The shop list of the tee and two of the items in it; tapping the list's cell puts on kTee1.
constexpr std::int32_t kTeeShop = 10400010, kTee1 = 10400011, kTee3 = 10400013;

// Names of the active children in child order. Inactive children are left out, and a null content
// gives an empty list.
std::vector<std::string> CellNames(eng::Node* content) {
    std::vector<std::string> names;
    for (size_t i = 0; content && i < content->childCount(); ++i)
        if (content->child(i)->activeSelf()) names.push_back(content->child(i)->name());
    return names;
}

TEST_F(StudioTest, TabsFollowTheCategoryTableAndSkipCategoriesWithoutOpenLists) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    std::vector<std::string> expected;
    auto* lists = Global::GetData<ShopListConfig>();
    for (const TypeData* t : Global::GetData<TypeConfig>()->GetDataListByOpenPrimpType(PrimpType::DressUp)) {
        bool open = false;
        // One open list is enough to give the category a tab.
        for (const ShopListData* l : lists->GetDataListByType(t->ID)) open = open || l->IsOpen;
        if (open) expected.push_back(fmt::format("type_{}", static_cast<int>(t->ID)));
    }
    // Comparing whole vectors checks the order and also that no extra tab is shown.
    EXPECT_EQ(CellNames(At("GoDressUp/goBar/typeList/content")), expected);
    EXPECT_EQ(std::find(expected.begin(), expected.end(), "type_21"), expected.end()) << "ForeGround is closed";
    // The shop lists of a category in table order.
    TapCell("type_4");
    std::vector<std::string> shops;
    for (const ShopListData* l : lists->GetDataListByType(GoodsType::Top))
        if (l->IsOpen) shops.push_back(fmt::format("shop_{}", l->ID));
    EXPECT_EQ(CellNames(At("GoDressUp/goBar/goodList/content")), shops);
}

TEST_F(StudioTest, AnOnlySwitchCategoryKeepsItsPickWhileOthersLetGo) {
    ASSERT_TRUE(OpenCard());
    TapCell("type_11");
    const std::int32_t hair = WornIn(GoodsType::Hair);
    ASSERT_GT(hair, 0);
    auto* lists = Global::GetData<ShopListConfig>();
    // Finds the list whose cell stands for the worn hair. The zero test keeps the first match, as
    // an item may be in more than one list.
    std::int32_t hairShop = 0;
    for (const ShopListData* l : lists->GetDataListByType(GoodsType::Hair))
        for (std::int32_t id : l->ListDressID)
            if (id == hair && !hairShop) hairShop = l->ID;
    ASSERT_TRUE(Cell(fmt::format("shop_{}", hairShop))->IsOn());
    // The cell is already on, so this tap would take the hair off if the category allowed it.
    TapCell(fmt::format("shop_{}", hairShop));
    EXPECT_TRUE(Cell(fmt::format("shop_{}", hairShop))->IsOn());
    EXPECT_EQ(WornIn(GoodsType::Hair), hair);
    // Top lets go: a second tap takes the top off and fades the colours out.
    TapCell("type_4");
    TapCell(fmt::format("shop_{}", kTeeShop));
    ASSERT_EQ(WornIn(GoodsType::Top), kTee1);
    TapCell(fmt::format("shop_{}", kTeeShop));
    EXPECT_EQ(WornIn(GoodsType::Top), 0);
    // The colour bar is switched off when its fade ends, not at the tap, so the check has to wait.
    h().StepSeconds(0.6f);
    EXPECT_FALSE(studio()->_dressUpBar->goColorBar->node().activeSelf());
}

TEST_F(StudioTest, OpeningAColourfulCategoryShowsTheWornColourOrNoList) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    Storage::SetItemUnlockForever(kTee3);
    TapCell("type_4");
    h().StepSeconds(0.6f);
    EXPECT_FALSE(view->_dressUpBar->goColorBar->node().activeSelf()) << "nothing of it worn";
    TapCell(fmt::format("shop_{}", kTeeShop));
    TapCell(fmt::format("color_{}", kTee3));
    // Leaves the category and comes back, so that the selection checked below comes from opening
    // it and not from the taps before.
    TapCell("type_5");
    TapCell("type_4");
    h().StepSeconds(0.6f);
    EXPECT_TRUE(view->_dressUpBar->goColorBar->node().activeSelf());
    EXPECT_TRUE(Cell(fmt::format("color_{}", kTee3))->IsOn());
    EXPECT_FALSE(Cell(fmt::format("color_{}", kTee1))->IsOn());
    EXPECT_TRUE(Cell(fmt::format("shop_{}", kTeeShop))->IsOn());
}

// The selection ring of a colour choice is a circle around the round disc, whichever way the
// cell is sized (the dress-up cells are tall, the make-up ones wide).
TEST_F(StudioTest, TheColourRingIsACircleAroundItsDiscInTallAndWideCells) {
    ASSERT_TRUE(OpenCard());
    Storage::SetItemUnlockForever(kTee3);
    TapCell("type_4");
    TapCell(fmt::format("shop_{}", kTeeShop));
    TapCell(fmt::format("color_{}", kTee3));
    h().StepSeconds(0.6f);
    TgItem* cell = Cell(fmt::format("color_{}", kTee3));
    ASSERT_TRUE(cell && cell->goRectColor.Get() && cell->listImgSelect[1].Get() && cell->imgSwatch.Get());
    // Maps two opposite corners to world space. Taking the minimum and the absolute difference
    // keeps the size positive if an axis is flipped; a rotated node would need all four corners.
    auto worldRect = [](const eng::Node& n) {
        const eng::Rect r = n.LocalRect();
        const eng::Vec2 a = n.LocalToWorld().Apply({r.x, r.y}), b = n.LocalToWorld().Apply({r.XMax(), r.YMax()});
        return eng::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    };
    for (eng::Vec2 size : {eng::Vec2{100, 120}, eng::Vec2{120, 100}}) {
        SCOPED_TRACE(fmt::format("cell {}x{}", size.x, size.y));
        cell->goRectColor->rect.sizeDelta = size;
        // One frame lets the layout follow the new cell size before the rectangles are read.
        h().Step();
        const eng::Rect ring = worldRect(cell->listImgSelect[1]->node());
        const eng::Rect disc = worldRect(cell->imgSwatch->node());
        EXPECT_NEAR(ring.w, ring.h, 0.5f) << "the ring is round";
        EXPECT_NEAR(ring.Center().x, disc.Center().x, 0.5f);
        EXPECT_NEAR(ring.Center().y, disc.Center().y, 0.5f) << "the ring is centred on the disc";
        EXPECT_GT(ring.w, disc.w) << "the ring goes around the disc";
    }
}

TEST_F(StudioTest, AnItemInTwoListsBelongsToTheFirst) {
    // A second Top list that repeats the first tee.
    auto* lists = Global::GetData<ShopListConfig>();
    // Copied by value, because the push_back below may move the rows and leave a pointer into them
    // dangling. The copy keeps the item ids, so the worn tee is in both lists, and it stands last
    // in the table.
    ShopListData twin = *lists->GetDataByID(kTeeShop);
    twin.ID = 10400990;
    lists->data_cache.push_back(twin);
    ASSERT_TRUE(OpenCard());
    TapCell("type_4");
    TapCell(fmt::format("shop_{}", kTeeShop));
    // Reopening Top makes the bar work out the selected list from the worn item, which is where
    // the two lists compete.
    TapCell("type_5");
    TapCell("type_4");
    EXPECT_TRUE(Cell(fmt::format("shop_{}", kTeeShop))->IsOn());
    EXPECT_FALSE(Cell("shop_10400990")->IsOn());
    EXPECT_EQ(studio()->_dressUpBar->GetShopListIDOnRoleDataByPart(GoodsType::Top), kTeeShop);
}

TEST_F(StudioTest, AnInterruptedSlideEndsWhereTheLastCallSaid) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    GoDressUp& bar = *view->_dressUpBar;
    const eng::Vec2 shown = bar.goBar->rect.anchoredPosition;
    // The hide slide is stopped halfway: the recorded state is still Show, so the following call
    // for Show finds nothing to slide and puts the bar back in place.
    bar.SetListBarShowStute(BarShowStute::Hide);
    h().StepSeconds(0.25f);
    EXPECT_EQ(bar._barStute, BarShowStute::Show) << "a state changes only when its slide completes";
    bar.SetListBarShowStute(BarShowStute::Show);
    h().StepSeconds(0.1f);
    EXPECT_EQ(bar.goBar->rect.anchoredPosition, shown) << "towards the recorded state: placed at once";
    // Waits well past the time the hide slide would have needed, to show that it no longer moves
    // the bar or switches it off.
    h().StepSeconds(1.f);
    EXPECT_EQ(bar.goBar->rect.anchoredPosition, shown);
    EXPECT_TRUE(bar.goBar->activeSelf());
    bar.SetListBarShowStute(BarShowStute::Hide);
    h().StepSeconds(0.6f);
    EXPECT_EQ(bar._barStute, BarShowStute::Hide);
    EXPECT_FALSE(bar.goBar->activeSelf());
    // A hidden bar rests at least one view width to the right.
    EXPECT_GE(bar.goBar->rect.anchoredPosition.x, view->node().Size().x);
}

TEST_F(StudioTest, HidingTheMakeUpBarRebuildsItsTabs) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    TapPath("GoDressUp/goBar/btnMakeUp");
    h().StepSeconds(1.6f);
    TapCell("type_30");
    ASSERT_TRUE(Cell("type_30")->IsOn());
    // No time is stepped after this call, so the checks below need the tabs rebuilt within the
    // call itself, with the chosen category kept.
    view->_makeUpBar->SetListBarShowStute(BarShowStute::Hide);
    EXPECT_EQ(view->_makeUpBar->_curShowType, GoodsType::Lipstick);
    EXPECT_TRUE(view->_makeUpBar->_dicTypeItem.Find(GoodsType::Lipstick));
    // Find gives a pointer to the stored entry, hence the extra dereference to reach the cell.
    EXPECT_TRUE((*view->_makeUpBar->_dicTypeItem.Find(GoodsType::Lipstick))->IsOn());
}

TEST_F(StudioTest, OpeningACategoryReusesItsCells) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    TapCell("type_4");
    TapCell("type_6");
    TapCell("type_4");
    // Both categories have been opened by now, so the pool holds as many cells as either needs.
    // Active and idle cells are added up because switching moves cells between the two groups; a
    // growing sum would mean that new ones are made on each visit.
    const size_t made = view->_dressUpBar->shoppool.activeCount() + view->_dressUpBar->shoppool.inactiveCount();
    for (int i = 0; i < 3; ++i) {
        TapCell("type_6");
        TapCell("type_4");
    }
    EXPECT_EQ(view->_dressUpBar->shoppool.activeCount() + view->_dressUpBar->shoppool.inactiveCount(), made);
}

}  // namespace
}  // namespace studiotest
