/*
 * Exercises the preference store against real SQLite files in temporary folders: round trips, type
 * mismatches, deletes, failed writes and databases that cannot be opened as they are. The store is
 * static and shared by the whole process, so tests call Reset to drop its state around their work.
 * Durability is checked by Reset followed by Open on the same path, after which values have to
 * come from disk. Content the store would not write itself is put there through SQLite directly or
 * as raw bytes. The captured log is checked along with the return values.
 */
#include "engine/io/Prefs.hpp"

#include "engine/core/Log.hpp"
#include "engine/io/Files.hpp"
#include "tests/engine/io/IoTestSupport.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace {

using eng::LogLevel;
using eng::Prefs;

// Gives each test an open store on a new database. dir_ lives as long as the fixture, so path_
// stays usable across Reset and Reopen.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Reset();
        path_ = dir_.Path("prefs.db");
        // A fatal failure in SetUp makes gtest skip the test body, so tests can rely on an open
        // store.
        ASSERT_TRUE(Prefs::Open(path_));
    }
    void TearDown() override { Prefs::Reset(); }
    // A failed ASSERT here leaves only this helper; the calling test still runs on.
    void Reopen() {
        Prefs::Reset();
        ASSERT_TRUE(Prefs::Open(path_));
    }
    // Tells -0.0f from 0.0f, which compare equal with ==.
    static bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    TempFolder dir_;
    std::string path_;
};

TEST_F(PrefsTest, ValuesOfEveryTypeSurviveReopening) {
    // The explicit length keeps the embedded zero byte; without it the string would end at "a".
    const std::string withNul("a\0b", 3);
    EXPECT_TRUE(Prefs::SetInt("AtelierGold", -7));
    EXPECT_TRUE(Prefs::SetInt("max", INT_MAX));
    EXPECT_TRUE(Prefs::SetInt("min", INT_MIN));
    EXPECT_TRUE(Prefs::SetFloat("cash", 0.1f));
    EXPECT_TRUE(Prefs::SetFloat("negZero", -0.0f));
    EXPECT_TRUE(Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(Prefs::SetFloat("inf", -std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(Prefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min()));
    EXPECT_TRUE(Prefs::SetString("name", "小红 Анна"));
    EXPECT_TRUE(Prefs::SetString("empty", ""));
    EXPECT_TRUE(Prefs::SetString(withNul, withNul));
    EXPECT_TRUE(Prefs::SetString("it's; DROP TABLE prefs;--", "x"));

    Reopen();
    EXPECT_EQ(Prefs::GetInt("AtelierGold"), -7);
    EXPECT_EQ(Prefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(Prefs::GetInt("min"), INT_MIN);
    EXPECT_TRUE(SameBits(Prefs::GetFloat("cash"), 0.1f));
    // The default 5 would show up if the key were lost.
    EXPECT_TRUE(SameBits(Prefs::GetFloat("negZero", 5), -0.0f));
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
    EXPECT_EQ(Prefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(SameBits(Prefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min()));
    EXPECT_EQ(Prefs::GetString("name"), "小红 Анна");
    // A stored empty string must differ from a missing key: HasKey is true and the given default
    // is not used.
    EXPECT_TRUE(Prefs::HasKey("empty"));
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetString(withNul), withNul);
    EXPECT_EQ(Prefs::GetString("it's; DROP TABLE prefs;--"), "x");
    EXPECT_FALSE(Prefs::HasKey("absent"));
    EXPECT_EQ(Prefs::GetInt("absent", 5), 5);
    EXPECT_EQ(Prefs::GetString("absent", "d"), "d");
}

TEST_F(PrefsTest, IntegersBeyond32BitsReadAtTheNearestLimitAndAreRewrittenByTheNextSet) {
    Prefs::Reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // The rows hold the smallest and largest 64-bit integers, plus 2147483647, which just fits in
    // 32 bits. Only the first two are out of range, hence the "2 stored integers" expected below.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES('low', 0, -9223372036854775808), ('high', 0, 9223372036854775807),"
                           " ('edge', 0, 2147483647)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Created before Open, because the warning about large integers comes while the store is
    // opened. One line covers both keys.
    eng::LogCapture log;
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("low"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("high"), INT_MAX);
    EXPECT_EQ(Prefs::GetInt("edge"), INT_MAX);
    EXPECT_EQ(log.Count(LogLevel::Warn), 1);
    EXPECT_TRUE(log.Contains("2 stored integers beyond 32 bits"));
    // Setting the limit it reads as still writes it: the store then holds a 32-bit value.
    EXPECT_TRUE(Prefs::SetInt("high", INT_MAX));
    log.Clear();
    Reopen();
    EXPECT_EQ(Prefs::GetInt("high"), INT_MAX);
    EXPECT_EQ(Prefs::GetInt("low"), INT_MIN);
    EXPECT_TRUE(log.Contains("1 stored integers beyond 32 bits")) << "only the one not set again";
}

// Values are not converted between types: the text "5" read as an integer gives the default 3, and
// the float 2.5 read as an integer gives -1. Each of the four mismatched reads logs its own
// warning.
TEST_F(PrefsTest, ReadingAnotherTypeGivesTheDefaultWithALogLine) {
    Prefs::SetString("key", "5");
    Prefs::SetFloat("f", 2.5f);
    eng::LogCapture log;
    EXPECT_EQ(Prefs::GetInt("key", 3), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warn, "key key holds a text, read as an integer"));
    EXPECT_EQ(Prefs::GetFloat("key", 1.5f), 1.5f);
    EXPECT_EQ(Prefs::GetInt("f", -1), -1);
    EXPECT_EQ(Prefs::GetString("f", "d"), "d");
    EXPECT_EQ(log.Count(LogLevel::Warn), 4);

    // A Set of another type replaces the key, on disk too.
    EXPECT_TRUE(Prefs::SetInt("key", 9));
    Reopen();
    EXPECT_EQ(Prefs::GetInt("key"), 9);
    EXPECT_EQ(Prefs::GetString("key", "d"), "d");
    EXPECT_EQ(Prefs::GetFloat("f"), 2.5f);
}

TEST_F(PrefsTest, DeletesAreDurable) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetString("c", "3");
    EXPECT_TRUE(Prefs::DeleteKey("a"));
    // Deleting a key that does not exist counts as success.
    EXPECT_TRUE(Prefs::DeleteKey("never-there"));
    // Reopened after each kind of delete, so a key that was dropped only in memory would come back
    // here.
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("b"), 2);
    EXPECT_TRUE(Prefs::DeleteAll());
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
}

TEST_F(PrefsTest, AFailedWriteIsReportedKeptForTheRunAndRetriedLater) {
    Prefs::SetString("gallery", "old");
    // At 256 KiB the value cannot fit under the 64 KiB file size limit set below. The limit is
    // confined to the inner block, so the same Set can succeed after it.
    const std::string big(256 * 1024, 'x');
    {
        eng::LogCapture log;
        iotest::FileSizeLimit diskFull(64 * 1024);
        EXPECT_FALSE(Prefs::SetString("gallery", big));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "could not store key gallery"));
        // The game carries on with the value for this run.
        EXPECT_EQ(Prefs::GetString("gallery"), big);
        // The same value again is not skipped as unchanged: it never reached the disk.
        EXPECT_FALSE(Prefs::SetString("gallery", big));
    }
    EXPECT_TRUE(Prefs::SetString("gallery", big));
    // Shows that the retry really reached the disk and did not just return true for the value
    // already held in memory.
    Reopen();
    EXPECT_EQ(Prefs::GetString("gallery"), big);
}

TEST_F(PrefsTest, UseBeforeOpenKeepsValuesInMemoryAndSaysSoOnce) {
    Prefs::Reset();
    eng::LogCapture log;
    EXPECT_FALSE(Prefs::SetInt("a", 1));
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(Prefs::GetInt("b", 4), 4);
    // Three calls were made on the unopened store, but the error is logged once.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "used before Open"));
}

// With a negative offset the file is created or replaced. Otherwise it must already exist, and
// only the bytes from offset on are overwritten.
void WriteBytes(const std::string& path, const std::string& bytes, long offset = -1) {
    FILE* f = std::fopen(path.c_str(), offset < 0 ? "wb" : "r+b");
    ASSERT_NE(f, nullptr);
    if (offset >= 0) std::fseek(f, offset, SEEK_SET);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST(PrefsOpen, ABrokenDatabaseIsMovedAsideAndAFreshOneStarts) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table can capture nothing and work from
        // path alone.
        void (*breakIt)(const std::string& path);
    };
    const Case cases[] = {
        {"not a database", [](const std::string& path) { WriteBytes(path, std::string(8192, '\x5a')); }},
        {"damaged pages",
         [](const std::string& path) {
             // ASSERT_TRUE returns from the enclosing function without a value, so the lambda has
             // to return void.
             ASSERT_TRUE(Prefs::Open(path));
             for (int i = 0; i < 400; ++i) Prefs::SetString(fmt::format("dress_item_{}", i), std::string(40, 'v'));
             Prefs::Reset();
             // Bytes 4096 to 16383 are overwritten. The start of the file, with SQLite's header,
             // stays intact, so the damage lies behind a valid header. The 400 entries above give
             // the file enough content to damage.
             WriteBytes(path, std::string(4096 * 3, '\x07'), 4096);
         }},
        {"a folder in its place", [](const std::string& path) { std::filesystem::create_directory(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        std::string path = dir.Path("prefs.db");
        c.breakIt(path);
        Prefs::Reset();
        eng::LogCapture log;
        EXPECT_TRUE(Prefs::Open(path));
        // The number is 1 because each case has a new folder with no earlier broken copy in it.
        EXPECT_TRUE(log.Contains(LogLevel::Error, "moved aside to " + path + ".broken-1"));
        EXPECT_TRUE(std::filesystem::exists(path + ".broken-1"));
        // The fresh store starts empty: entries from the damaged database are not carried over.
        EXPECT_FALSE(Prefs::HasKey("dress_item_1"));
        EXPECT_TRUE(Prefs::SetInt("fresh", 1));
        // Opening again shows that the replacement is a working database on disk, not a store in
        // memory.
        Prefs::Reset();
        EXPECT_TRUE(Prefs::Open(path));
        EXPECT_EQ(Prefs::GetInt("fresh"), 1);
        Prefs::Reset();
    }
}

TEST(PrefsOpen, ABusyDatabaseIsLeftAloneAndTheRunGoesOnInMemory) {
    TempFolder dir;
    std::string path = dir.Path("prefs.db");
    // Another process holds the database in a rollback journal's exclusive lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The table has to be one that Prefs can use, since the same file is opened successfully at
    // the end. The update to 13 stays uncommitted while the exclusive lock is held.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                           "INSERT INTO prefs VALUES('gold', 0, 12);"
                           "BEGIN EXCLUSIVE; UPDATE prefs SET value = 13;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Prefs::Reset();
    {
        eng::LogCapture log;
        EXPECT_FALSE(Prefs::Open(path));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "kept in memory for this run"));
        // A locked database is healthy, so it must not be treated like a broken one and moved away
        // from its owner.
        EXPECT_FALSE(log.Contains("moved aside"));
        EXPECT_FALSE(std::filesystem::exists(path + ".broken-1"));
        EXPECT_FALSE(Prefs::IsDurable());
        EXPECT_FALSE(Prefs::SetInt("gold", 20));
        EXPECT_EQ(Prefs::GetInt("gold"), 20);
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Opened again without a Reset in between. Reading 13 shows that the other connection's commit
    // counts and that the 20 kept in memory was neither written to the file nor carried over.
    EXPECT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetInt("gold"), 13);
    Prefs::Reset();
}

TEST(PrefsOpen, AFolderThatCannotHoldTheDatabaseGivesAMemoryStore) {
    TempFolder dir;
    // "file" is a regular file, so "file/prefs.db" names a place where no database can be created.
    ASSERT_TRUE(eng::Files::WriteAt(dir.Path("file"), "x", 1));
    Prefs::Reset();
    eng::LogCapture log;
    EXPECT_FALSE(Prefs::Open(dir.Path("file/prefs.db")));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot open database"));
    EXPECT_FALSE(Prefs::SetInt("a", 2));
    EXPECT_EQ(Prefs::GetInt("a"), 2);
    Prefs::Reset();
}

}  // namespace
