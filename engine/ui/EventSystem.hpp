#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

#include <map>

namespace eng {

class Scene;
class Node;

struct PointerEvent {
    int pointerId = 0;
    Vec2 position;       // world (canvas units)
    Vec2 delta;          // world units since the last event of this pointer
    Vec2 pressPosition;  // world, where it went down
    Vec2 screenPosition; // screen point: pixels from the bottom-left
    Node* target = nullptr;  // the node whose component receives the event
    Node* hit = nullptr;     // the raycast hit under the pointer
    bool dragging = false;
    bool used = false;
};

/// Routes pointer down, up, click and drag to the topmost raycast target (canvas sorting order,
/// then hierarchy order) and bubbles each to the nearest node that handles it; keeps the focused
/// (selected) element.
class EventSystem final {
public:
    explicit EventSystem(Scene& scene);
    ~EventSystem();
    static EventSystem* Current() { return current_; }

    /// Pointers in window pixels (y down). Pointer 0 is the mouse / first touch.
    void PointerDown(int pointerId, Vec2 windowPixel);
    void PointerMove(int pointerId, Vec2 windowPixel);
    void PointerUp(int pointerId, Vec2 windowPixel);
    /// Drops every pointer (the app lost focus).
    void CancelAll();

    /// The topmost raycast target at a world point, or null.
    Node* Raycast(Vec2 world) const;
    /// The component that has focus, or null.
    Component* selected() const { return selected_.Get(); }
    void SetSelected(Component* component);
    /// Drag threshold in window pixels.
    float dragThreshold = 10;

private:
    struct Pointer {
        Ref<Node> press, drag, click, hit;
        Vec2 pressWorld, lastWorld, pressPixel;
        bool dragging = false;
        bool eligibleForClick = true;
    };
    void Send(Node* target, unsigned mask, PointerEvent& e, void (Component::*fn)(PointerEvent&));
    PointerEvent MakeEvent(int id, Vec2 world, Vec2 pixel, const Pointer& p) const;

    static inline EventSystem* current_ = nullptr;
    Scene& scene_;
    std::map<int, Pointer> pointers_;
    Ref<Component> selected_;
};

/// The nearest node from `node` up with an enabled component that asks for `mask`; null if none.
Node* FindHandler(Node* node, unsigned mask);

}  // namespace eng
