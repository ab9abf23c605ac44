// Compiled once per SIMD target by Highway, which re-includes this file; the entry point sits
// under HWY_ONCE.
#ifdef ATELIER_HAVE_HWY
#undef HWY_TARGET_INCLUDE
// Highway includes this path again for each SIMD target, so it must follow the file when the file
// is moved or renamed.
#define HWY_TARGET_INCLUDE "engine/render/RgbRows.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace eng {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// HWY_RESTRICT promises the compiler that the two buffers don't overlap, so a row can't be
// expanded in place.
void ExpandKernel(const uint8_t* HWY_RESTRICT rgb, uint8_t* HWY_RESTRICT rgba, size_t count) {
    const hn::ScalableTag<uint8_t> d;
    const size_t lanes = hn::Lanes(d);
    const auto opaque = hn::Set(d, uint8_t(255));
    size_t i = 0;
    // Takes whole vectors only, so no load or store passes the end of a row. With 16 lanes and 37
    // pixels, two rounds cover 32 and the loop below does the other 5; a row shorter than one
    // vector goes there entirely.
    for (; i + lanes <= count; i += lanes) {
        hn::Vec<decltype(d)> r, g, b;
        hn::LoadInterleaved3(d, rgb + i * 3, r, g, b);
        hn::StoreInterleaved4(r, g, b, opaque, d, rgba + i * 4);
    }
    for (; i < count; ++i) rgba[i * 4] = rgb[i * 3], rgba[i * 4 + 1] = rgb[i * 3 + 1], rgba[i * 4 + 2] = rgb[i * 3 + 2], rgba[i * 4 + 3] = 255;
}

}  // namespace HWY_NAMESPACE
}  // namespace eng
HWY_AFTER_NAMESPACE();
#endif

#if !defined(ATELIER_HAVE_HWY) || HWY_ONCE
#include "engine/render/RgbRows.hpp"
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif
#ifdef ATELIER_HAVE_HWY
#include "engine/render/SimdKernels.hpp"
#endif

namespace eng {

void ExpandOpaqueRgb(const uint8_t* rgb, uint8_t* rgba, size_t count) {
#if defined(__wasm_simd128__)
    // In the browser the interleaved loads and stores cost many shuffles each; one byte swizzle
    // turns four packed pixels into four padded ones. The load takes 16 bytes for the 12 it uses,
    // so the last pixels, where those 4 would run past the row, go one by one.
    const v128_t order = wasm_i8x16_make(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const v128_t opaque = wasm_i32x4_splat(int32_t(0xff000000u));
    size_t i = 0;
    for (; i + 6 <= count; i += 4, rgb += 12, rgba += 16)
        wasm_v128_store(rgba, wasm_v128_or(wasm_i8x16_swizzle(wasm_v128_load(rgb), order), opaque));
    for (; i < count; ++i, rgb += 3, rgba += 4) rgba[0] = rgb[0], rgba[1] = rgb[1], rgba[2] = rgb[2], rgba[3] = 255;
#elif defined(ATELIER_HAVE_HWY)
    static const auto kernel = ENG_CHOOSE_HWY_KERNEL(ExpandKernel);
    kernel(rgb, rgba, count);
#else
    for (size_t i = 0; i < count; ++i, rgb += 3, rgba += 4) rgba[0] = rgb[0], rgba[1] = rgb[1], rgba[2] = rgb[2], rgba[3] = 255;
#endif
}

}  // namespace eng
#endif
