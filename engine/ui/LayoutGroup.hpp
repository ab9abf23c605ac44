#pragma once
#include "engine/render/Font.hpp"
#include "engine/ui/LayoutController.hpp"

#include <vector>

namespace eng {

/// Space kept free inside a layout group's rectangle, in units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

/// Base of the groups that place their active children (those not ignoring layout) inside their
/// rectangle. A placed child gets its anchors on the group's top-left corner along each axis the
/// group drives.
class LayoutGroup : public LayoutController {
public:
    RectOffset padding;
    /// Where the children sit when they need less room than the group has.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Sizes the group asks for along an axis (padding included), from the last layout.
    float totalMinSize(int axis) const { return totalMin_[axis & 1]; }
    float totalPreferredSize(int axis) const { return totalPreferred_[axis & 1]; }
    float totalFlexibleSize(int axis) const { return totalFlexible_[axis & 1]; }

    /// Lays out this group's subtree now, as the end-of-frame pass would.
    void ForceRebuild();

    void CalculateLayoutInputHorizontal() override;

protected:
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    /// Offset from the group's leading edge (left, or top) that aligns content of this size.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    /// 0, 0.5 or 1: the alignment along an axis, measured from the left or the top.
    float GetAlignmentOnAxis(int axis) const;
    /// Places `child` at `pos` from the group's left (axis 0) or top (axis 1) edge with `size`.
    static void SetChildAlongAxis(Node& child, int axis, float pos, float size);
    /// The same, keeping the child's own size along the axis.
    static void SetChildAlongAxis(Node& child, int axis, float pos);

    // Children laid out in this pass (collected by the horizontal calculation, which comes first).
    std::vector<Node*> rectChildren_;

private:
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

}  // namespace eng
