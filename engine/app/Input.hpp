#pragma once
#include "engine/core/Math.hpp"

#include <vector>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen point: pixels from the bottom-left corner
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

/// Per-frame polling of pointers, for gestures (two-finger scale and turn of a sticker). The
/// mouse is the first touch. The app feeds it; the event system routes the same pointers.
class Input final {
public:
    static int touchCount() { return int(touches_.size()); }
    static Touch GetTouch(int index) { return index >= 0 && index < touchCount() ? touches_[size_t(index)] : Touch{}; }
    static bool GetMouseButton(int button) { return button == 0 && mouseDown_; }
    static bool GetMouseButtonDown(int button) { return button == 0 && mousePressedThisFrame_; }
    static bool GetMouseButtonUp(int button) { return button == 0 && mouseReleasedThisFrame_; }
    static Vec2 mousePosition() { return mousePosition_; }
    /// Whether the key (an SDL keycode; SDLK_ESCAPE is the phone's back button) went down this frame.
    static bool GetKeyDown(int sdlKeycode) {
        for (int k : keysDown_)
            if (k == sdlKeycode) return true;
        return false;
    }
    static void KeyDown(int sdlKeycode) { keysDown_.push_back(sdlKeycode); }

    // Fed by the app, in window pixels (y down).
    static void BeginFrame();
    static void PointerDown(int fingerId, Vec2 windowPixel);
    static void PointerMove(int fingerId, Vec2 windowPixel);
    static void PointerUp(int fingerId, Vec2 windowPixel);
    static void Reset();

private:
    static Touch* Find(int fingerId);
    static inline std::vector<Touch> touches_;
    static inline bool mouseDown_ = false, mousePressedThisFrame_ = false, mouseReleasedThisFrame_ = false;
    static inline Vec2 mousePosition_{};
    static inline std::vector<int> keysDown_;
};

}  // namespace eng
