#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"
#include "tests/engine/io/IoTestSupport.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using eng::LogLevel;
using eng::Prefs;

constexpr uid_t kNobody = 65534;

/// Runs `scenario` in a child process and returns its result: a bit for every check that failed
/// (0: all held). File modes mean nothing to root, so as root the child first becomes an ordinary
/// user owning `folder`.
int InChild(const std::string& folder, const std::function<int()>& scenario) {
    if (::geteuid() == 0 && ::chown(folder.c_str(), kNobody, kNobody) != 0) return -1;
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(255);
        eng::Log::SetEcho(false);
        ::_exit(scenario());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 256 + status;
}

/// The store as a run against a read-only data folder leaves it: values written earlier, and a
/// -shm file that cannot be written (SQLite gives the side files the mode of the database).
int LeaveReadOnlyShm(const std::string& db) {
    int failed = 0;
    if (!Prefs::Open(db) || !Prefs::SetInt("gold", 12)) failed |= 1;
    Prefs::Reset();
    ::chmod(db.c_str(), 0444);
    if (Prefs::Open(db)) failed |= 2;
    Prefs::Reset();
    const std::string shm = db + "-shm";
    if (!std::filesystem::exists(shm)) std::ofstream(shm, std::ios::binary) << std::string(32768, '\0');
    ::chmod(shm.c_str(), 0444);
    ::chmod(db.c_str(), 0644);
    return failed;
}

TEST(PrefsReadOnly, AReadOnlyStoreIsReadAndSaysItKeepsWritesInMemory) {
    TempFolder dir;
    const std::string db = dir.Path("prefs.db");
    int failed = InChild(dir.Path(), [&] {
        int f = 0;
        if (!Prefs::Open(db) || !Prefs::SetInt("gold", 12)) f |= 1;
        Prefs::Reset();
        ::chmod(db.c_str(), 0444);
        eng::LogCapture log;
        if (Prefs::Open(db)) f |= 2;
        if (!log.Contains(LogLevel::Error, "(the database is read-only); values are kept in memory")) f |= 4;
        if (Prefs::GetInt("gold") != 12) f |= 8;  // what was saved is still shown
        if (Prefs::SetInt("gold", 13) || Prefs::IsDurable()) f |= 16;
        if (Prefs::GetInt("gold") != 13) f |= 32;
        Prefs::Reset();
        return f;
    });
    EXPECT_EQ(failed, 0);
}

TEST(PrefsReadOnly, AStaleReadOnlyShmIsRepairedWhenNobodyElseHoldsTheStore) {
    TempFolder dir;
    const std::string db = dir.Path("prefs.db");
    int failed = InChild(dir.Path(), [&] {
        int f = LeaveReadOnlyShm(db);
        eng::LogCapture log;
        if (!Prefs::Open(db)) f |= 4;
        if (!log.Contains(LogLevel::Warn, "left read-only by an earlier run")) f |= 8;
        if (Prefs::GetInt("gold") != 12) f |= 16;
        if (!Prefs::SetInt("gold", 13)) f |= 32;  // true means written: it is there after a reopen
        Prefs::Reset();
        if (!Prefs::Open(db) || Prefs::GetInt("gold") != 13) f |= 64;
        Prefs::Reset();
        return f;
    });
    EXPECT_EQ(failed, 0);
}

TEST(PrefsReadOnly, AStaleReadOnlyShmOfAStoreAnotherProcessHoldsGivesTheReadOnlyFallback) {
    TempFolder dir;
    const std::string db = dir.Path("prefs.db");
    int failed = InChild(dir.Path(), [&] {
        int f = LeaveReadOnlyShm(db);
        // Another process has the store open (it holds a lock on it, as SQLite's connections do).
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return 128;
        pid_t holder = ::fork();
        if (holder == 0) {
            int fd = ::open(db.c_str(), O_RDONLY);
            struct flock lock{};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 0;
            lock.l_len = 1;
            char c = ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
            if (::write(ready[1], &c, 1) != 1 || ::read(release[0], &c, 1) != 1) ::_exit(1);
            ::_exit(0);
        }
        char c = 0;
        if (::read(ready[0], &c, 1) != 1 || c != 'y') f |= 4;
        {
            eng::LogCapture log;
            if (Prefs::Open(db)) f |= 8;
            if (!log.Contains(LogLevel::Error, "(the database is read-only); values are kept in memory")) f |= 16;
            if (log.Contains("made writable")) f |= 32;
            if (Prefs::SetInt("gold", 13)) f |= 64;  // not written, and it says so
            if (Prefs::GetInt("gold") != 13) f |= 128;
        }
        if (::write(release[1], "x", 1) != 1) f |= 1;
        ::waitpid(holder, nullptr, 0);
        Prefs::Reset();
        // Once the other process is gone, the next launch repairs it.
        if (!Prefs::Open(db) || !Prefs::SetInt("gold", 14)) f |= 2;
        Prefs::Reset();
        return f;
    });
    EXPECT_EQ(failed, 0);
}

}  // namespace
