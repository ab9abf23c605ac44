// Cold start of the game against a bare SDL program, in the same run: each iteration spawns a fresh
// process and waits for it to exit. BM_ColdStart runs the real `atelier` headless for one frame, the
// first frame of the loading screen (window, renderer, fonts, save store, scene root, screen
// manager, the eight tables, the bar's first step); the headless door draws nothing unless asked
// for a screenshot, so BM_ColdStartScreenshot adds drawing that frame, reading it back and writing
// it as PNG. BM_ColdStartBareSdl opens the same window with the same render driver and presents one
// cleared frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string BenchFolder() {
    static std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "atelier-coldstart-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(BenchFolder(), ec);
        });
        return pattern;
    }();
    return folder;
}

/// Runs the program to its end; false when it could not start or did not exit with 0.
bool RunProcess(const std::vector<std::string>& args) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The game logs every screen it cannot open yet; keep the benchmark's output readable.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void TimeProcess(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool ok = RunProcess(args);
        auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError(("the process failed: " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

/// The fastest repetition as well: on a loaded machine the median of process starts wanders.
double Fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

void BM_ColdStart(benchmark::State& state) {
    TimeProcess(state, {ATELIER_GAME_EXE, "--headless", "--frames", "1", "--data", BenchFolder() + "/data"});
}
BENCHMARK(BM_ColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->ComputeStatistics("min", Fastest);

void BM_ColdStartScreenshot(benchmark::State& state) {
    TimeProcess(state, {ATELIER_GAME_EXE, "--headless", "--frames", "1", "--data", BenchFolder() + "/data",
                        "--screenshot", BenchFolder() + "/first-frame.png"});
}
BENCHMARK(BM_ColdStartScreenshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->ComputeStatistics("min", Fastest);

void BM_ColdStartBareSdl(benchmark::State& state) { TimeProcess(state, {ATELIER_BARE_SDL_EXE}); }
BENCHMARK(BM_ColdStartBareSdl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->ComputeStatistics("min", Fastest);

}  // namespace
