#include "engine/ui/ScanLineImage.hpp"

#include "engine/core/Hsv.hpp"
#include "engine/render/DrawContext.hpp"

#include <cmath>

namespace eng {

Color HsvToRgb(float h, float s, float v) {
    const Rgb<float> c = HsvToRgb<float>(h, s, v);
    return {c.r, c.g, c.b};
}

SDL_Color ScanLineImage::ToBytes(Color c) {
    // nearbyint rounds halves to even in the default rounding mode.
    auto byte = [](float x) { return Uint8(std::nearbyint(Clamp01(x) * 255.f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_Color ScanLineImage::VertexColor() const {
    Color c = HsvToRgb(hue, saturation, value);
    c.a = 1;
    return ToBytes(c);
}

void ScanLineImage::Draw(DrawContext& ctx, const NodeDrawInfo& info) {
    SDL_Color vc = VertexColor();
    // The vertex colour replaces the image's own colour; the base image draws the quad with it.
    Color own = color;
    color = Color::Bytes(vc.r, vc.g, vc.b, vc.a);
    Image::Draw(ctx, info);
    color = own;
    if (scanLineColor.a <= 0 || scanLineHeight <= 0) return;
    SDL_Color line = ToBytes(scanLineColor);
    Rect r = info.localRect;
    ctx.DrawColorRect(info.localToWorld, {r.x, r.y, r.w, std::min(scanLineHeight, r.h)},
                      Color::Bytes(line.r, line.g, line.b, line.a), info.alpha);
}

}  // namespace eng
