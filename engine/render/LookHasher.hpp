#pragma once
#include "engine/core/Math.hpp"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace eng {

/// A running hash of what a drawing looks like (floats by their bits, so any change counts):
/// how the subtree cache and the window's damage survey tell one frame's look from the last.
struct LookHasher {
    uint64_t h = 0xcbf29ce484222325ull;
    void Mix(uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0x100000001b3ull;
    }
    void F(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        Mix(u);
    }
    void P(const void* p) { Mix(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    void V2(Vec2 v) { F(v.x), F(v.y); }
    void V3(Vec3 v) { F(v.x), F(v.y), F(v.z); }
    void C(Color c) { F(c.r), F(c.g), F(c.b), F(c.a); }
    void A(const Affine& m) { F(m.a), F(m.b), F(m.c), F(m.d), F(m.tx), F(m.ty); }
    void R(const Rect& r) { F(r.x), F(r.y), F(r.w), F(r.h); }
    void I(const SDL_Rect& r) {
        Mix(uint64_t(uint32_t(r.x)) << 32 | uint32_t(r.y));
        Mix(uint64_t(uint32_t(r.w)) << 32 | uint32_t(r.h));
    }
};

}  // namespace eng
