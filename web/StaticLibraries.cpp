// The libraries the browser build links in place of the ones a desktop opens at run time
// (engine/core/SharedLibrary): their functions by name. A library not listed here is missing in
// the browser, and its users say so as they would on a desktop without it (the web client).
#include <SDL_mixer.h>

#include <cstring>
#include <string>

namespace eng::web {
namespace {

struct Symbol {
    const char* name;
    void* address;
};

#define ATELIER_SYMBOL(fn) {#fn, reinterpret_cast<void*>(&fn)}
const Symbol kMixer[] = {
    ATELIER_SYMBOL(Mix_AllocateChannels), ATELIER_SYMBOL(Mix_CloseAudio),  ATELIER_SYMBOL(Mix_FreeChunk),
    ATELIER_SYMBOL(Mix_FreeMusic),        ATELIER_SYMBOL(Mix_HaltChannel), ATELIER_SYMBOL(Mix_HaltMusic),
    ATELIER_SYMBOL(Mix_Init),             ATELIER_SYMBOL(Mix_LoadMUS),     ATELIER_SYMBOL(Mix_LoadWAV),
    ATELIER_SYMBOL(Mix_MusicDuration),    ATELIER_SYMBOL(Mix_OpenAudio),   ATELIER_SYMBOL(Mix_Pause),
    ATELIER_SYMBOL(Mix_PauseMusic),       ATELIER_SYMBOL(Mix_Paused),      ATELIER_SYMBOL(Mix_PlayChannel),
    ATELIER_SYMBOL(Mix_PlayMusic),        ATELIER_SYMBOL(Mix_Playing),     ATELIER_SYMBOL(Mix_QuerySpec),
    ATELIER_SYMBOL(Mix_Quit),             ATELIER_SYMBOL(Mix_Resume),      ATELIER_SYMBOL(Mix_ResumeMusic),
    ATELIER_SYMBOL(Mix_Volume),           ATELIER_SYMBOL(Mix_VolumeMusic),
};
#undef ATELIER_SYMBOL

bool IsMixer(const std::string& file) { return file.rfind("libSDL2_mixer", 0) == 0; }

}  // namespace

bool HasStaticLibrary(const std::string& file) { return IsMixer(file); }

void* StaticSymbol(const std::string& file, const char* symbol) {
    if (!IsMixer(file) || !symbol) return nullptr;
    for (const Symbol& s : kMixer)
        if (std::strcmp(s.name, symbol) == 0) return s.address;
    return nullptr;
}

}  // namespace eng::web
