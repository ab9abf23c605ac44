/*
 * Turns the minimum or preferred size of a node's content into its sizeDelta, one axis at a time.
 */
#include "engine/ui/ContentSizeFitter.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/LayoutUtility.hpp"

namespace eng {

void ContentSizeFitter::Fit(int axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    Node& n = node();
    float want = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(n, axis) : LayoutUtility::GetPreferredSize(n, axis);
    Vec2 parent = n.ParentSize();
    RectTransform& r = n.rect;
    // Stretched anchors already supply part of the size: want 200 with anchors 0 to 1 in a 300
    // wide parent gives -100.
    if (axis == 0)
        r.sizeDelta.x = want - (r.anchorMax.x - r.anchorMin.x) * parent.x;
    else
        r.sizeDelta.y = want - (r.anchorMax.y - r.anchorMin.y) * parent.y;
}

}  // namespace eng
