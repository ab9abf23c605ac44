/*
 * Animates up to four floats towards an end value. OnFirstStart fixes the start and the change per
 * component, then ApplyLoop turns each loop position into a fraction that ApplyAt eases and hands
 * to the setter.
 */
#include "engine/tween/Tweener.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

Tweener::Tweener(Key, int components, Getter get, Setter set, Value end, float duration)
    : components_(std::clamp(components, 0, 4)), get_(std::move(get)), set_(std::move(set)), end_(end) {
    duration_ = std::max(0.f, duration);
}

std::shared_ptr<Tweener> Tweener::SetFromValue(int components, Value value) {
    ENG_FAIL_IF(components != components_, Me(), "Tween",
                "SetFrom with {} values on a tween of {}; ignored", components, components_);
    from_ = value;
    hasFrom_ = true;
    return Me();
}

void Tweener::OnFirstStart() {
    if (components_ == 0) return;
    Value now{};
    // The getter runs even when SetFrom gave the start, since its false result drops the whole
    // outermost tween.
    if (!get_ || !get_(now)) {
        DropRoot();
        return;
    }
    start_ = hasFrom_ ? from_ : now;
    for (int i = 0; i < components_; ++i) {
        // Made absolute because ApplyAt writes end_ itself at the end: start 10 and offset 5 give
        // 15.
        if (relative_) end_[i] = start_[i] + end_[i];
        float change = end_[i] - start_[i];
        if (angles_ && rotateMode_ == RotateMode::Shortest && !relative_) {
            // From 350 to 10 the change is -340, which becomes 20.
            change = std::fmod(change, 360.f);
            if (change > 180.f) change -= 360.f;
            if (change < -180.f) change += 360.f;
        }
        change_[i] = change;
    }
}

bool Tweener::ApplyAt(double p) {
    if (hasTarget_ && !target_) {
        DropRoot();
        return false;
    }
    if (components_ == 0 || !set_) return true;
    float e = EaseValue(ease_, float(p));
    Value v{};
    for (int i = 0; i < components_; ++i) {
        // The ends are written exactly: a yoyo returns to its very start, a tween lands on its end.
        if (e == 1.f) v[i] = end_[i];
        else if (e == 0.f) v[i] = start_[i];
        else v[i] = start_[i] + change_[i] * e;
    }
    set_(v);
    return true;
}

void Tweener::ApplyLoop(double /*from*/, double to, int /*loopId*/) {
    // A zero-length tween goes straight to its end value.
    ApplyAt(duration_ > 0 ? to / duration_ : 1.0);
}

void Tweener::Rewind() {
    // Before the start there is no start value to write back.
    if (started_) ApplyAt(0);
    elapsed_ = 0;
    completed_ = false;
}

}  // namespace eng
