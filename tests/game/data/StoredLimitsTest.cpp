/*
 * Plants raw values in Prefs under the full "Atelier..." keys and reads them back through Storage,
 * checking the value returned, the text or number left in the store and the lines logged. The
 * table-driven tests call Storage::Reset before each planted value, and ResetStorgeData stands for
 * a launch, which counts up, restarts a countdown or removes files. The later tests cover
 * oversized lists, leftover photo files and a store that has been closed.
 */
#include "game/data/StoredNumber.hpp"
#include "tests/game/data/DataTestSupport.hpp"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>

using datatest::StoreTest;
using eng::Prefs;

namespace {

constexpr std::int32_t kMax = StoredNumber::kCountMax;

// Counts lines, not occurrences, so a line that holds the text twice still adds one.
int LinesWith(const eng::LogCapture& log, const char* text) {
    int n = 0;
    for (const auto& line : log.Lines())
        if (line.message.find(text) != std::string::npos) ++n;
    return n;
}

constexpr std::string_view kOneReward = R"({"data_cache":[{"ID":7,"ListContainID":[200]}]})";

}  // namespace

// One read, two launches and another read. A stored -1 reads as 0, is 1 after the first launch and
// 2 after the second.
TEST_F(StoreTest, CountersAtTheirLimitsAreClampedSaturateAndAreRepairedOnTheNextLaunch) {
    AddTable<DressConfig>(datatest::kDresses);
    AddTable<OnlineRewardConfig>(kOneReward);
    struct Case {
        std::int64_t stored;
        std::int32_t read, afterFirstLaunch;
        bool repaired;
    } cases[] = {
        {INT_MAX, kMax, kMax, true},
        {INT_MIN, 0, 1, true},
        {-1, 0, 1, true},
        {kMax, kMax, kMax, false},  // in range: saturates, nothing to repair
        {41, 41, 42, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Storage::Reset();
        Prefs::SetInt("Atelierenter_count", int(c.stored));
        eng::LogCapture log;
        EXPECT_EQ(Storage::Enter_Count(), c.read);
        Storage::ResetStorgeData();
        Storage::ResetStorgeData();  // a second launch in the same store state must not overflow either
        // 41 goes to 42 and then 43, but a counter that has reached kMax stays there, so the
        // expected value must not grow past it either.
        EXPECT_EQ(Storage::Enter_Count(), c.afterFirstLaunch == kMax ? kMax : c.afterFirstLaunch + 1);
        // Exactly one report and one repair across both reads and both launches: once the value is
        // repaired, nothing may complain about it again.
        EXPECT_EQ(LinesWith(log, "Atelierenter_count ="), c.repaired ? 1 : 0);
        EXPECT_EQ(LinesWith(log, "Atelierenter_count repaired"), c.repaired ? 1 : 0);
    }
    // Every other counter and id goes through the same rule.
    Prefs::SetInt("AtelierRand_Free", INT_MIN);
    Prefs::SetInt("Ateliergame_guide_step", INT_MAX);
    Prefs::SetInt("Atelierphoto_bar_count", INT_MAX);
    Prefs::SetInt("Atelieritem_Stars", INT_MIN);
    EXPECT_EQ(Storage::RandFree(), 0);
    EXPECT_EQ(Storage::GuideStep(), kMax);
    // This counter has its own, tighter ceiling, so INT_MAX is cut to the number of photo bars and
    // not to kMax.
    EXPECT_EQ(Storage::PhotoBarCount(), Global::max_photo_bar_count);
    EXPECT_EQ(Storage::Stars(), 0);
}

// A new card takes the id after the stored maximum while there is one: kMax - 1 gives kMax. At the
// limit the search goes to the lowest id not in use.
TEST_F(StoreTest, ACardIdAtTheLimitNeverOverflowsAndIsRepaired) {
    AddTable<TypeConfig>(datatest::kTypes);
    struct Case {
        std::int64_t stored;
        std::int32_t newId, maxAfter;
    } cases[] = {
        {INT_MAX, 1, kMax},      // no id above the limit: the lowest free one
        {kMax, 1, kMax},
        {kMax - 1, kMax, kMax},  // the last id there is
        {INT_MIN, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Storage::Reset();
        // Without this, the card made by one case would still hold id 1, and the next case that
        // expects 1 would get another id.
        Prefs::DeleteAll();
        Prefs::SetInt("AtelierMax_Role_Edit_ID", int(c.stored));
        eng::LogCapture log;
        EXPECT_EQ(Storage::AddRoleEditData(), c.newId);
        // Handing out a low id does not lower the maximum. After INT_MAX the new card is 1 while
        // the stored number becomes kMax.
        EXPECT_EQ(Prefs::GetInt("AtelierMax_Role_Edit_ID"), c.maxAfter) << "stored within range";
        EXPECT_TRUE(Storage::GetRoleEditData(c.newId));
        // Selects the two cases at the limit. The second card must skip id 1, which the first one
        // now holds.
        if (c.newId == 1 && c.stored > 0) {
            EXPECT_EQ(Storage::AddRoleEditData(), 2) << "the next free id";
            EXPECT_EQ(Storage::GetAllRoleEditIdList(), (std::vector<std::int32_t>{1, 2}));
        }
    }
}

// The record text is id, time and flag joined by underscores, and only the time varies. Too low or
// unreadable becomes -1, while too high is cut to kLatest. The twenty-digit number does not fit 64
// bits, so it counts as unreadable and gives -1, not the maximum.
TEST_F(StoreTest, RewardTimesAtTheLimitsOrNotNumbersReadInRangeAndAreRepaired) {
    AddTable<DressConfig>(datatest::kDresses);
    AddTable<OnlineRewardConfig>(kOneReward);
    const std::int64_t kLatest = StoredNumber::kUnixTime.max;
    struct Case {
        const char* stored;
        std::int64_t read;
        const char* afterLaunch;  // the first reward's countdown restarts when it reads as not started
    } cases[] = {
        {"7_-9223372036854775808_True", -1, "7_1700000000_True"},
        {"7_-2147483648_True", -1, "7_1700000000_True"},
        {"7_9223372036854775807_True", kLatest, "7_9223372036854775807_True"},
        {"7_2147483647_True", 2147483647, "7_2147483647_True"},
        {"7_NaN_True", -1, "7_1700000000_True"},
        {"7_1e400_True", -1, "7_1700000000_True"},
        {"7_99999999999999999999_True", -1, "7_1700000000_True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Storage::Reset();
        Prefs::SetString("Atelieronline_reward_item7", c.stored);
        eng::LogCapture log;
        auto record = Storage::GetOnlineReward(7);
        EXPECT_EQ(record->UnlockTime, c.read);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), c.read == 2147483647 ? 0 : 1);
        Storage::ResetStorgeData();
        // Only a time that read as -1 is rewritten by the launch. The oversized one keeps its text
        // until the record itself is written below.
        EXPECT_EQ(Raw("online_reward_item7"), c.afterLaunch);
        // A write of what was read stores it within range.
        Storage::SetOnlineReward(*Storage::GetOnlineReward(7));
        auto again = Storage::GetOnlineReward(7);
        // The lower bound is 0 and not -1, so a countdown that had not been started by the launch
        // would fail here.
        EXPECT_GE(again->UnlockTime, 0);
        EXPECT_LE(again->UnlockTime, kLatest);
    }
    EXPECT_EQ(Raw("online_reward_item7"), "7_1700000000_True");
}

// Finite amounts outside the accepted range, -1 and 3e9, also give the default. Unlike the
// counters, they are not moved to the nearest limit.
TEST_F(StoreTest, AmountsThatAreNotFiniteReadAsTheirDefault) {
    for (float bad : {std::nanf(""), INFINITY, -INFINITY, -1.f, 3e9f}) {
        SCOPED_TRACE(bad);
        Storage::Reset();
        Prefs::SetFloat("AtelierCash", bad);
        eng::LogCapture log;
        EXPECT_EQ(Storage::Cash(), Storage::default_cash);
        EXPECT_EQ(Storage::Cash(), Storage::default_cash);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << "once per key and run";
    }
    // A good value is read normally although the same key was reported before. 12.5 has an exact
    // float form, so comparing for equality is sound.
    Prefs::SetFloat("AtelierCash", 12.5f);
    EXPECT_EQ(Storage::Cash(), 12.5f);
}

// Ids out of range are dropped, not clamped: of the four planted here only 3 remains, and the
// trailing comma adds no entry.
TEST_F(StoreTest, CardIdListsKeepIdsInRangeAndAtMostAThousand) {
    AddTable<TypeConfig>(datatest::kTypes);
    Prefs::SetString("Ateliergame_all_role_edit_id", "2147483647,-2147483648,0,3,");
    eng::LogCapture log;
    EXPECT_EQ(Storage::GetAllRoleEditIdList(), (std::vector<std::int32_t>{3}));
    std::string many;
    for (int i = 1; i <= 200000; ++i) many += std::to_string(i) + ",";
    Storage::Reset();
    Prefs::SetString("Ateliergame_all_role_edit_id", many);
    log.Clear();
    auto ids = Storage::GetAllRoleEditIdList();
    EXPECT_EQ(ids.size(), 1000u);
    // Together with the size this shows that the cut keeps the front of the list: 1 to 1000 stay,
    // 1001 to 200000 go.
    EXPECT_EQ(ids.back(), 1000);
    EXPECT_EQ(log.Lines().size(), 1u);
    // With the maximum at 200000 the store has to add one more card to a list that is already
    // full, and the size must not become 1001.
    Prefs::SetInt("AtelierMax_Role_Edit_ID", 200000);
    Storage::AddRoleEditData();
    EXPECT_EQ(Storage::GetAllRoleEditIdList().size(), 1000u) << "the cut list was stored, and stays cut";
}

TEST_F(StoreTest, AFortyMegabytePhotoListIsCutToTheGalleryWithAHandfulOfLines) {
    // Garbage of 40 MB with a record separator every 256 bytes: 160,000 would-be photos.
    std::string garbage;
    garbage.reserve(40u << 20);
    std::uint32_t seed = 12345;
    while (garbage.size() < (40u << 20)) {
        // The fixed seed makes the same text on every run. Unsigned arithmetic wraps by
        // definition, so the multiplication may overflow.
        seed = seed * 1103515245u + 12345u;
        // Gives codes 33 to 122. The separator '|' is 124, so it can come only from the size test
        // on the next line.
        char c = char(33 + (seed >> 16) % 90);
        garbage += (garbage.size() % 256 == 0) ? '|' : c;
    }
    ASSERT_TRUE(Prefs::SetString("Ateliergame_gallerydata", garbage));
    eng::LogCapture log;
    auto photos = Storage::GetAllPhotos();
    EXPECT_EQ(photos.size(), std::size_t(Global::max_photo_bar_count) * 3);
    // The bound rules out a line per broken record, which would flood the log.
    EXPECT_LE(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "more than the gallery's 45 photos"));
}

// A file goes only when its name has the photo form, no record names it and it is older than this
// run. Each row that stays breaks one of these conditions. The record holds a full device path and
// the file a bare name, so they are matched by file name.
TEST_F(StoreTest, APhotoFileNoRecordNamesFromBeforeTheStartIsRemovedAtLaunch) {
    namespace fs = std::filesystem;
    PhotoItemData kept;
    kept.localPath = "/storage/emulated/0/DCIM/Game/gm100.jpg";
    ASSERT_TRUE(Storage::AddPhoto(kept));
    const auto yesterday = fs::file_time_type::clock::now() - std::chrono::hours(24);
    struct File {
        const char* name;
        bool old, stays;
    } files[] = {
        {"gm100.jpg", true, true},    // its record is there
        {"gm200.jpg", true, false},   // the run ended between the file and its record
        {"gm300.jpg", false, true},   // written in this run: its record may be on its way
        {"notes.jpg", true, true},    // not a photo's name
        {"gm12x.jpg", true, true},
    };
    for (const auto& f : files) {
        ASSERT_TRUE(eng::Files::WriteText(f.name, "png"));
        if (f.old) fs::last_write_time(eng::Files::PathOf(f.name), yesterday);
    }
    eng::LogCapture log;
    Storage::ResetStorgeData();
    for (const auto& f : files) EXPECT_EQ(eng::Files::Exists(f.name), f.stays) << f.name;
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warn, "removed 1 photo file(s) that no stored photo names"));
    EXPECT_TRUE(log.Contains("gm200.jpg"));
    // The launch above has already done this removal, so a second pass counts 0.
    EXPECT_EQ(Storage::RemoveOrphanPhotos(), 0) << "nothing left to remove";
    EXPECT_EQ(Storage::GetAllPhotos().size(), 1u);
}

// Both calls on the closed store must return false. The second photo still joins the list in
// memory, so the player sees it until the run ends.
TEST_F(StoreTest, APhotoTheStoreCouldNotWriteIsNotReportedSaved) {
    PhotoItemData photo;
    photo.localPath = "/DCIM/Game/gm1.jpg";
    ASSERT_TRUE(Storage::AddPhoto(photo));
    Prefs::Close();  // as when the disk went away
    eng::LogCapture log;
    PhotoItemData second;
    second.localPath = "/DCIM/Game/gm2.jpg";
    EXPECT_FALSE(Storage::AddPhoto(second));
    EXPECT_EQ(Storage::GetAllPhotos().size(), 2u) << "kept for this run";
    EXPECT_FALSE(Storage::DeletePhoto(photo));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "not stored"));
}
