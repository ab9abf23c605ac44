/*
 * Holds weak handles to its toggles and switches the others off when one goes on. Toggles call in
 * when they join, leave or turn on, and the group answers through their own setters. Handles of
 * destroyed toggles are dropped along the way.
 */
#include "engine/ui/ToggleGroup.hpp"

#include "engine/ui/Toggle.hpp"

#include <algorithm>

namespace eng {

// Const so that the getters can call it; toggles_ is mutable for this reason.
void ToggleGroup::Prune() const {
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    Prune();
    std::vector<Toggle*> out;
    out.reserve(toggles_.size());
    for (auto& t : toggles_) out.push_back(t.Get());
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return t;
    return nullptr;
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

bool ToggleGroup::AnyOtherToggleOn(const Toggle* except) const {
    for (Toggle* t : toggles())
        if (t != except && t->isOn()) return true;
    return false;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    // A listener may change membership: walk weak handles taken beforehand.
    std::vector<Ref<Toggle>> members(toggles_.begin(), toggles_.end());
    for (auto& ref : members)
        if (Toggle* t = ref.Get(); t && t->group() == this) {
            if (sendCallback)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    // A copy, because a listener run by SetIsOn may change toggles_ and invalidate its iterators.
    std::vector<Ref<Toggle>> members(toggles_.begin(), toggles_.end());
    for (auto& ref : members) {
        Toggle* t = ref.Get();
        // Checked at each member's turn, since an earlier listener may have destroyed it, moved it
        // to another group or switched it off. Switching off does not call back into the group, so
        // this cannot recurse.
        if (!t || t == &toggle || t->group() != this || !t->isOn()) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    Prune();
    // Joining twice keeps the one entry and its place in the order.
    for (auto& t : toggles_)
        if (t.Get() == &toggle) return;
    toggles_.push_back(Ref<Toggle>(&toggle));
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

}  // namespace eng
