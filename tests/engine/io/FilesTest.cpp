/*
 * Checks Files on a real temporary folder: whole-file writes, reads, listings and deletions, then
 * files that grow line by line. The fixture points the process-wide data folder at a new place
 * before each test and resets it afterwards; plain names resolve inside that folder, while the
 * calls ending in At take a full path. Several tests damage a file from outside or cap its size,
 * then look at what is on disk without going through Files.
 */
#include "engine/io/Files.hpp"

#include "engine/core/Log.hpp"
#include "tests/engine/io/IoTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using eng::Files;
using eng::LogLevel;

// Reads in binary and without Files, so the bytes are compared as stored. A file that cannot be
// opened gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks for the name prefix of unfinished writes at any depth. The error code turns a folder that
// cannot be opened into an empty walk, and so into false.
bool HasTempFiles(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(".atelier-tmp-", 0) == 0) return true;
    return false;
}

// The data folder is one level below dir_, so a name that climbed out with ".." would land where
// the test can look for it.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Files::SetDataFolder(dir_.Path("data"))); }
    void TearDown() override { Files::Reset(); }
    TempFolder dir_;
};

TEST_F(FilesTest, WritesReadsListsAndDeletesInTheDataFolder) {
    eng::Bytes photo(70000);
    // Multiples of 7 cut to a byte run through all 256 values, zero included, so a read or write
    // that treated the photo as text would show.
    for (std::size_t i = 0; i < photo.size(); ++i) photo[i] = std::uint8_t(i * 7);
    EXPECT_EQ(Files::DataFolder(), dir_.Path("data"));
    EXPECT_TRUE(Files::Write("gm133.jpg", photo));
    // The folder Pics does not exist yet; the write creates it.
    EXPECT_TRUE(Files::WriteText("Pics/DressUp-Dress-dress_1_1_1.png", "png"));
    EXPECT_EQ(Files::Read("gm133.jpg"), photo);
    EXPECT_EQ(Files::PathOf("gm133.jpg"), dir_.Path("data/gm133.jpg"));
    // Only files directly in the folder are listed, so neither Pics nor the picture inside it
    // appears.
    EXPECT_EQ(Files::List(), std::vector<std::string>{"gm133.jpg"});
    EXPECT_EQ(Files::List("Pics"), std::vector<std::string>{"DressUp-Dress-dress_1_1_1.png"});

    // Replacing with shorter content leaves nothing of the old file.
    EXPECT_TRUE(Files::WriteText("gm133.jpg", "short"));
    EXPECT_EQ(Files::ReadText("gm133.jpg"), "short");
    EXPECT_FALSE(HasTempFiles(Files::DataFolder()));

    EXPECT_TRUE(Files::Delete("gm133.jpg"));
    EXPECT_FALSE(Files::Exists("gm133.jpg"));
    // A missing file reads as nullopt, which keeps it apart from an empty one.
    EXPECT_EQ(Files::Read("gm133.jpg"), std::nullopt);
    // Deleting a file that is already gone counts as success.
    EXPECT_TRUE(Files::Delete("gm133.jpg"));
    EXPECT_TRUE(Files::List("NoSuchFolder").empty());
}

TEST_F(FilesTest, NamesThatLeaveTheDataFolderAreRefused) {
    // The last name has a zero byte in the middle. Its length is given because the string would
    // otherwise end at "a".
    const std::string refused[] = {"", "/etc/passwd", "../outside", "Pics/../../outside", "..", "a\\b",
                                   std::string("a\0b", 3)};
    for (const auto& name : refused) {
        eng::LogCapture log;
        EXPECT_FALSE(Files::WriteText(name, "x")) << name;
        EXPECT_EQ(Files::Read(name), std::nullopt) << name;
        EXPECT_FALSE(Files::Exists(name)) << name;
        EXPECT_FALSE(Files::Delete(name)) << name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "refused the file name")) << name;
    }
    // The place "../outside" leads to must have stayed empty.
    EXPECT_FALSE(std::filesystem::exists(dir_.Path("outside")));
    // Two dots are refused only as a whole step of the path, not as part of a longer name.
    for (const char* name : {"a..b", "..hidden", "Pics/x.png", "./x"}) EXPECT_TRUE(Files::IsSafeName(name)) << name;
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const std::string target = dir_.Path("camera/Game/gm1.jpg");
    ASSERT_TRUE(Files::WriteAt(target, "old", 3));  // creates the folders on the way
    const std::string big(200000, 'n');
    {
        eng::LogCapture log;
        // 200000 bytes cannot fit under 4096, so the write fails part of the way through. The
        // limit is lifted at the end of this block.
        iotest::FileSizeLimit diskFull(4096);
        EXPECT_FALSE(Files::WriteAt(target, big.data(), big.size()));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "the old file is kept"));
    }
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_FALSE(HasTempFiles(dir_.Path("camera")));

    eng::LogCapture log;
    EXPECT_FALSE(Files::WriteAt(dir_.Path("camera/Game/gm1.jpg/inside"), "x", 1));  // parent is a file
    EXPECT_FALSE(Files::WriteAt(dir_.Path("camera/Game"), "x", 1));               // target is a folder
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_FALSE(HasTempFiles(dir_.Path("camera")));
}

TEST_F(FilesTest, UnfinishedWritesOfACrashedRunAreNeverListedAndAreCleanedUp) {
    const std::string stale = Files::DataFolder() + "/.atelier-tmp-999-0";
    ASSERT_TRUE(Files::WriteAt(stale, "half a photo", 12));
    ASSERT_TRUE(Files::WriteText("kept.jpg", "k"));
    EXPECT_EQ(Files::List(), std::vector<std::string>{"kept.jpg"});
    // Choosing the folder again does the cleaning up, as at the next start of the program. It
    // removes the unfinished file and leaves the finished one.
    ASSERT_TRUE(Files::SetDataFolder(Files::DataFolder()));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(Files::Exists("kept.jpg"));
}

TEST_F(FilesTest, AppendedLinesAreReadBackAndATornLastLineIsDropped) {
    EXPECT_TRUE(Files::AppendLine("events.log", R"({"e":"a"})"));
    EXPECT_TRUE(Files::AppendLine("events.log", R"({"e":"b"})"));
    EXPECT_EQ(Files::ReadLines("events.log"), (std::vector<std::string>{R"({"e":"a"})", R"({"e":"b"})"}));

    // A crash in the middle of a line leaves it without its line break.
    const std::string path = Files::PathOf("events.log");
    {
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << R"({"e":"c","par)";
    }
    {
        eng::LogCapture log;
        // Reading only skips the torn line and leaves the file alone, which is why the append
        // below still finds it there to cut off.
        EXPECT_EQ(Files::ReadLines("events.log").size(), 2u);
        EXPECT_TRUE(log.Contains(LogLevel::Warn, "skipped a torn last line"));
    }
    eng::LogCapture log;
    // Without the cut, the new record would be joined to the torn one and both would be lost in
    // one unreadable line.
    EXPECT_TRUE(Files::AppendLine("events.log", R"({"e":"d"})"));
    EXPECT_TRUE(log.Contains(LogLevel::Warn, "cut off a torn last line"));
    EXPECT_EQ(Slurp(path), "{\"e\":\"a\"}\n{\"e\":\"b\"}\n{\"e\":\"d\"}\n");
    EXPECT_TRUE(Files::ReadLines("no-such.log").empty());
}

TEST_F(FilesTest, AnAppendFileKeptOpenCutsATornLineOnceAndAppendsWholeLines) {
    const std::string path = Files::PathOf("logs/events.log");
    EXPECT_TRUE(Files::AppendLine("logs/events.log", "first"));
    {
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << "torn-by-a-cra";
    }
    eng::LogCapture log;
    // Opening cuts off the torn line, before anything is appended, so the later appends can rely
    // on a clean line start.
    eng::AppendFile file("logs/events.log");
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(log.Contains(LogLevel::Warn, "cut off a torn last line"));
    EXPECT_TRUE(file.Append("second"));
    EXPECT_TRUE(file.Append("third"));
    // Lines are told apart by their breaks, so a text holding one would read back as two records.
    // It is refused whole.
    EXPECT_FALSE(file.Append("two\nlines"));
    EXPECT_EQ(Slurp(path), "first\nsecond\nthird\n");

    eng::AppendFile refused("../outside.log");
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.Append("x"));
}

TEST_F(FilesTest, AppendsThatCannotBeStoredFailWithALogLineAndLeaveNoTornLine) {
    eng::LogCapture log;
    EXPECT_FALSE(Files::AppendLine("events.log", "two\nlines"));
    // On Linux every write to this device fails as if the disk were full.
    EXPECT_FALSE(Files::AppendLineAt("/dev/full", "event"));
    ASSERT_TRUE(Files::AppendLine("events.log", "first"));
    {
        iotest::FileSizeLimit diskFull(4096);
        // The file already holds "first" and its break, 6 bytes, so part of the 10000 could still
        // fit under 4096. Whatever was written of it has to be taken back.
        EXPECT_FALSE(Files::AppendLine("events.log", std::string(10000, 'e')));
    }
    // One error for each refusal: the line break, the full device and the size limit.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_EQ(Slurp(Files::PathOf("events.log")), "first\n");
}

TEST(FilesFolder, ADataFolderThatCannotBeCreatedIsRefused) {
    TempFolder dir;
    ASSERT_TRUE(Files::SetDataFolder(dir.Path("data")));
    ASSERT_TRUE(Files::WriteAt(dir.Path("plain-file"), "x", 1));
    eng::LogCapture log;
    EXPECT_FALSE(Files::SetDataFolder(dir.Path("plain-file/data")));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot use"));
    // A refused folder leaves the one chosen before in use.
    EXPECT_EQ(Files::DataFolder(), dir.Path("data"));
    Files::Reset();
}

TEST(FilesFolder, TheDefaultIsTheUsersPreferenceFolder) {
    TempFolder dir;
    // Points the user's data folder into the temporary one, so the real one is not touched. It is
    // set before Reset, after which the default is worked out anew.
    iotest::ScopedEnv data("XDG_DATA_HOME", dir.Path().c_str());
    Files::Reset();
    EXPECT_EQ(Files::DataFolder(), dir.Path("Atelier/Atelier"));
    EXPECT_TRUE(std::filesystem::is_directory(Files::DataFolder()));
    EXPECT_TRUE(Files::WriteText("a.txt", "a"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path("Atelier/Atelier/a.txt")));
    Files::Reset();
}

}  // namespace
