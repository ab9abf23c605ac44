#pragma once
#include "engine/render/Texture.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

/// The clothing colour values: hue shift in turns (1 = the whole wheel), saturation and value
/// factors. On straight colour: h = fract(h + hue), s = clamp(s * saturation), v = clamp(v * value).
struct HsvShift {
    float hue = 0;
    float saturation = 1;
    float value = 1;
    /// The identity changes no pixel, so it is drawn from the source texture itself.
    bool IsIdentity() const;
    /// A key that tells two shifts apart (for caches).
    uint64_t Key() const;
};

/// Recolours `count` premultiplied RGBA32 pixels: un-premultiply, RGB to HSV, shift, back,
/// premultiply. Uses the widest SIMD the CPU has (Highway) when the engine is built with it.
/// `src` and `dst` may be the same buffer.
void RecolourPixels(const uint8_t* src, uint8_t* dst, size_t count, HsvShift shift);
/// The same with a plain scalar float loop: the reference the fast path is measured and tested
/// against.
void RecolourPixelsScalar(const uint8_t* src, uint8_t* dst, size_t count, HsvShift shift);

/// The pixels of `texture`, read back from the renderer once and kept while the texture lives.
/// Null (and a log line) without a renderer or when the read fails.
std::shared_ptr<const PixelBuffer> ReadTexturePixels(const std::shared_ptr<Texture>& texture);

/// A recoloured copy of `source`, made once per texture and shift and shared while anyone holds
/// it. Returns `source` for the identity and null (with a log line) when it cannot be made.
std::shared_ptr<Texture> RecolouredTexture(const std::shared_ptr<Texture>& source, HsvShift shift);
/// White where `source` is opaque (premultiplied: rgb = alpha, alpha 0) for additive highlights.
std::shared_ptr<Texture> SilhouetteTexture(const std::shared_ptr<Texture>& source);

/// Counters for tests: how often pixels were recoloured or read back.
struct RecolourStats {
    static inline int recolours = 0;
    static inline int readbacks = 0;
};

}  // namespace eng
