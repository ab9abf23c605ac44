#pragma once
#include "engine/tween/TweenBase.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace eng {

/// A timeline of tweens and callbacks, made by Tween::NewSequence(). Build it in the frame it is
/// made: once it has started playing it refuses new steps (logged). A tween put into a sequence
/// stops running on its own; the sequence drives it, and killing it means killing the sequence.
/// When a nested tween's target is gone the whole sequence is dropped without callbacks.
class Sequence final : public TweenSettings<Sequence> {
public:
    struct Key {  // only Tween::NewSequence makes sequences
    private:
        Key() = default;
        friend class Tween;
    };
    /// Use Tween::NewSequence; this is public only for make_shared.
    explicit Sequence(Key) {}

    /// Adds `tween` at the end of the timeline. A tween that already started, sits in another
    /// sequence or was killed logs and is skipped. Returns this sequence.
    std::shared_ptr<Sequence> Append(std::shared_ptr<TweenBase> tween);
    /// Adds `tween` starting together with the step appended (or joined) last. Returns this sequence.
    std::shared_ptr<Sequence> Join(std::shared_ptr<TweenBase> tween);
    /// Adds `tween` starting at `seconds` from the start of the timeline. Returns this sequence.
    std::shared_ptr<Sequence> Insert(float seconds, std::shared_ptr<TweenBase> tween);
    /// Adds a pause at the end of the timeline. Returns this sequence.
    std::shared_ptr<Sequence> AppendInterval(float seconds);
    /// Adds a pause at the start, moving every step already added later. Returns this sequence.
    std::shared_ptr<Sequence> PrependInterval(float seconds);
    /// Calls `fn` when the timeline reaches its current end. Returns this sequence.
    std::shared_ptr<Sequence> AppendCallback(std::function<void()> fn);
    /// Calls `fn` when the timeline reaches `seconds`. Returns this sequence.
    std::shared_ptr<Sequence> InsertCallback(float seconds, std::function<void()> fn);

    /// True when the sequence's own target or any tween inside it animates `object`.
    bool Animates(const Object* object) const override;

protected:
    void ApplyLoop(double from, double to, int loopId) override;
    void RestartLoop() override;
    void Rewind() override;

private:
    struct Step {
        double at = 0;                    // start on the timeline
        std::shared_ptr<TweenBase> tween; // null for a callback
        std::function<void()> callback;
        int firedLoop = -1;               // callbacks fire once per loop pass
    };
    bool CanAdd(const char* what) const;
    bool Adopt(const std::shared_ptr<TweenBase>& tween, double at);
    /// The length a nested tween takes on the timeline (endless loops count once).
    static double SpanOf(const TweenBase& tween);

    std::vector<Step> steps_;  // in the order added; stable-sorted by start when play begins
    double lastAppendAt_ = 0;
    bool sorted_ = false;
};

}  // namespace eng
