// Recolouring one 1024 x 2048 clothing sprite on one thread: the engine's path against a plain
// scalar float loop over the same pixels (un-premultiply, RGB to HSV, shift, back, premultiply).
#include "engine/render/Recolour.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> SpritePixels() {
    const int w = 1024, h = 2048;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Smooth colour fields with a soft, partly transparent edge, as a garment has.
            seed = seed * 1664525u + 1013904223u;
            uint8_t a = x < 32 || y < 32 ? uint8_t((std::min(x, y) * 8) & 0xFF) : 255;
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            // Mostly one hue per region with a little grain, like a painted piece of cloth.
            uint8_t grain = uint8_t(seed >> 29);
            uint8_t r = uint8_t(150 + ((x / 128) * 13) % 100 + grain), g = uint8_t(60 + (y * 40) / h + grain),
                    b = uint8_t(40 + ((x + y) / 256) * 7 % 60);
            p[0] = uint8_t(r * a / 255), p[1] = uint8_t(g * a / 255), p[2] = uint8_t(b * a / 255), p[3] = a;
        }
    return px;
}

const eng::HsvShift kShift{0.37f, 0.8f, 1.1f};

void BM_Recolour(benchmark::State& state) {
    auto src = SpritePixels();
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        eng::RecolourPixels(src.data(), dst.data(), src.size() / 4, kShift);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(src.size() / 4));
}

void BM_RecolourScalarReference(benchmark::State& state) {
    auto src = SpritePixels();
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        eng::RecolourPixelsScalar(src.data(), dst.data(), src.size() / 4, kShift);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(src.size() / 4));
}

}  // namespace

BENCHMARK(BM_Recolour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecolourScalarReference)->Unit(benchmark::kMillisecond);
