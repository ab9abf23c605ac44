#pragma once
// Hue, saturation and value, in plain C++ with no SDL: the renderer's recolour, the scan-line
// image's vertex colour and the art generator's shading all convert through these two functions,
// in float or double.
#include <algorithm>
#include <cmath>

namespace eng {

template <class T>
struct Rgb {
    T r, g, b;
};

template <class T>
struct Hsv {
    T h;  ///< in turns; within [-1/6, 1): wrap it (or pass it to HsvToRgb, which does) before comparing
    T s, v;
};

/// RGB channels in [0, 1] to HSV. The hue is left unwrapped (red below yellow gives a small negative
/// hue) so that a caller adding a shift wraps once.
template <class T>
Hsv<T> RgbToHsv(T r, T g, T b) {
    const T mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b)), d = mx - mn;
    T h = 0;
    if (d > 0) {
        if (mx == r)
            h = (g - b) / d;
        else if (mx == g)
            h = 2 + (b - r) / d;
        else
            h = 4 + (r - g) / d;
    }
    return {h / T(6), mx > 0 ? d / mx : T(0), mx};
}

/// HSV to RGB channels in [0, 1]; the hue is wrapped into one turn first.
template <class T>
Rgb<T> HsvToRgb(T h, T s, T v) {
    const T h6 = (h - std::floor(h)) * T(6);
    const int sector = int(h6) % 6;
    const T f = h6 - std::floor(h6);
    const T p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

}  // namespace eng
