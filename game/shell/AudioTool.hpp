#pragma once
#include "engine/core/Component.hpp"

#include <string>

namespace eng {
class AudioSource;
}

/// Plays one clip by name on its own player; its operations are meant to be bound to controls on a
/// template. The clip is looked up on every call.
class AudioTool final : public eng::Component {
public:
    static constexpr const char* kClassName = "AudioTool";
    const char* TypeName() const override { return kClassName; }

    void Awake() override;

    /// Puts "Audio/<path>" on `sound_play` and plays it; returns the player (null without one).
    eng::AudioSource* Play_Audio(const std::string& path);
    eng::AudioSource* Play_Music(const std::string& path) { return Play_Audio(path); }
    eng::AudioSource* Play_Sound(const std::string& path) { return Play_Audio(path); }
    /// Stops the player.
    void Pause();
    /// Plays "BG" when the player has no clip, otherwise plays its clip again.
    void Resume();

    eng::AudioSource* sound_play = nullptr;
};
