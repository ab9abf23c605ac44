/*
 * Draws a scene or a single subtree into an off-screen texture, reads pixels back, and converts
 * pictures to and from PNG bytes. The drawing functions push a target and a clip on the current
 * renderer and pop them in reverse order; reads work on whichever target is pushed, so they must
 * come before its pop. What is read back is premultiplied RGBA, and ToRgb lays it over a
 * background to make the RgbImage that EncodePng takes. DecodeSprite and DecodeRgb go the other
 * way, from picture bytes.
 */
#include "engine/app/Screenshot.hpp"

#include "engine/core/Screen.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Resources.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/render/PictureDecode.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/SceneRenderer.hpp"
#include "engine/core/ThreadStart.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace eng {
namespace {

// Does not check sizes: `rgba` must hold at least w * h * 4 bytes. Only the colour of the
// background counts, its alpha is not read.
RgbImage ToRgb(const std::vector<uint8_t>& rgba, int w, int h, Color background) {
    RgbImage out;
    out.width = w;
    out.height = h;
    out.rgb.resize(size_t(w) * size_t(h) * 3);
    SDL_Color bg = Renderer::Premul(background);
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        // Premultiplied pixels over an opaque background: c + bg (1 - a).
        unsigned a = rgba[i * 4 + 3];
        // Adding 127 rounds the division to the nearest value: c = 100 with a = 128 over 200 gives
        // 100 + (200 * 127 + 127) / 255 = 200. The cap at 255 is for a colour larger than its
        // alpha, which would otherwise wrap round to a dark value.
        for (int k = 0; k < 3; ++k) {
            unsigned bk = k == 0 ? bg.r : k == 1 ? bg.g : bg.b;
            unsigned v = rgba[i * 4 + k] + (bk * (255 - a) + 127) / 255;
            out.rgb[i * 3 + k] = uint8_t(v > 255 ? 255 : v);
        }
    }
    return out;
}

// The part of `rect` that lies within `size`, which may be smaller than asked for: {80, 40, 40,
// 40} in 100 x 50 becomes {80, 40, 20, 10}. No overlap gives a rectangle of zero size, which
// ReadFrameRgb tests for.
SDL_Rect WholeOr(const SDL_Rect* rect, SDL_Point size) {
    SDL_Rect all{0, 0, size.x, size.y};
    if (!rect) return all;
    SDL_Rect r;
    if (!SDL_IntersectRect(rect, &all, &r)) return {0, 0, 0, 0};
    return r;
}

// The pointer libpng hands back is the string that EncodePngPixels registered with
// png_set_write_fn.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t count) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), count);
}

// Must exist although there is nothing to flush: given a null function, libpng uses its own, which
// takes the pointer for a stdio file.
void FlushPngBytes(png_structp) {}

// libpng does not expect its error handler to return, so this jumps to the setjmp in
// EncodePngPixels.
void OnPngWriteError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnPngWriteWarning(png_structp, png_const_charp) {}

}  // namespace

RgbImage RgbaToRgb(const std::vector<uint8_t>& rgba, int width, int height, Color background) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return {};
    return ToRgb(rgba, width, height, background);
}

// Alpha tells the two cases apart: 255 for a pixel of the image, 0 for a position outside it. In
// an image 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 3 = 69.
SDL_Color RgbImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return {p[0], p[1], p[2], 255};
}

RgbImage ReadFrameRgb(const SDL_Rect* rect) {
    Renderer* r = Renderer::Current();
    ENG_FAIL_IF(!r, RgbImage{}, "Screenshot", "no renderer to read the frame from");
    SDL_Rect area = WholeOr(rect, r->OutputSize());
    ENG_FAIL_IF(area.w <= 0 || area.h <= 0, RgbImage{}, "Screenshot", "the rectangle lies outside the frame");
    std::vector<uint8_t> rgba;
    if (!r->ReadPixels(area, rgba)) return {};
    return ToRgb(rgba, area.w, area.h, Color::Black());
}

RgbImage CaptureScreen(Scene& scene, const SDL_Rect* rect) {
    Renderer* r = Renderer::Current();
    ENG_FAIL_IF(!r, RgbImage{}, "Screenshot", "no renderer to capture the screen with");
    auto target = Texture::CreateTarget(r->sdl(), Screen::width(), Screen::height(), "screenshot");
    if (!target) return {};
    r->PushTarget(target);
    r->Clear(Color::Black());
    r->PushClip(Screen::viewport());
    DrawContext ctx(*r, Screen::WorldToPixel());
    RenderScene(scene, ctx);
    r->PopClip();
    // Reads the current target, so it has to run while `target` is still pushed; after the pop it
    // would read what was current before.
    RgbImage out = ReadFrameRgb(rect);
    r->PopTarget();
    return out;
}

std::shared_ptr<Texture> RenderSubtreeToTexture(Node& node) {
    Renderer* r = Renderer::Current();
    ENG_FAIL_IF(!r, nullptr, "Screenshot", "no renderer to draw {} with", node.Path());
    auto target = Texture::CreateTarget(r->sdl(), Screen::width(), Screen::height(), "subtree " + node.name());
    if (!target) return nullptr;
    r->PushTarget(target);
    // Cleared to transparent rather than black, so that a reader can still choose the background.
    r->Clear(Color::Clear());
    r->PushClip(Screen::viewport());
    DrawContext ctx(*r, Screen::WorldToPixel());
    RenderSubtree(node, ctx);
    r->PopClip();
    r->PopTarget();
    return target;
}

bool ReadSubtreeInCanvas(Node& node, std::vector<uint8_t>& rgba, int& width, int& height) {
    auto target = RenderSubtreeToTexture(node);
    return target && ReadTargetInCanvas(target, rgba, width, height);
}

std::shared_ptr<Texture> DrawSubtreeForReading(Node& node) {
    Renderer* r = Renderer::Current();
    ENG_FAIL_IF(!r, nullptr, "Screenshot", "no renderer to draw {} with", node.Path());
    auto target = RenderSubtreeToTexture(node);
    if (!target) return nullptr;
    // A software driver draws only when pixels are read: one pixel has it draw the whole target.
    std::vector<uint8_t> one;
    r->PushTarget(target);
    // Neither the pixel nor the result is looked at; the call is made for its effect on the
    // driver.
    r->ReadPixels({0, 0, 1, 1}, one);
    r->PopTarget();
    return target;
}

bool ReadTargetInCanvas(const std::shared_ptr<Texture>& target, std::vector<uint8_t>& rgba, int& width, int& height) {
    Renderer* r = Renderer::Current();
    ENG_FAIL_IF(!r || !target, false, "Screenshot", "no renderer or no target to read");
    SDL_Rect canvas = Screen::viewport();
    SDL_Rect whole{0, 0, target->width(), target->height()};
    SDL_Rect rect;
    // The viewport is the one at the time of reading, not of drawing, so it is cut to the target's
    // own size before any pixel is asked for.
    ENG_FAIL_IF(!SDL_IntersectRect(&canvas, &whole, &rect), false, "Screenshot", "the canvas is empty");
    r->PushTarget(target);
    const bool ok = r->ReadPixels(rect, rgba);
    r->PopTarget();
    // The size is set even when the read failed, so callers must go by the returned value.
    width = rect.w;
    height = rect.h;
    return ok;
}

RgbImage RenderSubtreeToRgb(Node& node, Color background) {
    Renderer* r = Renderer::Current();
    ENG_FAIL_IF(!r, RgbImage{}, "Screenshot", "no renderer to draw {} with", node.Path());
    auto target = RenderSubtreeToTexture(node);
    if (!target) return {};
    r->PushTarget(target);
    std::vector<uint8_t> rgba;
    bool ok = r->ReadPixels({0, 0, target->width(), target->height()}, rgba);
    // Popped before the result is tested, so that a failed read does not leave the target on the
    // stack.
    r->PopTarget();
    if (!ok) return {};
    return ToRgb(rgba, target->width(), target->height(), background);
}

std::string EncodePngPixels(const uint8_t* pixels, int width, int height, bool alpha) {
    std::string out;
    if (!pixels || width <= 0 || height <= 0) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngWriteError, OnPngWriteWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Serves both failures: `png` may be null here, which libpng accepts, or valid and in need
        // of freeing.
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // libpng reports a failure by a long jump back here; no object with a destructor is made
    // between this point and the jump (the bytes are appended to `out`, made before it).
    if (setjmp(png_jmpbuf(png))) {
        // `png` and `info` are not changed after setjmp, so they still hold their values after the
        // jump. A plain local changed in between would not be reliable here.
        png_destroy_write_struct(&png, &info);
        // Drops the bytes written before the failure, so that an empty string is the sign of one.
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, AppendPngBytes, FlushPngBytes);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows follow each other without padding: 5 pixels take 15 bytes as RGB and 20 as RGBA.
    const size_t stride = size_t(width) * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + size_t(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string EncodePng(const RgbImage& image) {
    if (image.empty() || image.rgb.size() < size_t(image.width) * size_t(image.height) * 3) return {};
    return EncodePngPixels(image.rgb.data(), image.width, image.height, false);
}

std::shared_ptr<Sprite> DecodeSprite(const std::string& bytes, const std::string& name) {
    ENG_FAIL_IF(bytes.empty(), nullptr, "Screenshot", "no picture bytes for {}", name);
    std::string error;
    Surface decoded = DecodePicture(bytes.data(), bytes.size(), PictureLimits::Texture(), error);
    ENG_FAIL_IF(!decoded, nullptr, "Screenshot", "{} bytes for {} are not a PNG or JPEG picture: {}", bytes.size(), name,
                error);
    return Resources::MakeSprite(decoded.get(), name, nullptr);
}

// Failures give an empty image without a log line, unlike DecodeSprite; the decoder's error text
// is dropped.
RgbImage DecodeRgb(const std::string& bytes) {
    if (bytes.empty()) return {};
    std::string error;
    Surface decoded = DecodePicture(bytes.data(), bytes.size(), PictureLimits::Texture(), error);
    if (!decoded) return {};
    Surface rgb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGB24, 0));
    if (!rgb) return {};
    RgbImage out;
    out.width = rgb.get()->w;
    out.height = rgb.get()->h;
    out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
    SDL_LockSurface(rgb.get());
    // Copied row by row because a surface's rows may be padded: 5 pixels are 15 bytes, but the
    // pitch can be 16.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgb[size_t(y) * size_t(out.width) * 3], static_cast<uint8_t*>(rgb.get()->pixels) + y * rgb.get()->pitch,
                    size_t(out.width) * 3);
    SDL_UnlockSurface(rgb.get());
    return out;
}

}  // namespace eng
