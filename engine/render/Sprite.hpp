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

    bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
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
