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

    bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
    /// Sets `centreOpaque` from the texture's premultiplied RGBA32 pixels (`pitch` bytes a row).
    void MeasureCentre(const uint8_t* rgba, int width, int height, size_t pitch) {
        centreOpaque = false;
        if (!rgba || !HasBorder()) return;
        centreMeasured = true;
        const float d = density > 0 ? density : 1;
        const int x0 = region.x + int(border[0] * d) - 1, y0 = region.y + int(border[1] * d) - 1;
        const int x1 = region.x + region.w - int(border[2] * d) + 1, y1 = region.y + region.h - int(border[3] * d) + 1;
        if (x0 < 0 || y0 < 0 || x1 > width || y1 > height || x1 <= x0 || y1 <= y0) return;
        centreOpaque = Texture::AllOpaque(rgba + size_t(y0) * pitch + size_t(x0) * 4, x1 - x0, y1 - y0, pitch);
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

}  // namespace eng
