/*
 * Plays clips as effects on mixer channels or as the one music stream, and times every source by a
 * clock of its own. StartClock records the start and the length, and time and isPlaying work from
 * these, so a source that got no channel still runs its course. A channel or the music can pass to
 * another source, so ownership is checked before a later change. Update has to keep running for
 * volume changes to reach the mixer.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/Ref.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// The mixer plays one music stream at a time, so all music sources share this single owner.
Ref<MusicSource>& MusicOwner() {
    static Ref<MusicSource> owner;
    return owner;
}

}  // namespace

bool AudioPlayer::SetClip(std::string_view path) {
    clip = AudioClip::Load(path);
    return clip != nullptr;
}

void AudioPlayer::Awake() {
    if (playOnAwake) Play();
}

void AudioPlayer::StartClock() {
    started_ = AudioSystem::Now();
    paused_ = false;
    length_ = clip ? clip->length() : 0;
    // A clip without a length counts as playing only when it loops.
    playing_ = clip != nullptr && (loop || length_ > 0);
}

double AudioPlayer::time() const {
    if (!playing_) return 0;
    double t = (paused_ ? pausedAt_ : AudioSystem::Now()) - started_;
    // Started at 10 with a length of 4, a looping clip is at 9 mod 4 = 1 when the clock shows 19.
    // The length test avoids a division by zero.
    if (loop && length_ > 0) t = std::fmod(t, length_);
    return std::max(0.0, t);
}

bool AudioPlayer::isPlaying() const {
    if (!playing_ || paused_) return false;
    return loop || AudioSystem::Now() - started_ < length_;
}

void AudioSource::Play() {
    // Gives back the channel of an earlier play before a new one is acquired.
    Stop();
    StartClock();
    if (!playing_) return;
    Mix_Chunk* c = clip->chunk();
    if (!c) return;  // silent, but it keeps the clip's time
    channel_ = AudioSystem::AcquireChannel(this);
    if (channel_ < 0) return;
    appliedVolume_ = AudioSystem::MixVolume(volume);
    Mixer().Volume(channel_, appliedVolume_);
    Mixer().PlayChannel(channel_, c, loop ? -1 : 0);
}

void AudioSource::Stop() {
    AudioSystem::ReleaseChannel(channel_, this);
    channel_ = -1;
    playing_ = paused_ = false;
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    paused_ = true;
    pausedAt_ = AudioSystem::Now();
    if (AudioSystem::Holds(channel_, this)) Mixer().Pause(channel_);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    // Moves the start forward by the time spent paused: started at 10, paused at 12 and resumed at
    // 20, it becomes 18 and the clip goes on from 2.
    started_ += AudioSystem::Now() - pausedAt_;
    paused_ = false;
    if (AudioSystem::Holds(channel_, this)) Mixer().Resume(channel_);
}

void AudioSource::Update() {
    if (playing_ && !paused_ && !isPlaying()) {
        // The clip is over: the channel goes back for other sources.
        AudioSystem::ReleaseChannel(channel_, this);
        channel_ = -1;
        playing_ = false;
    }
    if (int v = AudioSystem::MixVolume(volume); v != appliedVolume_ && AudioSystem::Holds(channel_, this)) {
        appliedVolume_ = v;
        Mixer().Volume(channel_, v);
    }
}

bool MusicSource::ownsChannel() const { return MusicOwner().Get() == this; }

void MusicSource::Play() {
    // Only the flags are cleared, since the music itself is halted just below.
    if (MusicSource* previous = MusicOwner().Get(); previous && previous != this) previous->playing_ = previous->paused_ = false;
    MusicOwner() = Ref<MusicSource>(this);
    if (AudioSystem::isOpen()) Mixer().HaltMusic();
    // The stream is opened first so that the clip's length comes from it, not from decoding it all.
    Mix_Music* m = clip ? clip->music() : nullptr;
    StartClock();
    if (!playing_ || !m) return;
    appliedVolume_ = AudioSystem::MixVolume(volume);
    Mixer().VolumeMusic(appliedVolume_);
    Mixer().PlayMusic(m, loop ? -1 : 0);
}

void MusicSource::Stop() {
    // A source that lost the music to another must not halt it.
    if (ownsChannel()) {
        if (AudioSystem::isOpen()) Mixer().HaltMusic();
        MusicOwner().Reset();
    }
    playing_ = paused_ = false;
}

void MusicSource::Pause() {
    if (!isPlaying()) return;
    paused_ = true;
    pausedAt_ = AudioSystem::Now();
    if (ownsChannel() && AudioSystem::isOpen()) Mixer().PauseMusic();
}

void MusicSource::UnPause() {
    if (!paused_) return;
    started_ += AudioSystem::Now() - pausedAt_;
    paused_ = false;
    if (ownsChannel() && AudioSystem::isOpen()) Mixer().ResumeMusic();
}

void MusicSource::Update() {
    if (int v = AudioSystem::MixVolume(volume); ownsChannel() && v != appliedVolume_ && AudioSystem::isOpen()) {
        appliedVolume_ = v;
        Mixer().VolumeMusic(v);
    }
}

}  // namespace eng
