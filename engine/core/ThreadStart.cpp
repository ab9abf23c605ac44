#include "engine/core/ThreadStart.hpp"

#include <SDL.h>

#include <mutex>

namespace eng {

void PrimeSdlBeforeThreads() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Any feature query fills SDL's whole table, and the converters are chosen from it.
        (void)SDL_HasSSE2();
        (void)SDL_SIMDGetAlignment();
    });
}

}  // namespace eng
