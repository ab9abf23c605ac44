// The dress-up studio on the real wardrobe at 1080 x 1920: opening it warm (its pictures decoded
// before) and cold (first opening in the process), switching the category list, and putting an
// item on, each to the next drawn frame; against the same textures drawn at the same rectangles
// with bare SDL calls, and for the cold opening against a serial IMG_Load and texture creation of
// the same files. Mesa's software GL draws only when the frame is read, so every timed frame ends
// with a read of one pixel.
#include "tests/harness/Harness.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/render/Resources.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/GameBoot.hpp"
#include "game/data/GameTables.hpp"
#include "game/data/Storage.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/dressup/TgItem.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameStatics.hpp"

#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

/// One picture of a drawn studio frame: the texture region and where it lands, in pixels.
struct Draw {
    std::shared_ptr<eng::Sprite> sprite;
    SDL_FRect pixels;
};

struct StudioScene {
    StudioScene() {
        eng::Log::SetEcho(false);
        eng::Log::SetMinLevel(eng::LogLevel::Error);
        eng::Prefs::Reset();
        eng::Prefs::Open(":memory:");
        ResetGameStatics();
        harness = std::make_unique<eng::Harness>();
        if (!harness->ok()) return;
        RegisterGameComponents(eng::ComponentFactory::Instance());
        GameTables::LoadAll(Global::config_datas);
        eng::Node* hubNode = harness->scene().CreateNode("GameHub");
        hubNode->rect.Stretch();
        auto* hub = hubNode->AddComponent<GameHub>();
        hub->_viewCache = {{"DressUpView", ViewDepth::NormalUI}, {"PromptBoxView", ViewDepth::PopUI},
                           {"RewardBagView", ViewDepth::PopUI}};
        harness->Step();
        Storage::AddRoleEditData();
    }
    ~StudioScene() {
        DropSceneResources();
        harness.reset();
        ResetGameStatics();
        eng::Prefs::Reset();
        eng::Log::SetMinLevel(eng::LogLevel::Debug);
    }
    bool ok() const { return harness && harness->ok() && Global::VM; }

    /// Opens card 1 and returns once the studio shows (its pictures in).
    DressUpView* Open() {
        auto data = std::make_shared<DressUpData>();
        data->DressMode = DressUpMode::Edit;
        data->ID = 1;
        Global::VM->OpenView("DressUpView", data);
        auto* view = dynamic_cast<DressUpView*>(Global::VM->GetView("DressUpView"));
        if (!view) return nullptr;
        for (int i = 0; i < 1000 && !view->IsReady(); ++i) {
            eng::DecodeQueue::Finish();
            if (!view->IsReady()) harness->Step(1);
        }
        return view->IsReady() ? view : nullptr;
    }
    void Close() { Global::VM->CloseView("DressUpView"); }
    /// One frame: logic, drawing, and the read that makes the driver draw.
    void Frame() {
        harness->Step(1);
        harness->app().Render();
        ReadOnePixel();
    }
    void ReadOnePixel() {
        std::vector<uint8_t> px;
        harness->app().renderer()->ReadPixels({540, 960, 1, 1}, px);
        benchmark::DoNotOptimize(px.data());
    }
    /// Lets the shine and fades of a dressing run out between timed batches.
    void Settle() { harness->StepSeconds(1.1f); }
    TgItem* Cell(const std::string& name) {
        auto* view = dynamic_cast<DressUpView*>(Global::VM->GetView("DressUpView"));
        eng::Node* n = view ? view->node().FindDeep(name) : nullptr;
        return n ? n->GetComponent<TgItem>() : nullptr;
    }

    /// Every picture the studio draws now, in draw order, with its rectangle in pixels.
    std::vector<Draw> Draws() {
        std::vector<Draw> out;
        auto* view = dynamic_cast<DressUpView*>(Global::VM->GetView("DressUpView"));
        if (!view) return out;
        std::vector<eng::Image*> images;
        view->node().GetComponentsInChildren(images, false);
        const float W = float(eng::Screen::width()), H = float(eng::Screen::height());
        for (eng::Image* img : images) {
            if (!img->isActiveAndEnabled() || !img->sprite || !img->sprite->texture || img->color.a <= 0) continue;
            const eng::Sprite& s = *img->sprite;
            eng::Rect r = img->node().LocalRect();
            if (s.canvas.x > 0 && s.canvas.y > 0) {
                const float x0 = r.x + s.offset.x / s.canvas.x * r.w, w = s.size.x / s.canvas.x * r.w;
                const float top = r.y + r.h - s.offset.y / s.canvas.y * r.h, h = s.size.y / s.canvas.y * r.h;
                r = {x0, top - h, w, h};
            }
            const eng::Affine m = img->node().LocalToWorld();
            const eng::Vec2 a = eng::Screen::WorldToPixelPoint(m.Apply({r.x, r.y}));
            const eng::Vec2 b = eng::Screen::WorldToPixelPoint(m.Apply({r.x + r.w, r.y + r.h}));
            SDL_FRect px{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
            if (px.x >= W || px.y >= H || px.x + px.w <= 0 || px.y + px.h <= 0) continue;
            out.push_back({img->sprite, px});
        }
        return out;
    }
    /// The same pictures drawn with SDL_RenderCopyF, then the one-pixel read.
    void BareFrame(const std::vector<Draw>& draws) {
        SDL_Renderer* sdl = harness->app().renderer()->sdl();
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const auto& d : draws) SDL_RenderCopyF(sdl, d.sprite->texture->get(), &d.sprite->region, &d.pixels);
        ReadOnePixel();
    }

    std::unique_ptr<eng::Harness> harness;
};

#define STUDIO_OR_SKIP(s)                                          \
    if (!(s).ok()) {                                               \
        state.SkipWithError("no headless studio with the wardrobe"); \
        return;                                                    \
    }

void BM_OpenDressUpWarm(benchmark::State& state) {
    StudioScene s;
    STUDIO_OR_SKIP(s);
    if (!s.Open()) return state.SkipWithError("the studio did not open");
    s.Frame();
    for (auto _ : state) {
        state.PauseTiming();
        s.Close();
        s.Settle();
        state.ResumeTiming();
        if (!s.Open()) return state.SkipWithError("the studio did not open");
        s.Frame();
    }
}
BENCHMARK(BM_OpenDressUpWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_OpenDressUpBareSdl(benchmark::State& state) {
    StudioScene s;
    STUDIO_OR_SKIP(s);
    if (!s.Open()) return state.SkipWithError("the studio did not open");
    s.Frame();
    const auto draws = s.Draws();
    for (auto _ : state) s.BareFrame(draws);
    state.counters["pictures"] = double(draws.size());
}
BENCHMARK(BM_OpenDressUpBareSdl)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

/// Every iteration is a first opening: a new scene with no picture decoded and no template read.
void BM_OpenDressUpCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<StudioScene>();
        eng::Resources::Reset();
        if (!s->ok()) return state.SkipWithError("no headless studio with the wardrobe");
        state.ResumeTiming();
        if (!s->Open()) return state.SkipWithError("the studio did not open");
        s->Frame();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["workers"] = eng::DecodeQueue::WorkerCount();
}
BENCHMARK(BM_OpenDressUpCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

/// The baseline of BM_OpenDressUpCold: IMG_Load and texture creation of the same files one after
/// the other, then the bare draw of the same rectangles.
void BM_OpenDressUpColdRaw(benchmark::State& state) {
    StudioScene s;
    STUDIO_OR_SKIP(s);
    if (!s.Open()) return state.SkipWithError("the studio did not open");
    s.Frame();
    const auto draws = s.Draws();
    std::map<std::string, std::string> files;  // picture file -> the first sprite name using it
    for (const auto& d : draws) {
        const auto* info = eng::Resources::FindSpriteInfo(d.sprite->name);
        files.emplace(info ? eng::PackedSpritePath(d.sprite->name) : std::string(), d.sprite->name);
    }
    files.erase(std::string());
    SDL_Renderer* sdl = s.harness->app().renderer()->sdl();
    IMG_Init(IMG_INIT_PNG);
    for (auto _ : state) {
        std::vector<SDL_Texture*> made;
        for (const auto& [file, name] : files) {
            SDL_Surface* surface = IMG_Load(file.c_str());
            if (!surface) return state.SkipWithError(("cannot decode " + file).c_str());
            made.push_back(SDL_CreateTextureFromSurface(sdl, surface));
            SDL_FreeSurface(surface);
        }
        s.BareFrame(draws);
        state.PauseTiming();
        for (SDL_Texture* t : made) SDL_DestroyTexture(t);
        state.ResumeTiming();
    }
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_OpenDressUpColdRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_SwitchCategory(benchmark::State& state) {
    StudioScene s;
    STUDIO_OR_SKIP(s);
    if (!s.Open()) return state.SkipWithError("the studio did not open");
    const char* tabs[] = {"type_4", "type_6"};
    for (const char* t : tabs)
        if (TgItem* c = s.Cell(t)) c->tgItem->SetIsOn(true);
    s.Settle();
    s.Frame();
    int n = 0;
    for (auto _ : state) {
        TgItem* cell = s.Cell(tabs[n++ % 2]);
        if (!cell) return state.SkipWithError("no category tab");
        cell->tgItem->SetIsOn(true);  // what a tap on the tab runs
        s.Frame();
    }
}
BENCHMARK(BM_SwitchCategory)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_SwitchCategoryBareSdl(benchmark::State& state) {
    StudioScene s;
    STUDIO_OR_SKIP(s);
    if (!s.Open()) return state.SkipWithError("the studio did not open");
    std::vector<Draw> frames[2];
    const char* tabs[] = {"type_4", "type_6"};
    for (int i = 0; i < 2; ++i) {
        if (TgItem* c = s.Cell(tabs[i])) c->tgItem->SetIsOn(true);
        s.Settle();
        s.Frame();
        frames[i] = s.Draws();
    }
    int n = 0;
    for (auto _ : state) s.BareFrame(frames[n++ % 2]);
}
BENCHMARK(BM_SwitchCategoryBareSdl)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_TapItem(benchmark::State& state) {
    StudioScene s;
    STUDIO_OR_SKIP(s);
    if (!s.Open()) return state.SkipWithError("the studio did not open");
    if (TgItem* c = s.Cell("type_4")) c->tgItem->SetIsOn(true);
    if (TgItem* c = s.Cell("shop_10400010")) c->tgItem->SetIsOn(true);
    s.Settle();
    const char* colours[] = {"color_10400012", "color_10400011"};
    for (const char* c : colours)
        if (TgItem* cell = s.Cell(c)) cell->tgItem->SetIsOn(true);
    s.Settle();
    s.Frame();
    int n = 0;
    for (auto _ : state) {
        TgItem* cell = s.Cell(colours[n++ % 2]);
        if (!cell) return state.SkipWithError("no colour swatch");
        cell->tgItem->SetIsOn(true);
        s.Frame();
        if (n % 32 == 0) {
            state.PauseTiming();
            s.Settle();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TapItem)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace
