#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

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
// Before any test opens SDL: load and pin the GL libraries SDL will probe for.
const bool pinnedAtStart = [] {
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libGL.so.1", "libGLX_mesa.so.0",
                            "libgbm.so.1", "swrast_dri.so", "kms_swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    PinLoadedModules();
    return true;
}();
}  // namespace
