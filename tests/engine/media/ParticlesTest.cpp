/*
 * Checks how many particles live at a given moment, where they are born and what they look like on
 * screen. Most tests drive the system by hand with `Emit` or `Play` and `Simulate`, so the counts
 * follow from plain arithmetic on rate, bursts and lifetime. One test lets the frame clock run
 * instead, and the drawing tests capture the window and probe pixels around the canvas centre.
 */
#include "engine/core/Random.hpp"
#include "engine/ui/Particles.hpp"
#include "tests/engine/media/MediaTestSupport.hpp"

using namespace eng;
using namespace media_test;

namespace {

// Gives a system that does nothing by itself: no automatic start, no rate, no speed. Each test
// switches on just what it measures. The pairs are ranges, and equal ends take the randomness out,
// so every particle lives exactly 1 s unless a test changes that.
ParticleSystem* MakeSystem(Node& parent, const char* name = "Fx") {
    Node* n = Place(parent, name, {0, 0}, {10, 10});
    auto* p = n->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->rateOverTime = 0;
    p->startLifetime = {1, 1};
    p->startSpeed = {0, 0};
    return p;
}

}  // namespace

TEST_F(MediaTest, ParticlesEmitByRateAndBurstsAndDieAfterTheirLifetime) {
    Random::Seed(1);
    ParticleSystem* p = MakeSystem(canvas());
    p->duration = 1;
    p->looping = false;
    p->rateOverTime = 20;
    p->bursts = {{0, 5}, {0.5f, 3}};
    p->startLifetime = {0.25f, 0.25f};
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    // Particles emitted during a step are born at its end.
    p->Simulate(0.1f);
    EXPECT_EQ(p->particleCount(), 5 + 2);  // the burst at 0 and two by rate
    p->Simulate(0.2f);
    EXPECT_EQ(p->particleCount(), 7 + 4);  // four more by rate
    p->Simulate(0.3f);
    EXPECT_EQ(p->particleCount(), 3 + 6);  // all eleven died; the burst at 0.5 and six by rate
    p->Simulate(0.5f);
    // The step runs from 0.6 to 1.1 s, but only 0.4 s of it lies within the duration, and 0.4 x 20
    // = 8. The nine older particles have outlived their 0.25 s.
    EXPECT_EQ(p->particleCount(), 8);  // emission ends with the duration, at 1 s
    EXPECT_FALSE(p->isEmitting());
    // Playing outlasts emitting: it stays true until the last live particle is gone.
    EXPECT_TRUE(p->isPlaying());
    p->Simulate(0.3f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(MediaTest, ParticlesStopClearAndLoop) {
    ParticleSystem* p = MakeSystem(canvas());
    p->duration = 0.5f;
    p->looping = true;
    p->bursts = {{0, 4}};
    p->Play();
    p->Simulate(0.1f);
    EXPECT_EQ(p->particleCount(), 4);
    // Time goes from 0.1 to 0.6 and passes the cycle's end at 0.5, so the burst at 0 fires again.
    // The first four are only 0.5 s old and still count.
    p->Simulate(0.5f);  // the next cycle bursts again
    EXPECT_EQ(p->particleCount(), 8);
    p->Stop();
    EXPECT_TRUE(p->isPlaying()) << "stopping lets the live particles finish";
    // The first four reach 1.1 s and die, while the second four are at 0.6 s of their 1 s. No new
    // burst comes after the stop.
    p->Simulate(0.6f);
    EXPECT_EQ(p->particleCount(), 4);
    p->Stop(true);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());
    p->Emit(3);
    EXPECT_EQ(p->particleCount(), 3);
    p->Clear();
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(MediaTest, ParticlesUpdateWithTheFrameClockOnlyWhileActive) {
    ParticleSystem* p = MakeSystem(canvas());
    // Set after the component was added and still obeyed, so the flag must not be read during
    // `AddComponent`.
    p->playOnAwake = true;
    p->rateOverTime = 60;
    h().Step(30);  // half a second of frames
    EXPECT_NEAR(p->particleCount(), 30, 1);
    p->node().SetActive(false);
    // Had the clock run on while inactive, another half second at 60 per second would have brought
    // the count near 60, as none would yet be 1 s old.
    h().Step(30);
    p->node().SetActive(true);
    EXPECT_NEAR(p->particleCount(), 30, 1);
}

TEST_F(MediaTest, ParticlesSizeAndColourFollowTheirLife) {
    ParticleSystem* p = MakeSystem(canvas());
    p->startSize = {100, 100};
    p->sizeOverLifetime.keys = {{0, 1}, {1, 0}};
    p->colorOverLifetime.keys = {{0, Color(1, 0, 0, 1)}, {1, Color(0, 0, 1, 1)}};
    p->texture = Solid({255, 255, 255, 255});
    p->Emit(1);
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, 0}), {255, 0, 0, 255})) << At({0, 0});
    EXPECT_TRUE(Near(At({40, 0}), {255, 0, 0, 255})) << At({40, 0});
    // At half life the size is 50, reaching 25 units from the centre, so the probe at 40 that was
    // inside the full size (50 units) now misses. The colour is midway between red and blue, about
    // 128 each.
    p->Simulate(0.5f);
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, 0}), {128, 0, 128, 255}, 4)) << At({0, 0});
    EXPECT_TRUE(Near(At({40, 0}), {0, 0, 0, 255})) << "half the size" << At({40, 0});
}

TEST_F(MediaTest, ParticlesComeFromTheOpaquePixelsOfTheShapePicture) {
    Random::Seed(3);
    ParticleSystem* p = MakeSystem(canvas());
    p->shape.type = EmitShape::Sprite;
    // 200 x 100 pixels, opaque only in the right quarter (x from 150 to 200).
    p->shape.sprite = Picture(200, 100, [](int x, int) { return x >= 150 ? SDL_Color{255, 255, 255, 255} : SDL_Color{0, 0, 0, 0}; });
    p->shape.scale = {2, 2, 2};
    // Kept above the 300 emitted, so that the cap cannot decide the count.
    p->maxParticles = 500;
    p->Emit(300);
    ASSERT_EQ(p->particleCount(), 300);
    // The slack of 0.02 on the lower bound is one picture pixel, 1/100 of a unit, times the scale
    // of 2.
    for (auto& q : p->particles()) {
        // Pixels count 100 to the unit, centred: x from 0.5 to 1.0, times the scale.
        ASSERT_GE(q.position.x, 0.5f * 2 - 0.02f);
        ASSERT_LE(q.position.x, 1.0f * 2);
        ASSERT_LE(std::fabs(q.position.y), 0.5f * 2);
    }
}

TEST_F(MediaTest, ParticlesWithASortingOrderDrawAboveLaterCanvases) {
    ParticleSystem* p = MakeSystem(canvas());
    p->texture = Solid({255, 0, 0, 255});
    p->startSize = {200, 200};
    p->Emit(1);
    Node* over = scene().CreateNode("Over");
    over->AddComponent<Canvas>()->sortingOrder = 5;
    over->rect.Stretch();
    AddImage(*Place(*over, "Cover", {0, 0}, {400, 400}), Solid({0, 0, 255, 255}));
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, 0}), {0, 0, 255, 255}));
    // 10 beats the 5 of the covering canvas; before this call the particle drew beneath it.
    p->SetSortingOrder(10);
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, 0}), {255, 0, 0, 255})) << At({0, 0});
}
