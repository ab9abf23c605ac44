#pragma once
#include "engine/core/Math.hpp"
#include "engine/render/Texture.hpp"

#include <memory>
#include <string>

namespace eng {

/// A region of a texture placed inside a logical canvas. Logical units are the layout's units; a
/// sprite baked at 4x density has four pixels per unit, so it stays sharp when shown enlarged.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    SDL_Rect region{0, 0, 0, 0};  // pixels inside the texture
    Vec2 offset{0, 0};            // top-left of the picture inside the logical canvas, units, y down
    Vec2 size{0, 0};              // logical size of the picture, units
    Vec2 canvas{0, 0};            // logical canvas size, units (the native size of an image)
    float density = 1;
    float border[4] = {0, 0, 0, 0};  // nine-slice: left, top, right, bottom, units

    /// Whether the middle of a nine-slice, and the texel ring around it that linear sampling
    /// reaches, is opaque: the middle then covers what lies below it. False when not known.
    bool centreOpaque = false;
    bool centreMeasured = false;
    /// With an opaque middle: how far in from each edge of the region (texels; left, top, right,
    /// bottom) the opaque cross through the middle begins, a texel of sampling room kept.
    float opaqueInset[4] = {0, 0, 0, 0};

    bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
    /// Sets `centreOpaque` and `opaqueInset` from the texture's premultiplied RGBA32 pixels
    /// (`pitch` bytes a row).
    void MeasureCentre(const uint8_t* rgba, int width, int height, size_t pitch) {
        centreOpaque = false;
        if (!rgba || !HasBorder()) return;
        centreMeasured = true;
        const float d = density > 0 ? density : 1;
        const int x0 = region.x + int(border[0] * d) - 1, y0 = region.y + int(border[1] * d) - 1;
        const int x1 = region.x + region.w - int(border[2] * d) + 1, y1 = region.y + region.h - int(border[3] * d) + 1;
        if (x0 < region.x || y0 < region.y || x1 > region.x + region.w || y1 > region.y + region.h || x1 > width ||
            y1 > height || x1 <= x0 || y1 <= y0)
            return;
        auto opaque = [&](int ax, int ay, int w, int h) {
            return Texture::AllOpaque(rgba + size_t(ay) * pitch + size_t(ax) * 4, w, h, pitch);
        };
        centreOpaque = opaque(x0, y0, x1 - x0, y1 - y0);
        if (!centreOpaque) return;
        // The band through the middle grows outwards while whole columns (rows) of it stay opaque.
        int left = x0, right = x1, top = y0, bottom = y1;
        while (left > region.x && opaque(left - 1, y0, 1, y1 - y0)) --left;
        while (right < region.x + region.w && opaque(right, y0, 1, y1 - y0)) ++right;
        while (top > region.y && opaque(x0, top - 1, x1 - x0, 1)) --top;
        while (bottom < region.y + region.h && opaque(x0, bottom, x1 - x0, 1)) ++bottom;
        opaqueInset[0] = float(left - region.x + 1);
        opaqueInset[1] = float(top - region.y + 1);
        opaqueInset[2] = float(region.x + region.w - right + 1);
        opaqueInset[3] = float(region.y + region.h - bottom + 1);
    }

    /// A sprite covering a whole texture at density 1.
    static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> texture, std::string name) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        s->region = {0, 0, texture->width(), texture->height()};
        s->size = s->canvas = {float(texture->width()), float(texture->height())};
        s->texture = std::move(texture);
        return s;
    }
};

/// A packed sprite's row of the sprite table: its file, where its trimmed picture lies in its
/// logical canvas, its density and its nine-slice borders.
struct SpriteInfo {
    std::string file;
    float x = 0, y = 0, w = 0, h = 0, cw = 0, ch = 0, density = 1;
    float border[4] = {0, 0, 0, 0};
    bool remote = false;
};

/// Where `sprite`'s picture lies inside `local` (the rectangle an image stretches its logical
/// canvas over), in the same space.
inline Rect SpritePictureRect(const Sprite& s, Rect local) {
    if (s.canvas.x <= 0 || s.canvas.y <= 0) return local;
    float kx = local.w / s.canvas.x, ky = local.h / s.canvas.y;
    return {local.x + s.offset.x * kx, local.y + local.h - (s.offset.y + s.size.y) * ky, s.size.x * kx, s.size.y * ky};
}

}  // namespace eng
