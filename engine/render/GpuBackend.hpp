#pragma once
#include "engine/render/DrawContext.hpp"
#include "engine/render/DrawList.hpp"

namespace eng {

/// Plays a recording back through the SDL/GL renderer of `ctx`. With `ordered` each node's
/// number goes to the renderer first, so the frame's occluders hide what lies under them.
void DrawRecorded(const DrawList& list, DrawContext& ctx, bool ordered);

/// Draws one picture command (see DrawCommand::Picture) through `ctx`.
void DrawPictureCommand(const DrawCommand& picture, DrawContext& ctx);

}  // namespace eng
