/*
 * Pins down the exact text in which outfits, cards, id lists, photos and rewards are stored, then
 * checks what reading gives back, also for broken text. The forms nest: a map is a JSON object of
 * keys and values, an outfit puts '_' after its two maps, a card or photo joins its parts with
 * '^', and the gallery puts '|' before a photo. A separator inside a piece would shift the pieces
 * behind it, so several tests feed in stray or missing ones. Tests on StoreTest call Relaunch
 * between writing and reading, so the result must come from the store.
 */
#include "game/data/GoodsData.hpp"
#include "game/data/PlayerPrefsHelper.hpp"
#include "game/data/Serialization.hpp"
#include "tests/game/data/DataTestSupport.hpp"

using datatest::StoreTest;
using eng::Prefs;

namespace {

// Both maps are cleared first because a RoleBodyData built while a TypeConfig table is loaded
// already wears that table's defaults. The two maps then get the same keys in the order given, and
// that order is also the order of the written text.
RoleBodyData Outfit(std::initializer_list<std::pair<GoodsType, std::int32_t>> items, bool masked = false) {
    RoleBodyData body;
    body.dicBodyID.Clear();
    body.dicMaskSwitch.Clear();
    for (const auto& [type, id] : items) {
        body.dicBodyID[type] = id;
        body.dicMaskSwitch[type] = masked;
    }
    return body;
}

// Sets the six members that the photo text writes for a sticker, so a test can give each a value
// that differs from its default.
GoodsData Sticker(std::int32_t id, eng::Vec3 pos, eng::Vec3 iconScale, float itemScale, float rotate) {
    GoodsData g;
    g.goodsName = GoodsType::Sticker;
    g.goodsValue = id;
    g.goodsPos = pos;
    g.goodsIconScale = iconScale;
    g.goodsItemScale = itemScale;
    g.goodsRotate = rotate;
    return g;
}

}  // namespace

// The text is the body map and then the mask map, with '_' after both. Body and Top appear as
// their enum numbers 3 and 4, so renumbering GoodsType would change the meaning of outfits already
// stored.
TEST_F(StoreTest, OutfitTextMatchesItsExampleAndReadsBackAfterARestart) {
    const RoleBodyData body = Outfit({{GoodsType::Body, 100}, {GoodsType::Top, 200}});
    const std::string text = PlayerPrefsHelper::GetRoleBodyDataJson(body);
    EXPECT_EQ(text, R"({"keys":[3,4],"values":[100,200]}_{"keys":[3,4],"values":[false,false]}_)");

    Prefs::SetString("outfit", text);
    Relaunch();
    auto read = PlayerPrefsHelper::GetRoleBodyDataByJson(Prefs::GetString("outfit"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->dicBodyID, body.dicBodyID);
    EXPECT_EQ(read->dicMaskSwitch, body.dicMaskSwitch);
    // The scale is not part of the text, so the outfit read back has the default 1 whatever the
    // written one held.
    EXPECT_FLOAT_EQ(read->scale, 1.f);
}

TEST_F(StoreTest, OutfitReadingReplacesEachStoredMapWholeAndKeepsDefaultsForTheRest) {
    // Must be loaded before the first RoleBodyData is built, because the default outfit is taken
    // from this table. Category 4 has the default 0 and is still written as an entry.
    AddTable<TypeConfig>(datatest::kTypes);
    const RoleBodyData fresh;
    EXPECT_EQ(PlayerPrefsHelper::GetRoleBodyDataJson(fresh),
              R"({"keys":[3,4,11,25],"values":[100,0,300,400]}_{"keys":[3,4,11,25],"values":[false,false,false,false]}_)")
        << "a fresh outfit wears every character category's default in category-table order";

    // Empty text is the one input here that gives null. The partial texts below give an outfit in
    // which the unread map keeps its defaults.
    EXPECT_EQ(PlayerPrefsHelper::GetRoleBodyDataByJson(""), nullptr);

    // The leading '_' makes the body piece empty, so the body map keeps its four defaults. The
    // mask map shrinks from four entries to one, which shows that a stored map replaces the
    // default and is not merged into it.
    auto masksOnly = PlayerPrefsHelper::GetRoleBodyDataByJson(R"(_{"keys":[3],"values":[true]}_)");
    ASSERT_NE(masksOnly, nullptr);
    EXPECT_EQ(masksOnly->dicBodyID, fresh.dicBodyID);
    ASSERT_EQ(masksOnly->dicMaskSwitch.size(), 1u);
    EXPECT_TRUE(masksOnly->dicMaskSwitch.Get(GoodsType::Body));

    // Without a '_' the whole text is the body piece and there is no mask piece at all.
    auto bodyOnly = PlayerPrefsHelper::GetRoleBodyDataByJson(R"({"keys":[4],"values":[201]})");
    ASSERT_NE(bodyOnly, nullptr);
    EXPECT_EQ(bodyOnly->dicBodyID.size(), 1u) << "categories missing from the stored map are missing";
    EXPECT_EQ(bodyOnly->dicBodyID.Get(GoodsType::Top), 201);
    EXPECT_EQ(bodyOnly->dicMaskSwitch, fresh.dicMaskSwitch);

    eng::LogCapture log;
    // The text is cut at '_' before the JSON is parsed. The first piece is therefore
    // {"keys":[4],"val, which no parser accepts, while the second piece is still a whole map.
    auto broken = PlayerPrefsHelper::GetRoleBodyDataByJson(R"({"keys":[4],"val_{"keys":[3],"values":[true]}_)");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "is not a map"));
    EXPECT_EQ(broken->dicBodyID, fresh.dicBodyID) << "an unreadable map keeps the default";
}

TEST(MapWrapper, PairsKeysWithValuesUpToTheShorterListAndWritesInInsertionOrder) {
    Serialization<GoodsType, std::int32_t> map;
    // Key 5 has no partner in the shorter list and is dropped: 3 gets 1, 4 gets 2. Uneven lists
    // still count as a successful read.
    EXPECT_TRUE(map.FromJson(R"({"keys":[3,4,5],"values":[1,2]})"));
    ASSERT_EQ(map.ToDictionary().size(), 2u);
    EXPECT_EQ(map.ToDictionary().Get(GoodsType::Body), 1);
    EXPECT_EQ(map.ToDictionary().Get(GoodsType::Top), 2);
    EXPECT_FALSE(map.ToDictionary().Contains(GoodsType::Pants));

    // Lipstick is assigned twice, before and after Body. The second assignment changes the value
    // to 8 but not the position, so 30 is written ahead of 3.
    OrderedMap<GoodsType, std::int32_t> ordered;
    ordered[GoodsType::Lipstick] = 9;
    ordered[GoodsType::Body] = 1;
    ordered[GoodsType::Lipstick] = 8;
    using BodyMap = Serialization<GoodsType, std::int32_t>;
    using MaskMap = Serialization<GoodsType, bool>;
    EXPECT_EQ(BodyMap(ordered).ToJson(), R"({"keys":[30,3],"values":[8,1]})");
    // An empty map is written as two empty lists, not as empty text.
    EXPECT_EQ(MaskMap().ToJson(), R"({"keys":[],"values":[]})");

    eng::LogCapture log;
    // The map still holds two entries from the read above, so a size of 1 also shows that FromJson
    // drops the earlier content. A repeated key is logged but does not make the read fail.
    EXPECT_TRUE(map.FromJson(R"({"keys":[3,3],"values":[1,2]})"));
    EXPECT_EQ(map.ToDictionary().size(), 1u);
    EXPECT_EQ(map.ToDictionary().Get(GoodsType::Body), 1) << "the first of a repeated key stands";
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "names a key twice"));
}

// A card is id, name and outfit with '^' after each of them, so the end of the text is the
// outfit's own '_' followed by '^'. Storage keeps it under "role_edit_data" plus the card's ID.
TEST_F(StoreTest, EditCardTextMatchesItsExamplesAndReadsBackAfterARestart) {
    RoleEditData card;
    card.ID = 1;
    card.RoleName = "Model1";
    card.RoleData = std::make_shared<RoleBodyData>(Outfit({{GoodsType::Body, 100}}));
    EXPECT_EQ(PlayerPrefsHelper::GetRoleEditDataJson(card),
              R"(1^Model1^{"keys":[3],"values":[100]}_{"keys":[3],"values":[false]}_^)");
    Storage::SaveRoleEditData(card);

    // Added after the first card was made, so that card's text does not depend on the table, while
    // the second card's outfit takes its defaults from it.
    AddTable<TypeConfig>(datatest::kTypes);
    RoleEditData anna;
    anna.ID = 7;
    anna.RoleName = "Anna";
    anna.RoleData = std::make_shared<RoleBodyData>();
    const std::string annaText = PlayerPrefsHelper::GetRoleEditDataJson(anna);
    EXPECT_EQ(annaText.rfind("7^Anna^", 0), 0u) << annaText;
    EXPECT_EQ(annaText.substr(annaText.size() - 2), "_^") << annaText;
    Storage::SaveRoleEditData(anna);

    Relaunch();
    EXPECT_EQ(Raw("role_edit_data1"), R"(1^Model1^{"keys":[3],"values":[100]}_{"keys":[3],"values":[false]}_^)");
    auto read = Storage::GetRoleEditData(1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ID, 1);
    EXPECT_EQ(read->RoleName, "Model1");
    ASSERT_NE(read->RoleData, nullptr);
    EXPECT_EQ(read->RoleData->dicBodyID, card.RoleData->dicBodyID);
    auto readAnna = Storage::GetRoleEditData(7);
    ASSERT_NE(readAnna, nullptr);
    EXPECT_EQ(readAnna->RoleData->dicBodyID, anna.RoleData->dicBodyID);
    // Writing the card that was read must give the same text again, so a load followed by a save
    // changes nothing.
    EXPECT_EQ(PlayerPrefsHelper::GetRoleEditDataJson(*readAnna), annaText);
}

// The id part decides whether there is a card at all. An empty id reads as 0, but letters, a
// fraction or a number outside 32 bits such as 99999999999 give null. Missing name or outfit parts
// only leave those members empty, so "12" without a separator is a card with ID 12.
TEST_F(StoreTest, EditCardReadingFollowsItsPartsAndRejectsANonNumericId) {
    struct Case {
        std::string_view text;
        bool isNull;
        std::int32_t id;
        const char* name;
        bool hasOutfit;
    };
    const Case cases[] = {
        {"", true, 0, "", false},
        {"x^Anna^", true, 0, "", false},
        {"7.5^Anna^", true, 0, "", false},
        {"99999999999^Anna^", true, 0, "", false},
        {"7^^", false, 7, "", false},
        {"^Anna^", false, 0, "Anna", false},
        {"12", false, 12, "", false},
        {R"(-3^Neg^{"keys":[3],"values":[1]}_^)", false, -3, "Neg", true},
    };
    for (const Case& c : cases) {
        eng::LogCapture log;
        auto card = PlayerPrefsHelper::GetRoleEditDataByJson(c.text);
        EXPECT_EQ(card == nullptr, c.isNull) << c.text;
        if (card) {
            EXPECT_EQ(card->ID, c.id) << c.text;
            EXPECT_EQ(card->RoleName, c.name) << c.text;
            EXPECT_EQ(card->RoleData != nullptr, c.hasOutfit) << c.text;
        }
        // Empty text gives null too, but the log line is demanded only where an id was there and
        // could not be read.
        if (c.isNull && !c.text.empty()) {
            EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "not a number")) << c.text;
        }
    }
}

// The separator has to be removed on writing, because the reader cuts at every '^'. Kept in, the
// text would begin 3^^Ann^a^ and read back with an empty name and "Ann" in the place of the
// outfit.
TEST_F(StoreTest, ANameHoldingTheCardSeparatorIsStoredWithoutIt) {
    RoleEditData card;
    card.ID = 3;
    card.RoleName = "^Ann^a^";
    card.RoleData = std::make_shared<RoleBodyData>(Outfit({{GoodsType::Body, 100}}));
    Storage::SaveRoleEditData(card);
    EXPECT_EQ(Raw("role_edit_data3"), R"(3^Anna^{"keys":[3],"values":[100]}_{"keys":[3],"values":[false]}_^)");
    Relaunch();
    auto read = Storage::GetRoleEditData(3);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->RoleName, "Anna");
    ASSERT_NE(read->RoleData, nullptr);
    EXPECT_EQ(read->RoleData->dicBodyID.Get(GoodsType::Body), 100) << "the outfit survives";
}

TEST_F(StoreTest, IdListTextKeepsTheTrailingCommaAndSkipsGarbagePieces) {
    const std::string key = Storage::Key("game_all_role_edit_id");
    PlayerPrefsHelper::SetIntList(key, {1, 2, 5});
    EXPECT_EQ(Prefs::GetString(key), "1,2,5,");
    PlayerPrefsHelper::SetIntList(key, {});
    // The fallback "?" tells a stored empty text from a missing key: an empty list is written as
    // "", it does not delete the key.
    EXPECT_EQ(Prefs::GetString(key, "?"), "");
    // A negative id and the largest 32-bit value must both survive the trip.
    PlayerPrefsHelper::SetIntList(key, {-4, 2147483647});
    Relaunch();
    EXPECT_EQ(PlayerPrefsHelper::GetIntList(key), (std::vector<std::int32_t>{-4, 2147483647}));

    struct Case {
        std::string_view text;
        std::vector<std::int32_t> ids;
        bool logged;
    };
    // Pieces are judged one by one, so a bad piece costs only itself. Empty pieces are skipped
    // without a log line. Blanks around a number and a leading plus are accepted, while "1e2" and
    // 2147483648, one above the 32-bit limit, are skipped and logged.
    const Case cases[] = {
        {"4,,x,9,", {4, 9}, true},
        {"", {}, false},
        {",,,", {}, false},
        {"1,2147483648,3", {1, 3}, true},
        {"7, 8 ,+9,1e2,", {7, 8, 9}, true},
    };
    for (const Case& c : cases) {
        eng::LogCapture log;
        Prefs::SetString(key, c.text);
        EXPECT_EQ(PlayerPrefsHelper::GetIntList(key), c.ids) << c.text;
        EXPECT_EQ(log.Contains(eng::LogLevel::Error, "not numbers"), c.logged) << c.text;
    }
    EXPECT_TRUE(PlayerPrefsHelper::GetIntList("Atelierno_such_key").empty());
}

// The four parts are body map, stickers, mask map and path, so the masks stand behind the stickers
// and not next to the body map. The path comes last.
TEST_F(StoreTest, PhotoTextMatchesItsFormAndReadsBackAfterARestart) {
    PhotoItemData bare;
    bare.dicBodyID[GoodsType::Body] = 100;
    bare.dicMaskSwitch[GoodsType::Body] = true;
    bare.localPath = "gm1700000000123.jpg";
    EXPECT_EQ(bare.ToJson(),
              R"({"keys":[3],"values":[100]}^{"target":[]}^{"keys":[3],"values":[true]}^gm1700000000123.jpg)");

    // The values test how floats are written: whole ones keep a decimal (30.0), and others get
    // short digits that still read back to the same float, such as 0.1 and 0.001.
    PhotoItemData decorated = bare;
    decorated.listDeco.push_back(Sticker(31001, {120.5f, -48.25f, 0}, {1, 1, 1}, 1.25f, 30));
    decorated.listDeco.push_back(Sticker(31002, {0.1f, 1e-3f, 3}, {-1, 0.3333333f, 1}, 0.7f, -12.5f));
    const std::string text = decorated.ToJson();
    EXPECT_EQ(text, R"({"keys":[3],"values":[100]}^{"target":[)"
                    R"({"goodsName":31,"goodsValue":31001,"goodsPos":{"x":120.5,"y":-48.25,"z":0.0},)"
                    R"("goodsIconScale":{"x":1.0,"y":1.0,"z":1.0},"goodsItemScale":1.25,"goodsRotate":30.0},)"
                    R"({"goodsName":31,"goodsValue":31002,"goodsPos":{"x":0.1,"y":0.001,"z":3.0},)"
                    R"("goodsIconScale":{"x":-1.0,"y":0.3333333,"z":1.0},"goodsItemScale":0.7,"goodsRotate":-12.5}]})"
                    R"(^{"keys":[3],"values":[true]}^gm1700000000123.jpg)");

    Storage::AddPhoto(bare);
    Storage::AddPhoto(decorated);
    Relaunch();
    // The gallery puts '|' in front of a record, not between records, so the text starts with one.
    EXPECT_EQ(Raw("game_gallerydata"), "|" + bare.ToJson() + "|" + text);
    auto photos = Storage::GetAllPhotos();
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_TRUE(photos[0]->listDeco.empty());
    EXPECT_EQ(photos[1]->listDeco, decorated.listDeco) << "every float reads back to the same value";
    EXPECT_EQ(photos[1]->dicBodyID, decorated.dicBodyID);
    EXPECT_EQ(photos[1]->dicMaskSwitch, decorated.dicMaskSwitch);
    EXPECT_EQ(photos[1]->localPath, decorated.localPath);
    EXPECT_EQ(photos[1]->ToJson(), text);
}

TEST(PhotoText, MissingOrBrokenPartsKeepTheFreshRecordsValuesWithALogLine) {
    struct Case {
        std::string_view text;
        std::size_t bodyEntries, stickers;
        const char* path;
        bool logged;
    };
    // A log line is due when there are fewer than four parts or when a part that has text cannot
    // be read. An empty part is no fault: "^^^gmA.jpg" has four parts and stays silent. A broken
    // part leaves the parts behind it readable, as the path after "oops" shows.
    const Case cases[] = {
        {R"({"keys":[3],"values":[100]})", 1, 0, "", true},
        {R"({"keys":[3],"values":[100]}^{"target":[{"goodsValue":5}]})", 1, 1, "", true},
        {"^^^gmA.jpg", 0, 0, "gmA.jpg", false},
        {R"(oops^{"target":[{"goodsValue":5}]}^{}^gmB.jpg)", 0, 1, "gmB.jpg", true},
        {R"({"keys":[3],"values":[100]}^[7]^^gmC.jpg)", 1, 0, "gmC.jpg", true},
    };
    for (const Case& c : cases) {
        eng::LogCapture log;
        auto photo = PhotoItemData::FromJson(c.text);
        ASSERT_NE(photo, nullptr) << c.text;
        EXPECT_EQ(photo->dicBodyID.size(), c.bodyEntries) << c.text;
        EXPECT_EQ(photo->listDeco.size(), c.stickers) << c.text;
        EXPECT_EQ(photo->localPath, c.path) << c.text;
        EXPECT_EQ(log.Contains(eng::LogLevel::Error, "incomplete"), c.logged) << c.text;
    }
    // Both scales start at 1 and not 0, because a sticker whose text lacks them would otherwise be
    // drawn with no size.
    GoodsData fresh;
    EXPECT_EQ(fresh.goodsName, GoodsType{});
    EXPECT_EQ(fresh.goodsPos, (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(fresh.goodsIconScale, (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(fresh.goodsItemScale, 1.f);
    auto partial = PhotoItemData::FromJson(R"(^{"target":[{"goodsValue":5}]}^^p)");
    EXPECT_EQ(partial->listDeco.at(0).goodsValue, 5);
    EXPECT_EQ(partial->listDeco.at(0).goodsIconScale, (eng::Vec3{1, 1, 1})) << "absent members keep their defaults";
}

// The time needs 64 bits, since 4102444800 is above the 32-bit limit of 2147483647. The flag is
// written with a capital letter, and -1 is the time of a reward that has not started.
TEST(RewardText, IdTimeAndFlagJoinedByUnderscores) {
    struct Case {
        std::int32_t id;
        std::int64_t time;
        bool unlock;
        const char* text;
    };
    for (const Case& c : {Case{3, 1700000000, true, "3_1700000000_True"}, Case{5, -1, false, "5_-1_False"},
                          Case{12, 4102444800, true, "12_4102444800_True"}}) {
        OnlineRewardItemData r;
        r.ActID = c.id;
        r.UnlockTime = c.time;
        r.IsUnlock = c.unlock;
        EXPECT_EQ(r.ToJson(), c.text);
    }
}
