#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace eng {

class Graphic;

/// How a widget shows its state on its target graphic.
enum class Transition { None, ColorTint };

/// Tints multiplied with the target graphic's own colour, one per state.
struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

/// Base of the widgets the player presses (buttons, toggles, text fields): whether it can be used
/// now, and a tint of its target graphic while pressed or disabled. Whether a widget takes the
/// event system's focus is Component::TakesFocus() (true for text fields only).
class Selectable : public Component {
public:
    const char* TypeName() const override { return "Selectable"; }

    /// May change at any time; the tint follows in the same frame.
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    /// The graphic that is tinted; null tints nothing.
    Ref<Graphic> targetGraphic;

    /// Interactable, enabled on an active node, and no canvas group above forbids interaction.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    unsigned PointerEvents() const override { return HandlesDown | HandlesUp | HandlesClick; }
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    /// Applies the tint of the current state to the target graphic.
    void RefreshTint();

private:
    void RestoreTinted();

    bool pressed_ = false;
    // The colour the graphic had before we tinted it, and what we wrote: when the game writes
    // another colour meanwhile, that becomes the new base.
    Ref<Graphic> tinted_;
    Color base_;
    Color written_;
};

}  // namespace eng
