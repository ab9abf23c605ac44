#include "engine/audio/AudioClip.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Resources.hpp"

#include <filesystem>
#include <unordered_map>

namespace eng {
namespace {

std::unordered_map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    // The mixer's state is made first so that it is destroyed last: at exit the clips are freed
    // while the mixer they were decoded for is still open.
    [[maybe_unused]] static const bool mixerFirst = (AudioSystem::isOpen(), true);
    static std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::string file) : name_(std::move(name)), file_(std::move(file)) {}

AudioClip::~AudioClip() {
    if (chunk_) Mixer().FreeChunk(chunk_);
    if (music_) Mixer().FreeMusic(music_);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path, bool logMissing) {
    auto& cache = Cache();
    std::string key(path);
    // Keyed by the asset root too: tests point the resources at folders of their own.
    std::string cacheKey = Resources::Root() + "|" + key;
    if (auto it = cache.find(cacheKey); it != cache.end()) return it->second;
    std::shared_ptr<AudioClip> clip;
    for (const char* ext : {".ogg", ".wav"}) {
        std::string file = Resources::PathOf(key + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            clip = std::make_shared<AudioClip>(key, file);
            break;
        }
    }
    if (!clip && logMissing) Log::Error("Audio", fmt::format("no audio clip {} (.ogg or .wav) under {}", key, Resources::Root()));
    cache[cacheKey] = clip;
    return clip;
}

void AudioClip::ResetCache() { Cache().clear(); }

Mix_Chunk* AudioClip::chunk() {
    if (chunk_ || chunkFailed_) return chunk_;
    if (!AudioSystem::Open()) return nullptr;
    chunk_ = Mixer().LoadWAV(file_.c_str());
    if (!chunk_) {
        chunkFailed_ = true;
        Log::Error("Audio", fmt::format("cannot decode audio clip {}: {}", file_, SDL_GetError()));
    }
    return chunk_;
}

Mix_Music* AudioClip::music() {
    if (music_ || musicFailed_) return music_;
    if (!AudioSystem::Open()) return nullptr;
    music_ = Mixer().LoadMUS(file_.c_str());
    if (!music_) {
        musicFailed_ = true;
        Log::Error("Audio", fmt::format("cannot open music {}: {}", file_, SDL_GetError()));
    }
    return music_;
}

float AudioClip::length() {
    if (length_ >= 0) return length_;
    length_ = 0;
    if (music_) {
        // A stream that cannot tell its length is taken as long: it ends when the mixer says so.
        double d = Mixer().MusicDuration(music_);
        return length_ = d > 0 ? float(d) : 1e9f;
    }
    Mix_Chunk* c = chunk();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (c && Mixer().QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0) {
        int bytes = int(SDL_AUDIO_BITSIZE(format)) / 8;
        length_ = float(double(c->alen) / double(freq * channels * std::max(1, bytes)));
    }
    return length_;
}

}  // namespace eng
