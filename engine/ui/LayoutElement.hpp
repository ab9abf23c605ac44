#pragma once
#include "engine/core/Component.hpp"

namespace eng {

/// Overrides the sizes a layout group reads from a child (-1: not set, the child's graphics and
/// groups decide), or takes the child out of its parent's layout altogether.
class LayoutElement final : public Component {
public:
    const char* TypeName() const override { return "LayoutElement"; }

    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    /// Values of higher priority win over those of graphics and groups (priority 0).
    int layoutPriority = 1;

    float Min(int axis) const { return axis == 0 ? minWidth : minHeight; }
    float Preferred(int axis) const { return axis == 0 ? preferredWidth : preferredHeight; }
    float Flexible(int axis) const { return axis == 0 ? flexibleWidth : flexibleHeight; }
};

}  // namespace eng
