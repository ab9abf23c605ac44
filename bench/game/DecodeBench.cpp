// Decoding the pictures of a whole character: a bare serial IMG_Load of the files (the baseline)
// against the decode queue, which reads, decodes and premultiplies on worker threads while the main
// loop only makes the textures. Dressing a character from cold uses the queue; its goal is at most
// 0.7 times the serial baseline measured in the same run.
#include "tests/harness/Harness.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/render/Renderer.hpp"

#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kPictures = 40;

std::string BakedAssets() { return std::string(ATELIER_SOURCE_DIR) + "/build/assets"; }

/// PNGs of a doll-sized picture with some structure (so the encoder cannot squash them to nothing).
std::vector<std::string> GeneratedPictures() {
    std::string folder = (std::filesystem::temp_directory_path() / fmt::format("atelier-decode-{}", ::getpid())).string();
    std::filesystem::create_directories(folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() / fmt::format("atelier-decode-{}", ::getpid()), ec);
    });
    std::vector<std::string> files;
    for (size_t i = 0; i < kPictures; ++i) {
        int w = 480 + int(i % 5) * 60, h = 640 + int(i % 3) * 80;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        auto* px = static_cast<uint8_t*>(s->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = px + y * s->pitch + x * 4;
                bool inside = (x - w / 2) * (x - w / 2) * h * h + (y - h / 2) * (y - h / 2) * w * w < w * w * h * h / 5;
                p[0] = uint8_t(x * 3 + i * 17);
                p[1] = uint8_t(y * 2 + (x ^ y));
                p[2] = uint8_t(200 - y / 4);
                p[3] = inside ? 255 : uint8_t((x * y) % 7 == 0 ? 90 : 0);
            }
        std::string path = fmt::format("{}/piece_{}.png", folder, i);
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        files.push_back(path);
    }
    return files;
}

/// ~40 piece pictures of the baked wardrobe, spread over its categories; generated ones of similar
/// size while the wardrobe is not baked.
const std::vector<std::string>& Pictures() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> all;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(BakedAssets() + "/Doll", ec))
            if (e.path().extension() == ".png") all.push_back(e.path().string());
        std::sort(all.begin(), all.end());
        if (all.size() < kPictures) return GeneratedPictures();
        std::vector<std::string> picked;
        for (size_t i = 0; i < kPictures; ++i) picked.push_back(all[i * all.size() / kPictures]);
        return picked;
    }();
    return files;
}

void SetCounters(benchmark::State& state) {
    state.counters["pictures"] = double(Pictures().size());
}

void BM_DecodeSerialRaw(benchmark::State& state) {
    const auto& files = Pictures();
    IMG_Init(IMG_INIT_PNG);
    double pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const auto& f : files) {
            SDL_Surface* s = IMG_Load(f.c_str());
            if (!s) {
                state.SkipWithError(("cannot decode " + f).c_str());
                return;
            }
            pixels += double(s->w) * s->h;
            SDL_FreeSurface(s);
        }
    }
    SetCounters(state);
    state.counters["megapixels"] = pixels / 1e6;
}
BENCHMARK(BM_DecodeSerialRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The same files through the queue, textures made on the main loop as each picture comes in.
/// The argument is the number of worker threads (0: the machine's default).
void BM_DecodeQueueParallel(benchmark::State& state) {
    const auto& files = Pictures();
    eng::Log::SetEcho(false);
    eng::Harness harness;
    if (!harness.ok() || !eng::Renderer::Current()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    int workers = int(state.range(0));
    int before = eng::DecodeQueue::WorkerCount();
    if (workers > 0) eng::DecodeQueue::SetWorkerCount(workers);
    SDL_Renderer* r = eng::Renderer::Current()->sdl();
    std::vector<std::shared_ptr<eng::Texture>> textures;
    textures.reserve(files.size());
    for (auto _ : state) {
        textures.clear();
        for (const auto& f : files)
            eng::DecodeQueue::DecodeFile(f, [&textures, r, f](eng::DecodedPicture picture) {
                if (picture.pixels) textures.push_back(eng::Texture::FromPremultipliedSurface(r, picture.pixels.get(), f));
                else if (picture.packed) textures.push_back(eng::Texture::FromPixels(r, picture.packed, f));  // CPU path
            });
        eng::DecodeQueue::Finish();
        if (textures.size() != files.size()) {
            state.SkipWithError("a picture did not decode");
            break;
        }
        state.PauseTiming();
        textures.clear();
        state.ResumeTiming();
    }
    eng::DecodeQueue::SetWorkerCount(before);
    state.counters["workers"] = eng::DecodeQueue::WorkerCount();
    if (workers > 0) state.counters["workers"] = workers;
    SetCounters(state);
}
BENCHMARK(BM_DecodeQueueParallel)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
