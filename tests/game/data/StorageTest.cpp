/*
 * Runs Storage and GameDataTool against the preference store and checks the raw stored text as
 * well as the values read from it. Keys are "Atelier" plus a name, and saved games depend on them,
 * so many are spelled out in full. Calls to Relaunch make later reads rely on what was stored.
 * Queries about items, rewards and shop lists combine these records with config tables, which a
 * test has to add first. Broken stored text is expected to give defaults and to stay in the store
 * as it was.
 */
#include "game/data/GameDataTool.hpp"
#include "game/data/GirlNameConfig.hpp"
#include "game/data/PlayerPrefsHelper.hpp"
#include "tests/game/data/DataTestSupport.hpp"

#include <functional>
#include <variant>

using datatest::StoreTest;
using eng::Prefs;

namespace {

// Builds a small record with one body entry. The body id lets a test tell two photos with the same
// path apart.
PhotoItemData Photo(const std::string& path, std::int32_t body = 100) {
    PhotoItemData photo;
    photo.dicBodyID[GoodsType::Body] = body;
    photo.dicMaskSwitch[GoodsType::Body] = false;
    photo.localPath = path;
    return photo;
}

std::vector<std::string> Paths(const std::vector<std::shared_ptr<PhotoItemData>>& photos) {
    std::vector<std::string> paths;
    for (const auto& p : photos) paths.push_back(p->localPath);
    return paths;
}

using Value = std::variant<int, float, bool, std::string>;

}  // namespace

// Reads the defaults on an empty store and then makes sure that reading did not write them. A
// default stored by a getter would freeze it, and later changes to it would not reach that player.
TEST_F(StoreTest, AFirstLaunchReadsEveryAbsentValueAndWritesNothing) {
    // The variant compares the held type before the value, so an int 0 does not match a float 0.
    // Cash has to be a float and Gold an int.
    struct Case {
        const char* name;
        std::function<Value()> read;
        Value expected;
    };
    const Case cases[] = {
        {"Gold", [] { return Value(Storage::Gold()); }, 0},
        {"Cash", [] { return Value(Storage::Cash()); }, 0.f},
        {"Amazon", [] { return Value(Storage::Amazon()); }, 0.f},
        {"Stars", [] { return Value(Storage::Stars()); }, 5},
        {"GateTickets", [] { return Value(Storage::GateTickets()); }, 5},
        {"Music", [] { return Value(Storage::Music()); }, true},
        {"Sound", [] { return Value(Storage::Sound()); }, true},
        {"Enter_Count", [] { return Value(Storage::Enter_Count()); }, 0},
        {"createRoleCount", [] { return Value(Storage::createRoleCount()); }, 0},
        {"PhotoBarCount", [] { return Value(Storage::PhotoBarCount()); }, 3},
        {"GuideStep", [] { return Value(Storage::GuideStep()); }, 0},
        {"IsOpenedSignInView", [] { return Value(Storage::IsOpenedSignInView()); }, false},
        {"IsOpenedNoticesView", [] { return Value(Storage::IsOpenedNoticesView()); }, false},
        {"FirstLoginTime", [] { return Value(Storage::FirstLoginTime()); }, std::string("0")},
        {"SevenDayIsLogin", [] { return Value(Storage::SevenDayIsLogin()); }, std::string("0,0,0,0,0,0,0")},
        {"SevenDayIsSignIn", [] { return Value(Storage::SevenDayIsSignIn()); }, std::string("0,0,0,0,0,0,0")},
        {"LastRepuSeleStar", [] { return Value(Storage::LastRepuSeleStar()); }, 0},
        {"RepuSeleCount", [] { return Value(Storage::RepuSeleCount()); }, 0},
        {"RepuOpenCount", [] { return Value(Storage::RepuOpenCount()); }, 0},
        {"MaxRoleEditID", [] { return Value(Storage::MaxRoleEditID()); }, 0},
        {"CurSelectRoleEditID", [] { return Value(Storage::CurSelectRoleEditID()); }, 0},
        {"RandFree", [] { return Value(Storage::RandFree()); }, 3},
        {"photos", [] { return Value(int(Storage::GetAllPhotos().size())); }, 0},
        {"album 0", [] { return Value(int(GameDataTool::GetPhotoItemListByBarID(0).size())); }, 0},
        {"card 1", [] { return Value(Storage::GetRoleEditData(1) != nullptr); }, false},
        {"profile name", [] { return Value(Storage::GetPlayerInfoData().playerName); }, std::string()},
        {"dress_item_", [] { return Value(Storage::GetIsItemUnlock(200)); }, false},
        {"default_gold", [] { return Value(Storage::default_gold()); }, 0},
    };
    // The item unlock query looks the item up in this table, so it has to be there before the
    // cases run.
    AddTable<DressConfig>(datatest::kDresses);
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.name;

    // A reward that was not stored still gives a record: it carries the id asked for, and -1 as
    // the time says that its countdown has not started.
    auto reward = Storage::GetOnlineReward(3);
    EXPECT_EQ(reward->ActID, 3);
    EXPECT_EQ(reward->UnlockTime, -1);
    // The icon of a missing profile is not a fixed value, so the range 1000 to 1017 is checked
    // over many reads.
    for (int i = 0; i < 50; ++i) {
        std::int32_t icon = Storage::GetPlayerInfoData().playIconID;
        EXPECT_TRUE(icon >= 1000 && icon <= 1017) << icon;
    }

    Relaunch();  // nothing above may have stored a value
    for (std::string_view key : {"Gold", "item_Stars", "music_status", "Rand_Free", "game_gallerydata",
                                 "player_info_data", "game_all_role_edit_id", "online_reward_item3"}) {
        EXPECT_FALSE(Prefs::HasKey(Storage::Key(key))) << key;
    }
}

TEST_F(StoreTest, EveryPropertyWritesItsProductPrefixedKeyAndReadsItBackAfterARestart) {
    // The raw and the returned value are kept apart because they can differ in type: a switch is
    // stored as the int 0 or 1 and returned as a bool.
    struct Case {
        const char* key;
        std::function<void()> write;
        std::function<Value()> read;
        Value stored;  // the raw value under "Atelier" + key
        Value readBack;
    };
    // The keys are part of the save format and do not always match the property, as with
    // CurSelectRoleEditID under "Game_Select_Role_Edit_ID". Renaming one would make a saved value
    // read as absent.
    const Case cases[] = {
        {"music_status", [] { Storage::Music(false); }, [] { return Value(Storage::Music()); }, 0, false},
        {"sound_status", [] { Storage::Sound(false); }, [] { return Value(Storage::Sound()); }, 0, false},
        {"enter_count", [] { Storage::Enter_Count(4); }, [] { return Value(Storage::Enter_Count()); }, 4, 4},
        {"createRoleCount", [] { Storage::createRoleCount(2); }, [] { return Value(Storage::createRoleCount()); }, 2, 2},
        {"photo_bar_count", [] { Storage::PhotoBarCount(5); }, [] { return Value(Storage::PhotoBarCount()); }, 5, 5},
        {"game_guide_step", [] { Storage::GuideStep(3); }, [] { return Value(Storage::GuideStep()); }, 3, 3},
        {"IsOpened_SignInView", [] { Storage::IsOpenedSignInView(true); },
         [] { return Value(Storage::IsOpenedSignInView()); }, 1, true},
        {"IsOpened_NoticesView", [] { Storage::IsOpenedNoticesView(true); },
         [] { return Value(Storage::IsOpenedNoticesView()); }, 1, true},
        {"First_Login_Time", [] { Storage::FirstLoginTime("2023-11-14 22:13:20"); },
         [] { return Value(Storage::FirstLoginTime()); }, std::string("2023-11-14 22:13:20"),
         std::string("2023-11-14 22:13:20")},
        {"SevenDay_IsLogin", [] { Storage::SevenDayIsLogin("1,1,0,0,0,0,0"); },
         [] { return Value(Storage::SevenDayIsLogin()); }, std::string("1,1,0,0,0,0,0"), std::string("1,1,0,0,0,0,0")},
        {"SevenDay_IsSignIn", [] { Storage::SevenDayIsSignIn("1,0,0,0,0,0,0"); },
         [] { return Value(Storage::SevenDayIsSignIn()); }, std::string("1,0,0,0,0,0,0"), std::string("1,0,0,0,0,0,0")},
        {"LastRepuSeleStar", [] { Storage::LastRepuSeleStar(4); }, [] { return Value(Storage::LastRepuSeleStar()); }, 4, 4},
        {"RepuSeleCount", [] { Storage::RepuSeleCount(1); }, [] { return Value(Storage::RepuSeleCount()); }, 1, 1},
        {"RepuOpenCount", [] { Storage::RepuOpenCount(6); }, [] { return Value(Storage::RepuOpenCount()); }, 6, 6},
        {"Max_Role_Edit_ID", [] { Storage::MaxRoleEditID(9); }, [] { return Value(Storage::MaxRoleEditID()); }, 9, 9},
        {"Game_Select_Role_Edit_ID", [] { Storage::CurSelectRoleEditID(2); },
         [] { return Value(Storage::CurSelectRoleEditID()); }, 2, 2},
        {"Rand_Free", [] { Storage::RandFree(0); }, [] { return Value(Storage::RandFree()); }, 0, 0},
        {"dress_item_10600131", [] { Storage::SetItemUnlockForever(10600131); },
         [] { return Value(Prefs::GetInt("Atelierdress_item_10600131")); }, 1, 1},
    };
    // All writes come before the first read, so two properties that shared a key would disturb
    // each other and show up below.
    for (const Case& c : cases) c.write();
    Relaunch();
    for (const Case& c : cases) {
        const std::string key = std::string("Atelier") + c.key;
        ASSERT_TRUE(Prefs::HasKey(key)) << key;
        if (auto* i = std::get_if<int>(&c.stored)) {
            // The fallbacks -99 and "?" equal no expected value, so a missing entry cannot pass
            // for a stored one.
            EXPECT_EQ(Prefs::GetInt(key, -99), *i) << key;
        }
        if (auto* s = std::get_if<std::string>(&c.stored)) {
            EXPECT_EQ(Prefs::GetString(key, "?"), *s) << key;
        }
        EXPECT_EQ(c.read(), c.readBack) << key;
    }
}

// The values are put into the store directly, so this checks the getters alone against the raw
// keys and types.
TEST_F(StoreTest, CurrenciesAndSwitchesReadWhatTheStoreHolds) {
    Prefs::SetInt("AtelierGold", 250);
    Prefs::SetFloat("AtelierCash", 1.5f);
    Prefs::SetFloat("AtelierAmazonCard", 20.25f);
    Prefs::SetInt("Atelieritem_Stars", 9);
    // A stored 0 has to read as 0 and must not be taken for an absent value, whose default is 5.
    Prefs::SetInt("Atelieritem_Gate_Tickets", 0);
    Prefs::SetInt("Ateliermusic_status", 2);  // only exactly 1 means on
    Prefs::SetInt("IsOpened_SignInView", 1);
    Relaunch();
    EXPECT_EQ(Storage::Gold(), 250);
    EXPECT_FLOAT_EQ(Storage::Cash(), 1.5f);
    EXPECT_FLOAT_EQ(Storage::Amazon(), 20.25f);
    EXPECT_EQ(Storage::Stars(), 9);
    EXPECT_EQ(Storage::GateTickets(), 0);
    EXPECT_FALSE(Storage::Music());
    EXPECT_FALSE(Storage::IsOpenedSignInView()) << "a key without the exact prefix is someone else's";
}

// As long as no card has been selected, the selection is the highest id, here 4. Once 2 is stored
// it stays 2, even when the highest id rises to 6.
TEST_F(StoreTest, SelectedCardFollowsTheHighestIdUntilItIsSetAndRandFreeRaisesItsNotice) {
    Storage::MaxRoleEditID(4);
    EXPECT_EQ(Storage::CurSelectRoleEditID(), 4);
    Storage::CurSelectRoleEditID(2);
    Storage::MaxRoleEditID(6);
    EXPECT_EQ(Storage::CurSelectRoleEditID(), 2);

    int raised = 0;
    int seen = -1;
    EventHub::FreshRandInfo.Add([&] {
        ++raised;
        seen = Storage::RandFree();  // the value is stored before the notice goes out
    });
    Storage::RandFree(2);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(seen, 2);
    Global::rand_max_count = 5;
    // With the key gone, RandFree falls back to Global::rand_max_count. That is 5 now, where a
    // first launch gives 3.
    Prefs::DeleteKey(Storage::Key("Rand_Free"));
    EXPECT_EQ(Storage::RandFree(), 5);
}

// Items 100 and 101 are open without a record, while 200 to 202 need one. Item 999 is not in the
// table: its record is written too, yet it stays locked, because an unknown item is refused before
// the record counts.
TEST_F(StoreTest, ItemUnlocksFollowSellTypeAndTheStoredRecord) {
    AddTable<DressConfig>(datatest::kDresses);
    struct Case {
        std::int32_t id;
        bool before, afterUnlock;
    };
    for (const Case& c : {Case{100, true, true}, Case{101, true, true}, Case{200, false, true}, Case{201, false, true},
                          Case{202, false, true}, Case{999, false, false}}) {
        EXPECT_EQ(Storage::GetIsItemUnlock(c.id), c.before) << c.id;
        Storage::SetItemUnlockForever(c.id);
        Relaunch();
        EXPECT_EQ(Storage::GetIsItemUnlock(c.id), c.afterUnlock) << c.id;
        EXPECT_EQ(Prefs::GetInt(Storage::Key("dress_item_") + std::to_string(c.id)), 1);
    }
    // The value decides, not the presence of the key: a record holding 0 locks the item.
    Prefs::SetInt("Atelierdress_item_201", 0);
    EXPECT_FALSE(Storage::GetIsItemUnlock(201));
}

TEST_F(StoreTest, PhotosAppendOneRecordEachAndDeleteTheOldestWithThatPath) {
    const PhotoItemData a = Photo("gmA.jpg", 100);
    const PhotoItemData b = Photo("gmB.jpg", 101);
    ASSERT_TRUE(Storage::AddPhoto(a));
    ASSERT_TRUE(Storage::AddPhoto(b));
    // Adding a photo appends '|' and its text, so a first photo also leaves a leading '|'.
    EXPECT_EQ(Raw("game_gallerydata"), "|" + a.ToJson() + "|" + b.ToJson());
    Relaunch();
    auto photos = Storage::GetAllPhotos();
    EXPECT_EQ(Paths(photos), (std::vector<std::string>{"gmA.jpg", "gmB.jpg"}));
    EXPECT_EQ(photos[1]->dicBodyID.Get(GoodsType::Body), 101);

    // Deleting removes the record together with its '|', so the rest keeps the same form and
    // deleting the last photo leaves an empty text. The return value tells whether a record was
    // found.
    EXPECT_TRUE(Storage::DeletePhoto(a));
    EXPECT_EQ(Raw("game_gallerydata"), "|" + b.ToJson());
    EXPECT_FALSE(Storage::DeletePhoto(a)) << "nothing left to delete";
    EXPECT_EQ(Raw("game_gallerydata"), "|" + b.ToJson());
    EXPECT_TRUE(Storage::DeletePhoto(b));
    EXPECT_EQ(Raw("game_gallerydata"), "");
    EXPECT_TRUE(Storage::GetAllPhotos().empty());
}

TEST_F(StoreTest, TwoPhotosWithOnePathLoseOnlyTheOlderAndOtherRecordsKeepTheirTextExactly) {
    const PhotoItemData older = Photo("gmSame.jpg", 100);
    const PhotoItemData newer = Photo("gmSame.jpg", 101);
    Storage::AddPhoto(older);
    // A record this version cannot fully read stays as it was stored.
    const std::string odd = R"({"keys":[3],"values":[7]}^not json^^gmOdd.jpg)";
    // The odd record is put between the two photos by hand. Its second part is not JSON, so a
    // delete that parsed the list and wrote it again would lose that part; the record's text has
    // to be cut out instead.
    Prefs::SetString(Storage::Key("game_gallerydata"), Raw("game_gallerydata") + "|" + odd);
    Storage::AddPhoto(newer);

    EXPECT_TRUE(Storage::DeletePhoto(Photo("gmSame.jpg")));
    EXPECT_EQ(Raw("game_gallerydata"), "|" + odd + "|" + newer.ToJson());
    auto photos = Storage::GetAllPhotos();
    // The odd record still shows up in the list, because its path can be read although its sticker
    // part cannot.
    EXPECT_EQ(Paths(photos), (std::vector<std::string>{"gmOdd.jpg", "gmSame.jpg"}));
    EXPECT_EQ(photos[1]->dicBodyID.Get(GoodsType::Body), 101);
}

TEST_F(StoreTest, APathThatWouldSplitTheListIsRefused) {
    eng::LogCapture log;
    Storage::AddPhoto(Photo("gmA.jpg"));
    const std::string before = Raw("game_gallerydata");
    // Stored as it is, this path would end one record at "gm" and start another one with "B.jpg".
    // AddPhoto therefore returns false and leaves the gallery text unchanged.
    EXPECT_FALSE(Storage::AddPhoto(Photo("gm|B.jpg")));
    EXPECT_EQ(Raw("game_gallerydata"), before);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "holds '|'"));
    // '^' is the record's own separator, but the path is the last part and reads back whole.
    ASSERT_TRUE(Storage::AddPhoto(Photo("gm^C.jpg")));
    EXPECT_EQ(Paths(Storage::GetAllPhotos()), (std::vector<std::string>{"gmA.jpg", "gm^C.jpg"}));
    EXPECT_TRUE(Storage::DeletePhoto(Photo("gm^C.jpg")));
    EXPECT_EQ(Raw("game_gallerydata"), before);
}

// Album n holds the photos 3n to 3n + 2. With seven photos, album 2 starts at index 6 and has only
// "p6". An album past the end or below zero is empty and not an error.
TEST_F(StoreTest, AlbumsHoldThreePhotosEachInStorageOrder) {
    struct Case {
        int photos;
        std::int32_t album;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {6, 0, {"p0", "p1", "p2"}}, {6, 1, {"p3", "p4", "p5"}}, {6, 2, {}}, {7, 2, {"p6"}},
        {7, 3, {}},                 {2, 0, {"p0", "p1"}},       {0, 0, {}}, {4, -1, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty gallery; otherwise the photos of the case before would
        // fill the first albums.
        Prefs::DeleteKey(Storage::Key("game_gallerydata"));
        for (int i = 0; i < c.photos; ++i) Storage::AddPhoto(Photo("p" + std::to_string(i)));
        EXPECT_EQ(Paths(GameDataTool::GetPhotoItemListByBarID(c.album)), c.expected)
            << c.photos << " photos, album " << c.album;
    }
}

// New ids come from the stored highest id, which removal does not lower. After card 2 is removed
// the next one is 3, and after 3 is removed the next is 4, so an id that something still refers to
// cannot turn into a different card.
TEST_F(StoreTest, CardIdsAreNeverReusedAndTheLastCardCannotBeRemoved) {
    AddTable<TypeConfig>(datatest::kTypes);
    EXPECT_EQ(Storage::AddRoleEditData(), 1);
    EXPECT_EQ(Storage::AddRoleEditData(), 2);
    EXPECT_EQ(Raw("game_all_role_edit_id"), "1,2,");
    Storage::CurSelectRoleEditID(2);

    // Removal touches two places, the id list and the card's own key, and both have to be updated.
    EXPECT_TRUE(Storage::RemoveRoleEditDataByID(2));
    EXPECT_EQ(Raw("game_all_role_edit_id"), "1,");
    EXPECT_FALSE(Prefs::HasKey("Atelierrole_edit_data2"));
    EXPECT_EQ(Storage::MaxRoleEditID(), 2);
    EXPECT_EQ(Storage::CurSelectRoleEditID(), 2) << "removing leaves the selection alone";

    // Card 1 is the last one left, so removal returns false and the list keeps it.
    EXPECT_FALSE(Storage::RemoveRoleEditDataByID(1));
    EXPECT_EQ(Raw("game_all_role_edit_id"), "1,");
    Relaunch();
    auto card = Storage::GetRoleEditData(1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->RoleName, "Model1");

    EXPECT_EQ(Storage::AddRoleEditData(), 3);
    EXPECT_TRUE(Storage::RemoveRoleEditDataByID(3));
    // A new card is named "Model" plus its id.
    const std::int32_t next = Storage::AddRoleEditData();
    EXPECT_EQ(next, 4);
    ASSERT_NE(Storage::GetRoleEditData(4), nullptr);
    EXPECT_EQ(Storage::GetRoleEditData(4)->RoleName, "Model4");
    EXPECT_EQ(Storage::GetAllRoleEditIdList(), (std::vector<std::int32_t>{1, 4}));
}

// Asking for the id list is a read that can write: on an empty store it creates card 1. TypeConfig
// must be loaded by then, since the new card stores the default outfit as text.
TEST_F(StoreTest, TheFirstCardIsCreatedOnDemandWearingTheDefaultOutfit) {
    AddTable<TypeConfig>(datatest::kTypes);
    EXPECT_EQ(Storage::GetAllRoleEditIdList(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(Storage::GetAllRoleEditIdList(), (std::vector<std::int32_t>{1})) << "created once";
    EXPECT_EQ(Storage::MaxRoleEditID(), 1);
    EXPECT_EQ(Raw("role_edit_data1"),
              R"(1^Model1^{"keys":[3,4,11,25],"values":[100,0,300,400]}_{"keys":[3,4,11,25],"values":[false,false,false,false]}_^)");
}

TEST_F(StoreTest, CardsWithBadIdPartsOrGarbageInTheIdListReadAsTheStoreLeavesThem) {
    eng::LogCapture log;
    Prefs::SetString("Atelierrole_edit_data5", R"(five^Anna^{"keys":[3],"values":[100]}_)");
    Prefs::SetString("Ateliergame_all_role_edit_id", "4,,x,9,");
    // An unrelated value, stored to show that broken neighbours do not disturb it.
    Storage::PhotoBarCount(6);
    EXPECT_EQ(Storage::GetRoleEditData(5), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "not a number"));
    // The ids are not checked against stored cards: 4 and 9 are returned though neither has one.
    // The list is not empty, so no first card is created. The empty piece between the commas is
    // not counted as bad, which is why the log speaks of one piece.
    EXPECT_EQ(Storage::GetAllRoleEditIdList(), (std::vector<std::int32_t>{4, 9}));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "1 piece(s) that are not numbers"));
    // Reading changed nothing.
    EXPECT_EQ(Raw("role_edit_data5"), R"(five^Anna^{"keys":[3],"values":[100]}_)");
    EXPECT_EQ(Raw("game_all_role_edit_id"), "4,,x,9,");
    EXPECT_EQ(Storage::PhotoBarCount(), 6);
}

namespace {

// Rewards 1, 2, 3 in table order (ids out of numeric order on purpose), with 4 an empty set.
constexpr std::string_view kRewards = R"({"data_cache":[
  {"ID":7,"ListContainID":[200,201]},
  {"ID":2,"ListContainID":[202,100]},
  {"ID":5,"ListContainID":[201]}]})";

}  // namespace

// A reward is open once the sets of all rewards before it in table order are complete, so the
// first one is open from the start. The order is that of the table, 7, 2, 5, and not that of the
// ids.
TEST_F(StoreTest, ARewardOpensOnceEverySetBeforeItIsComplete) {
    AddTable<DressConfig>(datatest::kDresses);
    AddTable<OnlineRewardConfig>(kRewards);
    // The flags a, b and c stand for rewards 7, 2 and 5. The current reward is the first in table
    // order whose set is not complete, or 0 when there is none.
    struct Expect {
        bool a, b, c;
        std::int32_t current;
    };
    auto check = [](const Expect& e, const char* when) {
        EXPECT_EQ(Storage::GetIsUnlockOnlineReward(7), e.a) << when;
        EXPECT_EQ(Storage::GetIsUnlockOnlineReward(2), e.b) << when;
        EXPECT_EQ(Storage::GetIsUnlockOnlineReward(5), e.c) << when;
        EXPECT_EQ(Storage::GetCurOnlineRewardID(), e.current) << when;
    };
    check({true, false, false, 7}, "nothing unlocked");
    Storage::SetItemUnlockForever(200);
    check({true, false, false, 7}, "half of the first set");
    // This completes reward 7 and also the set of reward 5, which needs only item 201. Reward 5
    // still stays closed because reward 2 before it lacks item 202.
    Storage::SetItemUnlockForever(201);
    check({true, true, false, 2}, "first set complete");
    // Item 100 is open without a record, so 202 alone completes reward 2 and with it the whole
    // chain.
    Storage::SetItemUnlockForever(202);
    check({true, true, true, 0}, "all complete (the last set's item came with the first)");

    EXPECT_TRUE(Storage::GetIsUnlockOnlineReward(99)) << "an id not in the table counts as open";
    // An unknown id is open but does not count as complete, so callers must not derive one answer
    // from the other.
    EXPECT_FALSE(Storage::GetOnlineRewardItemAllUnlock(99));
}

// Both flags are stored the wrong way round on purpose. Reading keeps the stored time but works
// out the flag again from the unlocked items, so an outdated flag in the store does no harm.
TEST_F(StoreTest, AStoredRewardKeepsItsTimeButItsOpenFlagComesFromTheChain) {
    AddTable<DressConfig>(datatest::kDresses);
    AddTable<OnlineRewardConfig>(R"({"data_cache":[{"ID":7,"ListContainID":[200]},{"ID":2,"ListContainID":[]},
      {"ID":5,"ListContainID":[201]}]})");
    OnlineRewardItemData first;
    first.ActID = 7;
    first.UnlockTime = 1699999000;
    first.IsUnlock = false;
    Storage::SetOnlineReward(first);
    OnlineRewardItemData third;
    third.ActID = 5;
    third.UnlockTime = 42;
    third.IsUnlock = true;
    Storage::SetOnlineReward(third);
    // Writing does not correct the flag; the text holds what it was given. The correction happens
    // on reading.
    EXPECT_EQ(Raw("online_reward_item7"), "7_1699999000_False");
    EXPECT_EQ(Raw("online_reward_item5"), "5_42_True");
    Relaunch();

    auto a = Storage::GetOnlineReward(7);
    EXPECT_EQ(a->ActID, 7);
    EXPECT_EQ(a->UnlockTime, 1699999000);
    EXPECT_TRUE(a->IsUnlock) << "the first set is always open";
    auto c = Storage::GetOnlineReward(5);
    EXPECT_EQ(c->UnlockTime, 42);
    // Item 200 of reward 7 is still locked. The empty set of reward 2 in between does not hold up
    // the chain, as the last check shows.
    EXPECT_FALSE(c->IsUnlock) << "the first set is not complete";
    EXPECT_TRUE(Storage::GetOnlineRewardItemAllUnlock(2)) << "an empty set is complete";
}

TEST_F(StoreTest, LaunchBookkeepingStartsOnlyTheFirstCountdownOnceAndCountsLaunches) {
    AddTable<DressConfig>(datatest::kDresses);
    AddTable<OnlineRewardConfig>(kRewards);
    // Stamps the current time on the first reward, which has no record yet, and raises the launch
    // count by one. Reward 2 gets no record because its turn has not come.
    Storage::ResetStorgeData();
    EXPECT_EQ(Raw("online_reward_item7"), "7_1700000000_True");
    EXPECT_FALSE(Prefs::HasKey("Atelieronline_reward_item2"));
    EXPECT_EQ(Storage::Enter_Count(), 1);

    // With the clock an hour further, a second stamp would read 1700003600, so a restarted
    // countdown could not go unnoticed.
    eng::WallClock::AdvanceSeconds(3600);
    Relaunch();
    Storage::ResetStorgeData();
    EXPECT_EQ(Raw("online_reward_item7"), "7_1700000000_True") << "a started countdown is left alone";
    EXPECT_EQ(Storage::Enter_Count(), 2);
}

TEST_F(StoreTest, AnUnreadableRewardTextCountsAsNotStartedAndIsLeftInTheStore) {
    AddTable<OnlineRewardConfig>(kRewards);
    eng::LogCapture log;
    // Three kinds of damage: an id that is no number, a time that is no number, and missing parts.
    // They give the same record as a reward without any text, and the damaged text is not
    // overwritten by the read.
    for (std::string_view text : {"seven_100_True", "7_soon_True", "7"}) {
        Prefs::SetString("Atelieronline_reward_item7", text);
        auto r = Storage::GetOnlineReward(7);
        EXPECT_EQ(r->ActID, 7) << text;
        EXPECT_EQ(r->UnlockTime, -1) << text;
        EXPECT_EQ(Raw("online_reward_item7"), text);
    }
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "online reward 7 cannot be read"));
}

// A list is locked while none of its items is unlocked, and the first unlocked item is searched in
// list order, with 0 for none. An empty list and an unknown list id behave alike: locked, with 0.
TEST_F(StoreTest, ShopListQueriesUseTheFirstItemAndTheUnlockRecords) {
    AddTable<DressConfig>(datatest::kDresses);
    AddTable<ShopListConfig>(R"({"data_cache":[
      {"ID":1,"GoodsTy":4,"IsOpen":true,"ListDressID":[200,201]},
      {"ID":2,"GoodsTy":3,"IsOpen":true,"ListDressID":[100,101]},
      {"ID":3,"GoodsTy":4,"IsOpen":true,"ListDressID":[]}]})");
    struct Case {
        std::int32_t list;
        bool locked;
        std::int32_t firstUnlocked;
    };
    auto check = [](std::initializer_list<Case> cases, const char* when) {
        for (const Case& c : cases) {
            EXPECT_EQ(GameDataTool::GetIsShopListLock(c.list), c.locked) << when << ", list " << c.list;
            EXPECT_EQ(GameDataTool::GetFirstUnlockDressInShopList(c.list), c.firstUnlocked) << when << ", list " << c.list;
        }
    };
    check({{1, true, 0}, {2, false, 100}, {3, true, 0}, {9, true, 0}}, "at first");
    // Unlocking the second item is enough to open list 1, and the search then skips 200 and
    // returns 201.
    Storage::SetItemUnlockForever(201);
    check({{1, false, 201}}, "second item unlocked");
    // Unlocks the list's first item and returns its id. From then on the search stops at 200 and
    // no longer reaches 201. For an empty or unknown list there is nothing to unlock and the
    // result is 0.
    EXPECT_EQ(GameDataTool::SetUnlockFirstDressInShopList(1), 200);
    check({{1, false, 200}}, "first item unlocked");
    EXPECT_EQ(GameDataTool::SetUnlockFirstDressInShopList(3), 0);
    EXPECT_EQ(GameDataTool::SetUnlockFirstDressInShopList(9), 0);
}

TEST_F(StoreTest, AProfileIsCreatedWithARandomNameAndReadBackByMemberName) {
    // One name and one empty group make the random choice predictable: the result has to be "Ann",
    // and the empty group must not lead to an empty name.
    AddTable<GirlNameConfig>(R"({"data_cache":[{"strcache":["Ann"]},{"strcache":[]}]})");
    // Null asks for a new profile. Its icon is not fixed, so the expected text below is built from
    // the icon that was read back.
    Storage::SavePlayerInfoData(nullptr);
    const std::string stored = Raw("player_info_data");
    PlayerInfoData read = Storage::GetPlayerInfoData();
    EXPECT_EQ(read.playerName, "Ann");
    EXPECT_EQ(stored, R"({"playerName":"Ann","playIconID":)" + std::to_string(read.playIconID) + "}");

    // The quotes have to be escaped to keep the JSON valid, while the letter outside ASCII is
    // stored as it is.
    PlayerInfoData mine;
    mine.playerName = "Zoë \"Z\"";
    mine.playIconID = 1005;
    Storage::SavePlayerInfoData(&mine);
    EXPECT_EQ(Raw("player_info_data"), R"({"playerName":"Zoë \"Z\"","playIconID":1005})");
    Relaunch();
    read = Storage::GetPlayerInfoData();
    EXPECT_EQ(read.playerName, "Zoë \"Z\"");
    EXPECT_EQ(read.playIconID, 1005);

    // Members are found by name, so a different order and the unknown member "level" do no harm.
    Prefs::SetString("Atelierplayer_info_data", R"({"level":3,"playIconID":1002,"playerName":"Lee"})");
    read = Storage::GetPlayerInfoData();
    EXPECT_EQ(read.playerName, "Lee");
    EXPECT_EQ(read.playIconID, 1002);
}

// Text that does not parse to an object loses the whole profile, even if the name in it looks
// complete. In a proper object the members are read one by one: a bad name keeps icon 1003, and a
// bad icon keeps "Lee" and is replaced by one from the usual range.
TEST_F(StoreTest, ACorruptProfileReadsAsDefaultsWithALogLineAndTouchesNothing) {
    // Off is not the default, so the check at the end can tell a kept value from a lost one.
    Storage::Music(false);
    struct Case {
        const char* text;
        const char* name;
        bool iconKept;  // the icon part could be read
    };
    for (const Case& c : {Case{R"({"playerName":"Lee","playIconID":)", "", false},
                          Case{R"([1,2])", "", false},
                          Case{R"({"playerName":7,"playIconID":1003})", "", true},
                          Case{R"({"playerName":"Lee","playIconID":"x"})", "Lee", false}}) {
        eng::LogCapture log;
        Prefs::SetString("Atelierplayer_info_data", c.text);
        PlayerInfoData read = Storage::GetPlayerInfoData();
        EXPECT_EQ(read.playerName, c.name) << c.text;
        if (c.iconKept) {
            EXPECT_EQ(read.playIconID, 1003) << c.text;
        }
        EXPECT_TRUE(read.playIconID >= 1000 && read.playIconID <= 1017) << c.text;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "player profile")) << c.text;
        // The read must not replace the damaged text with the defaults it returns.
        EXPECT_EQ(Raw("player_info_data"), c.text);
    }
    EXPECT_FALSE(Storage::Music());
}

TEST_F(StoreTest, PictureFilesLiveInTheFilesFolder) {
    // The zero byte in the middle shows whether the content is handled as raw bytes; text handling
    // that stops there would lose the tail.
    const eng::Bytes png = {0x89, 'P', 'N', 'G', 0, 1, 2};
    EXPECT_EQ(Storage::GetFullSavePath("gm1.jpg"), folder_.Path() + "/gm1.jpg");
    EXPECT_FALSE(Storage::LoadImg("gm1.jpg").has_value());
    EXPECT_TRUE(Storage::SaveImg("gm1.jpg", png));
    EXPECT_EQ(Storage::LoadImg("gm1.jpg"), png);
    Storage::DeleteImg("gm1.jpg");
    Storage::DeleteImg("gm1.jpg");  // a missing file is no error
    EXPECT_FALSE(Storage::LoadImg("gm1.jpg").has_value());

    eng::LogCapture log;
    // A name that leads out of the files folder is refused: saving returns false, and the full
    // path for it is empty, so callers have to expect an empty path.
    EXPECT_FALSE(Storage::SaveImg("../outside.jpg", png));
    EXPECT_EQ(Storage::GetFullSavePath("../outside.jpg"), "");
}

// These fields live in static memory and not in the store, so a restart or Reset brings back their
// launch values. Some are changed first to give Reset something to undo, including one element of
// a reward array.
TEST_F(StoreTest, InMemoryFieldsStartAtTheirLaunchValues) {
    Storage::isFromPhotoBackHome = true;
    Storage::refreshCustomItemOrTgItemId1 = 5;
    Storage::RewardsIDArr[0] = 1;
    Storage::PhotoCurrTouchDecorateId = "x";
    Storage::Reset();
    EXPECT_FALSE(Storage::isFromPhotoBackHome);
    EXPECT_FALSE(Storage::currGuideIsZhezhao);
    EXPECT_FALSE(Storage::isShowGuideView);
    EXPECT_EQ(Storage::PhotoCurrTouchDecorateId, "");
    EXPECT_EQ(Storage::lastSeleToggleId, 0);
    EXPECT_FALSE(Storage::openGameIsShowSignInView || Storage::openGameIsShowNoticesView);
    // The arrays are compared whole, so the order of the ids counts as well.
    EXPECT_EQ(Storage::RewardsIDArr,
              (std::array<std::int32_t, 6>{10300641, 10600261, 10600271, 11500081, 20200061, 20700101}));
    EXPECT_EQ(Storage::RewardsIDArrDay7, (std::array<std::int32_t, 2>{10600131, 11200071}));
    EXPECT_FALSE(Storage::isRefreshCustomItemOrTgItem);
    // The two refresh ids start at -1, while lastSeleToggleId above starts at 0.
    EXPECT_EQ(Storage::refreshCustomItemOrTgItemId1, -1);
    EXPECT_EQ(Storage::refreshCustomItemOrTgItemId2, -1);
}
