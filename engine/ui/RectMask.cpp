/*
 * Clips a node's children to the pixel bounds of its rectangle, with one clip pushed before them
 * and popped after them.
 */
#include "engine/ui/RectMask.hpp"

#include "engine/render/DrawContext.hpp"
#include "engine/render/DrawList.hpp"

namespace eng {

void RectMask::RecordWrap(DrawCommand& begin) const { begin.wrap = DrawCommand::Wrap::Clip; }

bool RectMask::BeginChildren(DrawContext& ctx, const NodeDrawInfo& info) {
    ctx.renderer.PushClip(ctx.PixelBounds(info.localToWorld, info.localRect));
    return false;
}

void RectMask::EndChildren(DrawContext& ctx, const NodeDrawInfo&) { ctx.renderer.PopClip(); }

// The point is taken into node space, so a turned node is tested against its true rectangle.
bool RectMask::PassesRaycast(const NodeDrawInfo& info, Vec2 world) const {
    return info.localRect.Contains(info.localToWorld.Inverse().Apply(world));
}

}  // namespace eng
