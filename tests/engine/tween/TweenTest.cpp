/*
 * Exercises tweens and sequences against a clock that moves only when a test advances it, so a
 * frame count fixes the elapsed time. The fixture holds one scene with one node. Tests build
 * tweens on that node or on further ones, play frames, then compare node values, callback counts
 * and the number of tweens still active. The clock and the tween manager are static state shared
 * between tests, so both are reset around each test, and loops over cases reset the manager again.
 * End values are mostly compared with exact equality, since a finished tween must land on its end
 * rather than near it.
 */
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace eng;

namespace {

/// A bare scene on the manual clock: each frame advances Time, then ticks the scene (which runs
/// the tween manager through its frame hook).
class TweenTest : public ::testing::Test {
protected:
    // Tweens and elapsed time are global, so leftovers from an earlier test must go before the
    // node is made.
    void SetUp() override {
        Time::Reset();
        Tween::Reset();
        node = scene.CreateNode("Panel");
    }
    // Runs while the scene member is still alive. The endless spin, for one, is still active here
    // and would otherwise carry a target from this scene into the next test.
    void TearDown() override {
        Tween::Reset();
        Time::Reset();
    }
    // Time moves first so that the tick, and the tweens it runs, see the new frame's time. A count
    // of 0 plays nothing.
    void Frames(int count, float dt = 1.f / 60.f) {
        for (int i = 0; i < count; ++i) {
            Time::Advance(dt);
            scene.Tick();
        }
    }
    /// Whole frames of `dt` covering `seconds`.
    void Run(float seconds, float dt = 1.f / 60.f) { Frames(int(std::lround(seconds / dt)), dt); }

    Scene scene;
    Node* node = nullptr;
};

}  // namespace

TEST_F(TweenTest, ScaleSequenceEndsAtExactlyOneAfterPointSixSecondsAndCallsBackOnce) {
    // Frame rates whose float steps add up a little under or over 0.6 s.
    for (float dt : {1.f / 60.f, 1.f / 30.f, 0.1f, 0.05f, 0.6f}) {
        SCOPED_TRACE(dt);
        Tween::Reset();
        node->rect.localScale = {0, 0, 0};
        int calls = 0;
        auto seq = Tween::NewSequence();
        seq->Append(Tween::ScaleTo(node, 1.1f, 0.3f))->Append(Tween::ScaleTo(node, 1, 0.3f))->AppendCallback([&] { ++calls; });
        // Rounded, not truncated: 0.6f / dt may come out just under a whole number and lose a
        // frame. The five rates give 36, 18, 6, 12 and 1 frames.
        int frames = int(std::lround(0.6f / dt));
        // With dt = 0.6 a single frame has to carry both scales and the callback, so there is no
        // midpoint to look at.
        if (frames > 1) {
            Frames(frames / 2, dt);
            // Half the frames is 0.3 s, the seam between the two scales. The tolerance allows for
            // the float sum falling slightly to either side of it.
            EXPECT_NEAR(node->rect.localScale.x, 1.1f, 0.02f);
            // Stops one frame short of the end: at 60 fps 18 + 17 frames, then the last one on its
            // own. The callback must come in that frame, neither earlier nor later.
            Frames(frames - frames / 2 - 1, dt);
            EXPECT_EQ(calls, 0);
            Frames(1, dt);
        } else {
            Frames(1, dt);
        }
        EXPECT_EQ(node->rect.localScale, (Vec3{1, 1, 1}));
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(seq->IsComplete());
        // Further frames would expose a finished sequence that is played again or never leaves the
        // manager.
        Frames(10, dt);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(Tween::ActiveCount(), 0);
    }
}

TEST_F(TweenTest, KillAppliesTheEndStateAndCallbackOnlyWhenCompleting) {
    struct Case {
        const char* name;
        int framesFirst;  // frames played before the kill (1/60 s each)
        bool viaKillAll;
        bool complete;
        float scale;      // expected after the kill; < 0: where it stood at the kill
        int calls;
    };
    // Completing gives scale 0, the end of the second step, even when that step never began. 15
    // frames are 0.25 s, which is 0.05 s into the second scale. The -1 stands for the scale
    // measured just before the kill.
    const Case cases[] = {
        {"complete before the first frame", 0, false, true, 0, 1},
        {"complete midway", 15, false, true, 0, 1},
        {"KillAll completing", 15, true, true, 0, 1},
        {"kill where it stands", 15, false, false, -1, 0},
        {"KillAll where it stands", 15, true, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tween::Reset();
        node->rect.localScale = {1, 1, 1};
        int calls = 0;
        auto seq = Tween::NewSequence();
        seq->Append(Tween::ScaleTo(node, 1.1f, 0.2f))->Append(Tween::ScaleTo(node, 0, 0.2f))->AppendCallback([&] { ++calls; });
        Frames(c.framesFirst);
        float before = node->rect.localScale.x;
        // The result counts the sequence once, although two of its steps target the node.
        if (c.viaKillAll) EXPECT_EQ(Tween::KillAll(node, c.complete), 1);
        else seq->Kill(c.complete);
        float expected = c.scale < 0 ? before : c.scale;
        EXPECT_EQ(node->rect.localScale.x, expected);
        EXPECT_EQ(calls, c.calls);
        // 0.5 s is longer than the whole 0.4 s sequence, so one that was still alive would move
        // the scale or call back.
        Frames(30);
        EXPECT_EQ(node->rect.localScale.x, expected);
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(seq->IsActive());
        EXPECT_FALSE(Tween::IsTweening(node));
    }
}

TEST_F(TweenTest, RealTimeDelayedCallIgnoresTheTimeScale) {
    struct Case {
        bool realtime;
        float timeScale;
        int fireFrame;  // frames of 1/60 s until it fires
    };
    // A real-time call takes 60 frames whether game time stands still, crawls or races. The last
    // case is the contrast: at half speed, 1 s of game time needs 2 s, or 120 frames.
    for (const Case& c : {Case{true, 0.f, 60}, Case{true, 0.25f, 60}, Case{true, 3.f, 60}, Case{false, 0.5f, 120}}) {
        SCOPED_TRACE(testing::Message() << "realtime " << c.realtime << " scale " << c.timeScale);
        Tween::Reset();
        Time::SetTimeScale(c.timeScale);
        int calls = 0;
        Tween::DelayedCall(1.f, [&] { ++calls; }, c.realtime);
        // Checking one frame before and then on the due frame pins the firing to that very frame.
        Frames(c.fireFrame - 1);
        EXPECT_EQ(calls, 0);
        Frames(1);
        EXPECT_EQ(calls, 1);
        Frames(120);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(TweenTest, FullTurnRotationLoopsLinearlyWhileTheShortestWayStaysPut) {
    // One turn in 5 s is -72 degrees a second, and -1 loops without end. FullTurn keeps the -360
    // as a distance to travel instead of reducing it to an equal angle.
    auto spin = Tween::RotateTo(node, {0, 0, -360}, 5, RotateMode::FullTurn)->SetEase(Ease::Linear)->SetLoops(-1);
    // Quarter-second frames are exact in binary, so every step must turn exactly 18 degrees.
    float last = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        Frames(1, 0.25f);
        float z = node->rect.localEuler.z;
        // fmod restarts the expected angle with each loop. At 5 s and 10 s the node already stands
        // at the next loop's 0, not at -360.
        float expected = -72.f * std::fmod(frame * 0.25f, 5.f);
        EXPECT_FLOAT_EQ(z, expected) << "at " << frame * 0.25f << " s";
        // Frames 20 and 40 jump from -342 back to 0, so the angle falls steadily only between
        // them.
        if (frame % 20 != 0) {
            EXPECT_LT(z, last);
        }
        last = z;
    }
    EXPECT_TRUE(spin->IsActive());
    EXPECT_EQ(spin->CompletedLoops(), 2);

    Node* other = scene.CreateNode("Other");
    Tween::RotateTo(other, {0, 0, -360}, 5)->SetEase(Ease::Linear);
    // Halfway through, a full turn would stand at -180.
    Run(2.5f);
    EXPECT_EQ(other->rect.localEuler.z, 0.f);  // -360 is the same angle: nothing to turn
}

TEST_F(TweenTest, ShortestRotationTurnsLessThanHalfARound) {
    node->rect.localEuler = {0, 0, 350};
    Tween::RotateTo(node, {0, 0, 10}, 1)->SetEase(Ease::Linear);
    Run(0.5f, 0.25f);
    // From 350 to 10 the short way is 20 degrees forward, so the tween heads for 370 and passes
    // 360 at half time without wrapping.
    EXPECT_FLOAT_EQ(node->rect.localEuler.z, 360);
    Run(0.5f, 0.25f);
    // The last frame stores the requested 10, not the equivalent 370 it was heading for.
    EXPECT_EQ(node->rect.localEuler.z, 10);
}

TEST_F(TweenTest, YoyoFadeReturnsToItsStart) {
    auto* image = node->AddComponent<Image>();
    auto* group = node->AddComponent<CanvasGroup>();
    image->color.a = 0.25f;
    group->alpha = 0.6f;
    int done = 0;
    // Two yoyo loops are one trip out and one back, 0.4 s in all. This fade starts from the alpha
    // it finds, 0.25, while the other replaces its 0.6 with 1 through SetFrom.
    auto a = Tween::FadeTo(image, 1, 0.2f)->SetLoops(2, LoopType::Yoyo)->OnComplete([&] { ++done; });
    auto b = Tween::FadeTo(group, 0, 0.2f)->SetFrom(1.f)->SetLoops(2, LoopType::Yoyo)->SetEase(Ease::OutBack);
    Run(0.2f);
    // 0.2 s is the turning point, where both must stand exactly on their ends, even with an ease
    // that overshoots on the way.
    EXPECT_EQ(image->color.a, 1.f);
    EXPECT_EQ(group->alpha, 0.f);
    Run(0.1f);
    EXPECT_GT(image->color.a, 0.25f);
    EXPECT_LT(image->color.a, 1.f);
    Run(0.1f);
    EXPECT_EQ(image->color.a, 0.25f);
    EXPECT_EQ(group->alpha, 1.f);  // the yoyo of a tween with SetFrom returns to that value
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(a->IsComplete());
    EXPECT_TRUE(b->IsComplete());
}

TEST_F(TweenTest, TweensOnHiddenNodesCompleteAndCallBack) {
    // Covers both ways of being hidden: the scaled node is inactive itself, the faded image only
    // through its parent.
    Node* child = node->AddChild("Child");
    auto* image = child->AddComponent<Image>();
    node->SetActive(false);
    ASSERT_FALSE(child->activeInHierarchy());
    int scaled = 0, faded = 0;
    Tween::ScaleTo(node, 2, 0.5f)->OnComplete([&] { ++scaled; });
    Tween::FadeTo(image, 0, 0.5f)->OnComplete([&] { ++faded; });
    Run(0.5f);
    EXPECT_EQ(node->rect.localScale, (Vec3{2, 2, 2}));
    EXPECT_EQ(image->color.a, 0.f);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(faded, 1);
}

TEST_F(TweenTest, DestroyedTargetsTweenIsDroppedWithoutCallbacks) {
    for (bool inSequence : {false, true}) {
        SCOPED_TRACE(inSequence ? "in a sequence" : "on its own");
        Tween::Reset();
        Node* doomed = scene.CreateNode("Doomed");
        auto* image = doomed->AddComponent<Image>();
        int calls = 0;
        if (inSequence) {
            auto seq = Tween::NewSequence();
            seq->Append(Tween::ScaleTo(doomed, 2, 0.5f))->Join(Tween::FadeTo(image, 0, 0.5f))->AppendCallback([&] { ++calls; });
            seq->OnComplete([&] { ++calls; });
        } else {
            Tween::ScaleTo(doomed, 2, 0.5f)->OnComplete([&] { ++calls; });
            Tween::FadeTo(image, 0, 0.5f)->OnUpdate([&] { ++calls; });
            // A delayed call belongs to no node until SetTarget ties it to one. Due at 0.2 s, it
            // would fire during the later one-second run if it outlived the node.
            Tween::DelayedCall(0.2f, [&] { ++calls; })->SetTarget(doomed);
        }
        Frames(1);
        // The Ref turns false once the node is gone, which proves the destruction happened before
        // counting starts.
        Ref<Node> ref(doomed);
        Node::Destroy(doomed);  // gone at the end of the next frame, which still animates it
        Frames(1);
        ASSERT_FALSE(ref);
        // OnUpdate has already counted the frames played while the node was alive. Only calls
        // after its destruction matter.
        calls = 0;
        Run(1.f);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(Tween::ActiveCount(), 0);
    }
}

TEST_F(TweenTest, LoopedSequenceWithDelayEndsWhereItBegan) {
    // After half a second: swing to -15, 15, back to 0, three times in all: 0.5 + 3 x 0.6 = 2.3 s.
    node->rect.localEuler = {0, 0, 0};
    int ends = 0;
    auto swing = Tween::NewSequence();
    swing->Append(Tween::RotateTo(node, {0, 0, -15}, 0.2f))
        ->Append(Tween::RotateTo(node, {0, 0, 15}, 0.2f))
        ->Append(Tween::RotateTo(node, {0, 0, 0}, 0.2f))
        ->SetDelay(0.5f)
        ->SetLoops(3)
        ->OnComplete([&] { ++ends; });
    // The delay is served once, before the first loop, and not again between loops.
    Run(0.5f);
    EXPECT_NEAR(node->rect.localEuler.z, 0, 1e-3f);
    Run(0.6f + 0.2f);  // the second loop's first swing, from 0 again
    EXPECT_NEAR(node->rect.localEuler.z, -15, 1e-3f);
    // Now at 2.2 s, 0.1 s before the end: the loops that finished on the way must not have
    // triggered OnComplete.
    Run(0.9f);
    EXPECT_EQ(ends, 0);
    Run(0.1f);
    EXPECT_EQ(node->rect.localEuler.z, 0);
    EXPECT_EQ(ends, 1);
}

TEST_F(TweenTest, AnchoredMoveKeepsItsOwnEndWhenTheAnchorsChange) {
    Node* parent = scene.CreateNode("Parent");
    parent->rect.sizeDelta = {1000, 1000};
    Node* mover = parent->AddChild("Mover");
    Node* slider = parent->AddChild("Slider");
    Tween::AnchorPosTo(mover, {100, -50}, 1)->SetEase(Ease::Linear);
    Tween::MoveXTo(slider, 300, 1);
    Run(0.5f);
    // Anchors change halfway, in a parent 1000 units wide where half an anchor step is worth 500
    // units. The first tween drives anchoredPosition and may ignore that; the second drives the
    // local x and must make up for the shift.
    mover->rect.anchorMin = mover->rect.anchorMax = {0.5f, 0};
    slider->rect.anchorMin = slider->rect.anchorMax = {0, 0};
    Run(0.5f);
    EXPECT_EQ(mover->rect.anchoredPosition, (Vec2{100, -50}));
    EXPECT_NEAR(slider->LocalToParent().tx, 300, 1e-3f);  // the local x, whatever the anchors
}

TEST_F(TweenTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                   Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InBack, Ease::OutBack,
                   Ease::InOutBack}) {
        SCOPED_TRACE(int(e));
        // Exact at both ends, so a tween that finishes by evaluating its ease still lands on its
        // end value.
        EXPECT_EQ(EaseValue(e, 0), 0.f);
        EXPECT_EQ(EaseValue(e, 1), 1.f);
    }
    // The Back eases leave the 0 to 1 range in between, so their result must not be clamped.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0.f);
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, NullTargetLogsAndGivesAnInertTween) {
    LogCapture log;
    int calls = 0;
    // A null target still returns a usable object, so the chained setters need no check by the
    // caller.
    auto t = Tween::ScaleTo(nullptr, 2, 0.1f)->SetEase(Ease::OutBack)->OnComplete([&] { ++calls; });
    Run(0.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ScaleTo: no target"));
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, ACallbackMayKillOrCompleteItsOwnSequence) {
    enum class Action { Kill, Complete, KillAllCompleting, Reset };
    struct Case {
        const char* name;
        Action action;
        float scale;  // at the end
        int lateCalls, completions;
    };
    // Kill and Reset leave the scale at 2, where the callback found it (-1 here). Both ways of
    // completing jump to 3 and run the later callback and OnComplete once each, from inside a
    // callback of the same sequence.
    const Case cases[] = {
        {"kill", Action::Kill, -1, 0, 0},
        {"complete", Action::Complete, 3, 1, 1},
        {"KillAll completing", Action::KillAllCompleting, 3, 1, 1},
        {"reset", Action::Reset, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tween::Reset();
        node->rect.localScale = {1, 1, 1};
        int late = 0, completions = 0;
        float atCallback = 0;
        // The callback captures this pointer by reference, so the sequence does not own itself.
        // The local also keeps it alive when Reset empties the manager in the middle of the
        // callback.
        std::shared_ptr<Sequence> seq = Tween::NewSequence();
        seq->Append(Tween::ScaleTo(node, 2, 0.2f))
            ->AppendCallback([&] {
                atCallback = node->rect.localScale.x;
                switch (c.action) {
                    case Action::Kill: seq->Kill(); break;
                    case Action::Complete: seq->Complete(); break;
                    case Action::KillAllCompleting: Tween::KillAll(node, true); break;
                    case Action::Reset: Tween::Reset(); break;
                }
            })
            ->Append(Tween::ScaleTo(node, 3, 0.2f))
            ->AppendCallback([&] { ++late; })
            ->OnComplete([&] { ++completions; });
        Run(1);
        EXPECT_EQ(atCallback, 2.f);
        EXPECT_EQ(node->rect.localScale.x, c.scale < 0 ? 2.f : c.scale);
        EXPECT_EQ(late, c.lateCalls);
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(Tween::ActiveCount(), 0);
    }
}

TEST_F(TweenTest, GenericValuesLandOnTheirEnds) {
    float fill = 0.2f;
    Vec2 offset{0, 0};
    std::vector<float> steps;
    Tween::To([&] { return fill; }, [&](float v) { fill = v; }, 1.f, 0.5f);
    // Relative makes the given value an offset from the start. From {0, 0} both readings end at
    // the same point.
    Tween::To([&] { return offset; }, [&](Vec2 v) { offset = v; }, Vec2{3, -4}, 0.5f)->SetRelative();
    Tween::Value(10, 20, 0.5f, [&](float v) { steps.push_back(v); })->SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_EQ(fill, 1.f);
    EXPECT_EQ(offset, (Vec2{3, -4}));
    // 30 frames give 30 calls: one per frame, with none extra at the start or the end.
    ASSERT_EQ(steps.size(), 30u);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.back(), 20.f);
}

TEST_F(TweenTest, SequenceStepsKeepTheirPlaceOnTheTimeline) {
    auto* image = node->AddComponent<Image>();
    std::vector<std::string> events;
    // Copies the pointer to the literal but refers to the event list, which outlives the run.
    auto mark = [&](const char* what) { return [&events, what] { events.push_back(fmt::format("{}@{:.2f}", what, Time::time())); }; };
    auto seq = Tween::NewSequence();
    seq->Append(Tween::ScaleTo(node, 2, 0.2f)->OnComplete(mark("scaled")))
        ->Join(Tween::FadeTo(image, 0, 0.2f)->OnComplete(mark("faded")))
        ->AppendInterval(0.3f)
        ->AppendCallback(mark("end"))
        ->InsertCallback(0.1f, mark("inserted"))
        ->PrependInterval(0.1f);  // moves everything above 0.1 s later
    // Scales to 0.2 s, a pause to 0.5 s, then 0.1 s put in front make 0.6 s. The prepend also
    // moves the inserted call from 0.1 to 0.2 s.
    EXPECT_FLOAT_EQ(seq->Duration(), 0.6f);
    Run(1, 0.05f);
    // Steps that end at the same moment report in the order they were added, so "scaled" precedes
    // "faded".
    EXPECT_EQ(events, (std::vector<std::string>{"inserted@0.20", "scaled@0.30", "faded@0.30", "end@0.60"}));
}
