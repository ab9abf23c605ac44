/*
 * Stores an on/off value and passes each change to the check mark, then to the group, then to the
 * listeners. Taps and code both end in Set, which ignores a value already held.
 */
#include "engine/ui/Toggle.hpp"

#include "engine/ui/Graphic.hpp"
#include "engine/ui/ToggleGroup.hpp"

namespace eng {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    // Stored before anyone is told, so a listener that sets the same value again stops at the
    // check above instead of recursing.
    isOn_ = on;
    ShowGraphic();
    Ref<Toggle> self(this);
    if (on)
        if (ToggleGroup* g = group()) g->NotifyToggleOn(*this, notify);
    // A listener of a toggle switched off above may have destroyed this one or flipped it back.
    if (notify && self && isOn_ == on) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetGraphic(Graphic* graphic) {
    graphic_ = Ref<Graphic>(graphic);
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
    ToggleGroup* old = group_.Get();
    if (old == group) return;
    if (old) old->UnregisterToggle(*this);
    // Replaced before NotifyToggleOn runs listeners below, so they already see this toggle in its
    // new group.
    group_ = Ref<ToggleGroup>(group);
    if (!group) return;
    group->RegisterToggle(*this);
    if (isOn_) group->NotifyToggleOn(*this, true);
}

void Toggle::OnPointerClick(PointerEvent&) {
    if (!IsInteractable()) return;
    if (isOn_) {
        ToggleGroup* g = group();
        if (g && !g->allowSwitchOff && !g->AnyOtherToggleOn(this)) return;  // the last one stays on
        SetIsOn(false);
    } else {
        SetIsOn(true);
    }
}

void Toggle::OnEnable() {
    eng::Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group()) g->UnregisterToggle(*this);
    group_.Reset();
}

}  // namespace eng
