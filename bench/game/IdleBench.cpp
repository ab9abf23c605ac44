// What the game costs while the player looks at it and does nothing: the real `atelier` in a
// window on an X display (bench/run starts Xvfb, which honours no vsync), measured as CPU seconds
// of the whole process (every thread) per wall second over 5 s. BM_IdleHome leaves the home
// screen of a returning player open, its sparkles running; BM_IdleStill opens the settings over
// it (the home's stage sparkles and glows keep playing under the settings' shade);
// BM_IdleStudio opens the studio, where nothing moves once it is in. The counter
// `cpu_per_wall` is the figure; the time is the 5 s.
#include "bench/BenchSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"
#include "tests/support/GameStatics.hpp"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

/// CPU seconds (user and system, all threads) the process has used so far; negative when gone.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text)) return -1;
    // The command name may hold spaces: fields are counted after its closing parenthesis.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) {
            stime = std::stoull(f);
            break;
        }
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

/// A data folder of a returning player who has seen today's offers, so the home screen opens
/// with no guide or prompt over it.
std::string QuietDataFolder(const std::string& name) {
    std::string dir = BenchFolder() + "/" + name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    eng::Prefs::Reset();
    eng::Prefs::Open(dir + "/prefs.db");
    StoreQuietHome();
    eng::Prefs::Close();
    eng::Prefs::Reset();
    return dir;
}

/// A left click at a pixel of the window of the game `pid`, through the X server as a player's
/// would come.
bool ClickInWindow(pid_t pid, int x, int y) {
    std::string cmd = "xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " --name '^Atelier$' mousemove --window %1 " +
                      std::to_string(x) + " " + std::to_string(y) + " click 1 >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

constexpr int kWidth = 540, kHeight = 960;

/// Runs the game in a window until the home screen is up, clicks `clicks` (waiting `settle`
/// after each for the screen it opens), then measures 5 s of it.
void MeasureIdle(benchmark::State& state, const std::vector<std::pair<int, int>>& clicks,
                 std::chrono::seconds settle = 2s) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display (bench/run starts Xvfb)");
        return;
    }
    eng::Log::SetEcho(false);
    for (auto _ : state) {
        std::string data = QuietDataFolder("idle-data");
        std::vector<std::string> args = {ATELIER_GAME_EXE, "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                         "--data", data};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A real window: the X11 video driver, whatever bench/run sets for the headless benchmarks.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("SDL_VIDEODRIVER=", 0) == 0 || v.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
            env.push_back(v);
        }
        env.push_back("SDL_VIDEODRIVER=x11");
        env.push_back("SDL_AUDIODRIVER=dummy");
        std::vector<char*> envp;
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            state.SkipWithError("cannot start the game");
            return;
        }
        // Loading, then the home screen's entrance.
        std::this_thread::sleep_for(8s);
        bool clicked = true;
        for (auto [x, y] : clicks) {
            clicked = ClickInWindow(pid, x, y) && clicked;
            std::this_thread::sleep_for(settle);
        }
        double cpu0 = ProcessCpuSeconds(pid);
        auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(5s);
        double cpu1 = ProcessCpuSeconds(pid);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (cpu0 < 0 || cpu1 < 0) {
            state.SkipWithError("the game ended before the measurement did");
            return;
        }
        if (!clicked) {
            state.SkipWithError("could not click in the game's window (xdotool)");
            return;
        }
        state.SetIterationTime(wall);
        state.counters["cpu_per_wall"] = (cpu1 - cpu0) / wall;
    }
}

void BM_IdleHome(benchmark::State& state) { MeasureIdle(state, {}); }
BENCHMARK(BM_IdleHome)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The settings button of the menu frame's top bar (canvas 984, 101 of 1080 x 1920).
void BM_IdleStill(benchmark::State& state) { MeasureIdle(state, {{984 * kWidth / 1080, 101 * kHeight / 1920}}); }
BENCHMARK(BM_IdleStill)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The studio, after its entrance, with the character standing still: nothing on screen moves.
void BM_IdleStudio(benchmark::State& state) { MeasureIdle(state, {{540 * kWidth / 1080, 1360 * kHeight / 1920}}, 4s); }
BENCHMARK(BM_IdleStudio)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
