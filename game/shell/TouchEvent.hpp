/*
 * Forwards pointer events to replaceable callbacks. The event system calls the overrides, and each
 * passes the same event object by reference to its handler, so changes a handler makes to it reach
 * the caller.
 */
#pragma once
#include "engine/core/Component.hpp"
#include "engine/ui/EventSystem.hpp"

#include <functional>

/// Hands the pointer events of its object to whoever set the callbacks (stickers and their frame).
class TouchEvent final : public eng::Component {
public:
    static constexpr const char* kClassName = "TouchEvent";
    const char* TypeName() const override { return kClassName; }

    using Handler = std::function<void(eng::PointerEvent&)>;
    Handler PointDownEvent;
    Handler pointUpEvent;
    Handler pointDragEvent;
    Handler pointClickEvent;

    // Declares all four kinds whether or not a callback is set, so handlers can be assigned or
    // replaced at any time.
    unsigned PointerEvents() const override {
        return eng::HandlesDown | eng::HandlesUp | eng::HandlesClick | eng::HandlesDrag;
    }
    void OnPointerDown(eng::PointerEvent& e) override {
        // Calling an empty std::function throws, hence the test here and in the overrides below.
        if (PointDownEvent) PointDownEvent(e);
    }
    void OnPointerUp(eng::PointerEvent& e) override {
        if (pointUpEvent) pointUpEvent(e);
    }
    void OnDrag(eng::PointerEvent& e) override {
        if (pointDragEvent) pointDragEvent(e);
    }
    void OnPointerClick(eng::PointerEvent& e) override {
        if (pointClickEvent) pointClickEvent(e);
    }
};
