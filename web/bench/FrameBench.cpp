// The browser's half of web/bench/frame_vs_canvas.py: the dress-up frame of the desktop's
// BM_FrameChanging (a character of 80 layers, four inside clip masks, twenty recoloured; a list of
// 40 cells with an icon and a label; two particle systems), one garment swapped every frame, each
// frame timed until one of its pixels has been read back. It also leaves the pictures it drew and
// where it drew them (/tmp/atelier-frame-bench, manifest.json) for the canvas-2D page to draw.
// Arguments: renderer (gpu|cpu|auto), frames per run, runs.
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

#include <emscripten.h>
#include <png.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace eng;

namespace {

// At this scale the 1000 x 1800 doll canvas covers 900 x 1620 screen pixels.
constexpr float kDollScale = 0.9f;
constexpr Vec2 kDollCanvas{1000, 1800};
const std::filesystem::path kDir = "/tmp/atelier-frame-bench";

// Draws a filled ellipse with straight alpha that touches all four sides. `d` is 1 on the rim, and
// multiplying by half the shorter side turns the distance from it into pixels, so the edge fades
// over about one pixel there. In a 120 x 120 picture d = 0.99 gives an alpha of 0.6. The shade
// falls from full colour at the top to three quarters at the bottom.
Surface EllipsePixels(int w, int h, SDL_Color c) {
    Surface s = Surface::CreateRgba(w, h);
    SDL_LockSurface(s.get());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The half pixel samples pixel centres, which keeps the ellipse symmetrical.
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

// The browser build has no SDL_image: straight RGBA rows through libpng.
bool SavePng(SDL_Surface* s, const std::string& file) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here with a non-zero value. `ok` is then false, the
    // writing is skipped and the clean-up below still runs.
    bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
    if (ok) {
        png_init_io(png, out);
        png_set_IHDR(png, info, png_uint_32(s->w), png_uint_32(s->h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < s->h; ++y)
            png_write_row(png, static_cast<png_bytep>(s->pixels) + y * s->pitch);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    // The file is closed first, whatever `ok` says; buffered data that cannot be written shows up
    // only at this close.
    return std::fclose(out) == 0 && ok;
}

// Every picture goes through a PNG file, as the game's pieces do, and the canvas page draws the same files.
std::shared_ptr<Sprite> EllipseFile(int w, int h, SDL_Color c, const Resources::SpriteInfo* info, const std::string& name,
                                    std::string* fileName) {
    // Size and colour are part of the name because an existing file is reused unchanged. The icons
    // all pass the name "icon" and differ only here, as in icon-120x120-40-120-225.png. Alpha is
    // not in the name.
    std::string leaf = fmt::format("{}-{}x{}-{}-{}-{}.png", name, w, h, c.r, c.g, c.b);
    std::string file = (kDir / leaf).string();
    if (!std::filesystem::exists(file)) {
        Surface s = EllipsePixels(w, h, c);
        if (!SavePng(s.get(), file)) {
            std::fprintf(stderr, "frame bench: cannot write %s\n", file.c_str());
            std::abort();
        }
    }
    if (fileName) *fileName = leaf;
    DecodedPicture decoded = DecodeQueue::DecodeFileNow(file, PictureLimits::Texture());
    auto sprite = SpriteFromDecoded(decoded, name, info);
    if (!sprite) std::abort();
    return sprite;
}

// Four plain numbers in braces become a JSON array: [x, y, w, h].
nlohmann::json Box(float x, float y, float w, float h) { return {x, y, w, h}; }

}  // namespace

// Builds the scene and its manifest side by side, warms up, times the runs, then publishes the
// result on the page's window. Each rectangle in the manifest repeats by hand the layout given to
// the nodes, so a change to a position or size here has to be made in both.
int main(int argc, char** argv) {
    std::string renderer = argc > 1 ? argv[1] : "auto";
    // Text that is no number reads as 0 and is raised to 1, so the division by `frames` stays
    // defined.
    int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    // The page's canvas is the window: the harness's offscreen driver does not exist here.
    setenv("SDL_VIDEODRIVER", "emscripten", 1);
    std::filesystem::create_directories(kDir);
    Log::SetMinLevel(LogLevel::Error);
    Random::Seed(42);
    Harness::Options o;
    o.width = 1080;
    o.height = 1920;
    o.assetRoot = "/assets";
    o.renderer = renderer;
    Harness h(o);
    if (!h.ok()) {
        // A failed start reports through the same window value as a finished run, so whoever reads
        // it gets an answer either way.
        EM_ASM({ window.benchResult = {error : 'the game could not start'}; });
        return 1;
    }
    nlohmann::json manifest;
    manifest["size"] = {1080, 1920};
    Node* canvas = h.scene().CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->rect.Stretch();
    Node* doll = canvas->AddChild("Doll");
    doll->rect.sizeDelta = kDollCanvas;
    doll->rect.anchoredPosition = {0, 60};
    doll->rect.localScale = {kDollScale, kDollScale, 1};
    doll->AddComponent<SubtreeCache>();
    // Seven materials serve the twenty recoloured layers, so several layers share one.
    std::vector<std::shared_ptr<Material>> materials;
    for (int m = 0; m < 7; ++m) {
        auto mat = Material::Clothing();
        mat->SetFloat(Material::kHueIndex, 0.1f * float(m + 1));
        materials.push_back(mat);
    }
    // Top left corner of the scaled doll in screen pixels, y downwards. The doll sits 60 above the
    // centre, hence the subtraction: 540 - 450 = 90 and 960 - 60 - 810 = 90.
    const Vec2 origin{540 - kDollCanvas.x * kDollScale / 2, 960 - 60 - kDollCanvas.y * kDollScale / 2};
    Image* changing = nullptr;
    std::shared_ptr<Sprite> alternate;
    for (int i = 0; i < 80; ++i) {
        // Fixed multipliers scatter the layers the same way each time. Widths stay within 300 to
        // 899 and heights within 400 to 1599, always less than the canvas, so both fmod divisors
        // below are positive. Layer 1 is 437 x 651 at (97, 173).
        float w = 300 + float((i * 137) % 600), hh = 400 + float((i * 251) % 1200);
        float x = std::fmod(float(i * 97), kDollCanvas.x - w), y = std::fmod(float(i * 173), kDollCanvas.y - hh);
        Resources::SpriteInfo info;
        info.x = x, info.y = y, info.w = w, info.h = hh, info.cw = kDollCanvas.x, info.ch = kDollCanvas.y;
        // Each channel stays between 60 and 249, so the casts to Uint8 lose nothing.
        SDL_Color c{Uint8(60 + (i * 53) % 190), Uint8(60 + (i * 91) % 190), Uint8(60 + (i * 31) % 190), 255};
        nlohmann::json layer;
        std::string file;
        auto sprite = EllipseFile(int(w), int(hh), c, &info, "layer" + std::to_string(i), &file);
        layer["file"] = file;
        // Doll units become screen pixels here: scale first, then shift by `origin`.
        layer["rect"] = Box(origin.x + x * kDollScale, origin.y + y * kDollScale, w * kDollScale, hh * kDollScale);
        Node* parent = doll;
        if (i == 20 || i == 35 || i == 50 || i == 65) {
            Resources::SpriteInfo mi = info;
            // The mask covers the lower two thirds of its layer, so the top third is cut away.
            mi.y = y + hh / 3, mi.h = hh * 2 / 3;
            parent = doll->AddChild("Mask" + std::to_string(i));
            parent->rect.Stretch();
            auto* mimg = parent->AddComponent<Image>();
            std::string maskFile;
            mimg->sprite = EllipseFile(int(w), int(hh * 2 / 3), {255, 255, 255, 255}, &mi, "mask" + std::to_string(i), &maskFile);
            parent->AddComponent<Mask>()->showMaskGraphic = false;
            layer["mask"] = {{"file", maskFile},
                             {"rect", Box(origin.x + x * kDollScale, origin.y + mi.y * kDollScale, w * kDollScale,
                                           mi.h * kDollScale)}};
        }
        // The layer stretches over its parent, doll or mask alike; its place inside the doll
        // canvas comes from `info`.
        Node* n = parent->AddChild("Layer" + std::to_string(i));
        n->rect.Stretch();
        auto* img = n->AddComponent<Image>();
        img->sprite = sprite;
        img->raycastTarget = false;
        // Layers 1, 5, 9 and so on up to 77 make twenty. Layer 65 is both masked and recoloured.
        if (i % 4 == 1) img->material = materials[size_t(i / 4) % materials.size()];
        // Layer 40 has neither mask nor material, and the alternate shares its size and `info`, so
        // the swap changes the picture and nothing else.
        if (i == 40) {
            changing = img;
            std::string alt;
            alternate = EllipseFile(int(w), int(hh), {200, 40, 90, 255}, &info, "alternate", &alt);
            manifest["changing"] = i;
            manifest["alternate"] = alt;
        }
        manifest["layers"].push_back(layer);
    }

    Node* list = canvas->AddChild("List");
    // Anchored to the bottom centre of the screen; at 760 high its own centre lies 380 above the
    // lower edge, the number used for the cells below.
    list->rect.anchorMin = list->rect.anchorMax = {0.5f, 0};
    list->rect.pivot = {0.5f, 0};
    list->rect.sizeDelta = {1080, 760};
    list->AddComponent<SubtreeCache>();
    std::string cellFile;
    auto cellBg = EllipseFile(170, 180, {250, 240, 230, 255}, nullptr, "cellbg", &cellFile);
    std::vector<std::shared_ptr<Sprite>> icons;
    std::vector<std::string> iconFiles;
    for (int k = 0; k < 8; ++k) {
        std::string f;
        // Red wraps for the last icon (280 becomes 24), but blue differs for all eight, so each
        // has its own colour and file.
        icons.push_back(EllipseFile(120, 120, {Uint8(40 * k), 120, Uint8(255 - 30 * k), 255}, nullptr, "icon", &f));
        iconFiles.push_back(f);
    }
    for (int i = 0; i < 40; ++i) {
        int col = i % 8, row = i / 8;
        // Offsets from the list's centre, y upwards: columns run from -472.5 to 472.5 and rows
        // from -304 to 304, so row 0 is the lowest.
        Vec2 centre{-472.5f + col * 135.f, 76 + row * 152.f - 380};
        Node* cell = list->AddChild("Cell" + std::to_string(i));
        cell->rect.sizeDelta = {130, 145};
        cell->rect.anchoredPosition = centre;
        cell->AddComponent<Image>()->sprite = cellBg;
        Node* icon = cell->AddChild("Icon");
        icon->rect.sizeDelta = {100, 100};
        icon->rect.anchoredPosition = {0, 12};
        icon->AddComponent<Image>()->sprite = icons[size_t(i) % icons.size()];
        Node* label = cell->AddChild("Label");
        label->rect.sizeDelta = {130, 34};
        label->rect.anchoredPosition = {0, -55};
        std::string text = "Item " + std::to_string(1000 + i);
        auto* t = label->AddComponent<Text>();
        t->SetText(text);
        t->fontSize = 24;
        t->color = Color::Black();
        // The same centre in screen pixels with y downwards: cell 0 lands at (67.5, 1844).
        float px = 540 + centre.x, py = 1920 - (380 + centre.y);
        // The icon sits 12 above the centre and is 100 high, so its top is at py - 62. `textAt` is
        // the centre of the label, not its corner.
        manifest["cells"].push_back({{"bg", cellFile}, {"bgRect", Box(px - 65, py - 72.5f, 130, 145)},
                                     {"icon", iconFiles[size_t(i) % iconFiles.size()]},
                                     {"iconRect", Box(px - 50, py - 62, 100, 100)},
                                     {"text", text}, {"textAt", {px, py + 55}}});
    }
    for (int k = 0; k < 2; ++k) {
        Node* fxNode = canvas->AddChild("Fx" + std::to_string(k));
        fxNode->rect.anchoredPosition = {k == 0 ? -150.f : 180.f, k == 0 ? 200.f : 500.f};
        auto* fx = fxNode->AddComponent<ParticleSystem>();
        // With lifetimes of 1 to 1.5 seconds, this rate settles at about 50 live particles per
        // system. The manifest has no entry for them.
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
    }
    // The temporary stream closes at the end of this statement, so the manifest is complete before
    // any timing starts.
    std::ofstream(kDir / "manifest.json") << manifest.dump();

    // Warm up as the desktop benchmark does: particles, recoloured variants, caches, text.
    for (int i = 0; i < 120; ++i) h.Step(1);
    for (int i = 0; i < 3; ++i) h.app().Render();

    Renderer& r = *h.app().renderer();
    // Holding both sprites for the whole run means a swap never releases a picture that the next
    // frame needs.
    auto original = changing->sprite;
    int frame = 0;
    std::vector<uint8_t> px;
    // The counter goes up before the test, so frame 1 shows the alternate, frame 2 the original,
    // and no two frames in a row are alike. Reading one pixel back makes the call wait until the
    // frame is really drawn; without it a GPU run would time little more than the handing over of
    // commands.
    auto oneFrame = [&] {
        changing->sprite = (++frame % 2) ? alternate : original;
        h.Step(1);
        h.app().Render();
        r.ReadPixels({540, 960, 1, 1}, px);
    };
    // Ten untimed frames show both garments before the clock starts.
    for (int i = 0; i < 10; ++i) oneFrame();
    nlohmann::json perRun = nlohmann::json::array();
    // Each run yields its own mean in milliseconds per frame, so the spread between runs stays
    // visible.
    for (int run = 0; run < runs; ++run) {
        double t0 = emscripten_get_now();
        for (int i = 0; i < frames; ++i) oneFrame();
        perRun.push_back((emscripten_get_now() - t0) / frames);
    }
    // The last frame whole, for the script to set beside the canvas page's (a screenshot of the
    // page misses a WebGL canvas that has been presented).
    std::vector<uint8_t> whole;
    // Taken after the timing, so this large read costs the results nothing. The size check guards
    // the row copies below, which read exactly 1920 rows of 4320 bytes.
    if (r.ReadPixels({0, 0, 1080, 1920}, whole) && whole.size() == size_t(1080) * 1920 * 4) {
        Surface shot = Surface::CreateRgba(1080, 1920);
        SDL_LockSurface(shot.get());
        for (int y = 0; y < 1920; ++y)
            std::memcpy(static_cast<uint8_t*>(shot.get()->pixels) + y * shot.get()->pitch, whole.data() + size_t(y) * 1080 * 4, 1080 * 4);
        SDL_UnlockSurface(shot.get());
        SavePng(shot.get(), "/tmp/frame.png");
    }
    // Reports the compositing in use rather than the argument, which matters for "auto". A pixel
    // that was not read is given as zeros.
    nlohmann::json result{{"renderer", r.cpuCompositing() ? "cpu" : "gpu"}, {"frames", frames}, {"msPerFrame", perRun},
                          {"pixel", {px.size() > 0 ? px[0] : 0, px.size() > 1 ? px[1] : 0, px.size() > 2 ? px[2] : 0}}};
    std::string text = result.dump();
    std::printf("frame bench: %s\n", text.c_str());
    // The script reads the string during the call, while `text` is still alive.
    EM_ASM({ window.benchResult = JSON.parse(UTF8ToString($0)); }, text.c_str());
    return 0;
}
