// A process killed inside a photo delete, twenty times at random moments: after each restart the
// gallery holds the list from before the delete or the one after it, never an empty or torn one.
#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"
#include "game/data/PhotoItemData.hpp"
#include "game/data/Storage.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kDbVar = "ATELIER_PHOTO_KILL_DB";
constexpr int kPhotos = 5;

PhotoItemData Photo(int i) {
    PhotoItemData p;
    p.dicBodyID[GoodsType::BackGround] = 10100011 + i;
    p.listDeco.push_back({GoodsType::Sticker, 13100001 + i, {float(10 * i), -5, 0}, {-1, 1, 1}, 1.5f, 45});
    p.localPath = fmt::format("/storage/emulated/0/DCIM/Game/gm{}.jpg", 1000 + i);
    return p;
}

// The deleting process: this test executable started with the variable above. It deletes the
// oldest photo and stores it again at the end, over and over, until it is killed.
int RunDeleterWhenAsked() {
    const char* db = std::getenv(kDbVar);
    if (!db) return 0;
    eng::Log::SetEcho(false);
    if (!eng::Prefs::Open(db)) _exit(3);
    for (int i = 0;; ++i) {
        const PhotoItemData p = Photo(i % kPhotos);
        if (!Storage::DeletePhoto(p)) _exit(4);
        if (!Storage::AddPhoto(p)) _exit(5);
    }
}
const int deleterExit = RunDeleterWhenAsked();

pid_t StartDeleter(const std::string& db) {
    std::string var = fmt::format("{}={}", kDbVar, db);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(var.data());
    env.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()) != 0) return -1;
    return pid;
}

TEST(PhotoDeleteKill, AKilledDeleteLeavesTheOldListOrTheNewOne) {
    ASSERT_EQ(deleterExit, 0);
    const std::string dir =
        (std::filesystem::temp_directory_path() / fmt::format("atelier-photo-kill-{}", ::getpid())).string();
    std::filesystem::create_directories(dir);
    const std::string db = dir + "/prefs.db";
    ASSERT_TRUE(eng::Prefs::Open(db));
    std::set<std::string> known;
    for (int i = 0; i < kPhotos; ++i) {
        ASSERT_TRUE(Storage::AddPhoto(Photo(i)));
        known.insert(Photo(i).ToJson());
    }
    eng::Prefs::Reset();
    std::mt19937 random(7);  // fixed: a failure can be replayed
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(fmt::format("run {}", run));
        pid_t pid = StartDeleter(db);
        ASSERT_GT(pid, 0);
        ::usleep(useconds_t(std::uniform_int_distribution<int>(2000, 60000)(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the deleter stopped by itself with " << WEXITSTATUS(status);

        ASSERT_TRUE(eng::Prefs::Open(db));
        eng::LogCapture log;
        const auto photos = Storage::GetAllPhotos();
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
        // Killed between the delete and the store again, four are left; otherwise all five.
        ASSERT_GE(photos.size(), std::size_t(kPhotos - 1));
        ASSERT_LE(photos.size(), std::size_t(kPhotos));
        std::set<std::string> seen;
        for (const auto& p : photos) {
            EXPECT_TRUE(known.count(p->ToJson())) << p->ToJson();
            EXPECT_TRUE(seen.insert(p->ToJson()).second) << "twice: " << p->ToJson();
        }
        // Put back a photo lost between the two steps, so every run starts from five.
        for (int i = 0; i < kPhotos && photos.size() < std::size_t(kPhotos); ++i)
            if (!seen.count(Photo(i).ToJson())) ASSERT_TRUE(Storage::AddPhoto(Photo(i)));
        eng::Prefs::Reset();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
