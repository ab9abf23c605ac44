#pragma once
#include "engine/render/Sprite.hpp"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Node;
class Scene;

/// 24-bit RGB pixels, rows top to bottom.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool empty() const { return width <= 0 || height <= 0; }
    SDL_Color At(int x, int y) const;
};

/// Reads a rectangle (the whole target when null) of what is drawn in the current render target
/// (the window after App::Render) into RGB. Empty (and a log line) without a renderer.
RgbImage ReadFrameRgb(const SDL_Rect* rect = nullptr);
/// Draws the scene off-screen at the window's size and reads it, whole or a rectangle: the
/// photo of the frame as it is now, taken without touching the window.
RgbImage CaptureScreen(Scene& scene, const SDL_Rect* rect = nullptr);
/// Draws one subtree, as its canvas would, into a new texture the size of the window;
/// transparent where it drew nothing. Null (and a log line) without a renderer.
std::shared_ptr<Texture> RenderSubtreeToTexture(Node& node);
/// Draws one subtree off-screen and reads the canvas part of it (premultiplied RGBA, rows top to
/// bottom): what the subtree shows, without the window's sides or anything else. False (logged)
/// without a renderer or when the read fails.
bool ReadSubtreeInCanvas(Node& node, std::vector<uint8_t>& rgba, int& width, int& height);
/// The first half of ReadSubtreeInCanvas, for a caller that spreads the work over two frames:
/// draws the subtree off-screen and makes the driver finish drawing it now (a read of one pixel).
/// Null (logged) without a renderer.
std::shared_ptr<Texture> DrawSubtreeForReading(Node& node);
/// The second half: reads the canvas part of a target drawn by DrawSubtreeForReading.
bool ReadTargetInCanvas(const std::shared_ptr<Texture>& target, std::vector<uint8_t>& rgba, int& width, int& height);
/// The same, as an RGB image of the whole screen over `background`.
RgbImage RenderSubtreeToRgb(Node& node, Color background = Color::Black());

/// Premultiplied RGBA pixels (as read back from a frame) laid over an opaque background.
RgbImage RgbaToRgb(const std::vector<uint8_t>& rgba, int width, int height, Color background = Color::Black());
/// PNG bytes of an image; empty (and a log line) on failure. Safe on any thread.
std::string EncodePng(const RgbImage& image);
/// PNG bytes of tightly packed rows of RGB (or, with `alpha`, RGBA) bytes; empty on failure.
std::string EncodePngPixels(const uint8_t* pixels, int width, int height, bool alpha);
/// Decodes PNG or JPEG bytes into a sprite (whole picture, density 1). Null and a log line when
/// the bytes are not a picture.
std::shared_ptr<Sprite> DecodeSprite(const std::string& bytes, const std::string& name = "decoded");
/// Decodes PNG or JPEG bytes into RGB (for checks of written files); empty on failure.
RgbImage DecodeRgb(const std::string& bytes);

}  // namespace eng
