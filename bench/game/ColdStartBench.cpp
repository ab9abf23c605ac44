// Cold start of the game against a bare SDL program, in the same run: each iteration spawns a fresh
// process and times it from its start to the line saying its first frame is drawn. BM_ColdStart
// runs the real `atelier` headless for one frame, the first frame of the loading screen (window,
// renderer, fonts, save store, scene root, screen manager, the eight tables, the bar's first step,
// drawn and read back); BM_ColdStartScreenshot also writes that frame as PNG.
// BM_ColdStartBareSdl opens the same window with the same render driver and presents one cleared
// frame.
#include "bench/BenchSupport.hpp"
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

/// Runs the program to its end and returns the seconds from its start to the line that says its
/// first frame is drawn (both programs write it); a negative value when it could not start, never
/// wrote the line, or did not exit with 0. Tearing down after that frame is not start-up time.
double RunToFirstFrame(const std::vector<std::string>& args) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return -1;
    }
    double seconds = -1;
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        if (seconds >= 0) continue;  // drain the rest so the child never blocks on a full pipe
        seen.append(buffer, size_t(n));
        if (seen.find("first frame drawn") != std::string::npos)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        else if (seen.size() > 8192)
            seen.erase(0, seen.size() - 64);
    }
    ::close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return seconds;
}

void TimeProcess(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        double seconds = RunToFirstFrame(args);
        if (seconds < 0) {
            state.SkipWithError(("no first frame from " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(seconds);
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
