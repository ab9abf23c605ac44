/*
 * These tests cover locked items: a tap on a locked cell asks for a reward video, and a granted
 * one stores the unlock, dresses the item, opens the reward bag and reports one event. The answers
 * are queued in videoAnswers before the tap, and rewardAsks and events record what the game asked
 * for and reported. One parameterised test runs the same path over swatches, whole locked lists
 * and lipsticks. The others cover toggling off without a new request, refreshing the locks on
 * several cells of one item, and the time during which the bag ignores taps.
 */
#include "tests/game/dressup/StudioFixture.hpp"

namespace studiotest {
namespace {

constexpr std::int32_t kSweaterShop = 10400050;
constexpr std::int32_t kBlouseShop = 10400020, kBlouseGold = 10400024;
// The locked list and the item it unlocks have different ids, 10400110 and 10400111, while for the
// gloss below the shop cell and the item share one id.
constexpr std::int32_t kLockedShop = 10400110, kLocked1 = 10400111;
constexpr std::int32_t kGlossShop = 20800041, kGloss = 20800041;

// Normal is a shop cell that is the item itself, ColorFul a shop cell that stands for a list of
// colours, and RectBox a swatch inside such a list.
enum class Kind { Normal, ColorFul, RectBox };

struct UnlockCase {
    const char* name;
    Kind kind;
    bool makeUp;            // the cell is in the make-up bar
    // Zero where the tapped cell is itself a shop cell and no list has to be opened.
    std::int32_t shop;      // the shop list to open first (colour cells)
    std::string cell;       // the cell tapped
    std::int32_t item;      // the item the video unlocks
    UnlockType sell;
    // True and false both expect one request and differ in the answer given to it.
    std::optional<bool> video;  // nullopt: no video may be asked
    const char* placement;
};

class UnlockTest : public StudioTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockTest, OneVideoUnlocksForGood) {
    const UnlockCase& c = GetParam();
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    auto* dress = Global::GetData<DressConfig>();
    // Checks the table first: with another sell type the case would run a different path from the
    // one it is named after. The item must exist, since the result is dereferenced.
    ASSERT_EQ(dress->GetDataByID(c.item)->SellType, c.sell);
    if (c.makeUp) {
        TapPath("GoDressUp/goBar/btnMakeUp");
        h().StepSeconds(1.6f);
        TapCell("type_30");
    } else {
        TapCell("type_4");
        // Swatches exist only once their list is open, so these cases tap the shop cell and wait
        // for the colour bar.
        if (c.kind == Kind::RectBox) {
            TapCell(fmt::format("shop_{}", c.shop));
            h().StepSeconds(0.6f);
        }
    }
    // Read after the set-up taps, because opening a colour list can already dress its first owned
    // colour and change what is worn.
    const std::int32_t wornBefore = WornIn(c.makeUp ? GoodsType::Lipstick : GoodsType::Top);
    // The answer must be waiting before the tap, which triggers the request.
    if (c.video) videoAnswers.push_back(*c.video);
    ASSERT_TRUE(Cell(c.cell)) << c.cell;
    TapCell(c.cell);
    h().Step();
    // A refused video and no video at all both count as not granted.
    const bool granted = c.video.value_or(false);
    const std::string key = Storage::Key("dress_item_") + std::to_string(c.item);
    // The stored key is checked next to the query, so a refusal may not leave a key behind and a
    // grant must really reach the store.
    EXPECT_EQ(eng::Prefs::HasKey(key), granted);
    EXPECT_EQ(Storage::GetIsItemUnlock(c.item), granted);
    EXPECT_EQ(rewardAsks, c.video ? std::vector<std::string>{c.placement} : std::vector<std::string>{});
    // Looked up again after the tap, so the check does not rely on the earlier cell object still
    // being the one shown.
    TgItem* cell = Cell(c.cell);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->imgLockIcon->node().activeSelf(), !granted);
    // Every cell of the unlocked item loses its lock (the colour swatch of a locked list too).
    if (granted)
        if (TgItem* swatch = Cell(fmt::format("color_{}", c.item))) EXPECT_FALSE(swatch->imgLockIcon->node().activeSelf());
    const GoodsType gty = c.makeUp ? GoodsType::Lipstick : GoodsType::Top;
    // For a locked list the worn item differs from the tapped cell: tapping shop_10400110 puts on
    // 10400111.
    if (granted)
        EXPECT_EQ(WornIn(gty), c.item);
    else if (c.sell != UnlockType::Activity && c.kind != Kind::ColorFul)
        // Tapping switched the old pick off first (it was taken off), and nothing locked went on.
        EXPECT_NE(WornIn(gty), c.item);
    // An activity item cannot be had by video, so the tap must leave both the toggle and the
    // clothes as they were.
    if (c.sell == UnlockType::Activity) {
        EXPECT_FALSE(cell->IsOn());
        EXPECT_EQ(WornIn(gty), wornBefore);
    }
    // The bag is looked up only when it is open; a null pointer then stands for no bag, and that
    // must match the grant exactly.
    auto* bag = dynamic_cast<RewardBagView*>(IsOpen("RewardBagView") ? vm_->GetView("RewardBagView") : nullptr);
    EXPECT_EQ(bag != nullptr, granted);
    if (bag) {
        ASSERT_TRUE(bag->Data());
        EXPECT_EQ(bag->Data()->dressID, c.item);
    }
    if (granted) {
        // The size is asserted before the first element is read. One grant reports one event,
        // whose id has a colon that the video placement lacks: "解锁服饰:Top" against "解锁服饰Top".
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, "unlockItem");
        const std::string typeName = c.makeUp ? "Lipstick" : "Top";
        const AdGate::Pairs expected{{"g_total_coin", "0"},
                                     {"g_total_diamond", "0"},
                                     {"value", "0"},
                                     {"id", "解锁服饰:" + typeName},
                                     {"name", std::to_string(c.kind == Kind::ColorFul ? c.item : c.item)},
                                     {"install_version", sdk::Device::Get().Version()}};
        EXPECT_EQ(events[0].second, expected);
    } else {
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(Problems(), 0) << ProblemLines();
}

// The name in each row becomes the end of the test's name, so it must be unique and use letters
// and digits only, as in Studio/UnlockTest.OneVideoUnlocksForGood/AdSwatchGranted.
INSTANTIATE_TEST_SUITE_P(
    Studio, UnlockTest,
    ::testing::Values(
        UnlockCase{"AdSwatchGranted", Kind::RectBox, false, kSweaterShop, "color_10400052", 10400052, UnlockType::AD, true, "解锁服饰Top"},
        UnlockCase{"AdSwatchRefused", Kind::RectBox, false, kSweaterShop, "color_10400052", 10400052, UnlockType::AD, false, "解锁服饰Top"},
        UnlockCase{"GoldSwatchGranted", Kind::RectBox, false, kBlouseShop, "color_10400024", kBlouseGold, UnlockType::Gold, true, "解锁服饰Top"},
        UnlockCase{"GoldSwatchRefused", Kind::RectBox, false, kBlouseShop, "color_10400024", kBlouseGold, UnlockType::Gold, false, "解锁服饰Top"},
        UnlockCase{"ActivitySwatchAsksNothing", Kind::RectBox, false, kSweaterShop, "color_10400054", 10400054, UnlockType::Activity, std::nullopt, ""},
        UnlockCase{"LockedListGranted", Kind::ColorFul, false, 0, "shop_10400110", kLocked1, UnlockType::AD, true, "解锁服饰Top"},
        UnlockCase{"LockedListRefused", Kind::ColorFul, false, 0, "shop_10400110", kLocked1, UnlockType::AD, false, "解锁服饰Top"},
        UnlockCase{"AdLipstickGranted", Kind::Normal, true, 0, "shop_20800041", kGloss, UnlockType::AD, true, "解锁服饰Lipstick"},
        UnlockCase{"AdLipstickRefused", Kind::Normal, true, 0, "shop_20800041", kGloss, UnlockType::AD, false, "解锁服饰Lipstick"}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) { return std::string(info.param.name); });

TEST_F(StudioTest, SwitchingALockedItemOffOffersNothingAndARewardNeverTakesOffTheNewPick) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    TapPath("GoDressUp/goBar/btnMakeUp");
    h().StepSeconds(1.6f);
    TapCell("type_30");
    // A refused video leaves the locked lipstick's toggle on; tapping another lipstick switches it
    // off on the way, which must ask for nothing.
    videoAnswers.push_back(false);
    TapCell(fmt::format("shop_{}", kGlossShop));
    ASSERT_EQ(rewardAsks.size(), 1u);
    TapCell("shop_20800021");
    // Still the one request from the first tap: the locked toggle going off on the way asked for
    // nothing.
    EXPECT_EQ(rewardAsks.size(), 1u);
    EXPECT_EQ(WornIn(GoodsType::Lipstick), 20800021);
    EXPECT_FALSE(Storage::GetIsItemUnlock(kGloss));
}

// Walks one locked list through three taps: the first asks and is refused, the second only
// switches the toggle off, and the third asks again and is granted.
TEST_F(StudioTest, ALockedListAsksOnceThenSwitchesOffWithoutAVideo) {
    OpenCard();
    TapCell("type_4");
    TapCell("shop_10400010");
    // Puts on a known top first, so that the 0 expected after the refusal shows it was taken off.
    ASSERT_EQ(WornIn(GoodsType::Top), 10400011);
    videoAnswers.push_back(false);
    TapCell(fmt::format("shop_{}", kLockedShop));
    EXPECT_EQ(WornIn(GoodsType::Top), 0) << "the old pick comes off first";
    EXPECT_EQ(rewardAsks.size(), 1u);
    TapCell(fmt::format("shop_{}", kLockedShop));
    EXPECT_FALSE(Cell(fmt::format("shop_{}", kLockedShop))->IsOn());
    EXPECT_EQ(rewardAsks.size(), 1u);
    // Queued only now, since the tap that switched the list off was not supposed to use up an
    // answer.
    videoAnswers.push_back(true);
    TapCell(fmt::format("shop_{}", kLockedShop));
    EXPECT_EQ(WornIn(GoodsType::Top), kLocked1);
    EXPECT_FALSE(Cell(fmt::format("shop_{}", kLockedShop))->imgLockIcon->node().activeSelf());
    ASSERT_TRUE(Cell(fmt::format("color_{}", kLocked1)));
    EXPECT_FALSE(Cell(fmt::format("color_{}", kLocked1))->imgLockIcon->node().activeSelf());
    EXPECT_TRUE(Cell(fmt::format("color_{}", kLocked1))->IsOn());
    h().StepSeconds(0.6f);
    Capture("dressup_reward_bag.png");
    // The bag ignores taps for its first two seconds; 0.6 + 2.0 = 2.6 s is safely past that before
    // the closing tap.
    h().StepSeconds(2.0f);
    TapPath("goUI/goBtnList/btnHideUI");
    h().Step();
    h().TapNode(vm_->GetView("RewardBagView")->node().Find("btnBg") ? *vm_->GetView("RewardBagView")->node().Find("btnBg")
                                                                   : studio()->node());
    h().StepSeconds(0.6f);
    EXPECT_FALSE(IsOpen("RewardBagView"));
    Capture("dressup_after_unlock.png");
}

TEST_F(StudioTest, EveryCellOfARefreshedItemDropsItsLock) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    TapCell("type_4");
    TapCell(fmt::format("shop_{}", kSweaterShop));
    h().StepSeconds(0.6f);
    // Two cells of one item: the swatch in the colour list and a second swatch made for it.
    TgItem* swatch = Cell("color_10400052");
    ASSERT_TRUE(swatch);
    // A copy, so that clearing the toggle group for the second cell leaves the original swatch in
    // its group.
    auto data = std::make_shared<TgItemData>(*swatch->Data());
    data->tgGroup = {};
    TgItem* twin = view->_dressUpBar->colorpool.Get<TgItem>(data);
    ASSERT_TRUE(twin);
    // A name of its own keeps the second cell from being found in a lookup of color_10400052.
    twin->node().SetName("twin");
    // The lock must be showing now, or its absence later would prove nothing.
    ASSERT_TRUE(twin->imgLockIcon->node().activeSelf());
    // A reward screen hands the item out and asks the cells to refresh.
    Storage::SetItemUnlockForever(10400052);
    auto bag = std::make_shared<RewardBagViewData>();
    bag->dressID = 10400052;
    vm_->OpenView("RewardBagView", bag);
    h().Step(2);
    EXPECT_FALSE(swatch->imgLockIcon->node().activeSelf());
    EXPECT_FALSE(twin->imgLockIcon->node().activeSelf());
    h().StepSeconds(0.2f);
    // The refresh request lives in static fields shared by the cells. It has to be cleared after
    // use, with -1 in both id fields for no item waiting, so that it does not carry over to later
    // frames.
    EXPECT_FALSE(Storage::isRefreshCustomItemOrTgItem);
    EXPECT_EQ(Storage::refreshCustomItemOrTgItemId1, -1);
    EXPECT_EQ(Storage::refreshCustomItemOrTgItemId2, -1);
}

TEST_F(StudioTest, TheBagIgnoresTapsForTwoSecondsThenClosesWithItsId) {
    OpenCard();
    std::vector<std::int32_t> closed;
    auto data = std::make_shared<RewardBagViewData>();
    data->dressID = 10400052;
    // The callback holds a reference to the local list, so the bag must not call it after this
    // test has returned.
    data->closeCallback = [&](std::int32_t id) { closed.push_back(id); };
    vm_->OpenView("RewardBagView", data);
    auto* bag = dynamic_cast<RewardBagView*>(vm_->GetView("RewardBagView"));
    ASSERT_TRUE(bag);
    EXPECT_FALSE(bag->IsTouch());
    // Taps at about 0, 1 and 1.7 s (each tap takes a few frames of its own).
    for (float step : {0.f, 1.0f, 0.6f}) {
        const float at = step;
        if (step > 0) h().StepSeconds(step);
        EXPECT_FALSE(bag->IsTouch()) << at;
        h().TapNode(bag->btnBg->node());
        h().Step();
        EXPECT_TRUE(IsOpen("RewardBagView")) << at;
    }
    EXPECT_TRUE(closed.empty());
    // 1.0 + 0.6 + 0.4 = 2.0 s, and the frames used by the three taps push the clock past the
    // limit.
    h().StepSeconds(0.4f);
    h().TapNode(bag->btnBg->node());
    h().Step();
    EXPECT_FALSE(IsOpen("RewardBagView"));
    // A single entry shows that the ignored taps were dropped and not saved up for later.
    EXPECT_EQ(closed, std::vector<std::int32_t>{10400052});
}

}  // namespace
}  // namespace studiotest
