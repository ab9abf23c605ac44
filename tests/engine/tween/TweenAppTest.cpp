#include "engine/tween/Tween.hpp"
#include "tests/support/TestSupport.hpp"

// The real app loop: the tween manager hooks itself into the scene's frame, and a relaunch (a new
// process, as far as the game can tell) must not deliver the old run's pending calls.
using TweenInApp = SceneTest;

TEST_F(TweenInApp, RunsEveryFrameAndARelaunchDropsPendingCalls) {
    eng::Node* panel = scene().CreateNode("Panel");
    int calls = 0;
    eng::Tween::ScaleTo(panel, 2, 0.5f)->OnComplete([&] { ++calls; });
    h().StepSeconds(0.5f);
    EXPECT_EQ(panel->rect.localScale.x, 2.f);
    EXPECT_EQ(calls, 1);

    eng::Tween::DelayedCall(1, [&] { ++calls; });
    eng::Tween::Value(0, 1, 1, [&](float) { ++calls; });
    h().Relaunch([](eng::Scene&) {});
    h().StepSeconds(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(eng::Tween::ActiveCount(), 0);
}
