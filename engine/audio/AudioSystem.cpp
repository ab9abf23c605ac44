/*
 * Opens the mixer on first use and hands its channels out to sources. AcquireChannel calls Open
 * itself, so a caller needs no set-up, and records the owner's address in a table indexed by
 * channel. ReleaseChannel and Holds check that table, which lets a source find out that its
 * channel has passed to another. The master gain lives apart from this state, so it survives
 * Close.
 */
#include "engine/audio/AudioSystem.hpp"

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Time.hpp"

#include <SDL.h>

#include <cmath>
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
            Mixer().HaltChannel(-1);
            Mixer().HaltMusic();
            Mixer().CloseAudio();
            Mixer().Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
};
MixerState& M() {
    static MixerState m;
    return m;
}

float master = 1;

}  // namespace

bool AudioSystem::Open() {
    auto& m = M();
    if (m.open) return true;
    // A failed attempt is remembered: later calls return false without retrying or logging again,
    // until Close clears the flag.
    if (m.tried) return false;
    m.tried = true;
    if (!LoadMixer()) {
        Log::Error("Audio", "no mixer library; the game plays silently");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error("Audio", fmt::format("no audio device ({}); the game plays silently", SDL_GetError()));
        return false;
    }
    Mixer().Init(MIX_INIT_OGG);
    if (Mixer().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error("Audio", fmt::format("cannot open the mixer ({}); the game plays silently", SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m.open = true;
    m.owners.assign(size_t(Mixer().AllocateChannels(16)), nullptr);
    Log::Info("Audio", fmt::format("mixer open on the {} driver", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    return true;
}

bool AudioSystem::isOpen() { return M().open; }

void AudioSystem::Close() {
    auto& m = M();
    // Comes first so that the cached clips go while the mixer is still open.
    AudioClip::ResetCache();
    if (m.open) {
        Mixer().HaltChannel(-1);
        Mixer().HaltMusic();
        Mixer().CloseAudio();
        Mixer().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m.open = false;
    m.tried = false;
    m.owners.clear();
}

int AudioSystem::AcquireChannel(const void* owner) {
    if (!Open()) return -1;
    auto& m = M();
    // A channel whose sound has ended is taken over even if its owner never released it; the old
    // owner then fails Holds and cannot halt the new sound.
    for (size_t i = 0; i < m.owners.size(); ++i)
        if (!m.owners[i] || (m.owners[i] != owner && !Mixer().Playing(int(i)) && !Mixer().Paused(int(i)))) {
            m.owners[i] = owner;
            return int(i);
        }
    // With 16 channels all busy this asks for 32 and returns 16, the first new one. The table
    // follows the count the mixer really gave.
    size_t grown = m.owners.size() * 2;
    m.owners.resize(size_t(Mixer().AllocateChannels(int(grown))), nullptr);
    if (m.owners.size() < grown) return -1;
    m.owners[grown / 2] = owner;
    return int(grown / 2);
}

void AudioSystem::ReleaseChannel(int channel, const void* owner) {
    if (!Holds(channel, owner)) return;
    Mixer().HaltChannel(channel);
    M().owners[size_t(channel)] = nullptr;
}

bool AudioSystem::Holds(int channel, const void* owner) {
    auto& m = M();
    return m.open && channel >= 0 && size_t(channel) < m.owners.size() && m.owners[size_t(channel)] == owner;
}

double AudioSystem::Now() { return Time::unscaledTime(); }

void AudioSystem::SetMasterGain(float gain) { master = Clamp01(gain); }

float AudioSystem::masterGain() { return master; }

// The source's volume is clamped before the gain applies: 0.5 under a gain of 0.5 gives 32 of 128,
// and 2.0 counts as 1.
int AudioSystem::MixVolume(float volume) { return int(std::lround(Clamp01(volume) * master * MIX_MAX_VOLUME)); }

}  // namespace eng
