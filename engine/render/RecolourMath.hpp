#pragma once
// The clothing recolour of one pixel, in plain C++ with no SDL: the game's renderer and the asset
// baker both use it, so a colour baked offline is the colour the character would have drawn.
#include "engine/core/Hsv.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

inline float Fract(float x) { return x - std::floor(x); }

inline uint8_t RoundByte(float v) { return uint8_t(std::clamp(v, 0.f, 255.f) + 0.5f); }

/// Recolours one premultiplied pixel in place: un-premultiply, RGB to HSV, h = fract(h + hue),
/// s and v multiplied by `saturation` and `value` and clamped, back to RGB, premultiply. A fully
/// transparent pixel comes out as all zero.
inline void RecolourPremultiplied(uint8_t& r8, uint8_t& g8, uint8_t& b8, uint8_t alpha, float hue, float saturation,
                                  float value) {
    if (alpha == 0) {
        r8 = g8 = b8 = 0;
        return;
    }
    const float a = float(alpha);
    const Hsv<float> hsv = RgbToHsv(std::min(1.f, r8 / a), std::min(1.f, g8 / a), std::min(1.f, b8 / a));
    const Rgb<float> c = HsvToRgb(Fract(hsv.h + hue), std::clamp(hsv.s * saturation, 0.f, 1.f),
                                  std::clamp(hsv.v * value, 0.f, 1.f));
    r8 = RoundByte(c.r * a);
    g8 = RoundByte(c.g * a);
    b8 = RoundByte(c.b * a);
}

}  // namespace eng
