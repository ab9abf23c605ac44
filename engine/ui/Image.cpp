/*
 * Describes a sprite or flat colour as a draw command, built in one place for direct drawing,
 * recording and filled drawing. DrawRect decides where the picture lies, and the command, the hit
 * test and the opaque areas share it so that they agree. OpaqueAreas reports rectangles the
 * picture fully covers, and answers zero whenever that is uncertain.
 */
#include "engine/ui/Image.hpp"

#include "engine/core/Node.hpp"
#include "engine/render/Resources.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/render/GpuBackend.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/render/Material.hpp"

#include <algorithm>
#include <typeinfo>

namespace eng {

bool Image::SetSpriteByName(const std::string& name) {
    auto s = Resources::LoadSprite(name);
    if (!s) return false;
    sprite = std::move(s);
    return true;
}

void Image::SetNativeSize() {
    if (!sprite || !nodePtr()) return;
    node().rect.SetSizeWithCurrentAnchors(sprite->canvas, node().ParentSize());
}

// Without a sprite this asks for zero size, unlike the base class's -1, which means no opinion.
Vec2 Image::PreferredSize() const { return sprite ? sprite->canvas : Vec2{0, 0}; }

Rect Image::DrawRect(Rect r) const {
    // Empty sizes return unchanged, which also keeps the divisions below away from zero.
    if (!preserveAspect || !sprite || sprite->canvas.x <= 0 || sprite->canvas.y <= 0 || r.w <= 0 || r.h <= 0) return r;
    float aspect = sprite->canvas.x / sprite->canvas.y;
    // A 200x100 sprite has aspect 2. In a 300x100 rectangle it becomes 200 wide with 50 free on
    // each side; in 100x100 it becomes 50 high with 25 free above and below.
    if (r.w / r.h > aspect) {
        float w = r.h * aspect;
        return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
    }
    float h = r.w / aspect;
    return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}

// With the aspect kept, the empty margins beside the picture do not catch the pointer.
bool Image::HitsLocalPoint(Vec2 local, Rect localRect) const { return DrawRect(localRect).Contains(local); }

void Image::Draw(DrawContext& ctx, const NodeDrawInfo& info) { DrawPictureCommand(PictureCommand(info), ctx); }

Image::Recorded Image::RecordPicture(DrawCommand& c) const {
    if (!CpuDrawable()) return Recorded::Self;
    // PictureCommand builds a fresh command, so the caller's kind and order are saved here and put
    // back afterwards.
    const DrawCommand::Kind kind = c.kind;
    const int order = c.order;
    c = PictureCommand({*c.node, c.localToWorld, c.localRect, c.alpha});
    c.kind = kind;
    c.order = order;
    return Recorded::Picture;
}

DrawCommand Image::PictureCommand(const NodeDrawInfo& info) const {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Picture;
    c.node = &info.node;
    c.localToWorld = info.localToWorld;
    c.localRect = info.localRect;
    c.alpha = info.alpha;
    c.component = const_cast<Image*>(this);
    // A mask that hides its graphic still uses the picture, for its children.
    const Mask* mask = node().GetComponent<Mask>();
    c.visible = color.a * info.alpha > 0 && !(mask && mask->enabled() && !mask->showMaskGraphic);
    c.sprite = sprite;
    // A raw pointer: the command does not keep the material alive.
    c.material = material.get();
    c.color = color;
    c.rect = DrawRect(info.localRect);
    c.type = type;
    c.fillMethod = fillMethod;
    c.fillAmount = fillAmount;
    c.fillOrigin = fillOrigin;
    c.fillClockwise = fillClockwise;
    return c;
}

int Image::OpaqueAreas(const NodeDrawInfo& info, Rect (&out)[2]) const {
    // Only this class's own drawing is known here; a picture that is tinted see-through, recoloured
    // or used as a mask, or drawn filled, claims nothing.
    if (typeid(*this) != typeid(Image) || material || color.a * info.alpha < 1.f) return 0;
    if (node().GetComponent<Mask>()) return 0;
    const Rect r = DrawRect(info.localRect);
    if (!sprite) {
        out[0] = r;
        return r.w > 0 && r.h > 0 ? 1 : 0;
    }
    Sprite& s = *sprite;
    if (!s.texture || s.canvas.x <= 0 || s.canvas.y <= 0 || type == ImageType::Filled) return 0;
    // Sliced or tiled pictures without a border fall through to the whole-texture case below.
    if (type != ImageType::Simple && s.HasBorder()) {
        // A picture decoded on its first draw is measured once its pixels are in.
        if (!s.centreMeasured)
            if (const auto px = s.texture->HeldCpuPixels())
                s.MeasureCentre(px->rgba.data(), px->width, px->height, size_t(px->width) * 4);
        if (!s.centreOpaque) return 0;
        // The opaque cross as DrawSliced lays the slices, borders shrunk when they do not fit.
        const float d = s.density > 0 ? s.density : 1;
        const float l = s.border[0], t = s.border[1], rr = s.border[2], b = s.border[3];
        // Borders of 60 and 60 in a width of 90 give 0.75, so each shrinks to 45. The centre then
        // has no width and the check below returns 0.
        const float fx = (l + rr) > r.w && (l + rr) > 0 ? r.w / (l + rr) : 1.f;
        const float fy = (t + b) > r.h && (t + b) > 0 ? r.h / (t + b) : 1.f;
        // The inset is divided by density and capped at the border: inset 8 at density 2 with
        // border 20 gives 4. Sides run left, top, right, bottom.
        auto in = [&](int side, float borderUnits, float f) { return std::min(s.opaqueInset[side] / d, borderUnits) * f; };
        const float cx0 = r.x + l * fx, cx1 = r.XMax() - rr * fx, cy0 = r.y + b * fy, cy1 = r.YMax() - t * fy;
        const float ox0 = r.x + in(0, l, fx), ox1 = r.XMax() - in(2, rr, fx);
        const float oy0 = r.y + in(3, b, fy), oy1 = r.YMax() - in(1, t, fy);
        if (cx1 <= cx0 || cy1 <= cy0) return 0;
        // Two overlapping bars leave out the corners. For a 100x100 rectangle at the origin with
        // borders of 20 and insets of 4, they are {4, 20, 92, 60} and {20, 4, 60, 92}.
        out[0] = {ox0, cy0, ox1 - ox0, cy1 - cy0};
        out[1] = {cx0, oy0, cx1 - cx0, oy1 - oy0};
        return 2;
    }
    if (!s.texture->opaque()) return 0;
    const float kx = r.w / s.canvas.x, ky = r.h / s.canvas.y;
    // The offset counts from the canvas top while local y goes up, hence the flip. Canvas 100x100,
    // offset (10, 20) and size 50x60 in a 200x200 rectangle at the origin give {20, 40, 100, 120}.
    out[0] = {r.x + s.offset.x * kx, r.y + r.h - (s.offset.y + s.size.y) * ky, s.size.x * kx, s.size.y * ky};
    return out[0].w > 0 && out[0].h > 0 ? 1 : 0;
}

void Image::DrawFilled(DrawContext& ctx, const NodeDrawInfo& info, Rect r) {
    DrawCommand c = PictureCommand(info);
    // Overrides the visibility worked out from alpha and mask; the caller's rectangle is likewise
    // used as given, without aspect fitting.
    c.visible = true;
    c.rect = r;
    c.type = ImageType::Filled;
    DrawPictureCommand(c, ctx);
}

}  // namespace eng
