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
    /// Whether the key (an SDL keycode) went down this frame and nothing has taken it yet.
    static bool GetKeyDown(int sdlKeycode) {
        for (const KeyPress& k : keysDown_)
            if (k.key == sdlKeycode && !k.taken) return true;
        return false;
    }
    /// GetKeyDown, and the key's presses of this frame are used up: later asks in the same frame
    /// see nothing. One press is one action, however many parts of the game listen for the key.
    static bool TakeKeyDown(int sdlKeycode);
    /// The phone's back key went down this frame and nobody has taken it: Escape on a desktop,
    /// SDLK_AC_BACK as SDL reports a phone's back button.
    static bool GetBackKeyDown();
    /// GetBackKeyDown, and the press is used up.
    static bool TakeBackKeyDown();
    static void KeyDown(int sdlKeycode) { keysDown_.push_back({sdlKeycode, false}); }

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
    struct KeyPress {
        int key;
        bool taken;
    };
    static inline std::vector<KeyPress> keysDown_;
};

}  // namespace eng
