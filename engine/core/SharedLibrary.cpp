#include "engine/core/SharedLibrary.hpp"

#include "engine/core/Log.hpp"

#include <dlfcn.h>

namespace eng {

SharedLibrary::SharedLibrary(std::string what, std::vector<std::string> files)
    : what_(std::move(what)), files_(std::move(files)) {}

bool SharedLibrary::Open() {
    std::call_once(once_, [this] {
        std::string errors;
        for (const auto& file : files_) {
            // Local: the symbols are only reached through Symbol, so none of them can stand in
            // for another library's.
            if ((handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))) return;
            const char* why = dlerror();
            errors += fmt::format("{}{}", errors.empty() ? "" : "; ", why ? why : file);
        }
        Log::Error("SharedLibrary", fmt::format("{} is not available: {}", what_, errors));
    });
    return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* symbol) const {
    if (!handle_) return nullptr;
    void* address = dlsym(handle_, symbol);
    if (!address) Log::Error("SharedLibrary", fmt::format("{} lacks {}", what_, symbol));
    return address;
}

}  // namespace eng
