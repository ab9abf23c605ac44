#pragma once
#include "engine/core/Component.hpp"

namespace eng {

/// A rectangular clip: the node's children are drawn only inside its rectangle (the pixel bounds
/// of it, for a turned node), and pointer input outside it does not reach them.
class RectMask final : public Component {
public:
    const char* TypeName() const override { return "RectMask"; }

    unsigned RenderRole() const override { return RenderWrapsChildren; }
    void RecordWrap(DrawCommand& begin) const override;
    bool BeginChildren(DrawContext& ctx, const NodeDrawInfo& info) override;
    void EndChildren(DrawContext& ctx, const NodeDrawInfo& info) override;
    bool PassesRaycast(const NodeDrawInfo& info, Vec2 world) const override;
};

}  // namespace eng
