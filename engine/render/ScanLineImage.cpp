/*
 * Draws an image tinted by a hue, saturation and value, then lays one flat strip over its
 * rectangle; both colours go through the same byte rounding first.
 */
#include "engine/render/ScanLineImage.hpp"

#include "engine/render/DrawContext.hpp"

#include <cmath>

namespace eng {

Color HsvToRgb(float h, float s, float v) {
    float h6 = (h - std::floor(h)) * 6.f;
    // The modulo catches a tiny negative hue, whose wrapped value can round up to 1 and make h6
    // exactly 6. Hue -0.25 at full saturation and value gives h6 = 4.5: sector 4, f = 0.5, colour
    // (0.5, 0, 1).
    int sector = int(std::floor(h6)) % 6;
    float f = h6 - std::floor(h6);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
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
    // The strip starts at the rectangle's r.y edge and is cut to its height: 25 on a rectangle 10
    // high draws 10.
    ctx.DrawColorRect(info.localToWorld, {r.x, r.y, r.w, std::min(scanLineHeight, r.h)},
                      Color::Bytes(line.r, line.g, line.b, line.a), info.alpha);
}

}  // namespace eng
