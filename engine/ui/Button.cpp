/*
 * Pointer clicks and Press both invoke onClick, only while interactable.
 */
#include "engine/ui/Button.hpp"

namespace eng {

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEvent&) { Press(); }

}  // namespace eng
