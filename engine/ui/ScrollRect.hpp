#pragma once
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/LayoutController.hpp"
#include "engine/ui/UiEvent.hpp"

namespace eng {

class Node;

/// A scroll view: dragging moves `content` inside `viewport` along the allowed axes. Clamped
/// movement keeps the content covering the viewport (content smaller than the viewport stays
/// where its pivot puts it); inertia lets a flick glide on and slow down. Positions are also
/// read and set as normalised values: 0 is the left or bottom end, 1 the right or top end.
class ScrollRect final : public LayoutController {
public:
    enum class MovementType { Unrestricted, Clamped };
    const char* TypeName() const override { return "ScrollRect"; }

    Ref<Node> content;
    /// Null: the scroll view's own node.
    Ref<Node> viewport;
    bool horizontal = true, vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    /// Share of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    /// Called with the normalised position whenever the content moves.
    UiEvent<Vec2> onValueChanged;

    /// (0, 0) without content.
    Vec2 normalizedPosition() const;
    /// Moves the content along the axes the view scrolls; values are kept within 0..1 when
    /// movement is clamped.
    void SetNormalizedPosition(Vec2 value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    /// Units per second in the viewport's space.
    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }

    unsigned PointerEvents() const override { return HandlesDrag; }
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;
    void LateUpdate() override;
    void AfterLayout() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
    };
    Node* View() const;
    /// Viewport and content rectangles in viewport space; false without content or viewport.
    bool ComputeBounds(Bounds& view, Bounds& content) const;
    bool UpdateBounds() { return ComputeBounds(view_, content_); }
    /// How far the content must move (in viewport space) to be in range after moving by `delta`.
    Vec2 CalculateOffset(Vec2 delta) const;
    /// Moves the content by `delta` given in viewport space.
    void MoveContent(Vec2 delta);
    Vec2 ContentPositionInView() const;
    void SetNormalizedPosition(float value, int axis);
    void NotifyIfMoved();

    Bounds view_, content_;
    Vec2 velocity_{0, 0};
    bool dragging_ = false;
    Vec2 pointerStart_{0, 0};   // viewport space
    Vec2 contentStart_{0, 0};   // viewport space, content position at the start of the drag
    Vec2 prevPosition_{0, 0};   // viewport space, for the speed while dragging
    Vec2 lastNotified_{0, 0};
    bool notifiedOnce_ = false;
};

}  // namespace eng
