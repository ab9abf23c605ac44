// The photo studio and the gallery at 1080 x 1920. Taking a photo, from the tap to the file synced
// on disk, against the raw work it cannot avoid: one read-back of the canvas, the same PNG encode
// and the same durable write. The longest main-loop frame while the photo is on its way is
// reported beside it. Opening the gallery with 45 photos to its first drawn frame, against the
// same thumbnails' pictures drawn at their rectangles with bare SDL calls. Mesa's software GL
// draws only when the frame is read, so every timed frame ends with a read of one pixel.
#include "tests/harness/Harness.hpp"
#include "bench/BenchSupport.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/app/Screenshot.hpp"
#include "engine/render/Texture.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/ui/Image.hpp"
#include "game/GameBoot.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/GameTables.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/photo/GalleryView.hpp"
#include "game/photo/PhotoItem.hpp"
#include "game/photo/PhotoView.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameStatics.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct PhotoScene {
    PhotoScene() {
        eng::Log::SetEcho(false);
        eng::Log::SetMinLevel(eng::LogLevel::Error);
        eng::Prefs::Reset();
        eng::Prefs::Open(":memory:");
        ResetGameStatics();
        folder = BenchFolder() + "/photo";
        std::filesystem::create_directories(folder);
        harness = std::make_unique<eng::Harness>();
        if (!harness->ok()) return;
        eng::Files::SetDataFolder(folder);
        RegisterGameComponents(eng::ComponentFactory::Instance());
        GameTables::LoadAll(Global::config_datas);
        eng::Node* hubNode = harness->scene().CreateNode("GameHub");
        hubNode->rect.Stretch();
        auto* hub = hubNode->AddComponent<GameHub>();
        hub->_viewCache = {{"PhotoView", ViewDepth::NormalUI}, {"GalleryView", ViewDepth::PopUI},
                           {"PromptBoxView", ViewDepth::PopUI}};
        harness->Step();
        for (const ShopListData* row : Global::GetData<ShopListConfig>()->GetDataListByType(GoodsType::Sticker))
            stickers.push_back(row->ListDressID.front());
    }
    ~PhotoScene() {
        DropSceneResources();
        harness.reset();
        ResetGameStatics();
        eng::Prefs::Reset();
        eng::Files::Reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        eng::Log::SetMinLevel(eng::LogLevel::Debug);
    }
    bool ok() const { return harness && harness->ok() && Global::VM && stickers.size() >= 3; }

    void Settle() {
        for (int i = 0; i < 200 && (eng::DecodeQueue::Pending() > 0 || i < 3); ++i) {
            eng::DecodeQueue::Finish();
            harness->Step(1);
        }
    }
    /// The studio with three stickers placed, its pictures in.
    PhotoView* OpenStudio() {
        auto data = std::make_shared<PhotoViewData>();
        data->RoleData = std::make_shared<RoleBodyData>();
        Global::VM->OpenView(PhotoView::kClassName, data);
        auto* v = dynamic_cast<PhotoView*>(Global::VM->GetView(PhotoView::kClassName));
        if (!v) return nullptr;
        Settle();
        auto* dress = Global::GetData<DressConfig>();
        for (int i = 0; i < 3; ++i) v->OnClickedSticker(dress->GetDataByID(stickers[std::size_t(i)]), true);
        Settle();
        // The player taps on a studio that has been on screen: its first drawing (the first
        // composite of the character, the first upload of every picture) lies before the tap.
        for (int i = 0; i < 3; ++i) Frame();
        return v;
    }
    void ClearPhotos() {
        eng::Prefs::SetString(Storage::Key("game_gallerydata"), "");
        for (const std::string& name : eng::Files::List())
            if (name.rfind("gm", 0) == 0) eng::Files::Delete(name);
    }
    void ReadOnePixel() {
        std::vector<uint8_t> px;
        harness->app().renderer()->ReadPixels({540, 960, 1, 1}, px);
        benchmark::DoNotOptimize(px.data());
    }
    void Frame() {
        harness->Step(1);
        harness->app().Render();
        ReadOnePixel();
    }

    std::string folder;
    std::unique_ptr<eng::Harness> harness;
    std::vector<std::int32_t> stickers;
};

void BM_TakePhoto(benchmark::State& state) {
    PhotoScene s;
    if (!s.ok()) return state.SkipWithError("no headless studio");
    PhotoView* v = s.OpenStudio();
    if (!v) return state.SkipWithError("the studio did not open");
    double longest = 0;
    for (auto _ : state) {
        const auto before = Storage::PhotoCount();
        v->ShowPictureMode();
        // Frames run as the main loop runs them, each one drawn; the photo arrives on one of them.
        while (Storage::PhotoCount() == before) {
            const auto t0 = Clock::now();
            s.Frame();
            longest = std::max(longest, Ms(Clock::now() - t0));
        }
        state.PauseTiming();
        Global::VM->CloseView(PhotoView::kClassName);
        s.ClearPhotos();
        v = s.OpenStudio();
        if (!v) return state.SkipWithError("the studio did not open again");
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_TakePhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

/// One frame of the studio as it stands while a photo is on its way (for the longest frame above).
void BM_PhotoStudioFrame(benchmark::State& state) {
    PhotoScene s;
    if (!s.ok()) return state.SkipWithError("no headless studio");
    if (!s.OpenStudio()) return state.SkipWithError("the studio did not open");
    for (auto _ : state) s.Frame();
}
BENCHMARK(BM_PhotoStudioFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_ReadbackPngRaw(benchmark::State& state) {
    PhotoScene s;
    if (!s.ok()) return state.SkipWithError("no headless studio");
    if (!s.OpenStudio()) return state.SkipWithError("the studio did not open");
    const SDL_Rect canvas = eng::Screen::viewport();
    const std::string path = s.folder + "/raw.png";
    double readback = 0;
    for (auto _ : state) {
        s.harness->app().Render();
        std::vector<uint8_t> rgba;
        const auto t0 = Clock::now();
        s.harness->app().renderer()->ReadPixels(canvas, rgba);
        readback = std::max(readback, Ms(Clock::now() - t0));
        const std::string png = eng::EncodePng(eng::RgbaToRgb(rgba, canvas.w, canvas.h));
        if (png.empty() || !eng::Files::WriteAt(path, png.data(), png.size()))
            return state.SkipWithError("cannot encode or write");
    }
    state.counters["readback_ms"] = readback;
}
BENCHMARK(BM_ReadbackPngRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

/// 45 photos, each of the studio's scene with three stickers, stored as the studio stores them.
void Seed45(PhotoScene& s) {
    Storage::PhotoBarCount(Global::max_photo_bar_count);
    PhotoView* v = s.OpenStudio();
    if (!v) return;
    v->ShowPictureMode();
    while (Storage::PhotoCount() == 0) s.Frame();
    auto one = Storage::GetAllPhotos().front();
    std::string text;
    for (int i = 0; i < 45; ++i) text += "|" + one->ToJson();
    eng::Prefs::SetString(Storage::Key("game_gallerydata"), text);
    Global::VM->CloseView(PhotoView::kClassName);
    s.Settle();
}

GalleryView* OpenGallery(PhotoScene& s) {
    Global::VM->OpenView(GalleryView::kClassName);
    auto* g = dynamic_cast<GalleryView*>(Global::VM->GetView(GalleryView::kClassName));
    while (g && eng::DecodeQueue::Pending() > 0) {
        eng::DecodeQueue::Finish();
        s.harness->Step(1);
    }
    return g;
}

void BM_GalleryOpen45(benchmark::State& state) {
    PhotoScene s;
    if (!s.ok()) return state.SkipWithError("no headless studio");
    Seed45(s);
    if (Storage::PhotoCount() != 45) return state.SkipWithError("no photos to show");
    // Warm: the pictures are decoded once per run, as the gallery finds them on its second opening.
    if (!OpenGallery(s)) return state.SkipWithError("no gallery");
    Global::VM->CloseView(GalleryView::kClassName);
    s.Settle();
    for (auto _ : state) {
        if (!OpenGallery(s)) return state.SkipWithError("no gallery");
        s.harness->app().Render();
        s.ReadOnePixel();
        state.PauseTiming();
        Global::VM->CloseView(GalleryView::kClassName);
        s.harness->Step(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GalleryOpen45)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_GalleryOpen45Raw(benchmark::State& state) {
    PhotoScene s;
    if (!s.ok()) return state.SkipWithError("no headless studio");
    Seed45(s);
    GalleryView* g = OpenGallery(s);
    if (!g) return state.SkipWithError("no gallery");
    s.Frame();
    // Every picture of the 45 thumbnails at the rectangle the gallery gives it, drawn bare.
    struct Draw {
        std::shared_ptr<eng::Sprite> sprite;
        SDL_FRect px;
    };
    std::vector<Draw> draws;
    std::vector<eng::Image*> images;
    g->goItemList->GetComponentsInChildren(images, false);
    for (eng::Image* img : images) {
        if (!img->isActiveAndEnabled() || !img->sprite || !img->sprite->texture || img->color.a <= 0) continue;
        const eng::Rect r = img->node().LocalRect();
        const eng::Affine m = img->node().LocalToWorld();
        const eng::Vec2 a = eng::Screen::WorldToPixelPoint(m.Apply({r.x, r.y}));
        const eng::Vec2 b = eng::Screen::WorldToPixelPoint(m.Apply({r.x + r.w, r.y + r.h}));
        draws.push_back({img->sprite, {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)}});
    }
    SDL_Renderer* sdl = s.harness->app().renderer()->sdl();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const auto& d : draws) SDL_RenderCopyF(sdl, d.sprite->texture->get(), &d.sprite->region, &d.px);
        s.ReadOnePixel();
    }
    state.counters["pictures"] = double(draws.size());
}
BENCHMARK(BM_GalleryOpen45Raw)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace
