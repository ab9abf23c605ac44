// Our own random player on the whole game, at three window sizes: a fixed seed and a short run
// here (scripts/random-player.sh plays it long, with any seed). Any error line (but those the game
// writes in normal play: IsErrorLineOfNormalPlay), sanitizer report or
// lost possession fails the run, and the failure names the seed and the file of events to replay:
//   ATELIER_RANDOM_PLAYER_SEED=N ATELIER_RANDOM_PLAYER_EVENTS=N   another seed or length
//   ATELIER_RANDOM_PLAYER_REPLAY=<file>                           the events of a run, again
#include "engine/core/Log.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameFixture.hpp"
#include "tests/support/OwnedLedger.hpp"
#include "tests/support/RandomPlayer.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct WindowSize {
    int width, height;
};
void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

class RandomPlayerTest : public GameTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override {
        options_.width = GetParam().width;
        options_.height = GetParam().height;
        GameTest::SetUp();
        SetWallClock(2026, 3, 1, 9, 30, 0);
    }
};

TEST_P(RandomPlayerTest, PlaysEveryScreenWithoutAnErrorLineOrALoss) {
    const auto [width, height] = GetParam();
    const std::uint64_t seed = EnvNumber("ATELIER_RANDOM_PLAYER_SEED", 20260301u + std::uint64_t(width));
    const int events = int(EnvNumber("ATELIER_RANDOM_PLAYER_EVENTS", 1500));
    const char* replay = std::getenv("ATELIER_RANDOM_PLAYER_REPLAY");
    std::filesystem::create_directories(std::string(ATELIER_BINARY_DIR) + "/chaos");
    // A replay writes its events beside, never over, the file it reads.
    const std::string journal = fmt::format("{}/chaos/random_player_{}x{}_{}{}.input", ATELIER_BINARY_DIR, width, height,
                                            seed, replay && *replay ? ".replayed" : "");

    eng::LogCapture log;
    OwnedLedger ledger;
    std::vector<std::string> problems;
    size_t linesSeen = 0;
    // An error line, or anything the player owned gone: the run stops there, so the last events
    // in the file are the ones that did it.
    auto judge = [&] {
        const auto lines = log.Lines();
        for (; linesSeen < lines.size(); ++linesSeen) {
            const auto& line = lines[linesSeen];
            if (line.level != eng::LogLevel::Error || IsErrorLineOfNormalPlay(line.message)) continue;
            problems.push_back(fmt::format("error line [{}] {}", line.tag, line.message));
        }
        return problems.empty();
    };
    RandomPlayer::Options options;
    options.seed = seed;
    options.journal = journal;
    options.relaunch = [&] {
        for (auto& p : ledger.Check(h().dataDir())) problems.push_back("before a relaunch, " + p);
        Relaunch();
        device().cameraFolder = h().dataDir() + "/Pictures/Game";
        for (auto& p : ledger.Check(h().dataDir())) problems.push_back("after a relaunch, " + p);
    };
    RandomPlayer player(h(), options);

    Boot();
    // A desktop has a pictures folder for the photos a player copies out.
    device().cameraFolder = h().dataDir() + "/Pictures/Game";
    if (replay && *replay) {
        std::ifstream in(replay);
        ASSERT_TRUE(in) << "cannot read " << replay;
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        ASSERT_TRUE(player.Replay(ss.str(), judge, error)) << error;
    } else {
        player.Play(events, judge);
    }
    h().Step(120);
    judge();
    for (auto& p : ledger.Check(h().dataDir())) problems.push_back("at the end, " + p);
    Relaunch();
    h().Step(30);
    judge();
    for (auto& p : ledger.Check(h().dataDir())) problems.push_back("after the last relaunch, " + p);

    const std::string summary = player.Summary();
    std::printf("%s\n  %zu items unlocked, %zu cards; events in %s\n", summary.c_str(), ledger.unlocked(), ledger.cards(),
                journal.c_str());
    std::map<std::string, int> warnings;
    for (const auto& l : log.Lines())
        if (l.level == eng::LogLevel::Warn) ++warnings["[" + l.tag + "] " + l.message];
    for (const auto& [text, n] : warnings) std::printf("  warning x%d: %s\n", n, text.c_str());

    std::string tail;
    const auto& played = player.Lines();
    for (size_t i = played.size() > 30 ? played.size() - 30 : 0; i < played.size(); ++i) tail += "    " + played[i] + "\n";
    const auto logged = log.Lines();
    std::string logTail;
    for (size_t i = logged.size() > 40 ? logged.size() - 40 : 0; i < logged.size(); ++i)
        logTail += fmt::format("    [{}] {}\n", logged[i].tag, logged[i].message);
    for (const auto& p : problems) ADD_FAILURE() << p;
    if (!problems.empty()) {
        ADD_FAILURE() << summary << "\nreplay: ATELIER_RANDOM_PLAYER_REPLAY=" << journal
                      << " (or ATELIER_RANDOM_PLAYER_SEED=" << seed << " ATELIER_RANDOM_PLAYER_EVENTS=" << events
                      << ")\nthe last events:\n" << tail << "the last log lines:\n" << logTail;
    }
    if (!replay) EXPECT_TRUE(player.Unreached().empty()) << summary;
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomPlayerTest,
                         ::testing::Values(WindowSize{720, 1280}, WindowSize{1080, 1920}, WindowSize{1536, 2048}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.width, info.param.height); });

}  // namespace
