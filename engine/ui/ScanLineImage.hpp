#pragma once
#include "engine/ui/Image.hpp"

#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace eng {

class Material;

/// An image whose whole quad is painted in one colour given as hue, saturation and value (alpha
/// 1, whatever its own colour), with an optional strip along its bottom edge: a scan line.
class ScanLineImage : public Image {
public:
    const char* TypeName() const override { return "ScanLineImage"; }

    float hue = 0;         // fraction of the colour wheel, 0..1
    float saturation = 1;  // 0..1
    float value = 1;       // not clamped before the conversion; the channels are
    /// Colour of the strip along the bottom edge; alpha 0 draws no strip.
    Color scanLineColor{1, 1, 1, 0};
    /// Height of the strip in units.
    float scanLineHeight = 4;
    /// Kept for layouts that name a ready-made masking material; our masks need none.
    std::shared_ptr<Material> maskMaterial;

    /// The colour every vertex gets: each channel clamped to 0..1 and rounded to a byte (halves to
    /// the even neighbour), alpha 255.
    SDL_Color VertexColor() const;
    /// `c` in bytes the same way (its own alpha kept).
    static SDL_Color ToBytes(Color c);

    void Draw(DrawContext& ctx, const NodeDrawInfo& info) override;
    bool CpuDrawable() const override { return false; }
};

class TemplateContext;
/// Fills a scan-line image (or a game class built on it) from its template JSON: the image's own
/// properties, then hue, saturation, value, scanLineColor and scanLineHeight.
void LoadScanLineImage(ScanLineImage& s, const nlohmann::json& j, TemplateContext& ctx);

/// Standard HSV to RGB (h in turns), channels not clamped.
Color HsvToRgb(float h, float s, float v);

}  // namespace eng
