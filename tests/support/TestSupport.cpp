#include "tests/support/TestSupport.hpp"

#include <filesystem>

std::string CapturePath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(ATELIER_BINARY_DIR) / "captures";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}
