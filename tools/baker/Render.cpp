/*
 * Draws SVG files into cairo ARGB32 surfaces and works on their pixels: bounds, recolouring,
 * cropping, and PNG writing and reading. Open loads a document for DocumentSize and RenderSvg, and
 * InkBounds builds on both of them plus OpaqueBounds. Images are passed on as shared pointers that
 * own their surface. Code that touches pixels directly flushes the surface first and marks it
 * dirty after writing, as cairo requires. Pixels are 32-bit words with alpha in the top byte and
 * colour already multiplied by it.
 */
#include "tools/baker/Render.hpp"

#include "engine/render/RecolourMath.hpp"

#include <fmt/format.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace tools {

// An empty rectangle is skipped rather than merged, so its position does not stretch the result.
// {0,0,10,10} and {20,5,10,10} give {0,0,30,15}.
Rect Rect::Union(const Rect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    const double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const double x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Sizes below 1 are raised to 1, so an image asked for with zero width still has one transparent
// column. The new surface starts fully transparent.
Image::Image(int w, int h) : s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h))) {}
Image::~Image() {
    if (s_) cairo_surface_destroy(s_);
}
int Image::W() const { return cairo_image_surface_get_width(s_); }
int Image::H() const { return cairo_image_surface_get_height(s_); }
// cairo returns an error surface instead of null when creation fails, so the status has to be
// asked as well.
bool Image::Ok() const { return s_ && cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS; }

namespace {

// Releases the librsvg handle on each way out of a function, early returns included.
struct Handle {
    RsvgHandle* h = nullptr;
    ~Handle() {
        if (h) g_object_unref(h);
    }
};

bool Open(const fs::path& svg, Handle& handle, std::string& error) {
    GError* err = nullptr;
    handle.h = rsvg_handle_new_from_file(svg.c_str(), &err);
    if (!handle.h) {
        error = fmt::format("{}: cannot be read as SVG ({})", svg.string(), err ? err->message : "unknown error");
        if (err) g_error_free(err);
        return false;
    }
    // Fixes how physical units turn into pixels: one inch is 96. Both the size query and the
    // rendering go through here, so they agree.
    rsvg_handle_set_dpi(handle.h, 96);
    return true;
}

}  // namespace

bool DocumentSize(const fs::path& svg, double& w, double& h, std::string& error) {
    Handle handle;
    if (!Open(svg, handle, error)) return false;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.h, &w, &h)) {
        error = fmt::format("{}: has no size", svg.string());
        return false;
    }
    return true;
}

// librsvg's own ink rectangle takes in the origin for a stroked open path with no fill, so the
// bounds are measured on a half-resolution rendering instead, with a margin for what that misses.
bool InkBounds(const fs::path& svg, Rect& ink, std::string& error) {
    // The page size is needed twice: as the region to render and as the limit for the widened
    // bounds.
    double w = 0, h = 0;
    if (!DocumentSize(svg, w, h, error)) return false;
    constexpr double kProbe = 0.5;
    ImagePtr probe = RenderSvg(svg, Rect{0, 0, w, h}, kProbe, error);
    if (!probe) return false;
    const PixelBox box = OpaqueBounds(probe->Surface());
    // A drawing without visible pixels is a success with an empty rectangle, so callers must test
    // for it.
    if (box.Empty()) {
        ink = Rect{};
        return true;
    }
    // Pixels go back to units by dividing by the scale, then 3 units are added per side and cut at
    // the page edge. A box at x 10, 20 wide, spans 20 to 60 units and becomes 17 to 63.
    const double x0 = std::max(0.0, box.x / kProbe - 3), y0 = std::max(0.0, box.y / kProbe - 3);
    const double x1 = std::min(w, (box.x + box.w) / kProbe + 3), y1 = std::min(h, (box.y + box.h) / kProbe + 3);
    ink = Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

ImagePtr RenderSvg(const fs::path& svg, const Rect& region, double density, std::string& error) {
    Handle handle;
    if (!Open(svg, handle, error)) return nullptr;
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.h, &w, &h)) {
        error = fmt::format("{}: has no size", svg.string());
        return nullptr;
    }
    // Rounded up so that a fractional edge is not cut off: 100.3 units at density 2 need 201
    // pixels.
    const int pw = static_cast<int>(std::ceil(region.w * density));
    const int ph = static_cast<int>(std::ceil(region.h * density));
    auto img = std::make_shared<Image>(pw, ph);
    if (!img->Ok()) {
        error = fmt::format("{}: cannot allocate {}x{} pixels", svg.string(), pw, ph);
        return nullptr;
    }
    cairo_t* cr = cairo_create(img->Surface());
    // Scale comes before translate, so the shift is in document units and the region's corner
    // lands on pixel 0,0.
    cairo_scale(cr, density, density);
    cairo_translate(cr, -region.x, -region.y);
    // The viewport is the whole document even for a small region; passing the region's size would
    // shrink the drawing into it.
    RsvgRectangle viewport{0, 0, w, h};
    GError* err = nullptr;
    const bool ok = rsvg_handle_render_document(handle.h, cr, &viewport, &err);
    cairo_destroy(cr);
    if (!ok) {
        error = fmt::format("{}: cannot be rendered ({})", svg.string(), err ? err->message : "unknown error");
        if (err) g_error_free(err);
        return nullptr;
    }
    cairo_surface_flush(img->Surface());
    return img;
}

// Works in place, and leaves transparent pixels as they are.
void Recolour(cairo_surface_t* s, const Hsv& hsv) {
    if (hsv.Identity()) return;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Cel-shaded art is long runs of one colour: the last pixel's answer is kept for the next.
    uint32_t lastIn = 0, lastOut = 0;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            // This test also protects the cache: lastIn starts at 0, and a word of 0 does not get
            // past here.
            if ((p >> 24) == 0) continue;
            if (p == lastIn) {
                row[x] = lastOut;
                continue;
            }
            unsigned char a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            eng::RecolourPremultiplied(r, g, b, a, float(hsv.h), float(hsv.s), float(hsv.v));
            lastIn = p;
            lastOut = row[x] = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
}

// Gives the pixels as they would be after saving to PNG and loading again, without touching the
// disk. The source is not changed.
ImagePtr AsReadBack(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    auto img = std::make_shared<Image>(w, h);
    const unsigned char* src = cairo_image_surface_get_data(s);
    unsigned char* dst = cairo_image_surface_get_data(img->Surface());
    const int ss = cairo_image_surface_get_stride(s), ds = cairo_image_surface_get_stride(img->Surface());
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(src + y * ss);
        auto* out = reinterpret_cast<uint32_t*>(dst + y * ds);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = in[x];
            const uint32_t a = p >> 24;
            // Full alpha survives the trip unchanged. Zero alpha is handled here because the
            // division below would fail, and any leftover colour is dropped.
            if (a == 0 || a == 255) {
                out[x] = a == 0 ? 0 : p;
                continue;
            }
            // cairo's writer un-premultiplies with rounding; its reader multiplies back the same way.
            auto trip = [a](uint32_t c) {
                // With alpha 128, a channel of 50 becomes 12814 / 128 = 100 straight, and
                // multiplying back gives 50. A channel above its alpha is capped at 255 and
                // returns as the alpha itself.
                const uint32_t straight = std::min<uint32_t>(255, (c * 255 + a / 2) / a);
                const uint32_t t = a * straight + 0x80;
                return ((t >> 8) + t) >> 8;
            };
            out[x] = (a << 24) | (trip((p >> 16) & 255) << 16) | (trip((p >> 8) & 255) << 8) | trip(p & 255);
        }
    }
    cairo_surface_mark_dirty(img->Surface());
    return img;
}

// A pixel counts as soon as its alpha is above zero, however faint.
PixelBox OpaqueBounds(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    // x1 is still -1 when no pixel was found. Otherwise both ends are inclusive, hence the + 1:
    // columns 3 to 7 are 5 wide.
    if (x1 < 0) return {};
    return PixelBox{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

ImagePtr Crop(cairo_surface_t* s, const PixelBox& box) {
    auto img = std::make_shared<Image>(box.w, box.h);
    cairo_t* cr = cairo_create(img->Surface());
    // SOURCE copies alpha and colour as they are instead of blending; parts of the box outside the
    // picture become transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s, -box.x, -box.y);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(img->Surface());
    return img;
}

bool WritePng(cairo_surface_t* s, const fs::path& file, std::string& error) {
    std::error_code ec;
    // The error code is not examined here, because a folder that is missing makes the write below
    // fail and report it.
    fs::create_directories(file.parent_path(), ec);
    // Written beside the target and renamed, so a reader never sees half a picture.
    const fs::path tmp = file.string() + fmt::format(".{}.tmp", ::getpid());
    if (cairo_surface_write_to_png(s, tmp.c_str()) != CAIRO_STATUS_SUCCESS) {
        error = fmt::format("{}: cannot be written", file.string());
        return false;
    }
    // The temporary file lies in the same folder, so the rename stays on one file system and
    // replaces an old picture in one step. The process id in its name keeps two processes apart.
    fs::rename(tmp, file, ec);
    if (ec) {
        error = fmt::format("{}: cannot be written ({})", file.string(), ec.message());
        return false;
    }
    return true;
}

// Returns null for a file that is missing or not a readable PNG, without an error text.
ImagePtr ReadPng(const fs::path& file) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // Even an error surface is released here, as cairo hands one back in place of null.
        cairo_surface_destroy(s);
        return nullptr;
    }
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        // Opaque pictures come back as RGB24; the compositor wants one format.
        auto img = std::make_shared<Image>(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(img->Surface());
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return img;
    }
    return std::make_shared<Image>(s);
}

}  // namespace tools
