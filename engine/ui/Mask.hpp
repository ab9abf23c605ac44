#pragma once
#include "engine/core/Component.hpp"
#include "engine/render/Sprite.hpp"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Image;
class Renderer;

/// Children are drawn only where the picture of the Image on the same node is opaque. They are
/// drawn into a scratch target the size of the picture, multiplied by the picture's alpha with a
/// custom blend mode and composited (premultiplied, so soft edges keep their colour). Disabling
/// the component shows the children whole; masks nest. A mask without a picture hides its
/// children (and says so once in the log).
class Mask final : public Component {
public:
    const char* TypeName() const override { return "Mask"; }

    /// Whether the mask's own Image is drawn (under its children) while the mask is enabled.
    bool showMaskGraphic = true;

    /// The Image on this node whose picture shapes the children, or null.
    Image* graphic() const;

    unsigned RenderRole() const override { return RenderWrapsChildren; }
    void RecordWrap(DrawCommand& begin) const override;
    bool BeginChildren(DrawContext& ctx, const NodeDrawInfo& info) override;
    void EndChildren(DrawContext& ctx, const NodeDrawInfo& info) override;
    /// Pointer input reaches the children only inside the mask's rectangle.
    bool PassesRaycast(const NodeDrawInfo& info, Vec2 world) const override;
    void OnDestroy() override;

    /// How many frames reused the last result because nothing under the mask changed.
    int reuseCount() const { return reuses_; }

    /// Blend mode that multiplies the target (colour and alpha) by the source's alpha.
    static SDL_BlendMode MultiplyByAlphaBlend();

private:
    bool PreparePicture(Renderer& renderer, const Sprite& sprite);
    void Composite(Renderer& renderer) const;

    bool active_ = false;
    Affine savedWorldToPixel_;
    SDL_Rect bounds_{0, 0, 0, 0};
    Rect pictureRect_;
    std::array<Vec2, 4> quad_{};  // the bordered picture in scratch pixels
    std::shared_ptr<Texture> scratch_;
    std::shared_ptr<Texture> picture_;  // the mask picture with a transparent border of one pixel
    std::weak_ptr<Sprite> pictureSource_;
    std::vector<Vec2> poly_;  // the composited part of the scratch, in scratch pixels
    bool reported_ = false;
    bool kept_ = false;       // the scratch holds a result that can be drawn again
    bool keepable_ = false;
    uint64_t keptHash_ = 0;
    int reuses_ = 0;
};

}  // namespace eng
