#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

#include <vector>

namespace eng {

class Toggle;

/// At most one of its toggles is on. Switching one on switches the one that was on off first
/// (its notification comes first). The group never switches a toggle on by itself. Without
/// allow-switch-off, a tap cannot turn the last toggle that is on off; code can.
class ToggleGroup final : public Component {
public:
    const char* TypeName() const override { return "ToggleGroup"; }

    /// May change at any time; read when a toggle is tapped.
    bool allowSwitchOff = false;

    /// Members in the order they joined (inactive ones included); valid until membership changes.
    std::vector<Toggle*> toggles() const;
    /// Members that are on.
    std::vector<Toggle*> ActiveToggles() const;
    /// The first member that is on, or null.
    Toggle* GetFirstActiveToggle() const;
    bool AnyTogglesOn() const;
    /// Whether a member other than `except` is on.
    bool AnyOtherToggleOn(const Toggle* except) const;
    /// Switches every member off, notifying each one that changes when `sendCallback` is set.
    void SetAllTogglesOff(bool sendCallback = true);
    /// Switches every member except `toggle` off (called by a toggle that was switched on).
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);

    // Membership; Toggle::SetGroup calls these.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);

private:
    void Prune() const;
    mutable std::vector<Ref<Toggle>> toggles_;
};

}  // namespace eng
