// One dress-up frame at 1080 x 1920: a character of 80 layers (four of them inside clip masks,
// twenty recoloured through shared clothing materials), a list of 40 cells with an icon and a
// label each, and two particle systems; against the same frame drawn with bare SDL_RenderCopy in
// the same run (the character's layers one by one, the unchanging list from one texture). Mesa's software GL draws only when the frame is read, so every timed frame
// ends with a read of one pixel.
#include "tests/harness/Harness.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/Resources.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/render/Font.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/SubtreeCache.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace eng;

constexpr float kDollScale = 0.9f;  // the dress-up screen's
constexpr Vec2 kDollCanvas{1000, 1800};

// A soft-edged ellipse filling a w x h picture, in one colour with some shading.
Surface EllipsePixels(int w, int h, SDL_Color c) {
    Surface s = Surface::CreateRgba(w, h);
    SDL_LockSurface(s.get());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp((1 - d) * std::min(w, h) * 0.5f, 0.f, 1.f);
            float shade = 0.75f + 0.25f * (1 - dy) * 0.5f;
            auto* p = static_cast<uint8_t*>(s.get()->pixels) + y * s.get()->pitch + x * 4;
            p[0] = uint8_t(c.r * shade), p[1] = uint8_t(c.g * shade), p[2] = uint8_t(c.b * shade), p[3] = uint8_t(a * 255);
        }
    SDL_UnlockSurface(s.get());
    return s;
}

std::shared_ptr<Sprite> Ellipse(int w, int h, SDL_Color c, const Resources::SpriteInfo* info, const std::string& name) {
    Surface s = EllipsePixels(w, h, c);
    return Resources::MakeSprite(s.get(), name, info);
}

// The character's pieces come from files, as the game's do, so a path that can decode a picture
// again may give up its full-size pixels. Written once per machine (the pictures never change).
std::shared_ptr<Sprite> EllipseFile(int w, int h, SDL_Color c, const Resources::SpriteInfo* info, const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / "atelier-frame-bench";
    std::string file = (dir / fmt::format("{}-{}x{}-{}-{}-{}.png", name, w, h, c.r, c.g, c.b)).string();
    if (!std::filesystem::exists(file)) {
        std::filesystem::create_directories(dir);
        Surface s = EllipsePixels(w, h, c);
        std::string part = file + "." + std::to_string(::getpid());
        if (IMG_SavePNG(s.get(), part.c_str()) != 0) std::abort();
        std::filesystem::rename(part, file);
    }
    DecodedPicture decoded = DecodeQueue::DecodeFileNow(file, PictureLimits::Texture());
    auto sprite = SpriteFromDecoded(decoded, name, info);
    if (!sprite) std::abort();
    return sprite;
}

struct Layer {
    std::shared_ptr<Sprite> sprite;
    SDL_FRect pixels;  // where the bare baseline draws it
};

struct Frame {
    std::unique_ptr<Harness> harness;
    std::vector<Layer> layers;          // character layers, in draw order
    std::vector<Layer> listLayers;      // cell pictures
    std::shared_ptr<Texture> list;      // the bare baseline's list, drawn once as the engine's cache holds it
    std::vector<std::shared_ptr<Texture>> labels;
    std::vector<SDL_FRect> labelRects;
    std::vector<ParticleSystem*> particles;
    std::shared_ptr<Texture> particleTexture;
    Image* changing = nullptr;
    std::shared_ptr<Sprite> alternate;
    Node* doll = nullptr;
};

Frame Build(bool engineScene) {
    Log::SetMinLevel(LogLevel::Error);
    Log::SetEcho(false);
    Random::Seed(42);
    Frame f;
    Harness::Options o;
    o.width = 1080;
    o.height = 1920;
    // The engine frame takes the path the game takes on this machine ($ATELIER_RENDERER or auto);
    // the bare baseline draws through the GL driver, as a plain SDL program does.
    if (!engineScene) o.renderer = "gpu";
    f.harness = std::make_unique<Harness>(o);
    if (!f.harness->ok()) std::abort();
    Node* canvas = f.harness->scene().CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->rect.Stretch();

    // The character: every layer covers the doll's canvas and shows its trimmed piece in it.
    f.doll = canvas->AddChild("Doll");
    f.doll->rect.sizeDelta = kDollCanvas;
    f.doll->rect.anchoredPosition = {0, 60};
    f.doll->rect.localScale = {kDollScale, kDollScale, 1};
    if (engineScene) f.doll->AddComponent<SubtreeCache>();
    std::vector<std::shared_ptr<Material>> materials;
    for (int m = 0; m < 7; ++m) {
        auto mat = Material::Clothing();
        mat->SetFloat(Material::kHueIndex, 0.1f * float(m + 1));
        materials.push_back(mat);
    }
    std::vector<std::shared_ptr<Sprite>> pieces;
    // The doll's top-left in pixels (y down): its centre sits 60 units above the screen's.
    const Vec2 dollOrigin{540 - kDollCanvas.x * kDollScale / 2, 960 - 60 - kDollCanvas.y * kDollScale / 2};
    for (int i = 0; i < 80; ++i) {
        float w = 300 + float((i * 137) % 600), h = 400 + float((i * 251) % 1200);
        float x = std::fmod(float(i * 97), kDollCanvas.x - w), y = std::fmod(float(i * 173), kDollCanvas.y - h);
        Resources::SpriteInfo info;
        info.x = x, info.y = y, info.w = w, info.h = h, info.cw = kDollCanvas.x, info.ch = kDollCanvas.y;
        SDL_Color c{Uint8(60 + (i * 53) % 190), Uint8(60 + (i * 91) % 190), Uint8(60 + (i * 31) % 190), 255};
        auto sprite = EllipseFile(int(w), int(h), c, &info, "layer" + std::to_string(i));
        Node* parent = f.doll;
        bool masked = i == 20 || i == 35 || i == 50 || i == 65;
        if (masked && engineScene) {
            // The mask's picture covers the lower two thirds of the piece it clips.
            Resources::SpriteInfo mi = info;
            mi.y = y + h / 3, mi.h = h * 2 / 3;
            parent = f.doll->AddChild("Mask" + std::to_string(i));
            parent->rect.Stretch();
            auto* mimg = parent->AddComponent<Image>();
            mimg->sprite = EllipseFile(int(w), int(h * 2 / 3), {255, 255, 255, 255}, &mi, "mask" + std::to_string(i));
            parent->AddComponent<Mask>()->showMaskGraphic = false;
        }
        Node* n = parent->AddChild("Layer" + std::to_string(i));
        n->rect.Stretch();
        if (engineScene) {
            auto* img = n->AddComponent<Image>();
            img->sprite = sprite;
            img->raycastTarget = false;
            if (i % 4 == 1) img->material = materials[size_t(i / 4) % materials.size()];
            if (i == 40) {
                f.changing = img;
                f.alternate = EllipseFile(int(w), int(h), {200, 40, 90, 255}, &info, "alternate");
            }
        }
        f.layers.push_back({sprite, {dollOrigin.x + x * kDollScale, dollOrigin.y + y * kDollScale, w * kDollScale, h * kDollScale}});
    }

    // The item list: 40 cells of a background, an icon and a label.
    Node* list = canvas->AddChild("List");
    list->rect.anchorMin = list->rect.anchorMax = {0.5f, 0};
    list->rect.pivot = {0.5f, 0};
    list->rect.sizeDelta = {1080, 760};
    if (engineScene) list->AddComponent<SubtreeCache>();
    auto cellBg = Ellipse(170, 180, {250, 240, 230, 255}, nullptr, "cellbg");
    std::vector<std::shared_ptr<Sprite>> icons;
    for (int k = 0; k < 8; ++k) icons.push_back(Ellipse(120, 120, {Uint8(40 * k), 120, Uint8(255 - 30 * k), 255}, nullptr, "icon"));
    FontChain& fonts = FontChain::Default();
    for (int i = 0; i < 40; ++i) {
        int col = i % 8, row = i / 8;
        Vec2 centre{-472.5f + col * 135.f, 76 + row * 152.f - 380};
        Node* cell = list->AddChild("Cell" + std::to_string(i));
        cell->rect.sizeDelta = {130, 145};
        cell->rect.anchoredPosition = centre;
        Node* icon = cell->AddChild("Icon");
        icon->rect.sizeDelta = {100, 100};
        icon->rect.anchoredPosition = {0, 12};
        Node* label = cell->AddChild("Label");
        label->rect.sizeDelta = {130, 34};
        label->rect.anchoredPosition = {0, -55};
        std::string text = "Item " + std::to_string(1000 + i);
        if (engineScene) {
            cell->AddComponent<Image>()->sprite = cellBg;
            icon->AddComponent<Image>()->sprite = icons[size_t(i) % icons.size()];
            auto* t = label->AddComponent<Text>();
            t->SetText(text);
            t->fontSize = 24;
            t->color = Color::Black();
        }
        float px = 540 + centre.x, py = 1920 - (380 + centre.y);  // cell centre in pixels, y down
        f.listLayers.push_back({cellBg, {px - 65, py - 72.5f, 130, 145}});
        f.listLayers.push_back({icons[size_t(i) % icons.size()], {px - 50, py - 12 - 50, 100, 100}});
        if (!engineScene) {
            Surface s = fonts.Render({text, 24, false, 130, TextAnchor::MiddleCenter, 1.f});
            auto tex = Texture::FromPremultipliedSurface(f.harness->app().renderer()->sdl(), s.get(), "label");
            f.labelRects.push_back({px - tex->width() / 2.f, py + 55 - tex->height() / 2.f, float(tex->width()), float(tex->height())});
            f.labels.push_back(tex);
        }
    }

    // Two particle systems: the sparkle over the dressed piece and a make-up effect.
    for (int k = 0; k < 2; ++k) {
        Node* fxNode = canvas->AddChild("Fx" + std::to_string(k));
        fxNode->rect.anchoredPosition = {k == 0 ? -150.f : 180.f, k == 0 ? 200.f : 500.f};
        auto* fx = fxNode->AddComponent<ParticleSystem>();
        fx->rateOverTime = 40;
        fx->startLifetime = {1, 1.5f};
        fx->startSpeed = {40, 120};
        fx->startSize = {30, 70};
        fx->shape.type = EmitShape::Circle;
        fx->shape.radius = 150;
        fx->blend = ParticleBlend::Additive;
        fx->sizeOverLifetime.keys = {{0, 0.2f}, {0.3f, 1}, {1, 0}};
        fx->colorOverLifetime.keys = {{0, Color(1, 1, 0.8f, 1)}, {1, Color(1, 0.6f, 0.9f, 0)}};
        fx->SetSortingOrder(10);
        if (!engineScene) fx->SetEnabled(false);
        f.particles.push_back(fx);
    }
    if (!engineScene) {
        // The list does not change while the character does: the engine draws it from its cache,
        // so the baseline draws it into one texture once and copies that each frame.
        SDL_Renderer* sdl = f.harness->app().renderer()->sdl();
        f.list = Texture::CreateTarget(sdl, 1080, 760, "list");
        SDL_SetRenderTarget(sdl, f.list->get());
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
        SDL_RenderClear(sdl);
        for (auto& l : f.listLayers) {
            SDL_FRect r = l.pixels;
            r.y -= 1920 - 760;
            SDL_RenderCopyF(sdl, l.sprite->texture->get(), nullptr, &r);
        }
        for (size_t i = 0; i < f.labels.size(); ++i) {
            SDL_FRect r = f.labelRects[i];
            r.y -= 1920 - 760;
            SDL_RenderCopyF(sdl, f.labels[i]->get(), nullptr, &r);
        }
        SDL_SetRenderTarget(sdl, nullptr);
        SDL_SetTextureScaleMode(f.list->get(), SDL_ScaleModeNearest);
        // The particles of the engine frame, as quads of one small texture.
        Surface s = Surface::CreateRgba(32, 32);
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s.get()->format, 200, 200, 200, 200));
        f.particleTexture = Texture::FromPremultipliedSurface(f.harness->app().renderer()->sdl(), s.get(), "dot");
    }
    // Warm up: two seconds of particles, the recoloured variants, the caches and the text.
    for (int i = 0; i < 120; ++i) f.harness->Step(1);
    if (engineScene)
        for (int i = 0; i < 3; ++i) f.harness->app().Render();
    return f;
}

void ReadOnePixel(Renderer& r) {
    std::vector<uint8_t> px;
    r.ReadPixels({540, 960, 1, 1}, px);
    benchmark::DoNotOptimize(px.data());
}

void BM_FrameChanging(benchmark::State& state) {
    Frame f = Build(true);
    Renderer& r = *f.harness->app().renderer();
    auto original = f.changing->sprite;
    int frame = 0;
    for (auto _ : state) {
        // A dress swap every frame: the character's cache cannot be used.
        f.changing->sprite = (++frame % 2) ? f.alternate : original;
        f.harness->Step(1);
        f.harness->app().Render();
        ReadOnePixel(r);
    }
    state.counters["draw_calls"] = r.drawCallsThisFrame();
}

void BM_FrameSteady(benchmark::State& state) {
    Frame f = Build(true);
    Renderer& r = *f.harness->app().renderer();
    for (auto _ : state) {
        f.harness->Step(1);
        f.harness->app().Render();
        ReadOnePixel(r);
    }
    state.counters["draw_calls"] = r.drawCallsThisFrame();
}

void BM_FrameBareSdl(benchmark::State& state) {
    Frame f = Build(false);
    Renderer& r = *f.harness->app().renderer();
    SDL_Renderer* sdl = r.sdl();
    const int particleQuads = 100;  // about what the two systems keep alive
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (auto& l : f.layers) SDL_RenderCopyF(sdl, l.sprite->texture->get(), nullptr, &l.pixels);
        SDL_FRect list{0, 1920 - 760, 1080, 760};
        SDL_RenderCopyF(sdl, f.list->get(), nullptr, &list);
        for (int i = 0; i < particleQuads; ++i) {
            SDL_FRect q{300.f + float((i * 37) % 400), 500.f + float((i * 53) % 500), 50, 50};
            SDL_RenderCopyF(sdl, f.particleTexture->get(), nullptr, &q);
        }
        ReadOnePixel(r);
    }
}

}  // namespace

// Real time: the GL driver's own threads do most of the work, which the main thread's CPU time misses.
BENCHMARK(BM_FrameChanging)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_FrameSteady)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_FrameBareSdl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
