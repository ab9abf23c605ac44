/*
 * Keeps a pressed flag and writes the matching tint straight into the target graphic's colour, on
 * pointer events, on enabling and in each late update. The untinted colour is remembered, and put
 * back on disabling or when the target changes.
 */
#include "engine/ui/Selectable.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"

namespace eng {

bool Selectable::IsInteractable() const {
    return interactable && nodePtr() && isActiveAndEnabled() && GroupsInteractable(node());
}

void Selectable::OnPointerDown(PointerEvent&) {
    pressed_ = IsInteractable();
    RefreshTint();
}

void Selectable::OnPointerUp(PointerEvent&) {
    pressed_ = false;
    RefreshTint();
}

void Selectable::OnEnable() { RefreshTint(); }

void Selectable::OnDisable() {
    pressed_ = false;
    RestoreTinted();
}

void Selectable::LateUpdate() { RefreshTint(); }

void Selectable::RestoreTinted() {
    Graphic* g = tinted_.Get();
    if (g && g->color == written_) g->color = base_;
    tinted_.Reset();
}

void Selectable::RefreshTint() {
    Graphic* target = transition == Transition::ColorTint ? targetGraphic.Get() : nullptr;
    if (tinted_.Get() != target) RestoreTinted();
    if (!target) return;
    // A colour other than the last one written came from elsewhere and becomes the new base.
    // Otherwise the base is kept, so tints don't compound: red 0.5 pressed shows 0.39, then 0.5
    // again.
    if (!tinted_ || target->color != written_) base_ = target->color;
    tinted_ = Ref<Graphic>(target);
    Color tint = !IsInteractable() ? colors.disabled : pressed_ ? colors.pressed : colors.normal;
    written_ = {base_.r * tint.r, base_.g * tint.g, base_.b * tint.b, base_.a * tint.a};
    target->color = written_;
}

}  // namespace eng
