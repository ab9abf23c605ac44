#include "engine/audio/AudioSystem.hpp"

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

namespace eng {
namespace {

struct MixerState {
    bool tried = false;
    bool open = false;
    std::vector<const void*> owners;  // per channel
    ~MixerState() {
        // At exit the clip cache is already gone: it is made after this state (see AudioClip.cpp).
        if (open) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
};
MixerState& M() {
    static MixerState m;
    return m;
}

}  // namespace

bool AudioSystem::Open() {
    auto& m = M();
    if (m.open) return true;
    if (m.tried) return false;
    m.tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error("Audio", fmt::format("no audio device ({}); the game plays silently", SDL_GetError()));
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error("Audio", fmt::format("cannot open the mixer ({}); the game plays silently", Mix_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m.open = true;
    m.owners.assign(size_t(Mix_AllocateChannels(16)), nullptr);
    Log::Info("Audio", fmt::format("mixer open on the {} driver", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    return true;
}

bool AudioSystem::isOpen() { return M().open; }

void AudioSystem::Close() {
    auto& m = M();
    AudioClip::ResetCache();
    if (m.open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m.open = false;
    m.tried = false;
    m.owners.clear();
}

int AudioSystem::AcquireChannel(const void* owner) {
    if (!Open()) return -1;
    auto& m = M();
    for (size_t i = 0; i < m.owners.size(); ++i)
        if (!m.owners[i] || (m.owners[i] != owner && !Mix_Playing(int(i)) && !Mix_Paused(int(i)))) {
            m.owners[i] = owner;
            return int(i);
        }
    size_t grown = m.owners.size() * 2;
    m.owners.resize(size_t(Mix_AllocateChannels(int(grown))), nullptr);
    if (m.owners.size() < grown) return -1;
    m.owners[grown / 2] = owner;
    return int(grown / 2);
}

void AudioSystem::ReleaseChannel(int channel, const void* owner) {
    if (!Holds(channel, owner)) return;
    Mix_HaltChannel(channel);
    M().owners[size_t(channel)] = nullptr;
}

bool AudioSystem::Holds(int channel, const void* owner) {
    auto& m = M();
    return m.open && channel >= 0 && size_t(channel) < m.owners.size() && m.owners[size_t(channel)] == owner;
}

double AudioSystem::Now() { return Time::unscaledTime(); }

}  // namespace eng
