/*
 * Turns sprites, nine-slice pictures, glints and flat colours into geometry in the target's
 * pixels. Sprites, slices and colour rectangles become node-space rectangles with texture
 * coordinates, which DrawTexturedRect maps through localToWorld and then worldToPixel before
 * handing a quad to the renderer. The glint needs light that varies across the picture, so it
 * builds its own triangle list and submits it in one call. PixelBounds uses the same mapping but
 * draws nothing. The methods here leave worldToPixel unchanged, so whoever sets it decides where
 * later drawing lands.
 */
#include "engine/render/DrawContext.hpp"

#include "engine/render/Glint.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

void DrawContext::DrawTexturedRect(SDL_Texture* texture, const Affine& localToWorld, Rect local, SDL_FRect uv,
                                   SDL_Color color, SDL_BlendMode blend) {
    // The node's transform applies first, then the pass's mapping. Each corner is mapped
    // separately, so a rotated or sheared rectangle keeps its shape.
    Affine m = worldToPixel * localToWorld;
    // Local y points up: the rectangle's top edge is y + h.
    Vec2 tl = m.Apply({local.x, local.y + local.h});
    Vec2 tr = m.Apply({local.x + local.w, local.y + local.h});
    Vec2 br = m.Apply({local.x + local.w, local.y});
    Vec2 bl = m.Apply({local.x, local.y});
    SDL_FPoint corners[4] = {{tl.x, tl.y}, {tr.x, tr.y}, {br.x, br.y}, {bl.x, bl.y}};
    // Same order as the corners, clockwise from the top left; v grows downwards, so the smaller v
    // belongs to the top edge.
    SDL_FPoint uvs[4] = {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}};
    renderer.DrawQuad(texture, corners, uvs, color, blend);
}

// Callers here pass the colour after Premul has taken in the node's alpha, so a fading picture
// keeps its blend. Blends other than the premultiplied one come back unchanged.
SDL_BlendMode DrawContext::BlendFor(const Texture& texture, SDL_Color color, SDL_BlendMode blend) {
    // An opaque picture at full alpha covers what lies below: copying it gives the same pixels
    // as blending it over them, without the GL reading the target back.
    return blend == PremultipliedBlend() && color.a == 255 && texture.opaque() ? SDL_BLENDMODE_NONE : blend;
}

void DrawContext::DrawSprite(const Sprite& s, const Affine& localToWorld, Rect local, Color color, float alpha,
                             SDL_BlendMode blend) {
    if (!s.texture || s.canvas.x <= 0 || s.canvas.y <= 0) return;
    // Units per canvas pixel. With local.h 50 and canvas.y 100, ky is 0.5; a picture with offset.y
    // 10 and size.y 60 then gets its bottom at local.y + 50 - 35 = local.y + 15 and a height of
    // 30, leaving 5 units above it.
    float kx = local.w / s.canvas.x, ky = local.h / s.canvas.y;
    // The picture sits at its trim offset inside the logical canvas (offset measured from the top).
    Rect r{local.x + s.offset.x * kx, local.y + local.h - (s.offset.y + s.size.y) * ky, s.size.x * kx, s.size.y * ky};
    float tw = float(s.texture->width()), th = float(s.texture->height());
    SDL_FRect uv{s.region.x / tw, s.region.y / th, s.region.w / tw, s.region.h / th};
    const SDL_Color c = Renderer::Premul(color, alpha);
    DrawTexturedRect(s.texture->get(), localToWorld, r, uv, c, BlendFor(*s.texture, c, blend));
}

void DrawContext::DrawGlint(const Sprite& s, const Affine& localToWorld, Rect local, float strength, float phase,
                            float alpha) {
    if (!s.texture || s.canvas.x <= 0 || s.canvas.y <= 0 || strength <= 0 || alpha <= 0) return;
    float kx = local.w / s.canvas.x, ky = local.h / s.canvas.y;
    // Must stay the same placement as in DrawSprite, or the light slides off the picture it
    // belongs to.
    Rect r{local.x + s.offset.x * kx, local.y + local.h - (s.offset.y + s.size.y) * ky, s.size.x * kx, s.size.y * ky};
    float tw = float(s.texture->width()), th = float(s.texture->height());
    SDL_FRect uv{s.region.x / tw, s.region.y / th, s.region.w / tw, s.region.h / th};
    const Affine m = worldToPixel * localToWorld;
    // The band's light is linear along the sweep on each side of its middle, and so is a colour
    // interpolated over a triangle: the picture clipped to each half of the band, with the light
    // at the corners, draws the band exactly.
    const float centre = Glint::Centre(phase);
    // Room to spare: two halves of at most six corners need 12 vertices, and four triangles each
    // need 24 indices.
    SDL_Vertex vertices[16];
    int indices[36];
    int vertexCount = 0, indexCount = 0;
    for (int half = 0; half < 2; ++half) {
        const float lo = half == 0 ? centre - Glint::kHalfWidth : centre;
        const float hi = half == 0 ? centre : centre + Glint::kHalfWidth;
        // The unit square (u right, v down) cut to lo <= across <= hi; convex, at most six corners.
        Vec2 poly[8] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        int n = 4;
        // Clips against one edge of the half band at a time, the second pass working on the result
        // of the first. Cutting a convex shape adds at most one corner, so four become five, then
        // six.
        for (int side = 0; side < 2 && n >= 3; ++side) {
            auto keeps = [&](Vec2 p) {
                float a = Glint::Across(p.x, p.y);
                return side == 0 ? a >= lo : a <= hi;
            };
            const float edge = side == 0 ? lo : hi;
            Vec2 out[8];
            int m2 = 0;
            for (int i = 0; i < n; ++i) {
                Vec2 p = poly[i], q = poly[(i + 1) % n];
                bool inP = keeps(p), inQ = keeps(q);
                if (inP) out[m2++] = p;
                if (inP != inQ) {
                    float ap = Glint::Across(p.x, p.y), aq = Glint::Across(q.x, q.y);
                    // One end is kept and the other is not, so ap and aq differ and the division
                    // is sound. For edge 0.3, ap 0.1 and aq 0.5, t is 0.5.
                    float t = (edge - ap) / (aq - ap);
                    out[m2++] = Lerp(p, q, t);
                }
            }
            n = m2;
            std::copy(out, out + n, poly);
        }
        // This half of the band misses the picture.
        if (n < 3) continue;
        const int base = vertexCount;
        for (int i = 0; i < n; ++i) {
            const Vec2 p = poly[i];
            // p.y runs down from the top while local y runs up, hence the subtraction.
            const Vec2 at = m.Apply({r.x + p.x * r.w, r.y + r.h - p.y * r.h});
            const float light = strength * Glint::Light(Glint::Across(p.x, p.y), phase);
            const SDL_Color c = Renderer::Premul(Color(light, light, light, 1), alpha);
            vertices[vertexCount++] = {{at.x, at.y}, c, {uv.x + p.x * uv.w, uv.y + p.y * uv.h}};
        }
        // A fan from the first corner, which works because the polygon is convex.
        for (int i = 1; i + 1 < n; ++i) {
            indices[indexCount++] = base;
            indices[indexCount++] = base + i;
            indices[indexCount++] = base + i + 1;
        }
    }
    if (indexCount > 0)
        renderer.DrawTriangles(s.texture->get(), vertices, vertexCount, indices, indexCount, LightenScreen());
}

void DrawContext::DrawSliced(const Sprite& s, const Affine& localToWorld, Rect local, Color color, float alpha,
                             SDL_BlendMode blend) {
    if (!s.texture) return;
    float tw = float(s.texture->width()), th = float(s.texture->height());
    // Multiplying a border by the density turns units into texels: a border of 8 at density 2
    // covers 16 texels.
    float d = s.density > 0 ? s.density : 1;
    // Borders in units; shrink them when the rectangle is smaller than both borders together.
    float l = s.border[0], t = s.border[1], r = s.border[2], b = s.border[3];
    // With borders 30 and 10 in a width of 20, fx is 0.5: they shrink to 15 and 5 and the middle
    // column has no width. The texture cuts below ignore fx, so the whole border picture is
    // squeezed, not cropped.
    float fx = (l + r) > local.w && (l + r) > 0 ? local.w / (l + r) : 1.f;
    float fy = (t + b) > local.h && (t + b) > 0 ? local.h / (t + b) : 1.f;
    float xs[4] = {local.x, local.x + l * fx, local.x + local.w - r * fx, local.x + local.w};
    float ys[4] = {local.y + local.h, local.y + local.h - t * fy, local.y + b * fy, local.y};  // top to bottom
    float us[4] = {float(s.region.x), s.region.x + l * d, s.region.x + s.region.w - r * d, float(s.region.x + s.region.w)};
    float vs[4] = {float(s.region.y), s.region.y + t * d, s.region.y + s.region.h - b * d, float(s.region.y + s.region.h)};
    SDL_Color c = Renderer::Premul(color, alpha);
    blend = BlendFor(*s.texture, c, blend);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect cell{xs[i], ys[j + 1], xs[i + 1] - xs[i], ys[j] - ys[j + 1]};
            // Skips missing borders and a middle squeezed to nothing.
            if (cell.w <= 0 || cell.h <= 0) continue;
            SDL_FRect uv{us[i] / tw, vs[j] / th, (us[i + 1] - us[i]) / tw, (vs[j + 1] - vs[j]) / th};
            DrawTexturedRect(s.texture->get(), localToWorld, cell, uv, c, blend);
        }
}

void DrawContext::DrawColorRect(const Affine& localToWorld, Rect local, Color color, float alpha) {
    DrawTexturedRect(nullptr, localToWorld, local, {0, 0, 1, 1}, Renderer::Premul(color, alpha), PremultipliedBlend());
}

SDL_Rect DrawContext::PixelBounds(const Affine& localToWorld, Rect local) const {
    Affine m = worldToPixel * localToWorld;
    Vec2 p[4] = {m.Apply({local.x, local.y}), m.Apply({local.XMax(), local.y}), m.Apply({local.XMax(), local.YMax()}),
                 m.Apply({local.x, local.YMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // Edges round to the nearest pixel, halves upwards, also for negative values. The size is the
    // difference of rounded edges, so rectangles sharing an edge neither gap nor overlap; a thin
    // one from 1.6 to 2.3 gets width 0.
    int ix = int(std::floor(x0 + 0.5f)), iy = int(std::floor(y0 + 0.5f));
    return {ix, iy, int(std::floor(x1 + 0.5f)) - ix, int(std::floor(y1 + 0.5f)) - iy};
}

}  // namespace eng
