#pragma once
#include "engine/core/Math.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Sprite.hpp"

namespace eng {

class Node;

/// What a component needs to draw one node: its world transform, its rectangle (relative to its
/// pivot) and the alpha inherited from canvas groups.
struct NodeDrawInfo {
    Node& node;
    Affine localToWorld;
    Rect localRect;
    float alpha = 1;
};

/// One pass of drawing: the target's renderer and the mapping from canvas units (y up) to its
/// pixels (y down). Rendering a subtree into a texture is a pass with another mapping.
class DrawContext final {
public:
    DrawContext(Renderer& r, Affine worldToPixel) : renderer(r), worldToPixel(worldToPixel) {}

    Renderer& renderer;
    Affine worldToPixel;
    /// Pixels per canvas unit, for rasterising text and choosing detail.
    float PixelsPerUnit() const { return std::sqrt(std::fabs(worldToPixel.Determinant())); }

    /// Draws `uv` (0..1 texture coordinates) of `texture` over `local` (a rectangle in the node's
    /// space) with a premultiplied colour.
    void DrawTexturedRect(SDL_Texture* texture, const Affine& localToWorld, Rect local, SDL_FRect uv, SDL_Color color,
                          SDL_BlendMode blend);
    /// Draws a sprite's picture placed inside `local` as its logical canvas maps to it.
    void DrawSprite(const Sprite& sprite, const Affine& localToWorld, Rect local, Color color, float alpha,
                    SDL_BlendMode blend);
    /// The glint of a shining picture: `silhouette` (white where the picture is opaque, drawn where
    /// `DrawSprite` would draw the picture) lightens what lies below over the band that `Glint`
    /// places at `phase` (see LightenScreen), its middle moving `strength` of the way to white.
    void DrawGlint(const Sprite& silhouette, const Affine& localToWorld, Rect local, float strength, float phase,
                   float alpha);
    /// A nine-slice sprite stretched over `local`, its borders kept at their unit size.
    void DrawSliced(const Sprite& sprite, const Affine& localToWorld, Rect local, Color color, float alpha,
                    SDL_BlendMode blend);
    /// A flat colour over `local`.
    void DrawColorRect(const Affine& localToWorld, Rect local, Color color, float alpha);
    /// The blend a picture is drawn with: none for an opaque texture at full alpha over.
    static SDL_BlendMode BlendFor(const Texture& texture, SDL_Color color, SDL_BlendMode blend);
    /// Pixel rectangle (in the target) that bounds `local` under `localToWorld`.
    SDL_Rect PixelBounds(const Affine& localToWorld, Rect local) const;
};

}  // namespace eng
