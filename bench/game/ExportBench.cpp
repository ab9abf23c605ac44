// The character saved as a picture: a dressed card composited at twice the design scale, cut to
// her bounds, encoded with straight alpha and written durably (temp file, sync, rename) into a
// pictures folder, against the same pieces composited and encoded bare, in the same run.
#include "bench/game/CharacterScene.hpp"
#include "bench/BenchSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/WorkerPool.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/render/CpuCompositor.hpp"
#include "engine/ui/SceneRenderer.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/app/Screenshot.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/GameBoot.hpp"
#include "game/character/CharacterComponents.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/GameTables.hpp"
#include "game/photo/RoleExportTool.hpp"
#include "game/shell/Global.hpp"
#include "tests/support/GameStatics.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

/// A full outfit of packed items: separates, shoes and socks, accessories, a hat, wings, a prop,
/// a light and make-up, the top tucked in.
struct ExportScene : CharacterScene {
    ExportScene()
        : CharacterScene({10300011, 11100061, 10400012, 10600011, 11000051, 10800031, 10900011, 11200011, 11300011, 11400011,
                          11500011, 11900011, 11600021, 11700011, 11800011, 12000011, 12300011, 10200011, 20200011, 20400011,
                          20500011},
                         1.f) {
        if (!body) return;
        outfit->dicMaskSwitch[GoodsType::Top] = true;
        body->ReView(outfit);
        harness->StepSeconds(3.f);  // the shine and sparkle of dressing are over
        folder = BenchFolder() + "/Pictures/Game";
        std::filesystem::create_directories(folder);
    }
    /// Pictures written so far go, so the folder does not grow through the run (not timed).
    void Clear() {
        std::error_code ec;
        for (auto& f : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove(f.path(), ec);
    }

    std::string folder;
};

void BM_ExportCharacter(benchmark::State& state) {
    ExportScene s;
    if (!s.ok()) {
        state.SkipWithError("no headless scene with the wardrobe");
        return;
    }
    size_t bytes = 0;
    int n = 0;
    for (auto _ : state) {
        const RoleExportTool::Picture picture = RoleExportTool::Composite(*s.body);
        const RoleExportTool::Result r = RoleExportTool::Write(picture, s.folder);
        if (!r.ok) {
            state.SkipWithError("the picture was not written");
            return;
        }
        bytes = size_t(std::filesystem::file_size(r.path));
        state.counters["height"] = r.height;
        if (++n % 8 == 0) {
            state.PauseTiming();
            s.Clear();
            state.ResumeTiming();
        }
    }
    state.counters["bytes"] = double(bytes);
    s.Clear();
}
BENCHMARK(BM_ExportCharacter)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

/// The same pieces at the same scale through a bare compositor, the premultiplied result encoded
/// as it comes: no cut, no straight alpha, no file.
void BM_ExportCharacterRaw(benchmark::State& state) {
    ExportScene s;
    if (!s.ok()) {
        state.SkipWithError("no headless scene with the wardrobe");
        return;
    }
    eng::Node& node = s.body->node();
    const eng::Vec2 size = node.Size(), pivot = node.rect.pivot;
    const float k = RoleExportTool::ScaleFor(*s.body);
    const eng::Affine local = eng::Affine::Translate({k * pivot.x * size.x, k * (1 - pivot.y) * size.y}) * eng::Affine::Scale({k, -k});
    const eng::Affine worldToPixel = local * node.LocalToWorld().Inverse();
    const SDL_Rect target{0, 0, int(std::ceil(size.x * k)), int(std::ceil(size.y * k))};
    size_t bytes = 0;
    for (auto _ : state) {
        eng::NodeDrawInfo info{node, node.LocalToWorld(), eng::Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}, 1};
        eng::CpuCompositor cpu;
        eng::DrawList children;
        eng::RecordSubtree(info.node, children, false);
        if (!cpu.Build(children, worldToPixel, target)) {
            state.SkipWithError("the character cannot be composited");
            return;
        }
        cpu.Composite(eng::WorkerPool::Current());
        const eng::PixelBuffer& px = cpu.result();
        const std::string png = eng::EncodePngPixels(px.rgba.data(), px.width, px.height, true);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ExportCharacterRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace
