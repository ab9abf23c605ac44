#include "engine/ui/Text.hpp"

#include "engine/core/Node.hpp"
#include "engine/render/DrawContext.hpp"

#include <cmath>

namespace eng {

Vec2 Text::PreferredSizeForWidth(float width) const {
    FontChain& fonts = FontChain::Default();
    if (!fonts.configured() || text_.empty()) return {0, 0};
    // Measured at the unit size: units are pixels at scale 1.
    TextLayoutRequest req{text_, fontSize, bold, wrap && width > 0 ? int(width) : 0, alignment, lineSpacing};
    SDL_Point p = fonts.Measure(req);
    return {float(p.x), float(p.y)};
}

Vec2 Text::PreferredSize() const { return PreferredSizeForWidth(nodePtr() && wrap ? node().Size().x : 0); }

int Text::FitSize(float ppu, Rect r) const {
    int size = std::max(1, int(std::lround(fontSize * ppu)));
    if (!bestFit) return size;
    const int wrapPx = wrap ? int(r.w * ppu) : 0;
    const int boxW = int(r.w * ppu), boxH = int(r.h * ppu), minPx = int(std::lround(minSize * ppu));
    if (fit_.valid && fit_.text == text_ && fit_.startPx == size && fit_.wrapPx == wrapPx && fit_.boxW == boxW &&
        fit_.boxH == boxH && fit_.minPx == minPx && fit_.bold == bold && fit_.alignment == alignment &&
        fit_.lineSpacing == lineSpacing)
        return fit_.result;
    const int result =
        FontChain::Default().FitSize({text_, size, bold, wrapPx, alignment, lineSpacing}, {boxW, boxH}, minPx);
    fit_ = {text_, size, wrapPx, boxW, boxH, minPx, bold, alignment, lineSpacing, result, true};
    return result;
}

void Text::Draw(DrawContext& ctx, const NodeDrawInfo& info) {
    if (text_.empty() || color.a * info.alpha <= 0) return;
    FontChain& fonts = FontChain::Default();
    if (!fonts.configured()) return;
    float ppu = ctx.PixelsPerUnit();
    if (ppu <= 0) return;
    Rect r = info.localRect;
    // A label far outside the clip (a cell scrolled out of its list) is neither laid out nor
    // rasterised. Its glyphs may overflow the rectangle, so it counts as seen while the rectangle
    // grown by its own size on every side still meets the clip. (A label without a rectangle
    // has no bounds to judge by and is always drawn.)
    if (const SDL_Rect* clip = ctx.renderer.CurrentClip(); clip && r.w > 0 && r.h > 0) {
        SDL_Rect reach = ctx.PixelBounds(info.localToWorld, {r.x - r.w, r.y - r.h, r.w * 3, r.h * 3});
        if (!SDL_HasIntersection(&reach, clip)) return;
    }
    int px = FitSize(ppu, r);
    int wrapPx = wrap ? std::max(1, int(r.w * ppu)) : 0;
    if (!cache_.texture || cache_.text != text_ || cache_.pixelSize != px || cache_.wrapPx != wrapPx ||
        cache_.bold != bold || cache_.alignment != alignment || cache_.lineSpacing != lineSpacing) {
        cache_.reset();
        Surface s = fonts.Render({text_, px, bold, wrapPx, alignment, lineSpacing});
        if (!s) return;
        ++rasters_;
        cache_.texture = Texture::FromPremultipliedSurface(ctx.renderer.sdl(), s.get(), "text");
        cache_.text = text_;
        cache_.pixelSize = px;
        cache_.wrapPx = wrapPx;
        cache_.bold = bold;
        cache_.alignment = alignment;
        cache_.lineSpacing = lineSpacing;
    }
    if (!cache_.texture) return;
    float w = cache_.texture->width() / ppu, h = cache_.texture->height() / ppu;
    int col = int(alignment) % 3, row = int(alignment) / 3;
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - w) * 0.5f : r.XMax() - w;
    float y = row == 0 ? r.YMax() - h : row == 1 ? r.y + (r.h - h) * 0.5f : r.y;
    ctx.DrawTexturedRect(cache_.texture->get(), info.localToWorld, {x, y, w, h}, {0, 0, 1, 1},
                         Renderer::Premul(color, info.alpha), PremultipliedBlend());
}

}  // namespace eng
