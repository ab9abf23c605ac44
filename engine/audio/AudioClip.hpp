#pragma once
#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <string_view>

namespace eng {

/// A sound by the game's path ("Audio/Click" is Audio/Click.ogg or Audio/Click.wav under the
/// asset root). Decoded for effects on first play, opened as a stream for music.
class AudioClip final {
public:
    AudioClip(std::string name, std::string file);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// The clip at `path`, cached for the run (a missing one is remembered as missing). Null,
    /// with a log line unless `logMissing` is false, when there is no such file.
    static std::shared_ptr<AudioClip> Load(std::string_view path, bool logMissing = true);
    /// Forgets every cached clip (AudioSystem::Close does this).
    static void ResetCache();

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    /// Length in seconds (decodes the clip when needed); 0 when it cannot be decoded.
    float length();
    /// The decoded samples for an effect channel; null (and a log line once) on failure.
    Mix_Chunk* chunk();
    /// The stream for the music channel; null (and a log line once) on failure.
    Mix_Music* music();

private:
    std::string name_, file_;
    Mix_Chunk* chunk_ = nullptr;
    Mix_Music* music_ = nullptr;
    float length_ = -1;
    bool chunkFailed_ = false, musicFailed_ = false;
};

}  // namespace eng
