#pragma once
#include "tools/baker/Content.hpp"

#include <cairo.h>

#include <memory>
#include <string>

// Pictures for the baker: SVG rendering through librsvg, trimming, recolouring and PNG files.
namespace tools {

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    Rect Union(const Rect& o) const;
};

/// Owns one cairo image surface (ARGB32, premultiplied).
class Image final {
public:
    explicit Image(cairo_surface_t* s) : s_(s) {}
    Image(int w, int h);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    cairo_surface_t* Surface() const { return s_; }
    int W() const;
    int H() const;
    bool Ok() const;

private:
    cairo_surface_t* s_ = nullptr;
};
using ImagePtr = std::shared_ptr<Image>;

/// Ink bounds of a document in its own units; false with `error` when it cannot be read.
bool InkBounds(const fs::path& svg, Rect& ink, std::string& error);
/// Renders the part `region` (units) of a document at `density` pixels per unit.
ImagePtr RenderSvg(const fs::path& svg, const Rect& region, double density, std::string& error);
/// Intrinsic size of a document in its own units.
bool DocumentSize(const fs::path& svg, double& w, double& h, std::string& error);

/// The recolour the character applies, with the renderer's own per-pixel math (RecolourMath.hpp):
/// straight colour, RGB -> HSV, hue + h (turns, wrapped), saturation x s and value x v (clamped),
/// back to RGB, premultiplied again.
void Recolour(cairo_surface_t* s, const Hsv& hsv);
/// A copy of `s` exactly as WritePng then ReadPng would give it back (8-bit straight colour in
/// the file, premultiplied again on reading).
ImagePtr AsReadBack(cairo_surface_t* s);

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
};
/// Bounds of the pixels with any opacity.
PixelBox OpaqueBounds(cairo_surface_t* s);
ImagePtr Crop(cairo_surface_t* s, const PixelBox& box);

bool WritePng(cairo_surface_t* s, const fs::path& file, std::string& error);
ImagePtr ReadPng(const fs::path& file);

}  // namespace tools
