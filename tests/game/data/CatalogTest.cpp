/*
 * Checks how the catalogue tables turn JSON text into rows and how their lookups answer. Most
 * tests build a table directly with FromText and need no fixture. Those that reach Storage or
 * Global run on StoreTest, which gives them a store of their own and reset statics, and
 * LoadAllTest also points the resource root at a temporary folder to run the complete load. Bad
 * input does not stop a read but leaves defaults or an empty table and a log line, so those tests
 * check both the rows and the captured log.
 */
#include "game/data/GameTables.hpp"
#include "game/data/GirlNameConfig.hpp"
#include "game/data/ItemConfig.hpp"
#include "game/data/PieceConfig.hpp"
#include "tests/game/data/DataTestSupport.hpp"

#include <typeinfo>

using datatest::StoreTest;

namespace {

// Keeps the order of the rows, so comparing the result checks order as well as content.
std::vector<std::int32_t> Ids(const std::vector<const DressData*>& rows) {
    std::vector<std::int32_t> ids;
    for (const auto* row : rows) ids.push_back(row->ID);
    return ids;
}

}  // namespace

// Every single-row lookup answers with the earliest of two rows that share an id; the marker
// field tells the rows apart.
TEST(Catalog, EverySingleRowLookupReturnsTheEarlierOfTwoRowsWithTheSameId) {
    auto dress = DressConfig::FromText(R"({"data_cache":[{"ID":5,"SellPrice":1},{"ID":5,"SellPrice":2}]})");
    // Types are looked up by enum rather than by number; ID 4 here is GoodsType::Top below.
    auto types = TypeConfig::FromText(R"({"data_cache":[{"ID":4,"DefID":1},{"ID":4,"DefID":2}]})");
    auto lists = ShopListConfig::FromText(R"({"data_cache":[{"ID":5,"ImgIcon":"a"},{"ID":5,"ImgIcon":"b"}]})");
    auto pieces = PieceConfig::FromText(R"({"data_cache":[{"ID":5,"Zorder":1},{"ID":5,"Zorder":2}]})");
    auto items = ItemConfig::FromText(R"({"data_cache":[{"_itemId":11,"_itemOrder":1},{"_itemId":11,"_itemOrder":2}]})");
    auto rewards = OnlineRewardConfig::FromText(
        R"({"data_cache":[{"ID":5,"EachCountDownTime":1},{"ID":5,"EachCountDownTime":2}]})");

    // The ASSERT ends the test on a missing row, before the next line would dereference null.
    ASSERT_NE(dress->GetDataByID(5), nullptr);
    EXPECT_EQ(dress->GetDataByID(5)->SellPrice, 1);
    ASSERT_NE(types->GetDataByID(GoodsType::Top), nullptr);
    EXPECT_EQ(types->GetDataByID(GoodsType::Top)->DefID, 1);
    ASSERT_NE(lists->GetDataByID(5), nullptr);
    EXPECT_EQ(lists->GetDataByID(5)->ImgIcon, "a");
    ASSERT_NE(pieces->GetDataByID(5), nullptr);
    EXPECT_EQ(pieces->GetDataByID(5)->Zorder, 1);
    ASSERT_NE(items->GetItem(ItemID::Gold), nullptr);
    EXPECT_EQ(items->GetItem(ItemID::Gold)->_itemOrder, 1);
    ASSERT_NE(rewards->GetDataByID(5), nullptr);
    EXPECT_EQ(rewards->GetDataByID(5)->EachCountDownTime, 1);

    // An unknown id gives null in all six tables, so callers must check before using the row.
    EXPECT_EQ(dress->GetDataByID(6), nullptr);
    EXPECT_EQ(types->GetDataByID(GoodsType::Hair), nullptr);
    EXPECT_EQ(lists->GetDataByID(6), nullptr);
    EXPECT_EQ(pieces->GetDataByID(6), nullptr);
    EXPECT_EQ(items->GetItem(ItemID::Star), nullptr);
    EXPECT_EQ(rewards->GetDataByID(6), nullptr);
}

// The index is the number of earlier rows in the same category: 12 has bodies 10 and 11 before it,
// so it gets 2, and the tops in between do not count. For the repeated id 11 the earlier row
// decides, giving 1 among the bodies rather than 2 among the tops.
TEST(Catalog, GetIndexByIdCountsWithinTheItemsOwnCategory) {
    // Bodies 10, 11, 12 with tops and a duplicate of 11 in between.
    auto dress = DressConfig::FromText(R"({"data_cache":[
      {"ID":10,"GoodsTy":3},{"ID":20,"GoodsTy":4},{"ID":11,"GoodsTy":3},{"ID":21,"GoodsTy":4},
      {"ID":11,"GoodsTy":4},{"ID":12,"GoodsTy":3}]})");
    struct Case {
        std::int32_t id;
        std::int32_t index;
    };
    // Unknown, negative and zero ids all give -1, which must not be used as a position.
    for (const Case& c : {Case{10, 0}, Case{11, 1}, Case{12, 2}, Case{20, 0}, Case{21, 1}, Case{99, -1}, Case{-5, -1},
                          Case{0, -1}}) {
        EXPECT_EQ(dress->GetIndexByID(c.id), c.index) << "id " << c.id;
    }
    // Category lists go by each row's own GoodsTy and do not drop repeated ids, so 11 appears once
    // among the bodies and once among the tops.
    EXPECT_EQ(Ids(dress->GetDataListByType(GoodsType::Body)), (std::vector<std::int32_t>{10, 11, 12}));
    EXPECT_EQ(Ids(dress->GetDataListByType(GoodsType::Top)), (std::vector<std::int32_t>{20, 21, 11}));
    EXPECT_TRUE(dress->GetDataListByType(GoodsType::Hair).empty());
}

TEST(Catalog, CategoryListsKeepTableOrderAndFilterByStudioAndOpenFlag) {
    auto types = TypeConfig::FromText(R"({"data_cache":[
      {"ID":3,"PrimpTy":0,"IsOpen":true},{"ID":25,"PrimpTy":1,"IsOpen":true},
      {"ID":31,"PrimpTy":2,"IsOpen":true},{"ID":4,"PrimpTy":0,"IsOpen":false}]})");
    auto ids = [](const std::vector<const TypeData*>& rows) {
        std::vector<GoodsType> out;
        for (const auto* row : rows) out.push_back(row->ID);
        return out;
    };
    // This list ignores IsOpen, so the closed Top is in it, but it leaves out the album category
    // Sticker. The order is that of the table, not of the numbers: 3, 25, 4.
    EXPECT_EQ(ids(types->GetDataListByRole()), (std::vector<GoodsType>{GoodsType::Body, GoodsType::Eyes, GoodsType::Top}));
    // Here the open flag does count: Top is also a dress-up category but is closed, so only Body
    // remains.
    EXPECT_EQ(ids(types->GetDataListByOpenPrimpType(PrimpType::DressUp)), (std::vector<GoodsType>{GoodsType::Body}));
    EXPECT_EQ(ids(types->GetDataListByOpenPrimpType(PrimpType::MakeUp)), (std::vector<GoodsType>{GoodsType::Eyes}));
    EXPECT_EQ(ids(types->GetDataListByOpenPrimpType(PrimpType::Album)), (std::vector<GoodsType>{GoodsType::Sticker}));
}

TEST(Catalog, ShopListsOfACategoryLeaveOutClosedRowsWhileItemsHaveNoOpenFlag) {
    // Row 2 drops out for being closed and row 3 for its category, which leaves 1 and 4 in table
    // order.
    auto lists = ShopListConfig::FromText(R"({"data_cache":[
      {"ID":1,"GoodsTy":4,"IsOpen":true},{"ID":2,"GoodsTy":4,"IsOpen":false},
      {"ID":3,"GoodsTy":3,"IsOpen":true},{"ID":4,"GoodsTy":4,"IsOpen":true}]})");
    std::vector<std::int32_t> ids;
    for (const auto* row : lists->GetDataListByType(GoodsType::Top)) ids.push_back(row->ID);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 4}));
    EXPECT_NE(lists->GetDataByID(2), nullptr) << "a closed row is still found by id";
}

TEST(Catalog, ReadsEveryFieldByMemberNameAndIgnoresUnknownMembers) {
    // The fields are read independently of each other: a make-up PrimpTy together with a skirt
    // GoodsTy is accepted as it stands. Checking that such values fit together is not the reader's
    // job.
    auto dress = DressConfig::FromText(R"({"data_cache":[{"ID":10600131,"PrimpTy":1,"GoodsTy":6,
      "ContainPieceID":[1,0,-1,4],"SellType":3,"SellPrice":50,"ImgIcon":"Icon/a","ImgMask":"Mask/b",
      "IsLocalRes":false,"ListAlpha":[0.5,1],"SettingStute":-1,"ListHueVal":[0.25,-0.75,1.5],"IsTrck":true,
      "ImgExtraIcon":"Icon/x","PartIconPos":{"x":12.5,"y":-3},"PartIconScale":0.8,
      "IconColor":{"r":10,"g":20,"b":30,"a":40},"EffIndex":2,"Comment":"ignored","Nested":{"a":[1]}}]})");
    ASSERT_EQ(dress->data_cache.size(), 1u);
    const DressData& d = dress->data_cache[0];
    EXPECT_EQ(d.ID, 10600131);
    EXPECT_EQ(d.PrimpTy, PrimpType::MakeUp);
    EXPECT_EQ(d.GoodsTy, GoodsType::Skirts);
    // Zero and negative entries keep their places, so positions in the list stay meaningful.
    EXPECT_EQ(d.ContainPieceID, (std::vector<std::int32_t>{1, 0, -1, 4}));
    EXPECT_EQ(d.SellType, UnlockType::AD);
    EXPECT_EQ(d.SellPrice, 50);
    EXPECT_EQ(d.ImgIcon, "Icon/a");
    EXPECT_EQ(d.ImgMask, "Mask/b");
    EXPECT_FALSE(d.IsLocalRes);
    EXPECT_EQ(d.ListAlpha, (std::vector<float>{0.5f, 1.f}));
    EXPECT_EQ(d.SettingStute, DressSettingStute::Hide);
    // Hue values below 0 and above 1 come through without being clamped or wrapped.
    EXPECT_EQ(d.ListHueVal, (std::vector<float>{0.25f, -0.75f, 1.5f}));
    EXPECT_TRUE(d.IsTrck);
    EXPECT_EQ(d.ImgExtraIcon, "Icon/x");
    EXPECT_EQ(d.PartIconPos, (eng::Vec2{12.5f, -3.f}));
    EXPECT_FLOAT_EQ(d.PartIconScale, 0.8f);
    EXPECT_EQ(d.IconColor, (Color32{10, 20, 30, 40}));
    EXPECT_EQ(d.EffIndex, 2);

    // ListExclusion is written as category numbers and read as enum values: 4, 5, 6 become Top,
    // Pants, Skirts.
    auto types = TypeConfig::FromText(R"({"data_cache":[{"ID":7,"Name":"Dress","PrimpTy":0,"ImgIcon":"T/7",
      "IsOpen":true,"ListExclusion":[4,5,6],"DefID":-1,"ImgBookIcon":"B","TextID":10001,"IsColorful":true,
      "IsOnlySwitch":true}]})");
    const TypeData& t = types->data_cache.at(0);
    EXPECT_EQ(t.ID, GoodsType::Dress);
    EXPECT_EQ(t.Name, "Dress");
    EXPECT_EQ(t.ListExclusion, (std::vector<GoodsType>{GoodsType::Top, GoodsType::Pants, GoodsType::Skirts}));
    EXPECT_EQ(t.DefID, -1);
    EXPECT_EQ(t.TextID, 10001);
    EXPECT_TRUE(t.IsOpen && t.IsColorful && t.IsOnlySwitch);

    auto rewards = OnlineRewardConfig::FromText(R"({"data_cache":[{"ID":1,"ListContainID":[7,8],
      "EachCountDownTime":600,"EachGetCount":2,"RoleModelImgName":"RoleModel/a","ItemImages":["I/7","I/8"]}]})");
    const OnlineRewardData& r = rewards->data_cache.at(0);
    EXPECT_EQ(r.ListContainID, (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(r.EachCountDownTime, 600);
    EXPECT_EQ(r.RoleModelImgName, "RoleModel/a");
    EXPECT_EQ(r.ItemImages, (std::vector<std::string>{"I/7", "I/8"}));
}

TEST(Catalog, BadValuesKeepDefaultsAndBadRowsAreSkippedWithOneErrorLine) {
    // Must exist before the table is read, or the error line would not be captured.
    eng::LogCapture log;
    // The five bad values are the text ID, the row that is just 7, the "x" in ListAlpha, the
    // number given for IsTrck and the GoodsTy too large for 32 bits.
    auto dress = DressConfig::FromText(R"({"data_cache":[
      {"ID":"ten","GoodsTy":3,"ImgIcon":"kept"},
      7,
      {"ID":11,"GoodsTy":3,"ListAlpha":[0.5,"x",0.25],"IsTrck":1},
      {"ID":12,"GoodsTy":99999999999}]})",
                                       "Data/DressConfig");
    // Later rows move up when one is skipped, so data_cache[1] below is the row with ID 11, the
    // third in the text.
    ASSERT_EQ(dress->data_cache.size(), 3u) << "the row that is not an object is skipped";
    // Only the bad member falls back to its default; the rest of the row is still read.
    EXPECT_EQ(dress->data_cache[0].ID, 0);
    EXPECT_EQ(dress->data_cache[0].ImgIcon, "kept");
    EXPECT_EQ(dress->data_cache[1].ListAlpha, (std::vector<float>{0.5f, 0.f, 0.25f}))
        << "a bad list entry keeps its place";
    EXPECT_FALSE(dress->data_cache[1].IsTrck);
    EXPECT_EQ(dress->data_cache[2].ID, 12);
    // However many values are bad, the table logs one error that carries the count.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Data/DressConfig: 5 bad value(s)"));
    EXPECT_TRUE(log.Contains("row 0 member ID"));
}

TEST(Catalog, AnAssetThatIsMissingOrBrokenGivesAnEmptyTableAndAnErrorLine) {
    struct Case {
        const char* what;
        std::string_view text;
        const char* logged;
    };
    // The first text breaks off after a complete row, yet that row is not rescued: text that does
    // not parse as a whole gives no rows.
    for (const Case& c : {Case{"not JSON", R"({"data_cache":[{"ID":1},)", "could not be read"},
                          Case{"not an object", "[1,2]", "is not a JSON object"},
                          Case{"no list", R"({"data":[]})", "has no \"data_cache\" list"},
                          Case{"list of the wrong kind", R"({"data_cache":{"ID":1}})", "has no \"data_cache\" list"}}) {
        // A fresh capture per case, so a line logged by an earlier case cannot satisfy this one.
        eng::LogCapture log;
        auto dress = DressConfig::FromText(c.text, "Data/DressConfig");
        ASSERT_NE(dress, nullptr) << c.what;
        EXPECT_TRUE(dress->data_cache.empty()) << c.what;
        EXPECT_EQ(dress->GetDataByID(1), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.logged)) << c.what;
    }
}

namespace {

// Adds a private asset folder to the store fixture, so a test decides exactly which table files
// the loader finds.
class LoadAllTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        eng::Resources::SetRoot(assets_.Path());
    }
    void TearDown() override {
        // The root is shared by the whole process, so it has to go back to the real assets for the
        // tests that follow.
        eng::Resources::SetRoot(ATELIER_ASSET_DIR);
        StoreTest::TearDown();
    }
    // Takes the bare table name: "ItemConfig" becomes Data/ItemConfig.json below the temporary
    // root.
    void Write(const std::string& name, std::string_view text) {
        datatest::WriteFile(assets_.Path() + "/Data/" + name + ".json", text);
    }
    // Separate from the base fixture's folder_, which holds the preference store.
    TempFolder assets_;
};

}  // namespace

TEST_F(LoadAllTest, LoadsTheEightTablesInLoadingOrderAndKeepsABrokenOneAsAnEmptyTable) {
    Write("LanguageConfig", R"({"data_cache":[{"code":"10037","lang_cache":["是","是","Yes"]}]})");
    Write("ItemConfig", R"({"data_cache":[{"_itemId":11,"_itemSprite":"Currency/Gold"}]})");
    Write("TypeConfig", datatest::kTypes);
    Write("PieceConfig", R"({"data_cache":[{"ID":1,"ImgName":"p1"}]})");
    Write("DressConfig", datatest::kDresses);
    Write("ShopListConfig", R"({"data_cache":[{"ID":1,"GoodsTy":4,"IsOpen":true,"ListDressID":[200]}]})");
    Write("GirlNameConfig", R"({"data_cache":[{"strcache":["Ann"]},{"strcache":["Lee"]}]})");
    Write("OnlineRewardConfig", R"({"data_cache":[{"ID":1,"ListContainID":[)");  // cut short

    eng::LogCapture log;
    GameTables::LoadAll(Global::config_datas);
    // Stops here on a wrong count, because the loop below indexes all eight entries.
    ASSERT_EQ(Global::config_datas.size(), 8u);
    const std::type_info* order[] = {&typeid(LanguageConfig), &typeid(ItemConfig),     &typeid(TypeConfig),
                                     &typeid(PieceConfig),    &typeid(DressConfig),    &typeid(ShopListConfig),
                                     &typeid(GirlNameConfig), &typeid(OnlineRewardConfig)};
    // Dereferencing gives the type of the actual table rather than of the shared base, so this
    // checks which table sits at each position.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_TRUE(typeid(*Global::config_datas[i]) == *order[i]) << i;

    EXPECT_EQ(Global::GetData<DressConfig>()->data_cache.size(), 7u);
    EXPECT_EQ(Global::GetData<PieceConfig>()->GetDataByID(1)->ImgName, "p1");
    // A table that cannot be read still takes its place in the list, so GetData finds an empty
    // table instead of null.
    ASSERT_NE(Global::GetData<OnlineRewardConfig>(), nullptr);
    EXPECT_TRUE(Global::GetData<OnlineRewardConfig>()->data_cache.empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Data/OnlineRewardConfig could not be read"));
    // The empty reward table answers like a table without rows.
    EXPECT_EQ(Storage::GetCurOnlineRewardID(), 0);
}

TEST_F(StoreTest, UnlockedItemsOfACategoryFollowSellTypeAndStoredUnlocks) {
    // Global::config_datas owns the table; the pointer is good only until the statics are reset.
    auto* dress = AddTable<DressConfig>(datatest::kDresses);
    // Both bodies count as unlocked through SellType 1 and 0 alone. The tops have SellType 3, 2
    // and 4 and stay locked until an unlock is stored.
    EXPECT_EQ(Ids(dress->GetUnlockDataListByType(GoodsType::Body)), (std::vector<std::int32_t>{100, 101}));
    EXPECT_TRUE(dress->GetUnlockDataListByType(GoodsType::Top).empty());
    // Stored in reverse on purpose of the check below: the result follows table order, 200 then
    // 202, and 201 stays out because nothing was stored for it.
    Storage::SetItemUnlockForever(202);
    Storage::SetItemUnlockForever(200);
    EXPECT_EQ(Ids(dress->GetUnlockDataListByType(GoodsType::Top)), (std::vector<std::int32_t>{200, 202}));
}

TEST(Catalog, WholeNumbersWrittenAsFloatsCountAsIntegersAndNumbersOutOfRangeAreBad) {
    eng::LogCapture log;
    // 3.0 is accepted as 3, while 1e300 does not fit and 2.5 is not whole, so both leave their
    // fields at 0. The other two of the four bad values are the colour parts 256 and -1.
    auto dress = DressConfig::FromText(
        R"({"data_cache":[{"ID":3.0,"SellPrice":1e300,"EffIndex":2.5,"PartIconScale":2,"IconColor":{"r":256,"g":-1,"b":7}}]})");
    const DressData& d = dress->data_cache.at(0);
    EXPECT_EQ(d.ID, 3);
    EXPECT_EQ(d.SellPrice, 0);
    EXPECT_EQ(d.EffIndex, 0);
    EXPECT_FLOAT_EQ(d.PartIconScale, 2.f);
    // Colour parts outside 0 to 255 keep the default 255 instead of being clamped, which is why -1
    // gives 255 and not 0. The absent alpha is also 255 but is not counted as bad.
    EXPECT_EQ(d.IconColor, (Color32{255, 255, 7, 255}));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "4 bad value(s)"));
}
