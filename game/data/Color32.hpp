#pragma once
#include "engine/core/Math.hpp"

#include <cstdint>

/// A colour as four bytes, the form the data assets carry ({"r":..,"g":..,"b":..,"a":..}, 0-255).
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    eng::Color ToColor() const { return eng::Color::Bytes(r, g, b, a); }
    bool operator==(const Color32&) const = default;

    template <class V>
    void Fields(V& v) {
        v("r", r);
        v("g", g);
        v("b", b);
        v("a", a);
    }
};
