/*
 * Opens the audio screen through the view manager and checks its sound effects, its music and the
 * helpers that use it. An effect's player moves from _playCache to _doneCache when its clip ends
 * and is taken from there for the next effect, so the tests read both lists and advance time by
 * stepping frames. The sound and music switches live in Storage and act in different ways: one
 * prevents new effects, the other silences music that keeps running.
 */
#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Button.hpp"
#include "game/shell/AudioTool.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/ButtonExtension.hpp"
#include "tests/game/shell/ShellFixture.hpp"

namespace {

class AudioTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeHub({{"AudioView", ViewDepth::None}});
        Global::VM = &ViewManager::Instance();
        audio_ = Global::VM->OpenView<AudioView>();
        // A fatal failure in SetUp skips the test body, so tests may use audio_ without checking
        // it.
        ASSERT_NE(audio_, nullptr);
    }
    // Copies the finished players in list order, which is the order in which they will be reused.
    std::vector<eng::AudioSource*> Done() const {
        std::vector<eng::AudioSource*> out;
        for (const auto& p : audio_->_doneCache) out.push_back(p.Get());
        return out;
    }
    AudioView* audio_ = nullptr;
};

TEST_F(AudioTest, InitPublishesTheServiceWithItsMusicPlayer) {
    EXPECT_EQ(Global::A, audio_);
    ASSERT_NE(audio_->_audioMusic, nullptr);
    EXPECT_TRUE(audio_->_audioMusic->loop);
    EXPECT_EQ(audio_->GetStatu(), ViewStatu::开启);
}

TEST_F(AudioTest, FinishedPlayersAreReusedFirstFinishedFirst) {
    audio_->PlaySound(Audio::UnlockItem);  // 1.3 s
    audio_->PlaySound(Audio::Select);      // 0.14 s
    audio_->PlaySound(Audio::Click);       // 0.07 s
    ASSERT_EQ(audio_->_playCache.size(), 3u);
    // The list is in starting order, so Click is at index 2. The pointers are taken now because
    // finished players leave this list.
    eng::AudioSource* click = audio_->_playCache[2].Get();
    eng::AudioSource* select = audio_->_playCache[1].Get();
    EXPECT_EQ(audio_->audio_pool.activeCount(), 3u);
    // 0.2 s is past the ends of Click (0.07) and Select (0.14) but not of UnlockItem (1.3).
    h().StepSeconds(0.2f);
    EXPECT_EQ(Done(), (std::vector<eng::AudioSource*>{click, select}));
    EXPECT_EQ(audio_->_playCache.size(), 1u);

    audio_->PlaySound(Audio::Click);
    EXPECT_EQ(audio_->_playCache.back().Get(), click) << "the first to finish plays again";
    EXPECT_EQ(Done(), (std::vector<eng::AudioSource*>{select}));
    // Finished players still count as active in the pool.
    EXPECT_EQ(audio_->audio_pool.activeCount(), 3u) << "no new player";
    h().StepSeconds(1.5f);
    EXPECT_EQ(audio_->_playCache.size(), 0u);
    EXPECT_EQ(Done().size(), 3u);
}

TEST_F(AudioTest, SoundSwitchOffChangesNothing) {
    Storage::Sound(false);
    audio_->PlaySound(Audio::Click);
    EXPECT_TRUE(audio_->_playCache.empty());
    EXPECT_TRUE(audio_->_doneCache.empty());
    EXPECT_EQ(audio_->audio_pool.activeCount(), 0u);
    // The clip is not even looked up while the switch is off.
    EXPECT_TRUE(audio_->_audiodic.empty());
    // An effect already playing goes on when the switch goes off.
    Storage::Sound(true);
    audio_->PlaySound(Audio::Select);
    Storage::Sound(false);
    h().Step(2);
    EXPECT_TRUE(audio_->_playCache[0]->isPlaying());
}

TEST_F(AudioTest, MusicSwitchMutesInsteadOfStopping) {
    Storage::Music(false);
    audio_->PlayMusic(Audio::BG);
    eng::MusicSource* music = audio_->_audioMusic.Get();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.f);
    // The muted music runs for a second, so a restart would show as a smaller time below.
    h().StepSeconds(1.f);
    double before = music->time();
    Storage::Music(true);
    audio_->SetBgmVolume(1);
    h().Step();
    EXPECT_FLOAT_EQ(music->volume, 1.f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GT(music->time(), before) << "not restarted";

    audio_->Pause();
    EXPECT_FALSE(music->isPlaying());
    audio_->Resume();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GT(music->time(), before);
}

TEST_F(AudioTest, AMissingClipIsLookedUpOnceAndPlaysNothing) {
    auto* player = scene().CreateNode("p")->AddComponent<eng::AudioSource>();
    eng::LogCapture log;
    audio_->playAudio(player, "NoSuchClip");
    audio_->playAudio(player, "NoSuchClip");
    // Checked before the subscript below, which would itself add a null entry. The stored null is
    // what spares the second lookup.
    ASSERT_EQ(audio_->_audiodic.count("NoSuchClip"), 1u);
    EXPECT_EQ(audio_->_audiodic["NoSuchClip"], nullptr);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << "a missing clip is not reported";
}

TEST_F(AudioTest, ButtonsClickThenRunTheirHandler) {
    auto* button = scene().CreateNode("btn")->AddComponent<eng::Button>();
    std::vector<size_t> playingWhenHandled;
    // Records how many effects are playing at the moment the handler runs.
    ButtonExtension::AddListener(button, [&] { playingWhenHandled.push_back(audio_->_playCache.size()); });
    button->Press();
    EXPECT_EQ(playingWhenHandled, (std::vector<size_t>{1})) << "the click sound starts before the handler";
    Storage::Sound(false);
    button->Press();
    // The second 1 is the first press's click, still playing as no frame has passed.
    EXPECT_EQ(playingWhenHandled, (std::vector<size_t>{1, 1})) << "no sound, the handler still runs";
    // A null handler is accepted and the press must still work; a null button gives 0.
    ButtonExtension::AddListener(button, nullptr);
    button->Press();
    EXPECT_EQ(ButtonExtension::AddListener(nullptr, [] {}), 0);
}

TEST_F(AudioTest, AudioToolPlaysByName) {
    auto* tool = scene().CreateNode("tool")->AddComponent<AudioTool>();
    ASSERT_NE(tool->sound_play, nullptr);
    tool->Resume();  // no clip yet: the background music
    ASSERT_NE(tool->sound_play->clip, nullptr);
    // The clip carries its full resource name, while Play_Sound takes the short one.
    EXPECT_EQ(tool->sound_play->clip->name(), "Audio/BG");
    EXPECT_EQ(tool->Play_Sound("Click"), tool->sound_play);
    EXPECT_TRUE(tool->sound_play->isPlaying());
    tool->Pause();
    EXPECT_FALSE(tool->sound_play->isPlaying());
}

}  // namespace
