// Compiled into every test executable (not the test kit library): the sanitizer hooks below must
// be in the executable to be found, whether a test runs under CTest or by hand.
#include "engine/render/DecodeQueue.hpp"
#include "engine/app/Screenshot.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>
#include <vector>

// Mesa's GL driver and SDL's start-up keep memory until exit. Our own SDL objects are counted by
// the test fixture instead, so hiding these cannot hide a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2\n"
           "leak:libGLX\nleak:libEGL\nleak:libGL\nleak:libgallium\nleak:dri\nleak:libLLVM\n"
           "leak:libfontconfig\nleak:libdbus\nleak:libdrm\nleak:libglapi\nleak:libxcb\nleak:libX11\n"
           "leak:libexpat\nleak:libgbm\nleak:libwayland\nleak:libpciaccess\nleak:libelf\n";
}

// SDL and Mesa unload the GL driver before LeakSanitizer runs, so what the driver keeps until exit
// shows as an unknown module that no suppression can name. Keeping the GL stack mapped
// (RTLD_NODELETE) keeps its names in the reports, so tests/lsan.supp matches them and a leak of
// our own still stands out.
void PinLoadedModules() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (auto& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

namespace {
// Before any test opens SDL: no display, no sound card; load and pin the GL libraries SDL probes.
const bool pinnedAtStart = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The software GL rasterises on the calling thread: test frames are small, and LeakSanitizer's
    // stop-the-world at exit then has no driver threads to trip over.
    setenv("LP_NUM_THREADS", "0", 0);
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libGL.so.1", "libGLX_mesa.so.0",
                            "libgbm.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    PinLoadedModules();
    return true;
}();

// A test that ran jobs without an app still ends its worker threads before main returns: none of
// them is left for static destruction or for LeakSanitizer's stop-the-world at exit.
class JoinWorkers final : public ::testing::Environment {
public:
    void TearDown() override {
        eng::DecodeQueue::Shutdown();
    }
};
[[maybe_unused]] ::testing::Environment* const joinWorkers = ::testing::AddGlobalTestEnvironment(new JoinWorkers);
}  // namespace
