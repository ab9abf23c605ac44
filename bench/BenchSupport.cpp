/*
 * Makes a uniquely named folder under the system's temporary directory on first use; later calls
 * return the same path, and failure to create it aborts.
 */
#include "bench/BenchSupport.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

const std::string& BenchFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "atelier-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(BenchFolder(), ec);
        });
        return pattern;
    }();
    return folder;
}
