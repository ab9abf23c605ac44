#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

// The GL driver is unloaded before LeakSanitizer runs, so what it keeps until exit shows as an
// unknown module that no suppression can name. Pinning every loaded module (RTLD_NODELETE) keeps
// their names in the reports, so the suppressions in tests/lsan.supp match them and a leak of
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
