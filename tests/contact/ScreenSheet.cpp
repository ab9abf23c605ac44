// Every registered screen side by side on one picture per language, for review by eye.
//   screensheet OUTPUT_DIR
// writes, each with a .txt beside it naming the screens from left to right:
//   OUTPUT_DIR/screens.png                      at 1080x1920 on the test phone's own language (en-US)
//   OUTPUT_DIR/screens_<NN>_<tag>.png           at 1080x1920 in each of the eleven languages, NN the
//                                               column of the text table, tag the device language
//   OUTPUT_DIR/screens_<W>x<H>_08_de.png        German (among the longest texts) on a small and on a
//                                               wide window, where the canvas scaler has to give way
// and each screen's own capture under OUTPUT_DIR/screens/<sheet name>/. The last picture of each
// sheet is the home screen under the menu frame with the first-run guide put away, as a player sees
// it on every later visit.
// The language is chosen as on a phone: the fake device reports the tag and GameHub picks the column
// when it boots. Each screen is opened the way the screen contract test opens it
// (tests/support/ScreenWalk), so a reviewer sees what the test passed; a screen that broke its
// contract is listed as such.
#include "tests/harness/Harness.hpp"
#include "engine/core/Log.hpp"
#include "sdk/device/FakeDevice.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameStatics.hpp"
#include "tests/support/Pump.hpp"
#include "tests/support/ScreenWalk.hpp"
#include "tests/support/TestSupport.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kGap = 40;
// Device tags in the order of the text table's columns (LangID).
const char* const kTags[] = {"zh-Hans", "zh-Hant", "en", "ja", "ko", "id", "ru", "pt", "de", "fr", "es"};

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct Sheet {
    std::string file;  // under the output folder, without extension
    std::string locale;
    int width = 1080, height = 1920;
};

/// Opens every screen on a phone of `sheet.locale` and lays the captures out left to right.
/// Returns how many screens broke their contract or could not be captured (-1: no sheet at all).
int WriteSheet(const fs::path& dir, const Sheet& sheet) {
    const fs::path out = dir / (sheet.file + ".png");
    const fs::path shots = dir / "screens" / sheet.file;
    std::error_code ec;
    fs::create_directories(shots, ec);

    auto device = std::make_unique<sdk::FakeDevice>();
    device->systemLocale = sheet.locale;
    sdk::Device::Install(std::move(device));
    int broken = 0;
    std::vector<std::string> names;
    std::vector<fs::path> files;
    {
        eng::Harness::Options options;
        options.width = sheet.width;
        options.height = sheet.height;
        eng::Harness h(options);
        if (!h.ok()) {
            fmt::print(stderr, "screensheet: no headless window\n");
            return -1;
        }
        PinLoadedModules();
        ScreenWalk walk(h);
        ScreenVisit boot = walk.Boot();
        for (const auto& p : boot.problems) fmt::print(stderr, "{}: GameHub: {}\n", sheet.file, p);
        for (const auto& name : walk.Screens()) {
            ScreenVisit visit = walk.OpenScreen(name);
            // A screen with a character shows it as stored: the shine of dressing it (a second
            // from when its pictures are in) and the sparkle after it have run out.
            if (name == "DressUpView" || name == "HomeView") h.Step(150);
            fs::path file = shots / (name + ".png");
            if (!h.CaptureTo(file.string())) {
                fmt::print(stderr, "{}: {}: the capture could not be written\n", sheet.file, name);
                ++broken;
            } else {
                names.push_back(visit.ok() ? name : name + " (breaks its contract)");
                files.push_back(file);
            }
            for (const auto& p : visit.problems) fmt::print(stderr, "{}: {}: {}\n", sheet.file, name, p);
            broken += !visit.ok();
            walk.EndRun(visit);
        }
        // The home screen as a player sees it after the first-run guide: under the menu frame.
        ScreenVisit home = walk.OpenScreen("HomeView");
        if (home.ok() && Global::VM) {
            Global::VM->CloseView("GuideView");
            Global::VM->OpenView("MenuView");
            h.Step(30);
            SettleLoads(h);
            fs::path file = shots / "HomeView+MenuView.png";
            if (h.CaptureTo(file.string())) {
                names.push_back("HomeView+MenuView");
                files.push_back(file);
            }
        }
        walk.EndRun(home);
        DropSceneResources();
    }
    ResetGameStatics();
    sdk::Device::Reset();

    if (files.empty()) {
        fmt::print(stderr, "screensheet: no screen to show\n");
        return -1;
    }
    const int width = int(files.size()) * sheet.width + int(files.size() - 1) * kGap;
    Surface picture(SDL_CreateRGBSurfaceWithFormat(0, width, sheet.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!picture) return -1;
    SDL_FillRect(picture.get(), nullptr, SDL_MapRGBA(picture->format, 48, 48, 56, 255));
    for (size_t i = 0; i < files.size(); ++i) {
        Surface shot(IMG_Load(files[i].string().c_str()));
        if (!shot) continue;
        SDL_Rect at{int(i) * (sheet.width + kGap), 0, sheet.width, sheet.height};
        SDL_BlitSurface(shot.get(), nullptr, picture.get(), &at);
    }
    if (IMG_SavePNG(picture.get(), out.string().c_str()) != 0) {
        fmt::print(stderr, "screensheet: {} could not be written: {}\n", out.string(), IMG_GetError());
        return -1;
    }
    std::ofstream list(fs::path(out).replace_extension(".txt"));
    for (const auto& n : names) list << n << "\n";
    fmt::print("{}: {} screens at {}x{} ({}), left to right: ", out.string(), files.size(), sheet.width, sheet.height,
               sheet.locale);
    for (size_t i = 0; i < names.size(); ++i) fmt::print("{}{}", i ? ", " : "", names[i]);
    fmt::print("\n");
    return broken;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fmt::print(stderr, "usage: screensheet OUTPUT_DIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    std::error_code ec;
    fs::create_directories(dir, ec);

    std::vector<Sheet> sheets{{"screens", "en-US"}};
    for (int lang = 0; lang < int(std::size(kTags)); ++lang)
        sheets.push_back({fmt::format("screens_{:02}_{}", lang, kTags[lang]), kTags[lang]});
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1536, 2048}})
        sheets.push_back({fmt::format("screens_{}x{}_08_de", w, h), "de", w, h});

    eng::Log::SetEcho(false);
    int broken = 0;
    for (const auto& sheet : sheets) {
        int b = WriteSheet(dir, sheet);
        if (b < 0) return 1;
        broken += b;
    }
    return broken ? 1 : 0;
}
