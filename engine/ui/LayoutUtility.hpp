#pragma once

namespace eng {

class Node;

/// The sizes a layout reads from a node along an axis (0 horizontal, 1 vertical): from its layout
/// element, its layout group and its graphics (an image's sprite, a text's laid-out size), the
/// highest priority that has a value winning, the largest value among equals.
class LayoutUtility final {
public:
    static float GetMinSize(const Node& node, int axis);
    /// Never below the minimum.
    static float GetPreferredSize(const Node& node, int axis);
    static float GetFlexibleSize(const Node& node, int axis);
    /// The three at once (one look at the node's components).
    static void GetSizes(const Node& node, int axis, float& min, float& preferred, float& flexible);
    /// Whether a layout group skips this child (inactive, or its layout element ignores layout).
    static bool IgnoresLayout(const Node& node);
    /// Forgets cached text measurements (tests that swap fonts).
    static void ClearTextCache();
};

}  // namespace eng
