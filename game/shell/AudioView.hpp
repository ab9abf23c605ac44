#pragma once
#include "game/shell/PoolManager.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {
class AudioSource;
class AudioClip;
class AudioPlayer;
class MusicSource;
class Task;
}  // namespace eng

/// The game's sounds; each member names its clip under "Audio/".
enum class Audio : std::int32_t {
    BG = 0,
    Click = 1,
    BG_Dress = 2,
    UnlockItem = 3,
    GetPhoto = 4,
    EyeMakup = 5,
    Rouge = 6,
    Eyes = 7,
    Brush = 8,
    Revoke = 9,
    Select = 10,
    Switch = 11,
    del = 12,
    Dress = 13,
    Hair = 14,
    Jewelry = 15,
    Light = 16,
    Socks = 17,
    TopIn = 18,
    TopOut = 19,
    Eyelash = 20,
    ShowPhoto = 21,
    FlyPhoto = 22,
};

/// The member's name, which is also its clip's name ("Click" → "Audio/Click"); "" outside the enum.
const char* AudioName(Audio audio);

/// The game's sound service: one music player and any number of effects at once. Opened first by
/// the start sequence and never closed; its Init publishes it as A of Global. The music and sound
/// switches of the save store are read at the moment a sound is played.
///
/// Effect players come from `audio_pool` and are never given back: finished ones wait in
/// `_doneCache` for reuse, oldest first, so there are as many players as effects ever overlapped.
class AudioView final : public ViewBase {
public:
    static constexpr const char* kClassName = "AudioView";
    const char* TypeName() const override { return kClassName; }
    /// Nothing to see: the back key passes on to the screens.
    bool TakesBackKey() const override { return false; }
    /// Child paths bound in Init: the music player, and the parent of the effect players.
    static constexpr const char* kMusicPath = "music";
    static constexpr const char* kPlayersPath = "players";
    /// The mix's headroom. The clips are baked with the music peaking at 0.6 of full scale and
    /// the loudest effects at 0.7 (tools/soundgen): the music and two of those at their peaks
    /// together reach 2.0, which clips hard. At this gain they reach 0.9; the balance between
    /// music and effects is as baked, and nothing pumps as a limiter would.
    static constexpr float kMasterGain = 0.45f;

    void Init(const ViewDataPtr& data) override;
    void OnDestroy() override;

    /// Music volume from the music switch (1 on, 0 off), then the member's clip on the music player.
    void PlayMusic(Audio name);
    /// One effect; nothing at all (not even the lists change) when the sound switch is off.
    void PlaySound(Audio name);
    /// The music player's volume (the game passes 1 or 0): switching music off mutes, not stops.
    void SetBgmVolume(std::int32_t value);
    void Pause();
    void Resume();

    /// Puts the clip "Audio/<name>" on `player` (looked up once per name for the whole run, a
    /// missing clip remembered as missing and silent) and starts it.
    void playAudio(eng::AudioPlayer* player, const std::string& name);

    eng::Ref<eng::MusicSource> _audioMusic;
    PoolManager audio_pool;
    std::vector<eng::Ref<eng::AudioSource>> _playCache;
    std::vector<eng::Ref<eng::AudioSource>> _doneCache;
    std::unordered_map<std::string, std::shared_ptr<eng::AudioClip>> _audiodic;
    float fadeOutTime = 1;
    float fadeInTime = 1;

protected:
    void DeclareBindings() override;

private:
    eng::Task WaitUntilDone(eng::AudioSource* source);
};
