#pragma once
#include "engine/render/DrawList.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Graphic.hpp"

#include <memory>
#include <string>

namespace eng {

/// A sprite (or, without one, a flat colour) stretched over the node's rectangle.
class Image : public Graphic {
public:
    const char* TypeName() const override { return "Image"; }

    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;

    /// Loads the sprite by name from the resources; an unknown name keeps the previous sprite.
    bool SetSpriteByName(const std::string& name);
    /// Sizes the node to the sprite's logical canvas.
    void SetNativeSize();

    void Draw(DrawContext& ctx, const NodeDrawInfo& info) override;
    /// A plain picture is recorded as one; a subclass that draws otherwise plays its Draw back.
    Recorded RecordPicture(DrawCommand& picture) const override;
    int OpaqueAreas(const NodeDrawInfo& info, Rect (&local)[2]) const override;
    /// Whether the CPU compositor may draw this image as a plain picture (subclasses that draw
    /// differently say no).
    virtual bool CpuDrawable() const { return true; }
    Vec2 PreferredSize() const override;
    bool HitsLocalPoint(Vec2 local, Rect localRect) const override;
    /// Where the picture goes within the rectangle (aspect kept when asked).
    Rect DrawRect(Rect localRect) const;

protected:
    void DrawFilled(DrawContext& ctx, const NodeDrawInfo& info, Rect r);
    /// The picture command of this image as drawn with `info`.
    DrawCommand PictureCommand(const NodeDrawInfo& info) const;
};

}  // namespace eng
