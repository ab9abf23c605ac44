#pragma once
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"

#include <memory>
#include <string>

namespace eng {

/// What both kinds of source offer: a clip, volume (0..1), loop, play, stop, pause and resume,
/// and whether it is still playing. Play time is measured on the game's unscaled clock, so a
/// source reports the end of its clip on the frame the clip ends, with or without a device.
class AudioPlayer : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    /// Loads and sets the clip at `path` ("Audio/Click"); false when there is none (clip cleared).
    bool SetClip(std::string_view path);
    /// Plays the clip from its start; without a clip it stays silent and is not playing.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    /// Continues after Pause (nothing when not paused).
    virtual void UnPause() = 0;
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    /// Seconds into the clip.
    double time() const;

    void Awake() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

protected:
    void StartClock();
    bool playing_ = false;
    bool paused_ = false;
    double started_ = 0;
    double pausedAt_ = 0;
    double length_ = 0;
};

/// An effect source: any number play at once, each on a mixer channel of its own.
class AudioSource final : public AudioPlayer {
public:
    const char* TypeName() const override { return "AudioSource"; }
    void Play() override;
    void Stop() override;
    void Pause() override;
    void UnPause() override;
    void Update() override;

private:
    int channel_ = -1;
    int appliedVolume_ = -1;  // as given to the mixer
};

/// The music source: streams through the mixer's one music channel. Playing another music source
/// takes the channel over (the previous one stops).
class MusicSource final : public AudioPlayer {
public:
    const char* TypeName() const override { return "MusicSource"; }
    MusicSource() { loop = true; }
    void Play() override;
    void Stop() override;
    void Pause() override;
    void UnPause() override;
    void Update() override;
    /// Whether this source holds the music channel.
    bool ownsChannel() const;

private:
    int appliedVolume_ = -1;  // as given to the mixer
};

}  // namespace eng
