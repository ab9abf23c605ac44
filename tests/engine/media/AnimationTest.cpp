/*
 * Plays keyframed clips through an Animator, by state name, and checks the values that land on the
 * node and its children. Clips come from template JSON or from AnimClip::FromJson, and time moves
 * only through h().Step at 60 steps a second, so each expected number can be worked out from the
 * keys. Bad input is logged and dropped while the rest carries on.
 */
#include "engine/ui/Animation.hpp"
#include "engine/template/Template.hpp"
#include "tests/engine/media/MediaTestSupport.hpp"

using namespace eng;
using namespace media_test;

namespace {

// A box that pops in: scale 0 to 1.2 to 1, fades in, shows its tips at the end; and a loop.
const char* kBoxTemplate = R"({
  "name": "Box",
  "rect": {"size": [300, 300]},
  "components": [{"type": "Animator", "defaultState": "open", "states": [
    {"name": "open", "clip": {"length": 1.5, "tracks": [
      {"path": "", "property": "scale", "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": 1.2}, {"t": 1.0, "v": [1, 1, 1]}]},
      {"path": "Lid", "property": "anchoredPosition", "keys": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [0, 100]}]},
      {"path": "Lid", "property": "rotation", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 90}]},
      {"path": "Lid", "property": "alpha", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 1}]},
      {"path": "Tips", "property": "active", "keys": [{"t": 0, "v": false}, {"t": 1.5, "v": true}]}
    ]}},
    {"name": "spin", "speed": 2, "clip": {"loop": true, "tracks": [
      {"path": "Lid", "property": "position", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [50, 0, 5]}]}
    ]}}
  ]}],
  "children": [
    {"name": "Lid", "components": [{"type": "Image"}]},
    {"name": "Tips", "active": false}
  ]
})";

}  // namespace

TEST_F(MediaTest, AnimatorPlaysStatesFromTemplateClipsByName) {
    // Capturing starts before the build, so the error count below covers parsing the states as
    // well.
    LogCapture log;
    // With exceptions off, broken JSON comes back as a discarded value, which the next line turns
    // into a test failure.
    auto j = nlohmann::json::parse(kBoxTemplate, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    auto box = Templates::Build(j, "BoxTest");
    ASSERT_TRUE(box);
    // The canvas takes ownership and box is empty from here on, so the test goes on with the
    // returned pointer.
    Node* root = canvas().AdoptChild(std::move(box));
    auto* anim = root->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    EXPECT_FLOAT_EQ(anim->FirstClipLength(), 1.5f);
    // The state's speed of 2 does not shorten the reported length: it is clip time, 1 and not 0.5.
    EXPECT_FLOAT_EQ(anim->ClipLength("spin"), 1.f);  // the last key when no length is given
    EXPECT_EQ(anim->clips().size(), 2u);

    // Enabling the node started the default state at time 0.
    h().Step(1, 0);
    Node* lid = root->Find("Lid");
    Node* tips = root->Find("Tips");
    EXPECT_EQ(anim->currentState(), "open");
    EXPECT_FLOAT_EQ(root->rect.localScale.x, 0.f);
    h().Step(15);  // 0.25 s
    // Halfway from the key at 0 to the one at 0.5, so 0.6 of the way to 1.2 is not meant: half of
    // 1.2 is 0.6. The Lid's keys span a full second, so its values stand at a quarter: 25 of 100,
    // 22.5 of 90 and 0.25 of 1.
    EXPECT_NEAR(root->rect.localScale.x, 0.6f, 1e-3f);
    EXPECT_NEAR(lid->rect.anchoredPosition.y, 25.f, 1e-3f);
    EXPECT_NEAR(lid->rect.localEuler.z, 22.5f, 1e-3f);
    EXPECT_NEAR(lid->GetComponent<Image>()->color.a, 0.25f, 1e-3f);
    // A boolean track is not blended: the earlier key holds until the time of the next, here 1.5
    // s.
    EXPECT_FALSE(tips->activeSelf());
    h().Step(60);  // 1.25 s
    // The last scale key is at 1.0 s, so its value holds for the rest of the clip.
    EXPECT_NEAR(root->rect.localScale.x, 1.f, 1e-3f);
    EXPECT_FALSE(tips->activeSelf());
    h().Step(30);  // past the end: the last pose holds and the player stops
    EXPECT_TRUE(tips->activeSelf());
    EXPECT_FALSE(anim->isPlaying());

    // A looping state at double speed: 0.75 s of frames is 1.5 s of clip, half a loop past the end.
    ASSERT_TRUE(anim->Play("spin"));
    h().Step(45);
    Vec3 p = GetLocalPosition(*lid);
    // Clip time 1.5 wraps to 0.5 in the one-second loop, giving half of 50 and half of 5.
    EXPECT_NEAR(p.x, 25.f, 1e-2f);
    EXPECT_NEAR(p.z, 2.5f, 1e-2f);
    EXPECT_TRUE(anim->isPlaying());
}

TEST_F(MediaTest, MissingStatesClipsAndTargetsLogAndChangeNothing) {
    LogCapture log;
    Node* n = Place(canvas(), "Anim", {0, 0}, {100, 100});
    auto* anim = n->AddComponent<Animator>();
    EXPECT_FALSE(anim->Play("nothing"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no animation state 'nothing'"));
    // Asking for the length of an unknown state, or of an animator without clips, gives 0.
    EXPECT_FLOAT_EQ(anim->ClipLength("nothing"), 0.f);
    EXPECT_FLOAT_EQ(anim->FirstClipLength(), 0.f);
    EXPECT_FALSE(anim->isPlaying());

    // Earlier lines are dropped so that the checks below can match only what this clip logs.
    log.Clear();
    auto clip = AnimClip::FromJson(nlohmann::json::parse(R"({"tracks": [
        {"path": "Gone", "property": "scale", "keys": [{"t": 0, "v": 2}]},
        {"path": "", "property": "wobble", "keys": [{"t": 0, "v": 2}]},
        {"path": "", "property": "alpha", "keys": [{"t": 0, "v": "loud"}]}]})"), "test");
    ASSERT_TRUE(clip);
    // The unknown property and the non-numeric key are rejected while parsing. The track for
    // "Gone" survives, since a clip knows no nodes until it is played.
    EXPECT_EQ(clip->tracks.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown property 'wobble'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "malformed key"));
    anim->AddState("s", clip);
    EXPECT_TRUE(anim->Play("s"));
    h().Step(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "animates missing node 'Gone'"));
    // The track's scale of 2 must not fall back to the animator's own node when its target is
    // missing.
    EXPECT_EQ(n->rect.localScale.x, 1.f);

    // A template state whose clip asset does not exist is dropped with a template error.
    log.Clear();
    auto built = Templates::Build(nlohmann::json::parse(R"({"name": "X", "components": [
        {"type": "Animator", "defaultState": "a", "states": [{"name": "a", "clip": "Anim/NoSuchClip"}]}]})"),
                                  "BadAnim");
    // Only the state is lost: the node and its Animator are still built, even though defaultState
    // names the dropped state.
    ASSERT_TRUE(built);
    EXPECT_FALSE(built->GetComponent<Animator>()->HasState("a"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "animation state 'a' has no clip"));
}
