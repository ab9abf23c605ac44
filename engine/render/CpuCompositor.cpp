#include "engine/render/CpuCompositor.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/WorkerPool.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/render/Glint.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/RgbRows.hpp"

#include <pixman.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <semaphore>
#include <unordered_map>

namespace eng {

/// One piece scaled to its place on the target: premultiplied RGBA32, or alpha only for masks.
/// A colour piece keeps only what it covers: it is cut into bands of kStripRows rows, each
/// trimmed to the columns holding a pixel that is not fully transparent (a transparent pixel
/// changes nothing under any of the blends used here), so a round or slanted piece does not keep
/// the empty corners of its box. Where every row of a band is opaque, those columns are kept as
/// RGB, three bytes a pixel: laying them over is a copy. A mask is one strip over its whole box.
struct CpuCompositor::Scaled {
    static constexpr int kStripRows = 16;
    struct Strip {
        int x = 0, w = 0;  // the kept columns, relative to the piece
        int y = 0, rows = 0;
        size_t offset = 0;  // of its first byte in `pixels`
        int stride = 0;
        bool opaque = false;  // RGB, every pixel opaque
    };
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };

    std::weak_ptr<const void> source;         // the pixels, or the texture that can decode them again
    std::shared_ptr<const PixelBuffer> hold;  // set only while waiting to be scaled
    std::shared_ptr<const Texture> reload;    // the same, for a picture whose pixels were given up
    SDL_Rect region{0, 0, 0, 0};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the picture's rectangle in target pixels (at the cache's whole-pixel origin)
    int ix = 0, iy = 0, w = 0, h = 0;      // the covered pixels, relative to floor(x0), floor(y0)
    bool alphaOnly = false;
    bool border = false;  // fades to transparent outside the picture (masks) instead of clamping
    HsvShift shift;
    bool recolour = false;
    SDL_Color tint{255, 255, 255, 255};  // a colour that is not a plain opacity, multiplied in
    bool rgbStrips = true;  // whether opaque strips may be kept as RGB (not under a mask, where they would blend slowly)
    std::unique_ptr<uint8_t, Free> pixels;
    size_t bytes = 0;
    std::vector<Strip> strips;     // in rows' order, at most three a band
    std::vector<int> firstStrip;  // of each band of kStripRows rows, and one past the last
    uint64_t lastBuild = 0;
    bool ready = false;
};

struct CpuCompositor::Op {
    enum Kind { Piece, Shine, Fill, Group } kind = Piece;
    std::shared_ptr<Scaled> pic;  // the piece, or the group's mask
    int x = 0, y = 0;             // where `pic` lies, composite pixels
    SDL_Rect rect{0, 0, 0, 0};    // what the operation covers, composite pixels
    SDL_Color color{255, 255, 255, 255};
    // A shine: the piece's rectangle on the target, unclipped (the band is placed over it), and
    // where the band is in its sweep.
    Vec2 glintFrom{0, 0}, glintTo{0, 0};
    float glintPhase = 0.5f;
    std::vector<Op> children;
};

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0x100000001b3ull;
}
/// Pieces scaled by any compositor, by the key of `ScaledFor`, while one of them holds the piece
/// (main thread only). The cards of one bar show the same pieces at the same scale: a card that
/// appears for the first time copies a twin's pixels instead of decoding and scaling its source.
std::unordered_map<uint64_t, std::weak_ptr<CpuCompositor::Scaled>>& ScaledPieces() {
    static std::unordered_map<uint64_t, std::weak_ptr<CpuCompositor::Scaled>> pieces;
    return pieces;
}

uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) { return SDL_IntersectRect(&a, &b, &out) == SDL_TRUE; }

using Strip = CpuCompositor::Scaled::Strip;

pixman_image_t* Wrap(const CpuCompositor::Scaled& s, const Strip& st) {
    auto* bits = reinterpret_cast<uint32_t*>(s.pixels.get() + st.offset);
    pixman_format_code_t format = s.alphaOnly ? PIXMAN_a8 : st.opaque ? PIXMAN_b8g8r8 : PIXMAN_a8b8g8r8;
    return pixman_image_create_bits(format, st.w, st.rows, bits, st.stride);
}

// A mask: one strip over its whole box.
pixman_image_t* WrapMask(const CpuCompositor::Scaled& s) {
    static const Strip kNone;
    return Wrap(s, s.strips.empty() ? kNone : s.strips.front());
}

// Calls `draw(strip, at, rect)` for each kept strip of `s` placed at (x, y) that meets `clip`:
// where the strip lies and the part of the clip it covers.
template <typename F>
void ForStrips(const CpuCompositor::Scaled& s, int x, int y, const SDL_Rect& clip, F&& draw) {
    int bands = int(s.firstStrip.size()) - 1;
    if (bands <= 0) return;
    int rows = CpuCompositor::Scaled::kStripRows;
    int first = std::max(0, (clip.y - y) / rows), last = std::min(bands - 1, (clip.y + clip.h - 1 - y) / rows);
    for (int k = first; k <= last; ++k)
        for (int i = s.firstStrip[size_t(k)]; i < s.firstStrip[size_t(k) + 1]; ++i) {
            const Strip& st = s.strips[size_t(i)];
            SDL_Rect r{x + st.x, y + st.y, st.w, st.rows}, rr;
            if (SDL_IntersectRect(&r, &clip, &rr) == SDL_TRUE) draw(st, r, rr);
        }
}

// Opaque RGB over anything is the RGB itself: copied into `dst` (RGBA32) at rect `rr` of the
// band, from the strip lying at `at`.
void CopyOpaque(const CpuCompositor::Scaled& s, const Strip& st, const SDL_Rect& at, const SDL_Rect& rr, pixman_image_t* dst,
                int bandY0) {
    auto* out = reinterpret_cast<uint8_t*>(pixman_image_get_data(dst));
    int outStride = pixman_image_get_stride(dst);
    for (int y = rr.y; y < rr.y + rr.h; ++y) {
        const uint8_t* from = s.pixels.get() + st.offset + size_t(y - at.y) * size_t(st.stride) + size_t(rr.x - at.x) * 3;
        uint8_t* to = out + size_t(y - bandY0) * size_t(outStride) + size_t(rr.x) * 4;
        ExpandOpaqueRgb(from, to, size_t(rr.w));
    }
}

// An opacity as a mask operand (colours that tint are multiplied into the scaled piece).
pixman_image_t* SolidMask(SDL_Color c) {
    if (c.a == 255) return nullptr;
    pixman_color_t pc{0, 0, 0, uint16_t(c.a * 257)};
    return pixman_image_create_solid_fill(&pc);
}

// The piece's pixels: a buffer of `bytes`, shrunk later to what was kept.
uint8_t* Allocate(CpuCompositor::Scaled& s, size_t bytes) {
    s.pixels.reset(static_cast<uint8_t*>(std::malloc(std::max<size_t>(bytes, 1))));
    return s.pixels.get();
}

void Scale(CpuCompositor::Scaled& s) {
    s.strips.clear();
    s.firstStrip.clear();
    s.bytes = 0;
    s.pixels.reset();
    if (s.w <= 0 || s.h <= 0) {
        s.ready = true;
        s.hold.reset();
        return;
    }
    if (!s.hold && s.reload) s.hold = s.reload->LoadCpuPixels();
    if (!s.hold) {  // the file went away or broke since: the piece shows nothing
        s.ready = true;
        return;
    }
    const PixelBuffer& src = *s.hold;
    auto* srcBits = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(src.rgba.data()) +
                                                (size_t(s.region.y) * size_t(src.width) + size_t(s.region.x)) * 4);
    pixman_image_t* in = pixman_image_create_bits(PIXMAN_a8b8g8r8, s.region.w, s.region.h, srcBits, src.width * 4);
    float sx = (s.x1 - s.x0) / float(s.region.w), sy = (s.y1 - s.y0) / float(s.region.h);
    // Destination pixel i (centre i + 0.5) samples the source at (i + ix - x0) / sx: the same
    // texel the GPU's bilinear lookup takes for that pixel centre.
    pixman_f_transform_t f;
    pixman_f_transform_init_identity(&f);
    f.m[0][0] = 1.0 / sx;
    f.m[0][2] = (double(s.ix) - double(s.x0)) / sx;
    f.m[1][1] = 1.0 / sy;
    f.m[1][2] = (double(s.iy) - double(s.y0)) / sy;
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(in, &t);
    pixman_image_set_filter(in, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(in, s.border ? PIXMAN_REPEAT_NONE : PIXMAN_REPEAT_PAD);

    if (s.alphaOnly) {
        int stride = (s.w + 3) / 4 * 4;
        s.bytes = size_t(stride) * size_t(s.h);
        uint8_t* bits = Allocate(s, s.bytes);
        if (!bits) s.bytes = 0, s.w = s.h = 0;  // out of memory: the mask hides what it holds
        pixman_image_t* out = pixman_image_create_bits(PIXMAN_a8, s.w, s.h, reinterpret_cast<uint32_t*>(bits), stride);
        pixman_image_composite32(PIXMAN_OP_SRC, in, nullptr, out, 0, 0, 0, 0, 0, 0, s.w, s.h);
        pixman_image_unref(out);
        s.strips.push_back({0, s.w, 0, s.h, 0, stride, false});
        s.firstStrip = {0, 1};
    } else {
        // Each strip is scaled into a small scratch, recoloured and tinted there, and only its
        // kept columns are copied out. The buffer is sized for the whole box and shrunk at the
        // end: its untouched tail is never faulted in.
        const int kRows = CpuCompositor::Scaled::kStripRows;
        thread_local std::vector<uint32_t> scratch;
        scratch.resize(size_t(s.w) * size_t(kRows));
        uint8_t* outBits = Allocate(s, size_t(s.w) * size_t(s.h) * 4);
        size_t used = 0;
        if (!outBits) s.h = 0;  // out of memory: the piece shows nothing
        const bool tinted = s.tint.r != 255 || s.tint.g != 255 || s.tint.b != 255 || s.tint.a != 255;
        pixman_image_t* strip = pixman_image_create_bits(PIXMAN_a8b8g8r8, s.w, kRows, scratch.data(), s.w * 4);
        for (int y = 0; y < s.h; y += kRows) {
            int rows = std::min(kRows, s.h - y);
            size_t count = size_t(s.w) * size_t(rows);
            auto* px = reinterpret_cast<uint8_t*>(scratch.data());
            pixman_image_composite32(PIXMAN_OP_SRC, in, nullptr, strip, 0, y, 0, 0, 0, 0, s.w, rows);
            if (s.recolour) RecolourPixels(px, px, count, s.shift);
            if (tinted) {
                // The GPU multiplies each channel by the vertex colour before blending; so does this.
                const unsigned k[4] = {s.tint.r, s.tint.g, s.tint.b, s.tint.a};
                for (size_t i = 0; i < count * 4; ++i) {
                    unsigned v = px[i] * k[i & 3] + 128;
                    px[i] = uint8_t((v + (v >> 8)) >> 8);
                }
            }
            int first = s.w, end = 0;
            for (int r = 0; r < rows; ++r) {
                const uint32_t* row = scratch.data() + size_t(r) * size_t(s.w);
                int a = 0, b = s.w;
                while (a < first && row[a] == 0) ++a;
                while (b > std::max(a, end) && row[b - 1] == 0) --b;
                if (a < b) first = std::min(first, a), end = std::max(end, b);
            }
            s.firstStrip.push_back(int(s.strips.size()));
            if (first >= end) continue;
            // The columns opaque in every row: each row's longest opaque run, intersected.
            int coreA = first, coreB = end;
            for (int r = 0; r < rows && coreA < coreB; ++r) {
                const uint8_t* row = px + size_t(r) * size_t(s.w) * 4;
                int bestA = 0, bestB = 0;
                for (int i = first; i < end;) {
                    if (row[size_t(i) * 4 + 3] != 255) {
                        ++i;
                        continue;
                    }
                    int j = i;
                    while (j < end && row[size_t(j) * 4 + 3] == 255) ++j;
                    if (j - i > bestB - bestA) bestA = i, bestB = j;
                    i = j;
                }
                coreA = std::max(coreA, bestA), coreB = std::min(coreB, bestB);
            }
            if (coreB - coreA < 32 || !s.rgbStrips) coreA = coreB = end;  // too narrow to be worth a strip of its own
            auto keep = [&](int a, int b, bool opaque) {
                if (a >= b) return;
                Strip st{a, b - a, y, rows, used, opaque ? (3 * (b - a) + 3) / 4 * 4 : 4 * (b - a), opaque};
                for (int r = 0; r < rows; ++r, used += size_t(st.stride)) {
                    const uint8_t* from = px + (size_t(r) * size_t(s.w) + size_t(a)) * 4;
                    uint8_t* to = outBits + used;
                    if (!opaque) {
                        std::memcpy(to, from, size_t(st.w) * 4);
                        continue;
                    }
                    for (int i = 0; i < st.w; ++i, from += 4, to += 3) to[0] = from[0], to[1] = from[1], to[2] = from[2];
                }
                s.strips.push_back(st);
            };
            keep(first, coreA, false);
            keep(coreA, coreB, true);
            keep(coreB, end, false);
        }
        s.firstStrip.push_back(int(s.strips.size()));
        pixman_image_unref(strip);
        s.bytes = used;
        // Shrinking in place: a large block is remapped, a small one split, and nothing is copied.
        if (void* shrunk = std::realloc(s.pixels.get(), std::max<size_t>(used, 1))) {
            (void)s.pixels.release();
            s.pixels.reset(static_cast<uint8_t*>(shrunk));
        }
    }
    pixman_image_unref(in);
    s.hold.reset();
    s.ready = true;
}

// Scratch targets for groups, one per nesting depth, per thread.
struct Scratch {
    std::vector<std::vector<uint32_t>> layers;
    uint32_t* Layer(int depth, size_t pixels) {
        if (layers.size() <= size_t(depth)) layers.resize(size_t(depth) + 1);
        auto& l = layers[size_t(depth)];
        if (l.size() < pixels) l.resize(pixels);
        return l.data();
    }
};

struct Band {
    int width;
    int y0, rows;
};

/// The glint band of a shine as a linear gradient of white, its alpha the band's light times
/// the shine's strength, in the target's pixels: 0 and 1 of the gradient are the band's edges,
/// its middle the brightest. Null when the piece has no size.
pixman_image_t* GlintBand(const CpuCompositor::Op& op) {
    const float w = op.glintTo.x - op.glintFrom.x, h = op.glintTo.y - op.glintFrom.y;
    if (!(w > 0 && h > 0)) return nullptr;
    // Along the sweep, `across` = g . (p - from), with g its gradient over the target's pixels.
    const Vec2 g{1.f / ((1 + Glint::kSlant) * w), Glint::kSlant / ((1 + Glint::kSlant) * h)};
    const float gg = g.x * g.x + g.y * g.y;
    const float lo = Glint::Centre(op.glintPhase) - Glint::kHalfWidth, hi = lo + 2 * Glint::kHalfWidth;
    auto at = [&](float across) { return Vec2{op.glintFrom.x + g.x * across / gg, op.glintFrom.y + g.y * across / gg}; };
    const Vec2 p1 = at(lo), p2 = at(hi);
    const pixman_point_fixed_t from{pixman_double_to_fixed(p1.x), pixman_double_to_fixed(p1.y)};
    const pixman_point_fixed_t to{pixman_double_to_fixed(p2.x), pixman_double_to_fixed(p2.y)};
    const uint16_t peak = uint16_t(std::lround(op.color.r * 257.0));  // the strength, opacity included
    const pixman_gradient_stop_t stops[3] = {{pixman_double_to_fixed(0), {65535, 65535, 65535, 0}},
                                             {pixman_double_to_fixed(0.5), {65535, 65535, 65535, peak}},
                                             {pixman_double_to_fixed(1), {65535, 65535, 65535, 0}}};
    pixman_image_t* band = pixman_image_create_linear_gradient(&from, &to, stops, 3);
    if (band) pixman_image_set_repeat(band, PIXMAN_REPEAT_NONE);
    return band;
}

void DrawOps(const std::vector<CpuCompositor::Op>& ops, pixman_image_t* dst, const SDL_Rect& clip, const Band& band, int depth,
             Scratch& scratch);

void DrawOp(const CpuCompositor::Op& op, pixman_image_t* dst, const SDL_Rect& clip, const Band& band, int depth, Scratch& scratch) {
    using Op = CpuCompositor::Op;
    SDL_Rect r;
    if (!Intersect(op.rect, clip, r)) return;
    switch (op.kind) {
        case Op::Fill: {
            auto w = [](Uint8 v) { return uint16_t(v * 257); };
            pixman_color_t pc{w(op.color.r), w(op.color.g), w(op.color.b), w(op.color.a)};
            pixman_image_t* src = pixman_image_create_solid_fill(&pc);
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, r.x, r.y - band.y0, r.w, r.h);
            pixman_image_unref(src);
            return;
        }
        case Op::Piece: {
            pixman_image_t* mask = SolidMask(op.color);
            ForStrips(*op.pic, op.x, op.y, r, [&](const Strip& st, const SDL_Rect& at, const SDL_Rect& rr) {
                if (st.opaque && !mask) return CopyOpaque(*op.pic, st, at, rr, dst, band.y0);
                pixman_image_t* src = Wrap(*op.pic, st);
                pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, rr.x - at.x, rr.y - at.y, 0, 0, rr.x, rr.y - band.y0, rr.w,
                                         rr.h);
                pixman_image_unref(src);
            });
            if (mask) pixman_image_unref(mask);
            return;
        }
        case Op::Shine: {
            // The glint band's light, times the piece's coverage, into an alpha scratch; then each
            // colour channel moves that share of the way to white and the alpha stays, as the
            // GPU's LightenScreen blend does (pixman's screen with a source of no alpha).
            pixman_image_t* glint = GlintBand(op);
            if (!glint) return;
            pixman_color_t white{65535, 65535, 65535, 0};
            pixman_image_t* src = pixman_image_create_solid_fill(&white);
            ForStrips(*op.pic, op.x, op.y, r, [&](const Strip& st, const SDL_Rect& at, const SDL_Rect& rr) {
                pixman_image_t* light = pixman_image_create_bits(PIXMAN_a8, rr.w, rr.h, nullptr, 0);
                if (!light) return;
                pixman_image_t* cover = st.opaque ? nullptr : Wrap(*op.pic, st);  // opaque: the whole band
                pixman_image_composite32(PIXMAN_OP_SRC, glint, cover, light, rr.x, rr.y, rr.x - at.x, rr.y - at.y, 0, 0, rr.w,
                                         rr.h);
                pixman_image_composite32(PIXMAN_OP_SCREEN, src, light, dst, 0, 0, 0, 0, rr.x, rr.y - band.y0, rr.w, rr.h);
                if (cover) pixman_image_unref(cover);
                pixman_image_unref(light);
            });
            pixman_image_unref(src);
            pixman_image_unref(glint);
            return;
        }
        case Op::Group: {
            if (!op.pic) return;  // a mask without a picture hides what it holds
            pixman_image_t* mask = WrapMask(*op.pic);
            const Op* only = op.children.size() == 1 ? &op.children[0] : nullptr;
            if (only && only->kind == Op::Piece && only->color.r == 255 && only->color.g == 255 && only->color.b == 255 &&
                only->color.a == 255) {
                // One plain piece: the mask is its mask operand, no scratch needed.
                SDL_Rect inner;
                if (Intersect(only->rect, r, inner))
                    ForStrips(*only->pic, only->x, only->y, inner, [&](const Strip& st, const SDL_Rect& at, const SDL_Rect& rr) {
                        pixman_image_t* src = Wrap(*only->pic, st);
                        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, rr.x - at.x, rr.y - at.y, rr.x - op.x, rr.y - op.y,
                                                 rr.x, rr.y - band.y0, rr.w, rr.h);
                        pixman_image_unref(src);
                    });
            } else {
                uint32_t* bits = scratch.Layer(depth, size_t(band.width) * size_t(band.rows));
                for (int y = r.y; y < r.y + r.h; ++y)
                    std::memset(bits + size_t(y - band.y0) * size_t(band.width) + size_t(r.x), 0, size_t(r.w) * 4);
                pixman_image_t* layer = pixman_image_create_bits(PIXMAN_a8b8g8r8, band.width, band.rows, bits, band.width * 4);
                DrawOps(op.children, layer, r, band, depth + 1, scratch);
                pixman_image_composite32(PIXMAN_OP_OVER, layer, mask, dst, r.x, r.y - band.y0, r.x - op.x, r.y - op.y, r.x,
                                         r.y - band.y0, r.w, r.h);
                pixman_image_unref(layer);
            }
            pixman_image_unref(mask);
            return;
        }
    }
}

void DrawOps(const std::vector<CpuCompositor::Op>& ops, pixman_image_t* dst, const SDL_Rect& clip, const Band& band, int depth,
             Scratch& scratch) {
    for (auto& op : ops) DrawOp(op, dst, clip, band, depth, scratch);
}

void Shift(std::vector<CpuCompositor::Op>& ops, int dx, int dy) {
    for (auto& op : ops) {
        op.x -= dx, op.y -= dy;
        op.rect.x -= dx, op.rect.y -= dy;
        op.glintFrom.x -= float(dx), op.glintFrom.y -= float(dy);
        op.glintTo.x -= float(dx), op.glintTo.y -= float(dy);
        Shift(op.children, dx, dy);
    }
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

bool SameOp(const CpuCompositor::Op& a, const CpuCompositor::Op& b);

bool SameOps(const std::vector<CpuCompositor::Op>& a, const std::vector<CpuCompositor::Op>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameOp(a[i], b[i])) return false;
    return true;
}

// Whether two operations draw the same pixels: the same scaled piece (a piece never changes once
// scaled), at the same place, in the same colour, the same glint and the same children.
bool SameOp(const CpuCompositor::Op& a, const CpuCompositor::Op& b) {
    auto sameRect = [](const SDL_Rect& x, const SDL_Rect& y) { return x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h; };
    auto sameColor = [](SDL_Color x, SDL_Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    return a.kind == b.kind && a.pic == b.pic && a.x == b.x && a.y == b.y && sameRect(a.rect, b.rect) && sameColor(a.color, b.color) &&
           a.glintFrom.x == b.glintFrom.x && a.glintFrom.y == b.glintFrom.y && a.glintTo.x == b.glintTo.x &&
           a.glintTo.y == b.glintTo.y && a.glintPhase == b.glintPhase && SameOps(a.children, b.children);
}

// What differs between two lists of operations in draw order: everything between their common
// start and their common end, in both. Empty when they are the same.
SDL_Rect ChangedArea(const std::vector<CpuCompositor::Op>& now, const std::vector<CpuCompositor::Op>& before) {
    size_t head = 0;
    while (head < now.size() && head < before.size() && SameOp(now[head], before[head])) ++head;
    size_t tail = 0;
    while (tail < now.size() - head && tail < before.size() - head &&
           SameOp(now[now.size() - 1 - tail], before[before.size() - 1 - tail]))
        ++tail;
    SDL_Rect area{0, 0, 0, 0};
    for (size_t i = head; i + tail < now.size(); ++i) area = Union(area, now[i].rect);
    for (size_t i = head; i + tail < before.size(); ++i) area = Union(area, before[i].rect);
    return area;
}

// The pixels whose centres lie inside [v0, v1): what the GPU's rasteriser covers.
void Covered(float v0, float v1, int& first, int& end) {
    first = int(std::ceil(v0 - 0.5f));
    end = int(std::ceil(v1 - 0.5f));
}

}  // namespace

CpuCompositor::Source CpuCompositor::SourceOf(const std::shared_ptr<Texture>& texture) {
    Source src;
    if (texture->reloadable()) {
        // Decoded by the worker that scales it if it is not held now; pixels held now are kept
        // until then, so that another picture's decode cannot make them go first.
        src.identity = texture;
        src.reload = texture;
        src.pixels = texture->cpuPixels();
        src.width = texture->width();
        src.height = texture->height();
        return src;
    }
    src.pixels = texture->CpuPixelsForCompositing();
    if (!src.pixels) src.pixels = ReadTexturePixels(texture);
    if (!src.pixels) return src;
    src.identity = src.pixels;
    src.width = src.pixels->width;
    src.height = src.pixels->height;
    return src;
}

CpuCompositor::CpuCompositor() = default;
CpuCompositor::~CpuCompositor() = default;

size_t CpuCompositor::cacheBytes() const {
    size_t total = 0;
    for (auto& [k, s] : cache_) total += s->bytes;
    return total;
}

std::shared_ptr<CpuCompositor::Scaled> CpuCompositor::ScaledFor(const Source& src, SDL_Rect region,
                                                                float x0, float y0, float x1, float y1, bool alphaOnly,
                                                                bool border, HsvShift shift, bool recolour, SDL_Color tint,
                                                                SDL_Rect clip) {
    // Keyed by the sub-pixel offset and the size on the target, not the place: a whole-pixel move
    // reuses the piece.
    float fx = x0 - std::floor(x0), fy = y0 - std::floor(y0);
    float qx = std::round(fx * 256) / 256, qy = std::round(fy * 256) / 256;
    uint64_t key = Mix(uint64_t(reinterpret_cast<uintptr_t>(src.identity.get())), uint64_t(uint32_t(region.x)) << 32 | uint32_t(region.y));
    key = Mix(key, uint64_t(uint32_t(region.w)) << 32 | uint32_t(region.h));
    key = Mix(key, Bits(qx) << 32 | Bits(qy));
    key = Mix(key, Bits(x1 - x0) << 32 | Bits(y1 - y0));
    key = Mix(key, uint64_t(alphaOnly) | uint64_t(border) << 1 | uint64_t(recolour) << 2);
    if (recolour) key = Mix(key, shift.Key());
    key = Mix(key, uint64_t(tint.r) | uint64_t(tint.g) << 8 | uint64_t(tint.b) << 16 | uint64_t(tint.a) << 24);
    // Only the part on the target is scaled: a close-up enlarges pieces far beyond the screen.
    float gx = border ? (x1 - x0) / float(std::max(1, region.w)) : 0.f;  // masks fade out over one texel beyond
    float gy = border ? (y1 - y0) / float(std::max(1, region.h)) : 0.f;
    int ix, ex, iy, ey;
    Covered(qx - gx, qx + (x1 - x0) + gx, ix, ex);
    Covered(qy - gy, qy + (y1 - y0) + gy, iy, ey);
    int ox = int(std::floor(x0)), oy = int(std::floor(y0));
    ix = std::max(ix, clip.x - ox), ex = std::min(ex, clip.x + clip.w - ox);
    iy = std::max(iy, clip.y - oy), ey = std::min(ey, clip.y + clip.h - oy);
    key = Mix(key, uint64_t(uint32_t(ix)) << 32 | uint32_t(iy));
    key = Mix(key, uint64_t(uint32_t(ex)) << 32 | uint32_t(ey));
    auto& slot = cache_[key];
    if (slot && slot->source.lock() == src.identity) {
        slot->lastBuild = build_;
        return slot;
    }
    auto s = std::make_shared<Scaled>();
    s->source = src.identity;
    s->hold = src.pixels;
    s->reload = src.reload;
    s->region = region;
    s->x0 = qx, s->x1 = qx + (x1 - x0), s->y0 = qy, s->y1 = qy + (y1 - y0);
    s->ix = ix;
    s->iy = iy;
    s->w = std::max(0, ex - s->ix);
    s->h = std::max(0, ey - s->iy);
    s->alphaOnly = alphaOnly;
    s->border = border;
    s->shift = shift;
    s->recolour = recolour;
    s->tint = tint;
    s->lastBuild = build_;
    slot = s;
    if (s->w <= 0 || s->h <= 0) {
        // Nothing of it is on the target: there is nothing to scale, and nothing for a twin to copy.
        s->hold.reset();
        s->reload.reset();
        s->ready = true;
        return s;
    }
    auto& known = ScaledPieces();
    if (auto twin = known[key].lock(); twin && twin->ready && twin->pixels && twin->source.lock() == src.identity &&
                                        twin->w == s->w && twin->h == s->h) {
        // A twin that holds no pixels (its picture could not be decoded) is never copied: this
        // piece tries its source itself, which may be back by now.
        if (uint8_t* bits = Allocate(*s, twin->bytes)) {
            if (twin->bytes) std::memcpy(bits, twin->pixels.get(), twin->bytes);
            s->bytes = twin->bytes;
            s->strips = twin->strips;
            s->firstStrip = twin->firstStrip;
            s->rgbStrips = twin->rgbStrips;
            s->hold.reset();
            s->reload.reset();
            s->ready = true;
            return s;
        }
    }
    known[key] = s;
    if (known.size() > 4096) std::erase_if(known, [](const auto& entry) { return entry.second.expired(); });
    pending_.push_back(s);
    return s;
}

bool CpuCompositor::Build(const DrawList& list, const Affine& worldToPixel, SDL_Rect target) {
    ++build_;
    ops_.clear();
    pending_.clear();
    opCount_ = 0;
    maxDepth_ = 0;
    bool ok = true;
    std::vector<std::vector<Op>*> lists{&ops_};

    // Adds a picture operation for `sprite` shown over `r` of a node; false when it cannot be drawn here.
    auto addPicture = [&](const Sprite& sprite, const Affine& toPixel, Rect r, SDL_Color color, const Material* material) {
        if (!sprite.texture || sprite.region.w <= 0 || sprite.region.h <= 0) return true;  // nothing to draw
        Rect p = SpritePictureRect(sprite, r);
        Vec2 a = toPixel.Apply({p.x, p.YMax()}), b = toPixel.Apply({p.XMax(), p.y});
        if (!(a.x < b.x && a.y < b.y)) return true;  // zero size
        Source px = SourceOf(sprite.texture);
        if (!px.identity) return false;
        SDL_Rect region = sprite.region;
        SDL_Rect whole{0, 0, px.width, px.height};
        if (!Intersect(region, whole, region)) return true;
        HsvShift shift;
        bool recolour = false;
        if (material && material->recolours()) {
            shift = {material->hueShift(), material->saturation(), material->value()};
            recolour = !shift.IsIdentity();
        }
        // A plain opacity (grey premultiplied) stays a mask operand, so fading does not scale
        // the piece again; a tint goes into the scaled piece.
        bool opacityOnly = color.r == color.a && color.g == color.a && color.b == color.a;
        SDL_Color tint = opacityOnly ? SDL_Color{255, 255, 255, 255} : color;
        auto pic = ScaledFor(px, region, a.x, a.y, b.x, b.y, false, false, shift, recolour, tint, target);
        if (!pic->ready && lists.size() > 1) pic->rgbStrips = false;  // under a mask
        Op op;
        op.kind = Op::Piece;
        op.pic = pic;
        op.x = int(std::floor(a.x)) + pic->ix;
        op.y = int(std::floor(a.y)) + pic->iy;
        op.rect = {op.x, op.y, pic->w, pic->h};
        op.color = opacityOnly ? color : SDL_Color{255, 255, 255, 255};
        if (op.rect.w <= 0 || op.rect.h <= 0) return true;
        lists.back()->push_back(op);
        ++opCount_;
        if (material && material->shineOn()) {
            float k = material->shineStrength();
            Op shine = op;
            shine.kind = Op::Shine;
            shine.color = Renderer::Premul(Color(k, k, k, 1), opacityOnly ? color.a / 255.f : 1.f);  // a tint is in the piece
            shine.glintFrom = a;
            shine.glintTo = b;
            shine.glintPhase = material->shinePhase();
            lists.back()->push_back(shine);
            ++opCount_;
        }
        return true;
    };

    // The wraps of one node open a frame (a mask's group, or nothing) closed at the node's first End.
    struct Open {
        bool group = false;
        Op op;
        std::vector<Op>* parentList = nullptr;
        size_t end = 0;
    };
    std::deque<Open> open;  // references stay valid as it grows and shrinks at the end
    const auto& cmds = list.commands;
    size_t i = 0;
    while (ok && i < cmds.size()) {
        const DrawCommand& c = cmds[i];
        if (c.kind == DrawCommand::Kind::Mark) {
            ++i;
            continue;
        }
        if (c.kind == DrawCommand::Kind::End) {
            if (!open.empty() && open.back().end == i) {
                Open f = std::move(open.back());
                open.pop_back();
                if (f.group) {
                    lists.pop_back();
                    if (f.op.pic && !f.op.children.empty() && f.op.rect.w > 0 && f.op.rect.h > 0) {
                        f.parentList->push_back(std::move(f.op));
                        ++opCount_;
                    }
                }
            }
            ++i;
            continue;
        }
        Affine m = worldToPixel * c.localToWorld;
        bool axisAligned = std::fabs(m.b) < 1e-5f && std::fabs(m.c) < 1e-5f && m.a > 0 && m.d < 0;
        if (c.kind == DrawCommand::Kind::Custom) {
            ok = false;  // text, live particles, pictures drawn another way
            break;
        }
        if (c.kind == DrawCommand::Kind::Picture) {
            ++i;
            if (!axisAligned) {
                ok = false;
                break;
            }
            if (!c.visible) continue;
            SDL_Color col = Renderer::Premul(c.color, c.alpha);
            if (!c.sprite) {
                Vec2 a = m.Apply({c.rect.x, c.rect.YMax()}), b = m.Apply({c.rect.XMax(), c.rect.y});
                Op op;
                op.kind = Op::Fill;
                int x0, x1, y0, y1;
                Covered(a.x, b.x, x0, x1);
                Covered(a.y, b.y, y0, y1);
                op.rect = {x0, y0, x1 - x0, y1 - y0};
                op.color = col;
                if (op.rect.w > 0 && op.rect.h > 0) lists.back()->push_back(op), ++opCount_;
                continue;
            }
            if (c.type == ImageType::Filled || (c.type != ImageType::Simple && c.sprite->HasBorder())) {
                ok = false;
                break;
            }
            if (!addPicture(*c.sprite, m, c.rect, col, c.material)) {
                ok = false;
                break;
            }
            continue;
        }
        // The Begins of one node: a clip or an unknown wrap cannot be composited here; a cache
        // inside the subtree is composited through; a mask groups the children.
        const DrawCommand* mask = nullptr;
        size_t j = i;
        for (; j < cmds.size() && cmds[j].kind == DrawCommand::Kind::Begin && cmds[j].node == c.node; ++j) {
            if (cmds[j].wrap == DrawCommand::Wrap::Mask) mask = &cmds[j];
            else if (cmds[j].wrap != DrawCommand::Wrap::Cache) ok = false;
        }
        if (!ok) break;
        Open frame;
        frame.end = c.end;
        size_t next = j;
        if (mask) {
            const std::shared_ptr<Sprite>& sprite = mask->sprite;
            if (!sprite || !sprite->texture || !axisAligned) {
                if (sprite && sprite->texture) {
                    ok = false;
                    break;
                }
                next = c.end;  // hidden: a mask without a picture shows nothing of its children
            } else {
                Rect p = SpritePictureRect(*sprite, mask->rect);
                Vec2 a = m.Apply({p.x, p.YMax()}), b = m.Apply({p.XMax(), p.y});
                Source px = SourceOf(sprite->texture);
                SDL_Rect region = sprite->region;
                SDL_Rect whole{0, 0, px.width, px.height};
                if (!px.identity) {
                    ok = false;
                    break;
                }
                frame.group = true;
                frame.op.kind = Op::Group;
                if (a.x < b.x && a.y < b.y && Intersect(region, whole, region)) {
                    auto pic = ScaledFor(px, region, a.x, a.y, b.x, b.y, true, true, {}, false, {255, 255, 255, 255}, target);
                    frame.op.pic = pic;
                    frame.op.x = int(std::floor(a.x)) + pic->ix;
                    frame.op.y = int(std::floor(a.y)) + pic->iy;
                    frame.op.rect = {frame.op.x, frame.op.y, pic->w, pic->h};
                }
                frame.parentList = lists.back();
            }
        }
        open.push_back(std::move(frame));
        if (open.back().group) {
            lists.push_back(&open.back().op.children);
            maxDepth_ = std::max(maxDepth_, int(lists.size()));
        }
        i = next;
    }

    if (!ok) {
        ops_.clear();
        pending_.clear();
        // Pieces met before the refusal were never scaled; they must not pin their pictures.
        std::erase_if(cache_, [](const auto& entry) { return !entry.second || !entry.second->ready; });
        return false;
    }
    SDL_Rect all{0, 0, 0, 0};
    for (auto& op : ops_) all = Union(all, op.rect);
    if (!Intersect(all, target, bounds_)) bounds_ = {target.x, target.y, 0, 0};
    Shift(ops_, bounds_.x, bounds_.y);
    return true;
}

void CpuCompositor::DropUnused() {
    // Pieces of the last few frames stay (a dress swapped back and forth is not scaled again);
    // older ones go once they hold more than a budget, oldest first.
    constexpr size_t kSpareBudget = size_t(48) << 20;
    std::vector<std::pair<uint64_t, uint64_t>> spare;  // last build, key
    size_t spareBytes = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        auto& s = it->second;
        if (!s || s->source.expired()) {
            it = cache_.erase(it);
            continue;
        }
        if (s->lastBuild != build_) {
            spare.push_back({s->lastBuild, it->first});
            spareBytes += s->bytes;
        }
        ++it;
    }
    std::sort(spare.begin(), spare.end());
    for (auto& [when, key] : spare) {
        if (spareBytes <= kSpareBudget) break;
        auto it = cache_.find(key);
        spareBytes -= it->second->bytes;
        cache_.erase(it);
    }
}

void CpuCompositor::Composite(WorkerPool* pool) {
    scaledLast_ = int(pending_.size());
    // One job per picture: its pieces are scaled together, and what can be decoded again is
    // given up at full size as soon as they are, so only a few full-size pictures are held at once.
    std::vector<std::vector<Scaled*>> jobs;
    std::map<const void*, size_t> jobOf;
    for (auto& s : pending_) {
        auto [it, fresh] = jobOf.try_emplace(s->reload ? static_cast<const void*>(s->reload.get()) : s.get(), jobs.size());
        if (fresh) jobs.emplace_back();
        jobs[it->second].push_back(s.get());
    }
    WorkerPool::RunOn(pool, jobs.size(), [&jobs](size_t i) {
        // A job that decodes its picture holds it at full size until its pieces are scaled: only
        // a few such jobs run at once, so the peak memory does not grow with the core count.
        static std::counting_semaphore<64> fullSize(4);
        struct Ticket {
            bool held;
            explicit Ticket(bool take) : held(take) { if (held) fullSize.acquire(); }
            ~Ticket() { if (held) fullSize.release(); }
        } ticket(!jobs[i].front()->hold && jobs[i].front()->reload);
        for (Scaled* s : jobs[i]) Scale(*s);
        if (const Texture* t = jobs[i].front()->reload.get()) t->DropCpuPixels();
        for (Scaled* s : jobs[i]) s->reload.reset();
    });
    pending_.clear();
    DropUnused();
#ifdef __GLIBC__
    // Full-size pictures decoded and given up on the workers leave free pages in the workers'
    // heaps; they go back to the system here, once per batch of new pieces.
    if (!jobs.empty()) malloc_trim(0);
#endif

    int w = bounds_.w, h = bounds_.h;
    // Where the composite keeps its place and size, only the bands that something changed in
    // are drawn again (a dress swapped is a strip of the character, not all of it). Whole bands,
    // drawn as a full composite draws them, so the picture is the same to the byte.
    const bool same = drawnValid_ && bounds_.x == drawnBounds_.x && bounds_.y == drawnBounds_.y && w == drawnBounds_.w &&
                      h == drawnBounds_.h && result_.width == w && result_.height == h;
    int firstBand = 0, endBand = w > 0 && h > 0 ? (h + kBandRows - 1) / kBandRows : 0;
    if (same) {
        SDL_Rect changed = ChangedArea(ops_, drawnOps_), inside;
        if (Intersect(changed, {0, 0, w, h}, inside)) {
            firstBand = inside.y / kBandRows;
            endBand = (inside.y + inside.h + kBandRows - 1) / kBandRows;
        } else {
            endBand = 0;
        }
    }
    drawnOps_ = ops_;
    drawnBounds_ = bounds_;
    drawnValid_ = true;
    redrawn_ = {0, firstBand * kBandRows, std::max(0, w), std::max(0, std::min(h, endBand * kBandRows) - firstBand * kBandRows)};
    if (!same) {
        result_.width = std::max(0, w);
        result_.height = std::max(0, h);
        result_.rgba.resize(size_t(result_.width) * size_t(result_.height) * 4);
    }
    FindCovered();
    if (w <= 0 || h <= 0 || endBand <= firstBand) return;
    WorkerPool::RunOn(pool, size_t(endBand - firstBand), [this, w, h, firstBand](size_t i) {
        thread_local Scratch scratch;
        int y0 = (firstBand + int(i)) * kBandRows, rows = std::min(kBandRows, h - y0);
        uint8_t* rowPtr = result_.rgba.data() + size_t(y0) * size_t(w) * 4;
        std::memset(rowPtr, 0, size_t(rows) * size_t(w) * 4);
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8b8g8r8, w, rows, reinterpret_cast<uint32_t*>(rowPtr), w * 4);
        Band band{w, y0, rows};
        DrawOps(ops_, dst, {0, y0, w, rows}, band, 0, scratch);
        pixman_image_unref(dst);
    });
}

void CpuCompositor::FindCovered() {
    // Per band of rows, the columns any operation may touch: a piece only where its kept strips
    // lie (their transparent edges are cut off), anything else over its whole rectangle.
    covered_.clear();
    const int w = bounds_.w, h = bounds_.h;
    if (w <= 0 || h <= 0) return;
    const int bands = (h + kBandRows - 1) / kBandRows;
    std::vector<int> lo(size_t(bands), w), hi(size_t(bands), 0);
    auto add = [&](const SDL_Rect& r) {
        SDL_Rect in;
        if (!Intersect(r, {0, 0, w, h}, in)) return;
        for (int b = in.y / kBandRows; b <= (in.y + in.h - 1) / kBandRows; ++b) {
            lo[size_t(b)] = std::min(lo[size_t(b)], in.x);
            hi[size_t(b)] = std::max(hi[size_t(b)], in.x + in.w);
        }
    };
    for (const Op& op : ops_) {
        if ((op.kind == Op::Piece || op.kind == Op::Shine) && op.pic) {
            ForStrips(*op.pic, op.x, op.y, op.rect, [&](const Strip&, const SDL_Rect&, const SDL_Rect& rr) { add(rr); });
        } else {
            add(op.rect);
        }
    }
    for (int b = 0; b < bands; ++b) {
        if (lo[size_t(b)] >= hi[size_t(b)]) continue;
        const int y0 = b * kBandRows, rows = std::min(kBandRows, h - y0);
        SDL_Rect* last = covered_.empty() ? nullptr : &covered_.back();
        if (last && last->y + last->h == y0 && last->x == lo[size_t(b)] && last->x + last->w == hi[size_t(b)]) {
            last->h += rows;
            continue;
        }
        covered_.push_back({lo[size_t(b)], y0, hi[size_t(b)] - lo[size_t(b)], rows});
    }
}

}  // namespace eng
