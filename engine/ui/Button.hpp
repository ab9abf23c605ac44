#pragma once
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiEvent.hpp"

namespace eng {

/// A tap target: a press and release on it (without a drag) calls its click listeners.
class Button final : public Selectable {
public:
    const char* TypeName() const override { return "Button"; }

    UiEvent<> onClick;

    /// Clicks the button from code as a tap would; does nothing when it is not interactable.
    void Press();

    void OnPointerClick(PointerEvent& e) override;
};

}  // namespace eng
