#pragma once
#include "engine/core/Ref.hpp"

#include <functional>
#include <memory>

namespace eng {

/// How a looping tween starts its next loop: from its start again, or back the way it came.
enum class LoopType { Restart, Yoyo };

class Sequence;
class Tween;

/// What tweens and sequences share: delay, duration, loops, callbacks, a weak target and kill.
/// The tween manager owns every running tween; a handle (shared_ptr) kept by game code stays safe
/// to use after the tween ended, it just does nothing any more.
class TweenBase : public std::enable_shared_from_this<TweenBase> {
public:
    virtual ~TweenBase() = default;
    TweenBase(const TweenBase&) = delete;
    TweenBase& operator=(const TweenBase&) = delete;

    /// Stops the tween where it stands. With `complete`, it first jumps to its end: the end state
    /// is applied, and the callbacks on the way and OnComplete run. Does nothing on a tween that
    /// already ended; on a tween nested in a sequence it logs and does nothing (kill the sequence).
    void Kill(bool complete = false);
    /// Kill(true): the end state and the callbacks now.
    void Complete() { Kill(true); }

    /// True while the tween waits for its delay or plays; false once completed or killed.
    bool IsActive() const;
    /// True once the tween reached its end and ran OnComplete.
    bool IsComplete() const { return completed_; }
    /// True when the tween sits in a sequence (the sequence drives and kills it).
    bool IsNested() const { return !parent_.expired(); }
    /// Seconds played so far, the delay included.
    float Elapsed() const { return float(elapsed_); }
    /// Seconds of one loop, without the delay.
    float Duration() const { return float(duration_); }
    /// The delay plus every loop; -1 for endless loops.
    float FullDuration() const;
    /// Loops finished so far.
    int CompletedLoops() const;
    /// The object this tween animates; null when it has none or the object is gone.
    Object* target() const { return target_.Get(); }
    /// Whether this tween animates `object`; a sequence also answers for the tweens inside it.
    virtual bool Animates(const Object* object) const;

protected:
    TweenBase() = default;

    // Settings, wrapped by the fluent setters of TweenSettings.
    void SetDelayImpl(float seconds);
    void SetLoopsImpl(int loops, LoopType type);
    void SetTargetImpl(Object* object);

    /// Moves the tween's clock to `t` seconds (delay included), applying the state and firing
    /// the callbacks passed on the way.
    void Goto(double t);
    /// Back to the start state of the first loop without callbacks (a restarting outer loop).
    virtual void Rewind() = 0;

    // Hooks of the concrete tweens.
    /// Called once, when the delay is over: a tweener reads its start value here.
    virtual void OnFirstStart() {}
    /// Applies one loop's position `from` → `to` (seconds in that loop, both in 0..duration,
    /// `to` < `from` when played backwards). `loopId` changes every loop.
    virtual void ApplyLoop(double from, double to, int loopId) = 0;
    /// Restart of a loop: puts the start state back.
    virtual void RestartLoop() {}

    /// The outermost tween: the one the manager runs.
    TweenBase* Root();
    const TweenBase* Root() const;
    /// True when the outermost tween was killed or asked to complete during this update: stop.
    bool Aborted() const;
    /// Drops the whole outermost tween without callbacks (its target, or a nested one's, is gone).
    void DropRoot();
    /// Runs one frame of the manager for a top-level tween.
    void Advance(double dt);
    void CompleteNow();

    double delay_ = 0;
    double duration_ = 0;
    double elapsed_ = 0;
    int loops_ = 1;  // -1: forever
    LoopType loopType_ = LoopType::Restart;
    bool realtime_ = false;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool completeRequested_ = false;
    bool busy_ = false;
    bool hasTarget_ = false;
    int loopCounter_ = 0;  // bumped on every new loop and rewind: callbacks fire once per pass
    Ref<Object> target_;
    std::weak_ptr<Sequence> parent_;
    std::function<void()> onUpdate_, onComplete_, onStepComplete_;

    friend class Sequence;
    friend class Tween;
    template <class Self>
    friend class TweenSettings;
};

/// The fluent setters, returning the concrete handle so calls chain:
/// `Tween::ScaleTo(n, {1, 1, 1}, 0.3f)->SetDelay(0.1f)->OnComplete(fn)`.
/// Set timing (delay, loops) before a tween goes into a sequence: the sequence reads it then.
template <class Self>
class TweenSettings : public TweenBase {
public:
    /// Waits `seconds` before starting (once, not before every loop). Returns this tween.
    std::shared_ptr<Self> SetDelay(float seconds) { SetDelayImpl(seconds); return Me(); }
    /// Plays `loops` times in all (-1: forever). Returns this tween.
    std::shared_ptr<Self> SetLoops(int loops, LoopType type = LoopType::Restart) { SetLoopsImpl(loops, type); return Me(); }
    /// `realtime` true: runs on unscaled time, unaffected by the time scale. Ignored inside a
    /// sequence (the sequence's own setting counts). Returns this tween.
    std::shared_ptr<Self> SetUpdate(bool realtime) { realtime_ = realtime; return Me(); }
    /// The object this tween belongs to, for KillAll(object); once that object is gone the tween
    /// is dropped without callbacks. Returns this tween.
    std::shared_ptr<Self> SetTarget(Object* object) { SetTargetImpl(object); return Me(); }
    /// Runs after every step that moved the tween. Returns this tween.
    std::shared_ptr<Self> OnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); return Me(); }
    /// Runs once when the tween reaches its end (also from Kill(true)); never when it is killed
    /// without completing or its target is gone. Returns this tween.
    std::shared_ptr<Self> OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return Me(); }
    /// Runs at the end of every loop. Returns this tween.
    std::shared_ptr<Self> OnStepComplete(std::function<void()> fn) { onStepComplete_ = std::move(fn); return Me(); }

protected:
    std::shared_ptr<Self> Me() { return std::static_pointer_cast<Self>(shared_from_this()); }
};

}  // namespace eng
