#pragma once
#include "engine/core/Math.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/TweenBase.hpp"

#include <array>
#include <functional>

namespace eng {

/// How a rotation reaches its end angle: the shortest way round (each axis turns at most 180
/// degrees), or literally from the start angle to the end angle, so -360 is one whole turn.
enum class RotateMode { Shortest, FullTurn };

/// One value animated from a start to an end over a duration with an ease. Made by the Tween
/// factories (Tween::ScaleTo, Tween::FadeTo, ...); the start value is read from the target when the
/// tween starts (after its delay, or when its sequence reaches it), unless SetFrom gave one.
class Tweener final : public TweenSettings<Tweener> {
public:
    /// Up to four animated components (x, y, z; or r, g, b, a).
    using Value = std::array<float, 4>;
    /// Reads the current value; returns false when the target is gone.
    using Getter = std::function<bool(Value&)>;
    /// Writes a value; the tween calls it only while the target exists.
    using Setter = std::function<void(const Value&)>;

    struct Key {  // only the Tween factories make tweeners
    private:
        Key() = default;
        friend class Tween;
    };
    /// Use the Tween factories; this is public only for make_shared.
    Tweener(Key, int components, Getter get, Setter set, Value end, float duration);

    /// The easing curve (kDefaultEase unless set). Returns this tween.
    std::shared_ptr<Tweener> SetEase(Ease ease) { ease_ = ease; return Me(); }
    /// Starts from `value` instead of the target's current value (written when the tween starts).
    /// A value of the wrong kind for this tween logs and is ignored. Returns this tween.
    std::shared_ptr<Tweener> SetFrom(float value) { return SetFromValue(1, {value, 0, 0, 0}); }
    std::shared_ptr<Tweener> SetFrom(Vec2 value) { return SetFromValue(2, {value.x, value.y, 0, 0}); }
    std::shared_ptr<Tweener> SetFrom(Vec3 value) { return SetFromValue(3, {value.x, value.y, value.z, 0}); }
    std::shared_ptr<Tweener> SetFrom(Color value) { return SetFromValue(4, {value.r, value.g, value.b, value.a}); }
    /// The end value is taken as an offset from the start value. Returns this tween.
    std::shared_ptr<Tweener> SetRelative(bool relative = true) { relative_ = relative; return Me(); }
    /// The easing curve in use.
    Ease ease() const { return ease_; }

protected:
    void OnFirstStart() override;
    void ApplyLoop(double from, double to, int loopId) override;
    void Rewind() override;

private:
    friend class Tween;
    void SetRotateMode(RotateMode mode) { rotateMode_ = mode; angles_ = true; }
    /// A tween that never runs (a factory got a null target): every call on it is harmless.
    void MakeInert() { killed_ = true; }
    std::shared_ptr<Tweener> SetFromValue(int components, Value value);
    /// Writes the value at normalised position `p` (0..1) of a loop; false when the target is gone.
    bool ApplyAt(double p);

    int components_;
    Getter get_;
    Setter set_;
    Value start_{}, end_{}, change_{}, from_{};
    Ease ease_ = kDefaultEase;
    RotateMode rotateMode_ = RotateMode::Shortest;
    bool angles_ = false;
    bool relative_ = false;
    bool hasFrom_ = false;
};

}  // namespace eng
