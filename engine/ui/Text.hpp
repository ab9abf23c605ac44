#pragma once
#include "engine/render/Font.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Graphic.hpp"

#include <memory>
#include <string>

namespace eng {

/// A label drawn with the font chain. It is rasterised at the pixel size it is shown at and kept
/// as a texture until its text, size or width changes.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    const char* TypeName() const override { return "Text"; }

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    int fontSize = 40;  // units
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;         // wrap at the rectangle's width
    float lineSpacing = 1.f;
    bool bestFit = false;     // shrink (down to minSize) until the text fits the rectangle
    int minSize = 10;

    /// Size of the text in units, laid out at the rectangle's width (or unbounded).
    Vec2 PreferredSize() const override;
    Vec2 PreferredSizeForWidth(float width) const;

    void Draw(DrawContext& ctx, const NodeDrawInfo& info) override;
    void OnDestroy() override { cache_.reset(); }
    /// How many times the label was rasterised.
    int rasterCount() const { return rasters_; }

private:
    int FitSize(float ppu, Rect r) const;

    std::string text_;
    int rasters_ = 0;
    struct Cache {
        std::string text;
        int pixelSize = 0, wrapPx = 0;
        bool bold = false;
        TextAnchor alignment{};
        float lineSpacing = 0;
        std::shared_ptr<Texture> texture;
        void reset() { texture.reset(); text.clear(); }
    } cache_;
    // Finding the size that fits shapes the text at several sizes: the answer is kept for as
    // long as nothing it depends on changes, so a label that stays put costs nothing per frame.
    struct Fit {
        std::string text;
        int startPx = 0, wrapPx = 0, boxW = 0, boxH = 0, minPx = 0;
        bool bold = false;
        TextAnchor alignment{};
        float lineSpacing = 0;
        int result = 0;
        bool valid = false;
    };
    mutable Fit fit_;
};

}  // namespace eng
