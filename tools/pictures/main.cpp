// The README's pictures: shrinks the headless door's captures to a readable size, and compares a
// fresh picture with the committed one so that the pictures in the README stay today's.
//   pictures shrink IN.png OUT.png FACTOR     box-filters by a whole factor, writes RGB PNG
//   pictures differ A.png B.png TOLERANCE [MARKED.png]
//                                             prints the share of pixels that differ by more than
//                                             a faint shade; exits 1 when above TOLERANCE (0..1);
//                                             MARKED is B, dimmed, with those pixels in red
#include "engine/app/Screenshot.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // w * h * 3
};

bool Load(const char* path, Rgb& out) {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> raw(IMG_Load(path), SDL_FreeSurface);
    if (!raw) {
        std::fprintf(stderr, "pictures: cannot read %s: %s\n", path, IMG_GetError());
        return false;
    }
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGB24, 0),
                                                               SDL_FreeSurface);
    if (!s) {
        std::fprintf(stderr, "pictures: cannot convert %s: %s\n", path, SDL_GetError());
        return false;
    }
    out.w = s->w;
    out.h = s->h;
    out.px.resize(size_t(out.w) * size_t(out.h) * 3);
    for (int y = 0; y < out.h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        std::copy(row, row + size_t(out.w) * 3, out.px.begin() + std::ptrdiff_t(size_t(y) * size_t(out.w) * 3));
    }
    return true;
}

bool Save(const Rgb& image, const char* path) {
    const std::string png = eng::EncodePngPixels(image.px.data(), image.w, image.h, false);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (png.empty() || !file.write(png.data(), std::streamsize(png.size())) || !file.flush()) {
        std::fprintf(stderr, "pictures: cannot write %s\n", path);
        return false;
    }
    return true;
}

int Shrink(const char* in, const char* out, int factor) {
    Rgb src;
    if (factor < 1 || !Load(in, src)) return 2;
    Rgb dst;
    dst.w = src.w / factor;
    dst.h = src.h / factor;
    dst.px.resize(size_t(dst.w) * size_t(dst.h) * 3);
    const int n = factor * factor;
    for (int y = 0; y < dst.h; ++y)
        for (int x = 0; x < dst.w; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += src.px[(size_t(y * factor + dy) * size_t(src.w) + size_t(x * factor + dx)) * 3 + size_t(c)];
                dst.px[(size_t(y) * size_t(dst.w) + size_t(x)) * 3 + size_t(c)] = uint8_t((sum + n / 2) / n);
            }
    return Save(dst, out) ? 0 : 2;
}

int Differ(const char* a, const char* b, double tolerance, const char* marked) {
    Rgb pa, pb;
    if (!Load(a, pa) || !Load(b, pb)) return 2;
    if (pa.w != pb.w || pa.h != pb.h) {
        std::printf("1.0000 (%dx%d against %dx%d)\n", pa.w, pa.h, pb.w, pb.h);
        return 1;
    }
    // A faint shade is what the GL driver's rounding and a clock's last digit leave; more is a
    // change a reader would see.
    constexpr int kShade = 24;
    size_t differing = 0;
    for (size_t i = 0; i < pa.px.size(); i += 3) {
        const int d = std::max({std::abs(pa.px[i] - pb.px[i]), std::abs(pa.px[i + 1] - pb.px[i + 1]),
                                std::abs(pa.px[i + 2] - pb.px[i + 2])});
        differing += d > kShade;
        if (marked)
            for (size_t c = 0; c < 3; ++c)
                pb.px[i + c] = d > kShade ? (c == 0 ? 255 : 0) : uint8_t(pb.px[i + c] / 3);
    }
    if (marked && !Save(pb, marked)) return 2;
    const double share = double(differing) / double(size_t(pa.w) * size_t(pa.h));
    std::printf("%.4f\n", share);
    return share > tolerance ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "shrink" && argc == 5) return Shrink(argv[2], argv[3], std::atoi(argv[4]));
    if (verb == "differ" && (argc == 5 || argc == 6))
        return Differ(argv[2], argv[3], std::atof(argv[4]), argc == 6 ? argv[5] : nullptr);
    std::fprintf(stderr, "usage: pictures shrink IN.png OUT.png FACTOR | pictures differ A.png B.png TOLERANCE [MARKED.png]\n");
    return 2;
}
