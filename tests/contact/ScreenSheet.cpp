// Every registered screen at 1080x1920, side by side on one picture, for review by eye.
//   screensheet OUTPUT.png     also writes OUTPUT.txt: the screens from left to right
// Each screen is opened the way the screen contract test opens it (tests/support/ScreenWalk), so a
// reviewer sees what the test passed; a screen that broke its contract is listed as such.
#include "tests/harness/Harness.hpp"
#include "engine/core/Log.hpp"
#include "sdk/device/FakeDevice.hpp"
#include "tests/support/GameStatics.hpp"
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

constexpr int kWidth = 1080, kHeight = 1920, kGap = 40;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 2) {
        fmt::print(stderr, "usage: screensheet OUTPUT.png\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    const fs::path shots = out.parent_path() / "screens";
    fs::create_directories(shots, ec);

    eng::Log::SetEcho(false);
    sdk::Device::Install(std::make_unique<sdk::FakeDevice>());
    int broken = 0;
    std::vector<std::string> names;
    std::vector<fs::path> files;
    {
        eng::Harness::Options options;
        options.width = kWidth;
        options.height = kHeight;
        eng::Harness h(options);
        if (!h.ok()) {
            fmt::print(stderr, "screensheet: no headless window\n");
            return 1;
        }
        PinLoadedModules();
        ScreenWalk walk(h);
        ScreenVisit boot = walk.Boot();
        for (const auto& p : boot.problems) fmt::print(stderr, "GameHub: {}\n", p);
        for (const auto& name : walk.Screens()) {
            ScreenVisit visit = walk.OpenScreen(name);
            fs::path file = shots / (name + ".png");
            if (!h.CaptureTo(file.string())) {
                fmt::print(stderr, "{}: the capture could not be written\n", name);
                ++broken;
            } else {
                names.push_back(visit.ok() ? name : name + " (breaks its contract)");
                files.push_back(file);
            }
            for (const auto& p : visit.problems) fmt::print(stderr, "{}: {}\n", name, p);
            broken += !visit.ok();
            walk.EndRun(visit);
        }
        DropSceneResources();
    }
    ResetGameStatics();
    sdk::Device::Reset();

    if (files.empty()) {
        fmt::print(stderr, "screensheet: no screen to show\n");
        return 1;
    }
    const int width = int(files.size()) * kWidth + int(files.size() - 1) * kGap;
    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, width, kHeight, 32, SDL_PIXELFORMAT_RGBA32));
    if (!sheet) return 1;
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGBA(sheet->format, 48, 48, 56, 255));
    for (size_t i = 0; i < files.size(); ++i) {
        Surface shot(IMG_Load(files[i].string().c_str()));
        if (!shot) continue;
        SDL_Rect at{int(i) * (kWidth + kGap), 0, kWidth, kHeight};
        SDL_BlitSurface(shot.get(), nullptr, sheet.get(), &at);
    }
    if (IMG_SavePNG(sheet.get(), out.string().c_str()) != 0) {
        fmt::print(stderr, "screensheet: {} could not be written: {}\n", out.string(), IMG_GetError());
        return 1;
    }
    std::ofstream list(fs::path(out).replace_extension(".txt"));
    for (const auto& n : names) list << n << "\n";
    fmt::print("{}: {} screens at {}x{}, left to right: ", out.string(), files.size(), kWidth, kHeight);
    for (size_t i = 0; i < names.size(); ++i) fmt::print("{}{}", i ? ", " : "", names[i]);
    fmt::print("\n");
    return broken ? 1 : 0;
}
