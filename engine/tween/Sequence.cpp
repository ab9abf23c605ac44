/*
 * Keeps a timeline of tweens and callbacks and drives them from one position. Tweens go in through
 * Adopt and callbacks through InsertCallback, both of which grow duration_ to cover the new step;
 * lastAppendAt_ remembers where a following Join has to start. During play ApplyLoop moves the
 * steps from one timeline position to another, forwards or backwards, while RestartLoop and Rewind
 * take the started tweens back.
 */
#include "engine/tween/Sequence.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>

namespace eng {

// A delay of 0.5, a duration of 2 and 3 loops take 0.5 + 2 * 3 = 6.5 seconds. The delay is counted
// once, not per loop, and a loop count of 0 or below counts as one.
double Sequence::SpanOf(const TweenBase& tween) {
    return tween.delay_ + tween.duration_ * std::max(1, tween.loops_);
}

bool Sequence::CanAdd(const char* what) const {
    ENG_FAIL_IF(started_, false, "Tween", "sequence already playing: {} not added", what);
    ENG_FAIL_IF(killed_ || completed_, false, "Tween", "sequence already ended: {} not added", what);
    return true;
}

bool Sequence::Adopt(const std::shared_ptr<TweenBase>& tween, double at) {
    if (!CanAdd("tween")) return false;
    ENG_FAIL_IF(!tween, false, "Tween", "null tween added to a sequence");
    ENG_FAIL_IF(tween.get() == this || Root() == tween.get(), false, "Tween", "a sequence cannot contain itself");
    ENG_FAIL_IF(tween->IsNested(), false, "Tween", "tween is already in a sequence; not added");
    ENG_FAIL_IF(tween->started_ || tween->killed_ || tween->completed_, false, "Tween",
                "tween already started or ended; not added to the sequence");
    if (tween->loops_ < 0) {
        Log::Error("Tween", "endless loops inside a sequence play once");
        tween->loops_ = 1;
    }
    // From here the tween is nested: Tween::Update no longer advances it and drops it from its
    // list, while steps_ keeps it alive.
    tween->parent_ = std::static_pointer_cast<Sequence>(shared_from_this());
    steps_.push_back({at, tween, nullptr, -1});
    duration_ = std::max(duration_, at + SpanOf(*tween));
    sorted_ = false;
    return true;
}

std::shared_ptr<Sequence> Sequence::Append(std::shared_ptr<TweenBase> tween) {
    double at = duration_;
    if (Adopt(tween, at)) lastAppendAt_ = at;
    return Me();
}

std::shared_ptr<Sequence> Sequence::Join(std::shared_ptr<TweenBase> tween) {
    // lastAppendAt_ stays put, so several joins in a row start together: a 2 s Append and a 3 s
    // Join on an empty sequence both start at 0, and the next Append starts at 3.
    Adopt(tween, lastAppendAt_);
    return Me();
}

std::shared_ptr<Sequence> Sequence::Insert(float seconds, std::shared_ptr<TweenBase> tween) {
    double at = std::max(0.f, seconds);
    if (Adopt(tween, at)) lastAppendAt_ = at;
    return Me();
}

std::shared_ptr<Sequence> Sequence::AppendInterval(float seconds) {
    if (!CanAdd("interval")) return Me();
    // A Join after the pause starts where the pause begins, an Append where it ends.
    lastAppendAt_ = duration_;
    duration_ += std::max(0.f, seconds);
    return Me();
}

std::shared_ptr<Sequence> Sequence::PrependInterval(float seconds) {
    if (!CanAdd("interval")) return Me();
    double shift = std::max(0.f, seconds);
    for (auto& s : steps_) s.at += shift;
    duration_ += shift;
    lastAppendAt_ += shift;
    return Me();
}

std::shared_ptr<Sequence> Sequence::AppendCallback(std::function<void()> fn) {
    return InsertCallback(float(duration_), std::move(fn));
}

std::shared_ptr<Sequence> Sequence::InsertCallback(float seconds, std::function<void()> fn) {
    if (!CanAdd("callback")) return Me();
    ENG_FAIL_IF(!fn, Me(), "Tween", "empty callback not added to the sequence");
    double at = std::max(0.f, seconds);
    steps_.push_back({at, nullptr, std::move(fn), -1});
    duration_ = std::max(duration_, at);
    lastAppendAt_ = at;
    sorted_ = false;
    return Me();
}

bool Sequence::Animates(const Object* object) const {
    if (TweenBase::Animates(object)) return true;
    for (auto& s : steps_)
        if (s.tween && s.tween->Animates(object)) return true;
    return false;
}

void Sequence::ApplyLoop(double from, double to, int loopId) {
    if (!sorted_) {
        // Steps that start together keep the order they were added in: a later one reads its start
        // value after an earlier one has written its own.
        std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
        sorted_ = true;
    }
    auto fire = [&](Step& s) {
        // Both ends of the window are inclusive, so a callback at 0.5 lies in 0 to 0.5 and again
        // in 0.5 to 1; the stored loop id keeps it from firing twice.
        if (s.firedLoop == loopId) return;
        s.firedLoop = loopId;
        s.callback();
    };
    if (to >= from) {
        for (auto& s : steps_) {
            if (s.at > to) break;
            if (s.tween) {
                TweenBase& tw = *s.tween;
                // The window's start does not matter for tweens: one at 1 lasting 0.2, jumped over
                // by a move from 0.9 to 1.5, still reaches its end, since min(0.5, 0.2) is 0.2.
                double local = std::min(to - s.at, SpanOf(tw));
                if (tw.started_ && tw.elapsed_ == local) continue;
                tw.Goto(local);
            } else if (s.at >= from) {
                fire(s);
            }
            if (Aborted()) return;
        }
    } else {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
            Step& s = *it;
            if (s.tween) {
                TweenBase& tw = *s.tween;
                if (!tw.started_) continue;
                // A tween that begins after the new position goes back to its start: at 2 with a
                // position of 1 gives -1, clamped to 0.
                double local = std::clamp(to - s.at, 0.0, SpanOf(tw));
                if (tw.elapsed_ == local) continue;
                tw.Goto(local);
            } else if (s.at <= from && s.at >= to) {
                fire(s);
            }
            if (Aborted()) return;
        }
    }
}

void Sequence::RestartLoop() {
    // Latest first, so the earliest tween of a property puts back the value the loop began with.
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
        if (it->tween && it->tween->started_) it->tween->Rewind();
}

void Sequence::Rewind() {
    RestartLoop();
    elapsed_ = 0;
    completed_ = false;
    ++loopCounter_;
}

}  // namespace eng
