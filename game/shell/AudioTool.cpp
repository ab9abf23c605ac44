/*
 * Drives a single audio player that Awake settles on, so starting a clip replaces the one before
 * it.
 */
#include "game/shell/AudioTool.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"

void AudioTool::Awake() {
    // A player assigned beforehand wins, then one already on the node; only then is one added.
    if (!sound_play) sound_play = node().GetComponent<eng::AudioSource>();
    if (!sound_play) sound_play = node().AddComponent<eng::AudioSource>();
}

eng::AudioSource* AudioTool::Play_Audio(const std::string& path) {
    if (!sound_play) return nullptr;
    sound_play->SetClip("Audio/" + path);
    sound_play->Play();
    return sound_play;
}

void AudioTool::Pause() {
    if (sound_play) sound_play->Stop();
}

void AudioTool::Resume() {
    if (!sound_play) return;
    if (!sound_play->clip)
        Play_Audio("BG");
    else
        sound_play->Play();
}
