// The game killed (SIGKILL) at random moments of sessions through every screen, and launched again
// on the same data folder: after each kill, every value the store had said it saved is on disk
// with that value, no file of the data folder is half written, and the next launch boots without
// an error line and reads every card back.
//
// Each session is a child process (forked before this process has touched SDL or the GL driver)
// that plays the game with the random player on the round's data folder, and tells this process
// through a pipe every value the store has said is saved, as soon as it is. What was told before
// the kill is what must survive it. A round is seeded; ATELIER_KILL_SEED and ATELIER_KILL_ROUNDS /
// ATELIER_KILL_KILLS give other seeds and more kills (scripts/kill-test.sh).
#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"
#include "game/GameBoot.hpp"
#include "game/data/DressConfig.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/DataFolderCheck.hpp"
#include "sdk/device/FakeDevice.hpp"
#include "tests/support/GameStatics.hpp"
#include "tests/support/OwnedLedger.hpp"
#include "tests/support/RandomPlayer.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestSupport.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace {

constexpr int kDefaultKillsPerRound = 10;
constexpr int kLoadingEvents = 40;   // about the loading screen's length
constexpr int kEventsPerScreen = 6;
// A session runs about this many frames; kills are spread over them.
constexpr int kSessionFrames = 900;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

void Send(int fd, const std::string& line) {
    // One write per line: a pipe keeps writes of up to PIPE_BUF whole, and a longer line cut by the
    // kill has no line break, so it is not read.
    std::string text = line + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) return;
        p += n;
        left -= size_t(n);
    }
}

/// Values hold no line break in what the game stores, but a text typed by the player might: escape.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[i + 1] == 'n' ? '\n' : s[i + 1];
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

/// The child: one launch of the game on `dataDir`, a session through every screen (`eventsEach`
/// random events on each), then random play until it is killed; `endAfterWalk` ends it after the
/// walk instead. Never returns.
[[noreturn]] void RunSession(int fd, const std::string& dataDir, std::uint64_t seed, int eventsEach, bool endAfterWalk,
                             const std::string& journal) {
    eng::Log::SetEcho(false);
    // A desktop has a pictures folder for the photos a player copies out: so does this session.
    StartGameProcess(false)->cameraFolder = dataDir + "/Pictures/Game";
    eng::Harness::Options options;
    options.dataDir = dataDir;
    const int sizes[3][2] = {{720, 1280}, {1080, 1920}, {1536, 2048}};
    options.width = sizes[seed % 3][0];
    options.height = sizes[seed % 3][1];
    eng::LogCapture log;
    eng::Harness h(options);
    if (!h.ok()) {
        Send(fd, "error the harness did not start");
        ::_exit(3);
    }
    PinLoadedModules();
    std::map<std::string, std::string> told;
    auto tell = [&] {
        const auto now = eng::Prefs::DurableValues();
        for (const auto& [key, value] : now)
            if (auto it = told.find(key); it == told.end() || it->second != value)
                Send(fd, "set " + Escape(key) + "\t" + Escape(value));
        for (const auto& [key, value] : told)
            if (!now.count(key)) Send(fd, "del " + Escape(key));
        told = now;
    };
    size_t linesSeen = 0;
    auto judge = [&] {
        tell();
        const auto lines = log.Lines();
        for (; linesSeen < lines.size(); ++linesSeen) {
            const auto& l = lines[linesSeen];
            if (l.level != eng::LogLevel::Error) continue;
            if (!IsErrorLineOfNormalPlay(l.message)) Send(fd, fmt::format("error [{}] {}", l.tag, l.message));
        }
        return true;
    };
    // Before each write: a kill during it leaves the old value or this one.
    eng::Prefs::WatchWrites([fd](std::string_view key, std::string_view text) {
        Send(fd, "try " + Escape(std::string(key)) + "\t" + Escape(std::string(text)));
    });
    GameBootScene(h.scene(), dataDir);
    tell();
    h.Step();
    judge();
    if (Global::VM) Send(fd, "registered " + fmt::format("{}", fmt::join(Global::VM->RegisteredNames(), " ")));
    RandomPlayer::Options play;
    play.seed = seed;
    play.journal = journal;
    RandomPlayer player(h, play);
    std::set<std::string> reported;
    int cardsChecked = 0;
    // The loading screen first, played as it comes; then every screen in turn.
    auto keepGoing = [&] {
        judge();
        Send(fd, fmt::format("frame {}", player.frame()));
        for (const auto& [name, how] : player.Reached())
            if (reported.insert(name).second) Send(fd, "screen " + name);
        // Once the tables are loaded, the cards this launch found must all read back.
        if (cardsChecked == 0 && Global::GetData<DressConfig>()) {
            cardsChecked = 1;
            OwnedLedger ledger;
            for (const auto& p : ledger.Check(dataDir))
                if (!p.starts_with("lost")) Send(fd, "error " + p);
        }
        return true;
    };
    player.Play(kLoadingEvents, keepGoing);
    player.PlayEveryScreen(eventsEach, keepGoing);
    // Played on until the kill comes.
    if (!endAfterWalk) player.Play(1 << 30, keepGoing);
    Send(fd, "done");
    ::_exit(0);
}

struct Round {
    int index;
};
void PrintTo(const Round& r, std::ostream* os) { *os << r.index; }

class KillTest : public ::testing::TestWithParam<Round> {};

TEST_P(KillTest, EveryKillLeavesWhatWasSavedWholeAndTheNextLaunchReadsIt) {
    const std::uint64_t baseSeed = EnvNumber("ATELIER_KILL_SEED", 7100);
    const int kills = int(EnvNumber("ATELIER_KILL_KILLS", kDefaultKillsPerRound));
    const std::uint64_t seed = baseSeed + std::uint64_t(GetParam().index) * 1000;
    std::mt19937_64 rng(seed);
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string dataDir = folder.Path();
    std::filesystem::create_directories(std::string(ATELIER_BINARY_DIR) + "/chaos");

    std::map<std::string, std::string> said;  // what the store said is saved, as last told
    // Values being written since: the disk may hold one of them instead ("" stands for absent).
    std::map<std::string, std::set<std::string>> writing;
    std::set<std::string> registered, reached;
    int relaunchesChecked = 0;
    for (int k = 0; k <= kills; ++k) {
        const std::uint64_t sessionSeed = seed + std::uint64_t(k);
        const std::string journal =
            fmt::format("{}/chaos/kill_{}_{}.input", ATELIER_BINARY_DIR, seed, k);
        // The last launch is not killed: it only proves the folder the last kill left boots.
        const bool last = k == kills;
        // Killed once the session has reached a seeded frame, a seeded moment into the frames after
        // it, so that kills land inside frames and writes, not between them.
        const int killFrame = last ? 0 : std::uniform_int_distribution<int>(0, kSessionFrames)(rng);
        const int killDelayUs = std::uniform_int_distribution<int>(0, 20000)(rng);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            RunSession(fds[1], dataDir, sessionSeed, kEventsPerScreen, last, journal);
        }
        ::close(fds[1]);
        const auto start = std::chrono::steady_clock::now();
        std::string buffer;
        std::vector<std::string> errors;
        bool done = false, killed = false;
        int frameReached = -1;
        auto readLines = [&] {
            size_t nl;
            while ((nl = buffer.find('\n')) != std::string::npos) {
                std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                if (line.starts_with("set ")) {
                    const size_t tab = line.find('\t');
                    const std::string key = Unescape(line.substr(4, tab - 4));
                    said[key] = Unescape(line.substr(tab + 1));
                    writing.erase(key);
                } else if (line.starts_with("del ")) {
                    said.erase(Unescape(line.substr(4)));
                    writing.erase(Unescape(line.substr(4)));
                } else if (line.starts_with("try ")) {
                    const size_t tab = line.find('\t');
                    const std::string key = Unescape(line.substr(4, tab - 4)), value = Unescape(line.substr(tab + 1));
                    if (key.empty() && value == "*")
                        for (const auto& [k, v] : said) writing[k].insert("");
                    else
                        writing[key].insert(value);
                } else if (line.starts_with("error ")) {
                    errors.push_back(line.substr(6));
                } else if (line.starts_with("screen ")) {
                    reached.insert(line.substr(7));
                } else if (line.starts_with("registered ")) {
                    std::istringstream names(line.substr(11));
                    for (std::string n; names >> n;) registered.insert(n);
                } else if (line.starts_with("frame ")) {
                    frameReached = std::atoi(line.c_str() + 6);
                } else if (line == "done") {
                    done = true;
                }
            }
        };
        for (;;) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            if (!last && !killed && frameReached >= killFrame) {
                ::usleep(useconds_t(killDelayUs));
                ::kill(pid, SIGKILL);
                killed = true;
            }
            pollfd p{fds[0], POLLIN, 0};
            const int wait = 200;
            if (::poll(&p, 1, wait) > 0) {
                char chunk[65536];
                const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
                if (n <= 0) break;  // the child is gone and the pipe is empty
                buffer.append(chunk, size_t(n));
                readLines();
            }
            if (elapsed > 120000) {
                ::kill(pid, SIGKILL);
                ADD_FAILURE() << "launch " << k << " of seed " << seed << " did not end";
                break;
            }
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string where = fmt::format("seed {}, launch {} (events in {}), killed {} us after frame {}", seed, k,
                                              journal, killDelayUs, killFrame);
        for (const auto& e : errors) ADD_FAILURE() << where << ": " << e;
        if (!last && done) std::printf("  launch %d ended before frame %d: not killed\n", k, killFrame);
        if (!last && !done && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            ADD_FAILURE() << where << ": the session ended with status " << status;
        if (last && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            ADD_FAILURE() << where << ": the last launch ended with status " << status;

        std::map<std::string, std::string> disk;
        std::string problem;
        if (!ReadStoreFile(dataDir + "/prefs.db", disk, problem)) ADD_FAILURE() << where << ": " << problem;
        for (const auto& [key, value] : said) {
            auto it = disk.find(key);
            const std::string onDisk = it == disk.end() ? "" : it->second;
            if (onDisk == value) continue;
            if (auto w = writing.find(key); w != writing.end() && w->second.count(onDisk)) continue;
            ADD_FAILURE() << where << ": lost " << key << ": saved as " << value << ", on disk "
                          << (it == disk.end() ? "absent" : onDisk);
        }
        // What the disk holds is what the next launch starts from.
        writing.clear();
        said = disk;
        for (const auto& bad : DataFolderProblems(dataDir)) ADD_FAILURE() << where << ": half written: " << bad;
        if (!last && killed && !done) ++relaunchesChecked;
        if (HasFailure()) break;
    }
    std::printf("kill test: seed %llu, %d kills, %d relaunches checked, %zu values saved at the end\n  screens reached:",
                static_cast<unsigned long long>(seed), kills, relaunchesChecked, said.size());
    for (const auto& n : reached) std::printf(" %s", n.c_str());
    std::printf("\n");
    EXPECT_EQ(relaunchesChecked, kills);
    for (const auto& n : registered) EXPECT_TRUE(reached.count(n)) << n << " was not reached in seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Rounds, KillTest, ::testing::Values(Round{0}, Round{1}, Round{2}, Round{3}, Round{4}),
                         [](const auto& info) { return std::to_string(info.param.index); });

}  // namespace
