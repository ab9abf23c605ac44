/*
 * Makes a uniquely named folder with mkdtemp, which fills in the X's, and deletes it on
 * destruction.
 */
#include "tests/support/TempFolder.hpp"

#include <cstdlib>
#include <filesystem>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "atelier-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}
