/*
 * Places captures under the build folder and compares the CPU and GPU compositing of a scene.
 */
#include "tests/support/TestSupport.hpp"

#include <filesystem>

std::string CapturePath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(ATELIER_BINARY_DIR) / "captures";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

double ShareOfPixelsDifferingBetweenPaths(eng::Harness& h, int levels, const std::string& save) {
    eng::Renderer* r = h.app().renderer();
    // Every failure returns 1, the same as all pixels differing, so it fails a test that sets a
    // lower limit on the share.
    if (!r) return 1;
    const bool was = r->cpuCompositing();
    std::vector<uint8_t> frames[2];
    int w = 0, hgt = 0;
    for (int path = 0; path < 2; ++path) {
        r->SetCpuCompositing(path == 0);
        if (!save.empty()) {
            if (!h.CaptureTo(CapturePath(save + (path == 0 ? "_cpu.png" : "_gpu.png")))) return 1;
        } else if (!h.Capture()) {
            return 1;
        }
        if (!h.app().ReadFrame(frames[path], w, hgt)) return 1;
    }
    r->SetCpuCompositing(was);
    if (frames[0].size() != frames[1].size() || frames[0].empty()) return 1;
    size_t differing = 0, pixels = frames[0].size() / 4;
    // A pixel is four bytes and counts once: with levels 2, a byte going from 100 to 102 passes,
    // to 103 counts, and one such pixel in four gives 0.25.
    for (size_t i = 0; i < frames[0].size(); i += 4)
        for (int k = 0; k < 4; ++k)
            if (std::abs(int(frames[0][i + size_t(k)]) - int(frames[1][i + size_t(k)])) > levels) {
                ++differing;
                break;
            }
    return double(differing) / double(pixels);
}
