/*
 * Fits the reference layout to the window: Configure stores the scale, canvas and viewport, and
 * the point conversions read them, so their results change with each Configure.
 */
#include "engine/core/Screen.hpp"

#include <algorithm>

namespace eng {

void Screen::Configure(int w, int h, Vec2 reference) {
    // At least 1, since a zero scale would break the division below and the inverse in
    // PixelToWorld.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    reference_ = reference;
    float refAspect = reference.x / reference.y;
    float aspect = float(width_) / float(height_);
    if (aspect <= refAspect) {
        // Taller (or equal): fit the width, the canvas grows in height.
        scale_ = float(width_) / reference.x;
        canvas_ = {reference.x, float(height_) / scale_};
        viewport_ = {0, 0, width_, height_};
    } else {
        // Wider: fit the height and letter-box left and right.
        scale_ = float(height_) / reference.y;
        canvas_ = reference;
        // Rounds to the nearest pixel: a 1920 x 1080 window gives scale 0.5625, width 608 and left
        // bar 656.
        int vw = int(reference.x * scale_ + 0.5f);
        viewport_ = {(width_ - vw) / 2, 0, vw, height_};
    }
}

Affine Screen::WorldToPixel() {
    // Negative y scale flips the axis; the offset puts canvas y 0 at the viewport's bottom edge.
    return {scale_, 0, 0, -scale_, float(viewport_.x), float(viewport_.y) + canvas_.y * scale_};
}

Vec2 Screen::PixelToWorld(Vec2 p) { return WorldToPixel().Inverse().Apply(p); }

Vec2 Camera::WorldToScreenPoint(Vec2 world) {
    Vec2 px = Screen::WorldToPixelPoint(world);
    return {px.x, float(Screen::height()) - px.y};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) {
    return Screen::PixelToWorld({screen.x, float(Screen::height()) - screen.y});
}

}  // namespace eng
