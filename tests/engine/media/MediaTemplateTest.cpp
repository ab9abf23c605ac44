/*
 * Builds one node tree from a JSON template that holds the media components, then checks that the
 * values written in JSON arrive in the typed fields. The tree is inspected first while detached,
 * through raw pointers into nodes that `root` owns. It is then handed to the canvas and stepped so
 * that the animator starts. One log capture spans both stages, so an error logged while building
 * or while running fails the test.
 */
#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/ScanLineImage.hpp"
#include "engine/ui/SubtreeCache.hpp"
#include "engine/template/Template.hpp"
#include "tests/engine/media/MediaTestSupport.hpp"

using namespace eng;

TEST_F(MediaTest, MediaComponentsLoadFromTemplates) {
    LogCapture log;
    auto j = nlohmann::json::parse(R"({
      "name": "Role",
      "components": [{"type": "SubtreeCache", "settleFrames": 2, "padding": 10}],
      "children": [
        {"name": "MaskTop", "components": [{"type": "Image"}, {"type": "Mask", "showMaskGraphic": false, "enabled": false}]},
        {"name": "Scan", "components": [{"type": "ScanLineImage", "hue": 0.5, "saturation": 0.25, "value": 2,
                                         "scanLineColor": [0, 255, 0, 128], "scanLineHeight": 6}]},
        {"name": "ParLight", "components": [{"type": "ParticleSystem", "duration": 2, "looping": false, "playOnAwake": false,
            "lifetime": [0.5, 1], "speed": 30, "size": [10, 20], "rate": 5, "bursts": [{"time": 0.1, "count": 7}],
            "shape": {"type": "Circle", "radius": 40, "scale": 2}, "blend": "Additive", "sortingOrder": 30,
            "sizeOverLifetime": [[0, 1], [1, 0]], "colorOverLifetime": [[0, "#FFFFFF"], [1, [255, 0, 0, 0]]]}]},
        {"name": "Box", "components": [{"type": "Animator", "defaultState": "stay", "states": [
            {"name": "stay", "clip": {"length": 2, "loop": true, "tracks": []}}]}]},
        {"name": "Music", "components": [{"type": "MusicSource", "volume": 0.5, "loop": true}]},
        {"name": "Fx", "components": [{"type": "AudioSource", "loop": false}]}
      ]})", nullptr, false);
    // The parser was told not to throw, so a syntax error in the literal shows up here as a
    // discarded value.
    ASSERT_FALSE(j.is_discarded());
    auto root = Templates::Build(j, "MediaTemplate");
    ASSERT_TRUE(root);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].message);

    auto* cache = root->GetComponent<SubtreeCache>();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->settleFrames, 2);
    auto* mask = root->Find("MaskTop")->GetComponent<Mask>();
    ASSERT_TRUE(mask);
    // A component disabled in the template is still created and found; only its flag is off.
    EXPECT_FALSE(mask->enabled());
    EXPECT_FALSE(mask->showMaskGraphic);
    auto* scan = root->Find("Scan")->GetComponent<ScanLineImage>();
    ASSERT_TRUE(scan);
    EXPECT_FLOAT_EQ(scan->hue, 0.5f);
    // The 2 must arrive unclamped, although hue and saturation beside it stay within 0 to 1.
    EXPECT_FLOAT_EQ(scan->value, 2.f);
    EXPECT_FLOAT_EQ(scan->scanLineHeight, 6.f);
    EXPECT_NEAR(scan->scanLineColor.a, 128 / 255.f, 1e-4f);
    auto* fx = root->Find("ParLight")->GetComponent<ParticleSystem>();
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->shape.type, EmitShape::Circle);
    // A single number fills every axis of a vector, and below it the single speed 30 becomes the
    // range {30, 30}.
    EXPECT_EQ(fx->shape.scale, Vec3(2, 2, 2));
    EXPECT_EQ(fx->startSpeed, Vec2(30, 30));
    ASSERT_EQ(fx->bursts.size(), 1u);
    EXPECT_EQ(fx->bursts[0].count, 7);
    EXPECT_EQ(fx->blend, ParticleBlend::Additive);
    // The two colour keys use different notations, a hex string and a byte array; the one at life
    // 1 has alpha 0.
    EXPECT_NEAR(fx->colorOverLifetime.Evaluate(1).a, 0.f, 1e-6f);
    // The template lists no Canvas on this node: it has to come from the particle system's
    // `sortingOrder` of 30.
    ASSERT_TRUE(root->Find("ParLight")->GetComponent<Canvas>());
    EXPECT_EQ(root->Find("ParLight")->GetComponent<Canvas>()->sortingOrder, 30);
    auto* anim = root->Find("Box")->GetComponent<Animator>();
    ASSERT_TRUE(anim);
    EXPECT_FLOAT_EQ(anim->ClipLength("stay"), 2.f);
    EXPECT_FLOAT_EQ(root->Find("Music")->GetComponent<MusicSource>()->volume, 0.5f);
    EXPECT_TRUE(root->Find("Fx")->GetComponent<AudioSource>());

    // Put in the scene, the default state starts and nothing logs.
    canvas().AdoptChild(std::move(root));
    // `root` is empty after the move, but `anim` still points at a live component because the
    // canvas now holds that same tree.
    h().Step(2);
    EXPECT_EQ(anim->currentState(), "stay");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
