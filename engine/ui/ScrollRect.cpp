/*
 * Scrolls a content node inside a viewport by dragging, inertia or a normalized position. Bounds
 * and movements are worked out in the viewport's local space, and MoveContent converts them to the
 * content's parent. Drags move the content directly, while LateUpdate measures the drag's speed
 * and lets the content coast after release. AfterLayout corrects the position once sizes have
 * settled, and NotifyIfMoved reports the changes.
 */
#include "engine/ui/ScrollRect.hpp"

#include "engine/core/Node.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/EventSystem.hpp"

#include <cmath>

namespace eng {

namespace {
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

Node* ScrollRect::View() const {
    if (Node* v = viewport.Get()) return v;
    return nodePtr();
}

bool ScrollRect::ComputeBounds(Bounds& view, Bounds& contentBounds) const {
    Node* c = content.Get();
    Node* v = View();
    if (!c || !v) return false;
    Rect vr = v->LocalRect();
    view = {{vr.x, vr.y}, {vr.XMax(), vr.YMax()}};
    Affine toView = v->LocalToWorld().Inverse() * c->LocalToWorld();
    Rect cr = c->LocalRect();
    Vec2 corners[4] = {toView.Apply({cr.x, cr.y}), toView.Apply({cr.XMax(), cr.y}), toView.Apply({cr.XMax(), cr.YMax()}),
                       toView.Apply({cr.x, cr.YMax()})};
    Vec2 mn = corners[0], mx = corners[0];
    for (auto& p : corners) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Content smaller than the viewport counts as viewport-sized, placed by its pivot: a list
    // pinned at the top stays at the top.
    Vec2 size = mx - mn, centre = (mn + mx) * 0.5f;
    Vec2 pivot = c->rect.pivot;
    for (int axis = 0; axis < 2; ++axis) {
        float excess = At(view.size(), axis) - At(size, axis);
        if (excess > 0) {
            // For a view of 0 to 100 and content at 60 to 100 with pivot 1, the excess is 60, the
            // centre moves from 80 to 50 and the bounds become 0 to 100.
            At(centre, axis) -= excess * (At(pivot, axis) - 0.5f);
            At(size, axis) = At(view.size(), axis);
        }
    }
    contentBounds = {centre - size * 0.5f, centre + size * 0.5f};
    return true;
}

// Gives the correction to add to `delta` so that no gap opens at an edge. With a view of 0 to 100
// and content of -10 to 190, a delta of 20 would put the lower edge at 10, so the result is -10.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        float mn = At(content_.min, axis) + At(delta, axis);
        float mx = At(content_.max, axis) + At(delta, axis);
        float maxOffset = At(view_.max, axis) - mx;
        float minOffset = At(view_.min, axis) - mn;
        if (minOffset < -0.001f)
            At(offset, axis) = minOffset;
        else if (maxOffset > 0.001f)
            At(offset, axis) = maxOffset;
    }
    return offset;
}

Vec2 ScrollRect::ContentPositionInView() const {
    Node* c = content.Get();
    Node* v = View();
    if (!c || !v) return {0, 0};
    return v->LocalToWorld().Inverse().Apply(c->WorldPosition());
}

void ScrollRect::MoveContent(Vec2 delta) {
    Node* c = content.Get();
    Node* v = View();
    if (!c || !v) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (delta.x == 0 && delta.y == 0) return;
    Vec2 world = v->LocalToWorld().ApplyVector(delta);
    Vec2 inParent = c->parent() ? c->parent()->LocalToWorld().Inverse().ApplyVector(world) : world;
    c->rect.anchoredPosition += inParent;
    // Shifts the cached bounds along with the node, so later calculations in the same call see the
    // new place.
    content_.min += delta;
    content_.max += delta;
}

void ScrollRect::OnBeginDrag(PointerEvent& e) {
    Node* v = View();
    if (!content || !v || !isActiveAndEnabled()) return;
    UpdateBounds();
    pointerStart_ = v->LocalToWorld().Inverse().Apply(e.position);
    contentStart_ = ContentPositionInView();
    velocity_ = {0, 0};
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEvent& e) {
    Node* v = View();
    if (!dragging_ || !content || !v) return;
    UpdateBounds();
    Vec2 pointer = v->LocalToWorld().Inverse().Apply(e.position);
    // Measured from the start of the drag rather than added up per event, so after overshooting an
    // edge the content stays put until the pointer comes back.
    Vec2 target = contentStart_ + (pointer - pointerStart_);
    Vec2 move = target - ContentPositionInView();
    if (!horizontal) move.x = 0;
    if (!vertical) move.y = 0;
    move += CalculateOffset(move);
    MoveContent(move);
    NotifyIfMoved();
}

void ScrollRect::OnEndDrag(PointerEvent&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    // Without this the content would go on coasting when enabled again.
    velocity_ = {0, 0};
    LayoutController::OnDisable();
}

void ScrollRect::LateUpdate() {
    if (!UpdateBounds()) return;
    float dt = Time::unscaledDeltaTime();
    if (!dragging_ && (velocity_.x != 0 || velocity_.y != 0) && dt > 0) {
        Vec2 move{0, 0};
        for (int axis = 0; axis < 2; ++axis) {
            float& v = At(velocity_, axis);
            if (!inertia) {
                v = 0;
                continue;
            }
            // The power of dt makes the slowdown independent of frame rate: a rate of 0.25 halves
            // the speed in half a second.
            v *= std::pow(decelerationRate, dt);
            if (std::fabs(v) < 1) v = 0;
            At(move, axis) = v * dt;
        }
        Vec2 offset = CalculateOffset(move);
        // A correction means an edge was reached, so coasting stops on that axis.
        if (offset.x != 0) velocity_.x = 0;
        if (offset.y != 0) velocity_.y = 0;
        MoveContent(move + offset);
    }
    Vec2 now = ContentPositionInView();
    // Blends towards the measured speed to smooth out jitter: a dt of 0.02 takes 20% of the new
    // value, and from 0.1 upwards it replaces the old one.
    if (dragging_ && inertia && dt > 0) velocity_ = Lerp(velocity_, (now - prevPosition_) / dt, std::min(1.f, dt * 10));
    prevPosition_ = now;
    NotifyIfMoved();
}

void ScrollRect::AfterLayout() {
    if (!UpdateBounds()) return;
    // Layout may have resized the content, which can open a gap without any scrolling.
    if (movementType == MovementType::Clamped && !dragging_) {
        Vec2 offset = CalculateOffset({0, 0});
        if (offset.x != 0) velocity_.x = 0;
        if (offset.y != 0) velocity_.y = 0;
        MoveContent(offset);
    }
    NotifyIfMoved();
}

Vec2 ScrollRect::normalizedPosition() const {
    Bounds view, c;
    if (!ComputeBounds(view, c)) return {0, 0};
    Vec2 out;
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = At(c.size(), axis) - At(view.size(), axis);
        if (hidden <= 0.001f)
            At(out, axis) = At(view.min, axis) > At(c.min, axis) + 0.001f ? 1.f : 0.f;
        else
            At(out, axis) = (At(view.min, axis) - At(c.min, axis)) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    if (!UpdateBounds()) return;
    if (movementType == MovementType::Clamped) value = Clamp01(value);
    float hidden = At(content_.size(), axis) - At(view_.size(), axis);
    // Inverse of normalizedPosition: 0.25 with 200 hidden puts the content's lower edge 50 below
    // the view's.
    float targetMin = At(view_.min, axis) - value * hidden;
    Vec2 delta{0, 0};
    At(delta, axis) = targetMin - At(content_.min, axis);
    if (std::fabs(At(delta, axis)) < 0.001f) return;
    MoveContent(delta);
    At(velocity_, axis) = 0;
    // Keeps LateUpdate from taking this jump for drag speed.
    prevPosition_ = ContentPositionInView();
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    Vec2 p = normalizedPosition();
    // The first call only records a starting point and raises no event.
    if (!notifiedOnce_) {
        notifiedOnce_ = true;
        lastNotified_ = p;
        return;
    }
    // Compared with the last reported position, so slow drift adds up until it is reported.
    if (std::fabs(p.x - lastNotified_.x) < 1e-5f && std::fabs(p.y - lastNotified_.y) < 1e-5f) return;
    // Stored before the event, so a listener that scrolls again is compared with the new position.
    lastNotified_ = p;
    onValueChanged.Invoke(p);
}

}  // namespace eng
