#include "engine/app/App.hpp"
#include "engine/core/Log.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace eng;

namespace {

/// A script of `lines` input lines, one per frame: taps, keys and texts in turn.
std::string Script(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        switch (i % 3) {
            case 0: text += fmt::format("at {} tap {} {}\n", i, 100 + i % 300, 200 + i % 500); break;
            case 1: text += fmt::format("at {} key Escape\n", i); break;
            default: text += fmt::format("at {} text \"line {}\"\n", i, i); break;
        }
    }
    return text;
}

}  // namespace

/// The headless door replaying a whole script, one line per frame, on an empty scene: the cost per
/// frame must not grow with the script's length.
void BM_InputScript(benchmark::State& state) {
    Log::SetMinLevel(LogLevel::Warn);
    Log::SetEcho(false);
    const int lines = int(state.range(0));
    AppOptions o;
    o.headless = true;
    o.render = false;
    o.width = 540;
    o.height = 960;
    o.assetRoot = ATELIER_ASSET_DIR;
    App app(o);
    if (!app.Init()) std::abort();
    std::vector<std::string> errors;
    const auto parsed = ParseInputScript(Script(lines), errors);
    if (!errors.empty() || int(parsed.size()) != lines) std::abort();
    for (auto _ : state) {
        // Handing the script over copies it; the replay is what is measured.
        state.PauseTiming();
        auto script = parsed;
        state.ResumeTiming();
        app.SetInputScript(std::move(script));
        for (int f = 0; f < lines + 2; ++f) app.Step(1.f / 60.f, false);
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_InputScript)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
