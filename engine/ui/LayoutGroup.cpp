/*
 * Shared arithmetic for layout groups: collecting the children, storing the sizes asked for, and
 * turning offsets from the top-left corner into anchored positions. The horizontal calculation has
 * to run first, because it refills the child list.
 */
#include "engine/ui/LayoutGroup.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/LayoutUtility.hpp"

namespace eng {

void LayoutGroup::ForceRebuild() { LayoutRebuilder::ForceRebuild(node()); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    for (auto& ch : node().children())
        if (!LayoutUtility::IgnoresLayout(*ch)) rectChildren_.push_back(ch.get());
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = int(childAlignment);
    // The enum value is read as a cell of a three-column grid: 5 gives 5 % 3 = 2, so 1.0 across,
    // and 5 / 3 = 1, so 0.5 down.
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    Vec2 size = node().Size();
    float available = axis == 0 ? size.x : size.y;
    // With width 200, side paddings of 10 and content of 100 the surplus is 80, so centred content
    // starts at 10 + 40 = 50. Content that is too large makes the surplus negative and spills over
    // according to the alignment.
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(Node& child, int axis, float pos, float size) {
    RectTransform& r = child.rect;
    if (axis == 0) {
        r.anchorMin.x = r.anchorMax.x = 0;
        r.sizeDelta.x = size;
        r.anchoredPosition.x = pos + size * r.pivot.x;
    } else {
        r.anchorMin.y = r.anchorMax.y = 1;
        r.sizeDelta.y = size;
        // Negated because y grows upwards from the top anchor: pos 10, size 40 and pivot 0.5 give
        // -30.
        r.anchoredPosition.y = -(pos + size * (1 - r.pivot.y));
    }
}

void LayoutGroup::SetChildAlongAxis(Node& child, int axis, float pos) {
    // The child keeps the size it has now, also when its anchors stretched it.
    Vec2 size = child.Size();
    SetChildAlongAxis(child, axis, pos, axis == 0 ? size.x : size.y);
}

}  // namespace eng
