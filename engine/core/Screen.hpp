#pragma once
#include "engine/core/Math.hpp"

#include <SDL.h>

namespace eng {

/// Window and canvas metrics. The layouts are made at the reference resolution (1080 x 1920): a
/// taller window gets a taller canvas of the same width; a wider one is letter-boxed, the canvas
/// keeping the reference size in the middle of the window.
class Screen final {
public:
    static void Configure(int windowWidth, int windowHeight, Vec2 reference = {1080, 1920});
    static int width() { return width_; }
    static int height() { return height_; }
    static Vec2 reference() { return reference_; }
    /// Canvas size in units.
    static Vec2 canvasSize() { return canvas_; }
    /// Pixels per canvas unit.
    static float scale() { return scale_; }
    /// The part of the window the canvas covers, in pixels (y down).
    static SDL_Rect viewport() { return viewport_; }
    /// Canvas units (y up) to window pixels (y down).
    static Affine WorldToPixel();
    static Vec2 PixelToWorld(Vec2 pixel);
    static Vec2 WorldToPixelPoint(Vec2 world) { return WorldToPixel().Apply(world); }

private:
    static inline int width_ = 1080, height_ = 1920;
    static inline Vec2 reference_{1080, 1920};
    static inline Vec2 canvas_{1080, 1920};
    static inline float scale_ = 1;
    static inline SDL_Rect viewport_{0, 0, 1080, 1920};
};

/// The scene's camera: screen points are window pixels measured from the bottom-left corner, as
/// the game's input code expects; world points are canvas units.
class Camera final {
public:
    static Vec2 WorldToScreenPoint(Vec2 world);
    static Vec2 ScreenToWorldPoint(Vec2 screen);
};

}  // namespace eng
