#pragma once
#include "engine/core/Ref.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiEvent.hpp"

namespace eng {

class Graphic;
class ToggleGroup;

/// An on/off widget. A tap flips it (a group may refuse to let the last one go off). Listeners
/// hear only real changes: setting the value it already has raises nothing. A set works on an
/// inactive toggle too, and a notified one calls the listeners there as well.
class Toggle final : public Selectable {
public:
    const char* TypeName() const override { return "Toggle"; }

    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Sets the value; when it changes, the rest of the group is switched off first (with their
    /// notifications), then this toggle's listeners run.
    void SetIsOn(bool on);
    /// The same without calling any listener (of this toggle or of those the group switches off).
    void SetIsOnWithoutNotify(bool on);

    /// The check mark: drawn exactly while the toggle is on. Null when none or destroyed.
    Graphic* graphic() const { return graphic_.Get(); }
    /// Replaces the check mark; the new one shows the current value at once (the old one is left
    /// as it is).
    void SetGraphic(Graphic* graphic);

    ToggleGroup* group() const { return group_.Get(); }
    /// Leaves the current group and joins `group` (null: none). A toggle that is on and joins a
    /// group switches the group's other toggles off, with notification.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEvent& e) override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

}  // namespace eng
