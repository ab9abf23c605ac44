/*
 * Tests sound clips, effect sources and the music channel with short WAV files that the fixture
 * writes into the harness's data folder. SetUp points Resources at that folder, so clips load by
 * path without an extension. The playback tests start sources, step the harness by chosen amounts
 * of time and compare isPlaying with the clip lengths, 0.5 s for Beep and 1 s for Song. Their
 * steps build on each other, so changing one duration shifts the checks after it.
 */
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "tests/engine/media/MediaTestSupport.hpp"

#include <filesystem>
#include <fstream>

using namespace eng;
using namespace media_test;

namespace {

// A mono 16-bit WAV of `seconds` of a quiet tone.
void WriteWav(const std::filesystem::path& path, float seconds) {
    const int rate = 22050;
    const uint32_t samples = uint32_t(seconds * rate);
    std::ofstream f(path, std::ios::binary);
    // Integers are written in the host's byte order, so this needs a little-endian machine, as WAV
    // fields are little-endian.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // The size field counts what follows it: 36 header bytes plus two per sample. For 0.5 s that
    // is 11025 samples, 22050 data bytes and a field of 22086.
    f.write("RIFF", 4), u32(36 + samples * 2), f.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    f.write("data", 4), u32(samples * 2);
    // A square wave that changes sign every 25 samples, so a period is 50 samples, or 441 Hz at
    // this rate.
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t(((i / 25) % 2) ? 800 : -800)));
}

class AudioTest : public MediaTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the harness it prepares supplies the data folder
        // used next.
        MediaTest::SetUp();
        root_ = std::filesystem::path(h().dataDir()) / "assets";
        std::filesystem::create_directories(root_ / "Audio");
        WriteWav(root_ / "Audio" / "Beep.wav", 0.5f);
        WriteWav(root_ / "Audio" / "Song.wav", 1.0f);
        Resources::SetRoot(root_.string());
    }
    std::filesystem::path root_;
};

}  // namespace

TEST_F(AudioTest, ClipsLoadByPathOnceAndMissingOnesAreRememberedSilently) {
    LogCapture log;
    auto a = AudioClip::Load("Audio/Beep");
    ASSERT_TRUE(a);
    // Compares pointers: the second load must return the very same clip, not an equal copy.
    EXPECT_EQ(AudioClip::Load("Audio/Beep"), a);
    EXPECT_NEAR(a->length(), 0.5f, 0.01f);
    EXPECT_EQ(AudioClip::Load("Audio/Nope"), nullptr);
    EXPECT_EQ(AudioClip::Load("Audio/Nope"), nullptr);
    // Two failed loads but one error line, so the failure itself is remembered and the second call
    // stays quiet.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "a missing clip is looked up once";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no audio clip Audio/Nope"));

    // A source without a clip plays silence and is not playing.
    auto* s = Place(canvas(), "Silent", {0, 0}, {1, 1})->AddComponent<AudioSource>();
    EXPECT_FALSE(s->SetClip("Audio/Nope"));
    s->Play();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, EffectSourcesPlayTogetherAndEachReportsItsOwnEnd) {
    ASSERT_TRUE(AudioSystem::Open()) << "the dummy driver opens like a real one";
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 3; ++i) {
        auto* s = Place(canvas(), "Fx" + std::to_string(i), {0, 0}, {1, 1})->AddComponent<AudioSource>();
        s->SetClip(i == 2 ? "Audio/Song" : "Audio/Beep");
        s->Play();
        sources.push_back(s);
    }
    for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
    h().StepSeconds(0.4f);
    EXPECT_TRUE(sources[0]->isPlaying());
    h().StepSeconds(0.2f);
    EXPECT_FALSE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[1]->isPlaying());
    // After 0.6 s both Beeps, 0.5 s long, are over, while Song has 0.4 s left.
    EXPECT_TRUE(sources[2]->isPlaying());

    // Paused time does not count; a looping effect plays until stopped.
    sources[2]->Pause();
    h().StepSeconds(2);
    EXPECT_FALSE(sources[2]->isPlaying());
    sources[2]->UnPause();
    // Had the two paused seconds counted, Song would have run out by now.
    EXPECT_TRUE(sources[2]->isPlaying());
    // Just over the 0.4 s that remained at the pause, so the source ends on its own.
    h().StepSeconds(0.45f);
    EXPECT_FALSE(sources[2]->isPlaying());
    sources[0]->loop = true;
    sources[0]->Play();
    // Six times Beep's length, so only looping can keep it playing.
    h().StepSeconds(3);
    EXPECT_TRUE(sources[0]->isPlaying());
    sources[0]->Stop();
    EXPECT_FALSE(sources[0]->isPlaying());
}

TEST_F(AudioTest, OneMusicSourceLoopsPausesResumesAndHandsTheChannelOver) {
    Node* n = Place(canvas(), "Music", {0, 0}, {1, 1});
    auto* music = n->AddComponent<MusicSource>();
    ASSERT_TRUE(music->SetClip("Audio/Song"));
    // Silence is not a stop: at volume 0 the source must keep its place and go on reporting that
    // it plays.
    music->volume = 0;
    music->Play();
    h().StepSeconds(3);
    EXPECT_TRUE(music->isPlaying()) << "music loops by default";
    music->volume = 1;  // the music switch turning on raises the volume without a restart
    h().Step(1);
    EXPECT_TRUE(music->isPlaying());
    music->Pause();
    EXPECT_FALSE(music->isPlaying());
    music->UnPause();
    EXPECT_TRUE(music->isPlaying());

    auto* other = Place(canvas(), "Other", {0, 0}, {1, 1})->AddComponent<MusicSource>();
    other->SetClip("Audio/Beep");
    // Music loops unless told otherwise, so without this the end checked below would never come.
    other->loop = false;
    other->Play();
    EXPECT_TRUE(other->ownsChannel());
    // There is one music channel: starting the second source takes it, and the first stops playing
    // without a call to its Stop.
    EXPECT_FALSE(music->isPlaying());
    // 0.6 s outlasts the 0.5 s Beep, so the source that owns the channel also reports its own end.
    h().StepSeconds(0.6f);
    EXPECT_FALSE(other->isPlaying());
}
