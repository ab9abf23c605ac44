#include "engine/core/SharedLibrary.hpp"

#include "engine/core/Log.hpp"

#ifdef __EMSCRIPTEN__
// The browser build has no shared libraries: the ones it carries are linked in, and the page's
// code finds their functions by name (web/StaticLibraries.cpp). A library it lacks is missing
// here as it would be on a desktop without it.
namespace eng::web {
bool HasStaticLibrary(const std::string& file);
void* StaticSymbol(const std::string& file, const char* symbol);
}  // namespace eng::web
#else
#include <dlfcn.h>
#endif

namespace eng {

SharedLibrary::SharedLibrary(std::string what, std::vector<std::string> files)
    : what_(std::move(what)), files_(std::move(files)) {}

bool SharedLibrary::Open() {
    std::call_once(once_, [this] {
        std::string errors;
#ifdef __EMSCRIPTEN__
        for (const auto& file : files_)
            if (web::HasStaticLibrary(file)) {
                handle_ = new std::string(file);
                return;
            }
        errors = "not part of the browser build";
#else
        for (const auto& file : files_) {
            // Local: the symbols are only reached through Symbol, so none of them can stand in
            // for another library's.
            if ((handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))) return;
            const char* why = dlerror();
            errors += fmt::format("{}{}", errors.empty() ? "" : "; ", why ? why : file);
        }
#endif
        Log::Error("SharedLibrary", fmt::format("{} is not available: {}", what_, errors));
    });
    return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* symbol) const {
    if (!handle_) return nullptr;
#ifdef __EMSCRIPTEN__
    void* address = web::StaticSymbol(*static_cast<const std::string*>(handle_), symbol);
#else
    void* address = dlsym(handle_, symbol);
#endif
    if (!address) Log::Error("SharedLibrary", fmt::format("{} lacks {}", what_, symbol));
    return address;
}

}  // namespace eng
