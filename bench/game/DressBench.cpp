// Dressing the character from the real wardrobe: putting on one item whose pictures are decoded,
// drawing a whole character from warm caches, and from cold (every picture decoded from disk)
// against a serial IMG_Load of exactly the same files in the same run. Only the dressing is
// timed (and, cold, the first frame that scales the pieces), not the drawing of later frames.
#include "bench/game/CharacterScene.hpp"
#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/render/Resources.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/GameBoot.hpp"
#include "game/character/CharacterComponents.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/GameTables.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"
#include "tests/support/GameStatics.hpp"

#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// A headless scene with the real tables and one character on a canvas, in a full outfit of packed
/// items over the default character: separates, shoes and socks, every accessory, a hat, wings, a
/// prop, a light and make-up.
struct DressScene : CharacterScene {
    DressScene()
        : CharacterScene({10300011, 11100061, 10400031, 10600011, 11000051, 10800031, 10900011, 11200011, 11300011, 11400011,
                          11500011, 11900011, 11600021, 11700011, 11800011, 12000011, 12300011, 10200011, 20200011, 20400011,
                          20500011},
                         0.9f) {}
    /// Lets the tweens the dressing started run out, so that they do not pile up between iterations.
    void Settle() { harness->StepSeconds(1.1f); }
};

void BM_PutOnItem(benchmark::State& state) {
    DressScene s;
    if (!s.ok()) {
        state.SkipWithError("no headless scene with the wardrobe");
        return;
    }
    s.body->ReView(s.outfit);
    // Two tops of three pieces each, worn in turn so that every put-on really changes the layers.
    const std::int32_t tops[] = {10400031, 10400041};
    for (std::int32_t id : tops) s.body->SetDress(id);
    s.Settle();
    int n = 0;
    for (auto _ : state) {
        s.body->SetDress(tops[n++ % 2]);
        if (n % 64 == 0) {
            state.PauseTiming();
            s.Settle();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PutOnItem)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_DressWarm(benchmark::State& state) {
    DressScene s;
    if (!s.ok()) {
        state.SkipWithError("no headless scene with the wardrobe");
        return;
    }
    s.body->ReView(s.outfit);
    s.Settle();
    int n = 0;
    for (auto _ : state) {
        s.body->ReView(s.outfit);
        if (++n % 16 == 0) {
            state.PauseTiming();
            s.Settle();
            state.ResumeTiming();
        }
    }
    state.counters["pictures"] = double(RoleBody::PicturesOf(*s.outfit).size());
}
BENCHMARK(BM_DressWarm)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);

/// Every iteration starts with no picture decoded: the character's pictures are decoded on the
/// decode queue's workers while the main loop makes the textures, then the character is dressed
/// and drawn once (which scales its pieces to the screen on the CPU path).
void BM_DressCold(benchmark::State& state) {
    DressScene s;
    if (!s.ok()) {
        state.SkipWithError("no headless scene with the wardrobe");
        return;
    }
    const size_t pictures = RoleBody::PicturesOf(*s.outfit).size();
    for (auto _ : state) {
        state.PauseTiming();
        TextureTool::Reset();
        eng::Resources::Reset();
        eng::Resources::FindSpriteInfo("Doll/Body/fair_0");  // the sprite metadata is not a picture
        s.Settle();
        state.ResumeTiming();
        bool done = false;
        RoleBody::PreloadDress(*s.outfit, [&done] { done = true; });
        eng::DecodeQueue::Finish();
        s.body->ReView(s.outfit);
        // The first frame scales every piece to the doll's size on screen (on the CPU path).
        s.harness->app().Render();
        if (!done) {
            state.SkipWithError("the preload did not finish");
            break;
        }
    }
    state.counters["pictures"] = double(pictures);
    state.counters["workers"] = eng::DecodeQueue::WorkerCount();
}
BENCHMARK(BM_DressCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

/// The baseline of BM_DressCold: IMG_Load of the same files one after the other, decoding only.
void BM_DressColdSerialRaw(benchmark::State& state) {
    std::vector<std::string> files;
    {
        DressScene s;
        if (!s.ok()) {
            state.SkipWithError("no headless scene with the wardrobe");
            return;
        }
        for (const auto& name : RoleBody::PicturesOf(*s.outfit)) files.push_back(eng::PackedSpritePath(name));
    }
    IMG_Init(IMG_INIT_PNG);
    for (auto _ : state) {
        for (const auto& f : files) {
            SDL_Surface* surface = IMG_Load(f.c_str());
            if (!surface) {
                state.SkipWithError(("cannot decode " + f).c_str());
                return;
            }
            SDL_FreeSurface(surface);
        }
    }
    state.counters["pictures"] = double(files.size());
}
BENCHMARK(BM_DressColdSerialRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace
