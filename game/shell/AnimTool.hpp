#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

#include <functional>
#include <memory>

namespace eng {
class Sequence;
}

/// Ready-made animations of the object it sits on, with fixed timings, so every dialog pops in and
/// out the same way. Presets without a named curve use the tween library's default ease.
class AnimTool final : public eng::Component {
public:
    static constexpr const char* kClassName = "AnimTool";
    const char* TypeName() const override { return kClassName; }

    /// Shows a reward box and plays its opening (its animator's first clip) with its "tips"
    /// hidden; when the clip has run (`realtime`: in real seconds, else in game time), `opened`
    /// says whether that opening is still the one wanted, and only then do the tips show. The
    /// delay belongs to `owner`.
    static void PlayBoxOpening(eng::Node& box, eng::Component& owner, bool realtime, std::function<bool()> opened);

    /// Scale 0 → 1.1 (0.3 s) → 1 (0.3 s), then `callback`. Kept in `seq`.
    void Play_Open(std::function<void()> callback = nullptr);
    /// Scale 1 → 1.1 (0.2 s) → 0 (0.2 s), then `callback`. Kept in `seq`.
    void Play_Close(std::function<void()> callback = nullptr);
    /// One clockwise turn to (0, 0, -360) every 5 s, linear, forever. Not kept in `seq`.
    void Play_Rotation();
    /// After 0.5 s: to -15°, to 15°, back to 0° (0.2 s each), three times in all. Kept in `seq`.
    void Play_Swing();
    /// Finishes `seq` at once (end state and its callback) and drops it, then stops every other
    /// animation of the object where it stands, without callbacks.
    void StopAnim();
    /// Stops every animation of the object where it stands, without callbacks.
    void Kill_Anim();

    void OnDestroy() override;

    /// The timeline the last keeping preset started; null before any.
    std::shared_ptr<eng::Sequence> seq;
};
