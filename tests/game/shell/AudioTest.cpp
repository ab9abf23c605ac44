#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/ui/Button.hpp"
#include "game/shell/AudioTool.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/ButtonExtension.hpp"
#include "tests/game/shell/ShellFixture.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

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

// Bytes the mixer has put out so far, counted by an effect on its output that changes nothing;
// once they reach `pauseAt` it pauses the device at the end of that pass, so that the test can
// start the next sound at a known point of the mix however late its own thread wakes.
std::atomic<int64_t> mixedBytes{0};
std::atomic<int64_t> pauseAt{0};
std::atomic<SDL_AudioDeviceID> mixDevice{0};
std::atomic<int> passBytes{0};  // of one mixing pass
void CountMixed(int, void*, int len, void*) {
    mixedBytes += len;
    passBytes = len;
    if (int64_t at = pauseAt.load(); at > 0 && mixedBytes >= at) {
        pauseAt = 0;
        SDL_PauseAudioDevice(mixDevice, 1);  // the device's lock is held here, and it is recursive
    }
}

// The mix as a player hears it: the game's own mixer (its rate, format and volumes, through
// AudioView) recorded by SDL's disk driver, with the music at its loudest moment and the two
// loudest effects on top, their peaks lined up with the music's. No sample may reach full scale:
// where the sum passes it the speaker gets a hard click.
TEST_F(AudioTest, MusicWithTheTwoLoudestEffectsNeverReachesFullScale) {
    const auto dir = std::filesystem::temp_directory_path() / ("atelier-mix-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string recording = (dir / "mix.raw").string();
    struct Restore {  // however the test ends, later tests get the silent driver back
        std::filesystem::path dir;
        ~Restore() {
            Mix_UnregisterEffect(MIX_CHANNEL_POST, CountMixed);
            eng::AudioSystem::Close();
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::filesystem::remove_all(dir);
        }
    } restore{dir};
    eng::AudioSystem::Close();
    // A buffer every 2 ms: faster than real time, yet the recording stays small.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);
    ASSERT_TRUE(eng::AudioSystem::Open());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
    SDL_AudioDeviceID device = 0;  // the mixer's: the only one open
    for (SDL_AudioDeviceID id = 1; id < 32 && !device; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) device = id;
    ASSERT_NE(device, 0u);
    mixDevice = device;
    ASSERT_NE(Mix_RegisterEffect(MIX_CHANNEL_POST, CountMixed, nullptr, nullptr), 0) << Mix_GetError();
    const double bytesPerSecond = 2.0 * channels * rate;
    auto mixed = [&] { return double(mixedBytes.load()) / bytesPerSecond; };  // seconds
    auto waitUntil = [&](double t) {
        for (int tries = 0; mixed() < t && tries < 5000; ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return mixed() >= t;
    };

    // Each clip as the mixer holds it: its loudest sample and when it comes, in seconds.
    const std::string audioDir = std::string(ATELIER_ASSET_DIR) + "/Audio/";
    struct Peak {
        Audio clip;
        double level = 0, at = 0;
    };
    auto peakOf = [&](Audio clip) {
        Peak p{clip};
        Mix_Chunk* chunk = Mix_LoadWAV((audioDir + AudioName(clip) + ".wav").c_str());
        EXPECT_NE(chunk, nullptr) << AudioName(clip) << ": " << Mix_GetError();
        if (!chunk) return p;
        const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        for (size_t i = 0; i < chunk->alen / 2; ++i)
            if (std::abs(s[i]) / 32768.0 > p.level) p.level = std::abs(s[i]) / 32768.0, p.at = double(i / size_t(channels)) / rate;
        Mix_FreeChunk(chunk);
        return p;
    };
    std::vector<Peak> effects;
    for (int i = 0; i <= int(Audio::FlyPhoto); ++i)
        if (Audio a = Audio(i); a != Audio::BG && a != Audio::BG_Dress) effects.push_back(peakOf(a));
    std::stable_sort(effects.begin(), effects.end(), [](const Peak& a, const Peak& b) { return a.level > b.level; });
    ASSERT_GE(effects.size(), 2u);
    // The one whose peak comes later starts first, by the difference.
    Peak early = effects[0], late = effects[1];
    if (early.at > late.at) std::swap(early, late);

    for (Audio music : {Audio::BG, Audio::BG_Dress}) {
        const Peak m = peakOf(music);
        SCOPED_TRACE(std::string(AudioName(music)) + " with " + AudioName(early.clip) + " and " + AudioName(late.clip));
        SDL_LockAudioDevice(device);
        const double start = mixed();
        audio_->PlaySound(late.clip);
        pauseAt = mixedBytes + std::max<int64_t>(1, std::llround((late.at - early.at) * bytesPerSecond));
        SDL_UnlockAudioDevice(device);
        for (int tries = 0; SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_PAUSED && tries < 5000; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PAUSED);
        // The music and the other effect start in the next mixing pass, the music moved to where
        // its peak meets the effect's.
        SDL_LockAudioDevice(device);
        audio_->PlayMusic(music);
        const int moved = Mix_SetMusicPosition(std::max(0.0, m.at - early.at));
        audio_->PlaySound(early.clip);
        const double second = mixed();
        SDL_UnlockAudioDevice(device);
        SDL_PauseAudioDevice(device, 0);
        ASSERT_EQ(moved, 0) << Mix_GetError();
        // The late effect's peak lands within one mixing pass of the others'.
        const double pass = passBytes / bytesPerSecond;
        EXPECT_GE(second - start, late.at - early.at);
        EXPECT_LE(second - start, late.at - early.at + pass);
        ASSERT_TRUE(waitUntil(second + 1.5)) << "the disk driver stopped recording";
        h().StepSeconds(3);  // the players finish and go back to the pool
    }
    Mix_UnregisterEffect(MIX_CHANNEL_POST, CountMixed);
    eng::AudioSystem::Close();  // the recording is complete once the device is closed

    std::ifstream in(recording, std::ios::binary);
    std::vector<int16_t> samples;
    for (int16_t v; in.read(reinterpret_cast<char*>(&v), 2);) samples.push_back(v);
    int clipped = 0, peak = 0;
    for (int16_t v : samples) {
        clipped += v >= 32767 || v <= -32767;
        peak = std::max(peak, std::abs(int(v)));
    }
    RecordProperty("peak_dbfs", std::to_string(20 * std::log10(std::max(peak, 1) / 32768.0)));
    EXPECT_GT(peak, 32768 / 4) << "the recording holds the music and the effects";
    EXPECT_EQ(clipped, 0) << "samples at full scale; the loudest is " << peak << " (full scale 32767)";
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
