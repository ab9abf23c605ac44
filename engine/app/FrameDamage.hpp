#pragma once
#include "engine/core/Math.hpp"

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

class Component;
class Scene;

/// Which pixels of a window's frame changed since the frame before: every drawing component of
/// the scene is looked at where drawing would see it (its look, place, alpha, draw order and the
/// masks around it), and a component that changed, came or went damages where it was and where
/// it is. A frame with sparkles over a still room redraws the sparkles' corners only.
///
/// The whole frame is damaged on the first survey, when told so, when the window's size or the
/// canvas's place changes, and whenever something drawn cannot be bounded (a text that changed,
/// a component the survey does not know) or a backdrop that continues into the window's sides
/// changed.
class FrameDamage final {
public:
    /// Looks at the scene as `worldToPixel` draws it into an `output`-sized frame whose canvas
    /// covers `viewport`; `everything` damages the whole frame.
    void Survey(Scene& scene, const Affine& worldToPixel, SDL_Rect viewport, SDL_Point output, Vec2 canvas, bool everything);

    /// Whether the whole frame is to be drawn.
    bool whole() const { return whole_; }
    /// The damaged rectangles (pixels, within the frame, disjoint enough to draw one by one);
    /// empty with `whole()` false when nothing changed.
    const std::vector<SDL_Rect>& rects() const { return rects_; }
    /// Whether nothing changed.
    bool none() const { return !whole_ && rects_.empty(); }

    /// At most this many rectangles are drawn separately; more are merged.
    static constexpr int kMaxRects = 6;

private:
    struct Drawn {
        uint64_t look = 0;
        SDL_Rect bounds{0, 0, 0, 0};
        bool bounded = true;  // false: where it draws is not known (the whole frame if it changes)
        std::vector<SDL_Rect> parts;  // particles: one rectangle each
        bool seen = false;
    };
    void Damage(const SDL_Rect& r);
    void Merge();

    std::unordered_map<const Component*, Drawn> drawn_;
    uint64_t place_ = 0;
    uint64_t backdrops_ = 0;
    bool surveyed_ = false;
    bool whole_ = true;
    SDL_Rect frame_{0, 0, 0, 0};
    std::vector<SDL_Rect> rects_;
};

}  // namespace eng
