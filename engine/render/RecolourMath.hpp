#pragma once
// The clothing recolour of one pixel, in plain C++ with no SDL: the game's renderer and the asset
// baker both use it, so a colour baked offline is the colour the character would have drawn.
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
    float r = std::min(1.f, r8 / a), g = std::min(1.f, g8 / a), b = std::min(1.f, b8 / a);
    float mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b)), d = mx - mn;
    float h = 0;
    if (d > 0) {
        if (mx == r)
            h = (g - b) / d;
        else if (mx == g)
            h = 2 + (b - r) / d;
        else
            h = 4 + (r - g) / d;
    }
    h = Fract(h / 6.f + hue);
    float s = mx > 0 ? d / mx : 0;
    s = std::clamp(s * saturation, 0.f, 1.f);
    float v = std::clamp(mx * value, 0.f, 1.f);
    float h6 = h * 6.f;
    int sector = int(h6) % 6;
    float f = h6 - std::floor(h6);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    r8 = RoundByte(r * a);
    g8 = RoundByte(g * a);
    b8 = RoundByte(b * a);
}

}  // namespace eng
