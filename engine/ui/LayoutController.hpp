#pragma once
#include "engine/core/Component.hpp"

namespace eng {

class Node;

/// Something the layout pass drives: layout groups place their children, content size fitters
/// size their own node, scroll views clamp their content afterwards. While enabled on an active
/// node it takes part in the pass that runs at the end of every frame, after every Update,
/// LateUpdate and sequence, so what is drawn is laid out. Sizes are worked out bottom-up and
/// applied top-down, the horizontal axis first (wrapped text needs its width to know its height).
class LayoutController : public Component {
public:
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual void SetLayoutHorizontal() {}
    virtual void SetLayoutVertical() {}
    /// Runs after every controller of the pass has laid out.
    virtual void AfterLayout() {}
    /// Controllers of their own node (fitters) go before the groups on the same node.
    virtual bool ControlsSelf() const { return false; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

/// The layout pass.
class LayoutRebuilder final {
public:
    /// Lays out the subtree of `node` now (its active part, also when it is not in a scene yet).
    static void ForceRebuild(Node& node);
    /// Lays out every registered controller of the current scene (the end-of-frame pass).
    static void RunFramePass();

    static void Register(LayoutController& controller);
    static void Unregister(LayoutController& controller);
};

}  // namespace eng
