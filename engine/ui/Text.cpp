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
    int wrapPx = wrap ? int(r.w * ppu) : 0;
    return FontChain::Default().FitSize({text_, size, bold, wrapPx, alignment, lineSpacing},
                                        {int(r.w * ppu), int(r.h * ppu)}, int(std::lround(minSize * ppu)));
}

void Text::Draw(DrawContext& ctx, const NodeDrawInfo& info) {
    if (text_.empty() || color.a * info.alpha <= 0) return;
    FontChain& fonts = FontChain::Default();
    if (!fonts.configured()) return;
    float ppu = ctx.PixelsPerUnit();
    if (ppu <= 0) return;
    Rect r = info.localRect;
    int px = FitSize(ppu, r);
    int wrapPx = wrap ? std::max(1, int(r.w * ppu)) : 0;
    if (!cache_.texture || cache_.text != text_ || cache_.pixelSize != px || cache_.wrapPx != wrapPx ||
        cache_.bold != bold || cache_.alignment != alignment || cache_.lineSpacing != lineSpacing) {
        cache_.reset();
        Surface s = fonts.Render({text_, px, bold, wrapPx, alignment, lineSpacing});
        if (!s) return;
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
