/*
 * Runs the clock behind tweens and sequences. Advance adds a frame's time and passes the new
 * position to Goto, which finds the loops crossed, has the concrete class apply them through
 * ApplyLoop and fires the callbacks. A callback may kill or complete the outermost tween, so Goto
 * tests Aborted before carrying on. A completion requested while busy_ is set waits until Goto has
 * returned.
 */
#include "engine/tween/TweenBase.hpp"

#include "engine/core/Log.hpp"
#include "engine/tween/Sequence.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
// Frame times are floats: sixty steps of 1/60 s may add up to a hair under one second. A step
// that lands this close to the end finishes the tween instead of leaving it one frame short.
constexpr double kEndSlack = 1e-5;
// A huge step (a long stall) on a short looping tween replays at most this many loops.
constexpr int kMaxLoopsPerStep = 64;
}  // namespace

float TweenBase::FullDuration() const {
    if (loops_ < 0) return -1;
    // The delay counts once: delay 0.5, duration 2 and 3 loops give 6.5.
    return float(delay_ + duration_ * loops_);
}

int TweenBase::CompletedLoops() const {
    if (!started_) return 0;
    if (completed_) return loops_ < 0 ? 0 : loops_;
    if (duration_ <= 0) return 0;
    double played = std::max(0.0, elapsed_ - delay_);
    // Capped while still a double, because converting an out-of-range double to int is undefined.
    int loops = int(std::min(std::floor(played / duration_), double(std::numeric_limits<int>::max() / 2)));
    return loops_ < 0 ? loops : std::min(loops, loops_);
}

bool TweenBase::Animates(const Object* object) const {
    // A null `object` never matches, so a tween whose target is gone is not found by asking for
    // null.
    return object && hasTarget_ && target_.Get() == object;
}

bool TweenBase::IsActive() const {
    const TweenBase* root = Root();
    if (root->killed_ || (root->hasTarget_ && !root->target_)) return false;
    // A nested tween follows its root here; its own completed_ is not consulted.
    if (root != this) return !root->completed_;
    return !completed_;
}

void TweenBase::SetDelayImpl(float seconds) { delay_ = std::max(0.f, seconds); }

void TweenBase::SetLoopsImpl(int loops, LoopType type) {
    // Any negative count means endless, and 0 is raised to 1.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
}

void TweenBase::SetTargetImpl(Object* object) {
    target_ = Ref<Object>(object);
    hasTarget_ = object != nullptr;
}

TweenBase* TweenBase::Root() {
    TweenBase* t = this;
    while (auto p = t->parent_.lock()) t = p.get();
    return t;
}

const TweenBase* TweenBase::Root() const {
    const TweenBase* t = this;
    while (auto p = t->parent_.lock()) t = p.get();
    return t;
}

bool TweenBase::Aborted() const {
    const TweenBase* root = Root();
    return root->killed_ || root->completeRequested_;
}

void TweenBase::DropRoot() { Root()->killed_ = true; }

void TweenBase::Kill(bool complete) {
    ENG_FAIL_IF(IsNested(), , "Tween", "a tween inside a sequence cannot be killed on its own; kill its sequence");
    if (killed_ || completed_) return;
    if (complete) {
        // Inside this tween's own callback: the running update finishes first, then completes.
        if (busy_) {
            completeRequested_ = true;
            return;
        }
        CompleteNow();
    }
    killed_ = true;
}

void TweenBase::Advance(double dt) {
    if (killed_ || completed_) return;
    // Checked before the clock moves, so a tween still in its delay is dropped too.
    if (hasTarget_ && !target_) {
        killed_ = true;
        return;
    }
    // While busy_ is set, Kill(true) from a callback only leaves a request, which is served below.
    busy_ = true;
    Goto(elapsed_ + dt);
    busy_ = false;
    if (completeRequested_) CompleteNow();
}

void TweenBase::CompleteNow() {
    // Cleared first, otherwise Aborted would stop the Goto below at its first check.
    completeRequested_ = false;
    if (killed_ || completed_) return;
    // With duration 2, no delay and 5 seconds elapsed, two loops are done, so loops_ becomes 3 and
    // the end lies at 6.
    if (loops_ < 0) loops_ = CompletedLoops() + 1;  // endless: finish the loop in progress
    busy_ = true;
    Goto(FullDuration());
    busy_ = false;
    if (completeRequested_) CompleteNow();
}

void TweenBase::Goto(double t) {
    const bool endless = loops_ < 0;
    const double full = endless ? std::numeric_limits<double>::infinity() : delay_ + duration_ * loops_;
    t = std::max(0.0, t);
    if (!endless && t >= full - kEndSlack) t = full;
    const double prev = elapsed_;
    elapsed_ = t;
    // Moving back before the end reopens a completed tween, so it can complete and call back
    // again.
    if (t < full) completed_ = false;
    // A tween that has already started goes on even when moved back into its delay, so its start
    // state is applied.
    if (t < delay_ && !started_) return;
    if (hasTarget_ && !target_) {
        DropRoot();
        return;
    }
    const bool wasStarted = started_;
    if (!started_) {
        started_ = true;
        OnFirstStart();
        if (Aborted()) return;
    }
    // A zero-length tween is done as soon as it starts, even when set to loop forever.
    const bool finished = (!endless && t >= full) || duration_ <= 0;

    if (duration_ <= 0) {
        ApplyLoop(0, 0, loopCounter_);
        if (Aborted()) return;
    } else {
        auto locate = [&](double played, int& loop, double& pos) {
            // The exact end belongs to the last loop: 6 seconds played with duration 2 and 3 loops
            // gives loop 3, which is lowered to 2 with position 2.
            double l = std::floor(played / duration_);
            l = std::min(l, double(std::numeric_limits<int>::max() / 2));
            loop = int(l);
            if (!endless && loop >= loops_) loop = loops_ - 1;
            pos = std::clamp(played - loop * duration_, 0.0, duration_);
        };
        auto apply = [&](int loop, double from, double to) {
            // Odd yoyo loops are mirrored: with duration 2, going from 0.5 to 1 is applied as 1.5
            // to 1.
            bool backwards = loopType_ == LoopType::Yoyo && (loop % 2) == 1;
            if (backwards) ApplyLoop(duration_ - from, duration_ - to, loopCounter_);
            else ApplyLoop(from, to, loopCounter_);
        };
        double played = std::max(0.0, t - delay_);
        // The first step counts from 0, so time that overshot the delay is played, not lost.
        double prevPlayed = wasStarted ? std::max(0.0, prev - delay_) : 0.0;
        int newLoop, prevLoop;
        double newPos, prevPos;
        locate(played, newLoop, newPos);
        locate(prevPlayed, prevLoop, prevPos);
        if (finished) newPos = duration_;

        if (played < prevPlayed) {
            // Only a sequence moves its tweens backwards (a yoyo or a rewind): jump, no loop callbacks.
            apply(newLoop, newLoop == prevLoop ? prevPos : duration_, newPos);
            if (Aborted()) return;
        } else {
            // A jump from loop 0 to loop 100 resumes at the start of loop 36, leaving 64 loop
            // changes to replay.
            if (newLoop - prevLoop > kMaxLoopsPerStep) {
                prevLoop = newLoop - kMaxLoopsPerStep;
                prevPos = 0;
            }
            // With duration 2, a step from 1.5 to 4.5 applies 1.5 to 2, then 0 to 2, then 0 to
            // 0.5, and OnStepComplete runs after the first two.
            for (int loop = prevLoop; loop <= newLoop; ++loop) {
                if (loop != prevLoop) {
                    ++loopCounter_;
                    if (loopType_ == LoopType::Restart) RestartLoop();
                    if (Aborted()) return;
                }
                apply(loop, loop == prevLoop ? prevPos : 0.0, loop == newLoop ? newPos : duration_);
                if (Aborted()) return;
                if ((loop < newLoop || finished) && onStepComplete_) {
                    onStepComplete_();
                    if (Aborted()) return;
                }
            }
        }
    }
    if (onUpdate_) {
        onUpdate_();
        if (Aborted()) return;
    }
    if (finished && !completed_) {
        // Set before the callback, so a Kill made inside OnComplete finds the tween ended and
        // returns.
        completed_ = true;
        if (onComplete_) onComplete_();
    }
}

}  // namespace eng
