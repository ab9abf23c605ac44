/*
 * Measures the children and then places them, once per axis, with the same two functions serving
 * rows and columns. CalcAlongAxis stores each child's minimum, preferred and flexible size in
 * childSizes_ and reports the totals; SetChildrenAlongAxis reads both back, so the calculation of
 * an axis must come before its placement. Along the layout direction sizes add up, while across it
 * the largest child decides.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/LayoutUtility.hpp"

#include <algorithm>

namespace eng {

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0);
}
void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1); }
void HorizontalOrVerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0); }
void HorizontalOrVerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1); }

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const Node& child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    // A child the group doesn't size reports its current size as both minimum and preferred, so
    // interpolating between the two leaves it unchanged.
    if (!controlSize) {
        Vec2 size = child.Size();
        min = preferred = axis == 0 ? size.x : size.y;
        flexible = 0;
    } else {
        LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
    }
    if (forceExpand) flexible = std::max(flexible, 1.f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the layout: a column on axis 0 or a row on axis 1.
    bool alongOtherAxis = vertical_ != (axis == 1);
    auto& sizes = childSizes_[axis];
    sizes.resize(rectChildren_.size());
    for (size_t i = 0; i < rectChildren_.size(); ++i) {
        float min, preferred, flexible;
        GetChildSizes(*rectChildren_[i], axis, controlSize, forceExpand, min, preferred, flexible);
        sizes[i] = {min, preferred, flexible};
        if (alongOtherAxis) {
            // Children 50 and 80 wide with a combined padding of 20 give 100, not 150.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop added a gap after every child; the last one has no neighbour. An empty group added
    // none, so it keeps just its padding.
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // A child may prefer less than its minimum, so the total is raised to keep preferred from
    // falling below minimum.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    Vec2 groupSize = node().Size();
    float size = axis == 0 ? groupSize.x : groupSize.y;
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = vertical_ != (axis == 1);
    float innerSize = size - (axis == 0 ? padding.horizontal() : padding.vertical());
    size_t n = rectChildren_.size();

    // The children's sizes as the calculation of this axis found them, a moment ago.
    const auto& sizes = childSizes_[axis];
    // If the child list has changed length since the calculation, the stored sizes no longer match
    // it and indexing could run past their end.
    if (sizes.size() != n) return;
    if (alongOtherAxis) {
        for (size_t i = 0; i < n; ++i) {
            Node* child = rectChildren_[i];
            auto [min, preferred, flexible] = sizes[i];
            // With 200 inside, a child with minimum 50 and preferred 80 gets 80, while a flexible
            // one gets the full 200. The minimum wins even when the group is smaller.
            float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
            float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // The child keeps its size and is aligned within its slot: 80 in a slot of 200 at
                // alignment 0.5 moves by 60.
                float offsetInCell = (required - preferred) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }

    float pos = axis == 0 ? padding.left : padding.top;
    float itemFlexibleMultiplier = 0;
    float surplus = size - totalPreferredSize(axis);
    // Spare room either shifts the whole run by the alignment, when no child is flexible, or is
    // shared out: a surplus of 60 over a flexible total of 3 is 20 per unit, so a child with 2
    // gains 40.
    if (surplus > 0) {
        if (totalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, totalPreferredSize(axis) - (axis == 0 ? padding.horizontal() : padding.vertical()));
        else if (totalFlexibleSize(axis) > 0)
            itemFlexibleMultiplier = surplus / totalFlexibleSize(axis);
    }
    float minMaxLerp = 0;
    // A group 250 long, between a total minimum of 200 and preferred of 300, gives 0.5, so each
    // child sits halfway between its own two sizes. Below the minimum the factor stays 0 and the
    // children overflow. The test avoids dividing by zero.
    if (totalMinSize(axis) != totalPreferredSize(axis))
        minMaxLerp = Clamp01((size - totalMinSize(axis)) / (totalPreferredSize(axis) - totalMinSize(axis)));
    for (size_t k = 0; k < n; ++k) {
        // Only the order of placement is reversed; child and stored sizes share the same index.
        size_t i = reverseArrangement ? n - 1 - k : k;
        Node* child = rectChildren_[i];
        auto [min, preferred, flexible] = sizes[i];
        float childSize = Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            float offsetInCell = (childSize - preferred) * alignment;
            SetChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        // Advances by the slot, not the child's own size, so a child that isn't resized still
        // takes up its share of the spare room.
        pos += childSize + spacing;
    }
}

}  // namespace eng
