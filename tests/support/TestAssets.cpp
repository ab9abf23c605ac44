/*
 * Builds a temporary asset root out of links plus a real layouts folder that holds the test's own
 * files. A mutex guards the map of roots made so far, and later calls with a known tag return the
 * first root whatever layouts they pass.
 */
#include "tests/support/TestAssets.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path>& MadeRoots() {
    static std::vector<fs::path> roots;
    return roots;
}

}  // namespace

std::string AssetRootWith(const std::string& tag, const std::vector<std::pair<std::string, std::string>>& layouts) {
    static std::mutex mutex;
    static std::map<std::string, std::string> made;
    std::lock_guard lock(mutex);
    if (auto it = made.find(tag); it != made.end()) return it->second;

    fs::path base = fs::temp_directory_path() / fmt::format("atelier-{}-assets-{}", tag, ::getpid());
    fs::path real = ATELIER_ASSET_DIR;
    std::error_code ec;
    // Clears leftovers of an earlier process that had the same ID.
    fs::remove_all(base, ec);
    // Calling MadeRoots before atexit constructs the vector first, so it is still alive when the
    // handler runs.
    if (MadeRoots().empty())
        std::atexit([] {
            std::error_code ignored;
            for (const auto& root : MadeRoots()) fs::remove_all(root, ignored);
        });
    MadeRoots().push_back(base);
    fs::create_directories(base / "layouts");
    for (const auto& entry : fs::directory_iterator(real, ec))
        if (entry.path().filename() != "layouts") fs::create_directory_symlink(entry.path(), base / entry.path().filename(), ec);
    for (const auto& entry : fs::directory_iterator(real / "layouts", ec))
        fs::create_symlink(entry.path(), base / "layouts" / entry.path().filename(), ec);
    for (const auto& [name, text] : layouts) {
        fs::path file = base / "layouts" / (name + ".json");
        // Writing without this would follow the link and overwrite the baked layout.
        fs::remove(file, ec);
        std::ofstream(file) << text;
    }
    return made[tag] = base.string();
}
