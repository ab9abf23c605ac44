// One frame of a list screen, in two halves. BM_SceneFrame2000 is the logic of a frame: a tree of
// 2,000 nodes whose 300 list cells sit in a vertical layout group inside a scroll view, updated,
// laid out and hit-tested. BM_RenderCells300 draws 300 cells (a background, an icon and a label
// each) at 1080 x 1920 through the engine; BM_RenderCells300BareSdl draws the same quads with
// the same textures by bare SDL calls, the floor the engine is measured against. Both end with a
// one-pixel read-back, as Mesa's GL draws only when something reads the frame.
#include "tests/harness/Harness.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Resources.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace eng;

namespace {

// Both anchors sit on one point, so the parent's size adds nothing and sizeDelta is the node's
// whole size. The pivot keeps its default.
Node* Box(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->rect.anchorMin = n->rect.anchorMax = anchor;
    n->rect.anchoredPosition = pos;
    n->rect.sizeDelta = size;
    return n;
}

// 1 canvas + a bar of 1 + 196 + a view + its content + 300 cells of 6 nodes = 2,000 nodes.
int BuildListScreen(Scene& scene) {
    // Counted by hand beside each creation, not read back from the scene, so a node added here
    // needs its own increment or the caller's check for 2,000 no longer means anything.
    int nodes = 0;
    Node* canvas = scene.CreateNode("Canvas");
    canvas->rect.Stretch();
    canvas->AddComponent<Canvas>();
    ++nodes;

    Node* bar = Box(canvas, "Bar", {0.5f, 1}, {0, -60}, {1080, 120});
    bar->AddComponent<Image>();
    auto* barLayout = bar->AddComponent<HorizontalLayoutGroup>();
    barLayout->childControlHeight = barLayout->childControlWidth = true;
    ++nodes;
    for (int i = 0; i < 196; ++i, ++nodes) bar->AddChild(fmt::format("Tab{}", i))->AddComponent<Image>()->raycastTarget = false;

    Node* view = Box(canvas, "List", {0.5f, 0.5f}, {0, -60}, {1000, 1700});
    view->AddComponent<Image>();
    view->AddComponent<RectMask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    Node* content = view->AddChild("Content");
    // Anchored along the view's top edge with the pivot at the top, the content takes the view's
    // width and grows downwards as the fitter sets its height.
    content->rect.anchorMin = {0, 1};
    content->rect.anchorMax = {1, 1};
    content->rect.pivot = {0.5f, 1};
    content->rect.sizeDelta = {0, 0};
    auto* layout = content->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 8;
    layout->padding = {12, 12, 12, 12};
    // The cells keep the height of 120 they set themselves. The content's height is then 300 * 120
    // + 299 gaps of 8 + 2 * 12 of padding = 38,416, far more than the view's 1,700, so there is
    // something to scroll.
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = Ref<Node>(content);
    nodes += 2;

    for (int i = 0; i < 300; ++i) {
        Node* cell = content->AddChild(fmt::format("Cell{}", i));
        cell->rect.sizeDelta = {0, 120};
        auto* bg = cell->AddComponent<Image>();
        auto* button = cell->AddComponent<Button>();
        button->targetGraphic = Ref<Graphic>(bg);
        button->onClick.AddListener([] {});
        Box(cell, "Icon", {0, 0.5f}, {70, 0}, {100, 100})->AddComponent<Image>()->raycastTarget = false;
        Box(cell, "Label", {0.5f, 0.5f}, {60, 0}, {700, 80})->AddComponent<Text>()->SetText(fmt::format("Item {}", i));
        Box(cell, "Lock", {1, 1}, {-30, -30}, {40, 40})->AddComponent<Image>()->raycastTarget = false;
        // The image is disabled and its box empty, but the node still counts and is still part of
        // the tree that each tick handles.
        Box(cell, "Select", {0.5f, 0.5f}, {0, 0}, {0, 0})->AddComponent<Image>()->SetEnabled(false);
        Box(cell, "Frame", {0.5f, 0.5f}, {0, 0}, {980, 120})->AddComponent<Image>()->raycastTarget = false;
        // The cell itself and its five children: Icon, Label, Lock, Select and Frame.
        nodes += 6;
    }
    return nodes;
}

void BM_SceneFrame2000(benchmark::State& state) {
    Log::SetMinLevel(LogLevel::Warn);
    Time::Reset();
    Screen::Configure(1080, 1920);
    auto scene = std::make_unique<Scene>();
    scene->SetCanvasSize(Screen::canvasSize());
    EventSystem events(*scene);
    int nodes = BuildListScreen(*scene);
    // The benchmark's name promises this size, so a changed screen stops the run instead of giving
    // times that cannot be compared.
    if (nodes != 2000) std::abort();
    auto* scroll = scene->root().Find("Canvas/List")->GetComponent<ScrollRect>();
    // Untimed ticks let the first layout settle, so the loop measures a running screen and not its
    // construction.
    for (int i = 0; i < 3; ++i) {
        Time::Advance(1.f / 60.f);
        scene->Tick();
    }
    // The centre of the list on a 1080 x 1920 canvas: half the width is 540, and half the height,
    // 960, less the view's offset of 60 is 900. The ray therefore goes through the scrolled cells.
    Vec2 probe{540, 900};
    // Its parity switches the scroll position between 0.5 and 0.75, so each iteration really moves
    // the content.
    int frame = 0;
    for (auto _ : state) {
        // The list moves a little every frame, as while the player scrolls it.
        scroll->SetVerticalNormalizedPosition(0.5f + 0.25f * float(frame++ % 2));
        Time::Advance(1.f / 60.f);
        scene->Tick();
        // Cast after the tick, so the hit test sees this frame's positions.
        Node* hit = events.Raycast(probe);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_SceneFrame2000)->Unit(benchmark::kMicrosecond);

// A 10 x 30 grid of 108 x 64 cells: a flat background, a 40 x 40 icon (one of 30 pictures of 96 x
// 96 pixels) and a label each.
constexpr int kColumns = 10, kRows = 30, kIcons = 30;
// Ten columns of 108 make 1080 and thirty rows of 64 make 1920, so the grid covers the screen
// exactly.
constexpr float kCellW = 108, kCellH = 64;

// What both drawing benchmarks share: the headless harness with its renderer, the icon sprites,
// the grid's geometry and the read-back that ends a frame. Using the same pieces keeps the two
// timings comparable.
struct CellsFixture {
    std::unique_ptr<Harness> harness;
    std::vector<std::shared_ptr<Sprite>> icons;

    CellsFixture() {
        Log::SetMinLevel(LogLevel::Warn);
        Log::SetEcho(false);
        harness = std::make_unique<Harness>();
        if (!harness->ok()) std::abort();
        for (int i = 0; i < kIcons; ++i) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, SDL_PIXELFORMAT_RGBA32);
            // The colour differs per icon and stays within a byte: at i = 29 red is 243 and green
            // 55.
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, Uint8(40 + i * 7), Uint8(200 - i * 5), 180, 255));
            SDL_Rect inner{16, 16, 64, 64};
            // SDL_FillRect overwrites pixels without blending, so the middle keeps an alpha of 200
            // and the icon needs real blending when drawn.
            SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 255, 255, 255, 200));
            icons.push_back(Resources::MakeSprite(s, fmt::format("bench/icon{}", i), nullptr));
            SDL_FreeSurface(s);
        }
    }
    ~CellsFixture() {
        // The icons hold textures of the harness's renderer, so they are let go while that
        // renderer still exists.
        icons.clear();
        harness.reset();
    }
    Renderer& renderer() { return *harness->app().renderer(); }
    // Cells run left to right from the top row down, in coordinates with y up. Cell 0 is at (0,
    // 1856) and cell 299 at (972, 0).
    static Rect CellRect(int i) {
        int col = i % kColumns, row = i / kColumns;
        return {float(col) * kCellW, 1920 - float(row + 1) * kCellH, kCellW, kCellH};  // y up
    }
    void ReadOnePixel() {
        std::vector<uint8_t> px;
        renderer().ReadPixels({0, 0, 1, 1}, px);
        benchmark::DoNotOptimize(px.data());
    }
};

void BM_RenderCells300(benchmark::State& state) {
    CellsFixture f;
    Node* canvas = f.harness->scene().CreateNode("Canvas");
    canvas->rect.Stretch();
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < kColumns * kRows; ++i) {
        Rect r = CellsFixture::CellRect(i);
        Node* cell = canvas->AddChild(fmt::format("Cell{}", i));
        // With anchors and pivot at the lower left corner, anchoredPosition takes CellRect's
        // coordinates unchanged. The inset of 2 on each side leaves 104 x 60.
        cell->rect.anchorMin = cell->rect.anchorMax = cell->rect.pivot = {0, 0};
        cell->rect.anchoredPosition = {r.x + 2, r.y + 2};
        cell->rect.sizeDelta = {r.w - 4, r.h - 4};
        cell->AddComponent<Image>()->color = Color::Bytes(250, 235, 242);
        // The offset is the left gap plus half the width: the icon spans 4 to 44 and the label
        // below 48 to 102, the same places the bare version computes from its left edges.
        Node* icon = Box(cell, "Icon", {0, 0.5f}, {4 + 20, 0}, {40, 40});
        icon->AddComponent<Image>()->sprite = f.icons[size_t(i % kIcons)];
        Node* label = Box(cell, "Label", {0, 0.5f}, {48 + 27, 0}, {54, 40});
        auto* text = label->AddComponent<Text>();
        text->SetText(fmt::format("{}", i));
        text->fontSize = 22;
        text->wrap = false;
        text->color = Color::Bytes(74, 59, 71);
    }
    f.harness->Step(2);
    f.harness->app().Render();  // rasterises the labels once
    f.ReadOnePixel();
    // No Step in the loop: the scene stays as it is and only drawing and the read-back are timed.
    for (auto _ : state) {
        f.harness->app().Render();
        f.ReadOnePixel();
    }
    state.counters["draw_calls"] = f.renderer().drawCallsThisFrame();
}
BENCHMARK(BM_RenderCells300)->Unit(benchmark::kMicrosecond);

void BM_RenderCells300BareSdl(benchmark::State& state) {
    CellsFixture f;
    SDL_Renderer* sdl = f.renderer().sdl();
    // The same textures and rectangles the engine draws: labels rasterised by the same fonts.
    struct Quad {
        // Borrowed: the icon sprites and the labels vector own the textures and must outlive the
        // quads.
        SDL_Texture* texture;
        SDL_FRect dst;
    };
    std::vector<SDL_FRect> backgrounds;
    std::vector<Quad> quads;
    // Declared after the fixture, so these textures are destroyed before its renderer.
    std::vector<std::shared_ptr<Texture>> labels;
    // Turns a y-up rectangle into SDL's y-down one. Cell 0's background has y 1858 and height 60,
    // so its top lands at 1920 - 1858 - 60 = 2.
    auto toPixels = [](Rect r) { return SDL_FRect{r.x, 1920 - r.y - r.h, r.w, r.h}; };
    for (int i = 0; i < kColumns * kRows; ++i) {
        Rect r = CellsFixture::CellRect(i);
        Rect bg{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
        backgrounds.push_back(toPixels(bg));
        // Each cell pushes its icon first and its label second; the frame relies on this when it
        // reads entries 2 * i and 2 * i + 1.
        quads.push_back({f.icons[size_t(i % kIcons)]->texture->get(), toPixels({bg.x + 4, bg.y + (bg.h - 40) / 2, 40, 40})});
        Surface s = FontChain::Default().Render({fmt::format("{}", i), 22, false, 0, TextAnchor::MiddleCenter, 1});
        auto t = Texture::FromPremultipliedSurface(sdl, s.get(), "bench/label");
        float w = float(t->width()), hgt = float(t->height());
        Rect lr{bg.x + 48, bg.y + (bg.h - 40) / 2, 54, 40};
        // The label is centred in its 54 x 40 box at its own pixel size, so the copy does not
        // scale it.
        quads.push_back({t->get(), toPixels({lr.x + (lr.w - w) / 2, lr.y + (lr.h - hgt) / 2, w, hgt})});
        SDL_SetTextureBlendMode(t->get(), PremultipliedBlend());
        labels.push_back(std::move(t));
    }
    // The blend mode stays with the texture, so setting it once here keeps it out of the timed
    // frame.
    for (auto& icon : f.icons) SDL_SetTextureBlendMode(icon->texture->get(), PremultipliedBlend());
    auto frame = [&] {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        for (int i = 0; i < kColumns * kRows; ++i) {
            // Set again for every frame, as the clear has left the draw colour black.
            SDL_SetRenderDrawColor(sdl, 250, 235, 242, 255);
            SDL_RenderFillRectF(sdl, &backgrounds[size_t(i)]);
            const Quad& icon = quads[size_t(2 * i)];
            SDL_RenderCopyF(sdl, icon.texture, nullptr, &icon.dst);
            const Quad& label = quads[size_t(2 * i + 1)];
            SDL_SetTextureColorMod(label.texture, 74, 59, 71);
            SDL_RenderCopyF(sdl, label.texture, nullptr, &label.dst);
        }
        f.ReadOnePixel();
    };
    // One untimed frame first, so that first-use costs of the textures stay out of the
    // measurement.
    frame();
    for (auto _ : state) frame();
}
BENCHMARK(BM_RenderCells300BareSdl)->Unit(benchmark::kMicrosecond);

}  // namespace
