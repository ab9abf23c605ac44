/*
 * Checks that a preference write which reported success is still in the database after its process
 * is killed. The test executable starts itself as the writer, passing the database path, a pipe
 * and a run number through environment variables; a namespace-scope initialiser notices them and
 * writes in a loop. The parent counts acknowledgements from the pipe, sends the kill after a
 * random number of them and drains what is left. It then opens the same database itself and
 * compares the acknowledged values. The file is kept through all 50 runs, so each run also
 * rechecks the earlier ones.
 */
#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"
#include "tests/engine/io/IoTestSupport.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kChildDbVar = "ATELIER_PREFS_CHILD_DB";
constexpr const char* kChildFdVar = "ATELIER_PREFS_CHILD_FD";
constexpr const char* kChildRunVar = "ATELIER_PREFS_CHILD_RUN";

// The run number is part of the key, so a later run never overwrites an earlier run's values: run
// 3, index 7 is "r3_7" with the value 300007.
std::string KeyOf(int run, int i) { return fmt::format("r{}_{}", run, i); }
int ValueOf(int run, int i) { return run * 100000 + i; }

// The writer process: this same test executable started with the variables above. It runs before
// gtest's main, writes values in a loop and reports each one on the pipe once its Set has returned,
// until the test kills it.
int RunChildWhenAsked() {
    // Without the database variable this is an ordinary test start and the tests go on. The other
    // two variables are read unchecked, so StartWriter has to set all three.
    const char* db = std::getenv(kChildDbVar);
    if (!db) return 0;
    int fd = std::atoi(std::getenv(kChildFdVar));
    int run = std::atoi(std::getenv(kChildRunVar));
    eng::Log::SetEcho(false);
    // Each failing step has its own exit code (3 to 6), which the parent prints if the writer ends
    // before it is killed. _exit leaves at once, without running gtest or static destructors.
    if (!eng::Prefs::Open(db)) _exit(3);
    for (int i = 0;; ++i) {
        if (!eng::Prefs::SetInt(KeyOf(run, i), ValueOf(run, i))) _exit(4);
        // Values of other kinds, rewritten in place, so the kill also lands inside updates.
        if (!eng::Prefs::SetString("last", KeyOf(run, i)) || !eng::Prefs::SetFloat("progress", float(i) * 0.5f))
            _exit(5);
        // Sent after all three writes returned true, so the parent never counts an unfinished
        // round.
        if (::write(fd, &i, sizeof i) != sizeof i) _exit(6);
    }
}
// Initialised before main. In the writer the call never returns; in the test process it yields 0.
const int childExitCode = RunChildWhenAsked();

struct Child {
    pid_t pid = -1;
    int readFd = -1;
};

Child StartWriter(const std::string& db, int run) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::vector<std::string> vars = {fmt::format("{}={}", kChildDbVar, db), fmt::format("{}={}", kChildFdVar, fds[1]),
                                     fmt::format("{}={}", kChildRunVar, run)};
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    // env holds pointers into these strings, so vars must stay alive and unchanged until
    // posix_spawn has returned.
    for (auto& v : vars) env.push_back(v.data());
    env.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The writer inherits fds[1] under the number it was told and drops the read end. The parent
    // must likewise close its own write end, or ReadAck would block after the kill instead of
    // seeing the end of the pipe.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    Child child;
    if (posix_spawn(&child.pid, exe, &actions, nullptr, argv, env.data()) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    child.readFd = fds[0];
    return child;
}

/// Reads one acknowledgement; false at the end of the pipe.
bool ReadAck(int fd, int& index) {
    char* out = reinterpret_cast<char*>(&index);
    std::size_t got = 0;
    // A read may deliver only part of the int, so bytes are gathered until it is complete. On
    // false, index may be partly overwritten and must not be used.
    while (got < sizeof index) {
        ssize_t n = ::read(fd, out + got, sizeof index - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += std::size_t(n);
    }
    return true;
}

std::string IntegrityOf(const std::string& db) {
    sqlite3* raw = nullptr;
    std::string result = "cannot open";
    // Opened without the create flag: a missing file gives "cannot open" instead of passing as a
    // new, empty database.
    if (sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    // SQLite wants the handle closed even when opening failed; closing null does nothing.
    sqlite3_close(raw);
    return result;
}

TEST(PrefsDurability, EveryAcknowledgedWriteSurvivesSigkillAtRandomMoments) {
    ASSERT_EQ(childExitCode, 0);
    TempFolder dir;
    const std::string db = dir.Path("prefs.db");
    std::mt19937 random(20240611);  // fixed: a failure can be replayed
    std::map<std::string, int> acknowledged;
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE(fmt::format("run {}", run));
        eng::Prefs::Reset();
        Child child = StartWriter(db, run);
        ASSERT_GT(child.pid, 0);
        int killAfter = std::uniform_int_distribution<int>(1, 300)(random);
        int index = -1;
        int acks = 0;
        // Also ends when the writer exits early. The checks on the status and on acks below then
        // fail.
        while (acks < killAfter && ReadAck(child.readFd, index)) {
            acknowledged[KeyOf(run, index)] = ValueOf(run, index);
            ++acks;
        }
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        // Acknowledgements already in the pipe were sent after their Set returned: they count too.
        while (ReadAck(child.readFd, index)) acknowledged[KeyOf(run, index)] = ValueOf(run, index);
        ::close(child.readFd);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with " << WEXITSTATUS(status);
        ASSERT_EQ(acks, killAfter);

        ASSERT_EQ(IntegrityOf(db), "ok");
        eng::LogCapture log;
        ASSERT_TRUE(eng::Prefs::Open(db));
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
        int missing = 0;
        // Written values are never negative, so the default -1 cannot hide a lost key.
        for (const auto& [key, value] : acknowledged)
            if (eng::Prefs::GetInt(key, -1) != value) ++missing;
        ASSERT_EQ(missing, 0) << "of " << acknowledged.size() << " acknowledged writes";
        // Only its presence is checked: the writer may have got past the last acknowledged index
        // before it died, so the exact value is not known.
        EXPECT_TRUE(eng::Prefs::HasKey("last"));
    }
    eng::Prefs::Reset();
    // At least one acknowledgement is awaited in each of the 50 runs, and keys differ between
    // runs.
    EXPECT_GE(acknowledged.size(), 50u);
}

}  // namespace
