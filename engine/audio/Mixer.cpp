/*
 * Fills one table of function pointers from the SDL_mixer shared library and hands it out through
 * Mixer(). LoadMixer has to return true before a call goes through the table, because its entries
 * start out null.
 */
#include "engine/audio/Mixer.hpp"

#include "engine/core/SharedLibrary.hpp"

namespace eng {
namespace {

MixerApi table;

}  // namespace

bool LoadMixer() {
    // The lambda runs on the first call only and its result is kept, so a failed load is final for
    // the process: closing and reopening the audio system does not try again.
    static const bool loaded = [] {
        static SharedLibrary library("the mixer (SDL_mixer)", {"libSDL2_mixer-2.0.so.0"});
        if (!library.Open()) return false;
        // The chain stops at the first function that cannot be bound and leaves the later pointers
        // null, so after a false result the table may be half filled.
        return library.Bind(table.AllocateChannels, "Mix_AllocateChannels") &&
           library.Bind(table.CloseAudio, "Mix_CloseAudio") &&
           library.Bind(table.FreeChunk, "Mix_FreeChunk") &&
           library.Bind(table.FreeMusic, "Mix_FreeMusic") &&
           library.Bind(table.HaltChannel, "Mix_HaltChannel") &&
           library.Bind(table.HaltMusic, "Mix_HaltMusic") &&
           library.Bind(table.Init, "Mix_Init") &&
           library.Bind(table.LoadMUS, "Mix_LoadMUS") &&
           library.Bind(table.LoadWAV, "Mix_LoadWAV") &&
           library.Bind(table.MusicDuration, "Mix_MusicDuration") &&
           library.Bind(table.OpenAudio, "Mix_OpenAudio") &&
           library.Bind(table.Pause, "Mix_Pause") &&
           library.Bind(table.PauseMusic, "Mix_PauseMusic") &&
           library.Bind(table.Paused, "Mix_Paused") &&
           library.Bind(table.PlayChannel, "Mix_PlayChannel") &&
           library.Bind(table.PlayMusic, "Mix_PlayMusic") &&
           library.Bind(table.Playing, "Mix_Playing") &&
           library.Bind(table.QuerySpec, "Mix_QuerySpec") &&
           library.Bind(table.Quit, "Mix_Quit") &&
           library.Bind(table.Resume, "Mix_Resume") &&
           library.Bind(table.ResumeMusic, "Mix_ResumeMusic") &&
           library.Bind(table.Volume, "Mix_Volume") &&
           library.Bind(table.VolumeMusic, "Mix_VolumeMusic");
    }();
    return loaded;
}

const MixerApi& Mixer() { return table; }

}  // namespace eng
