#pragma once
#include <functional>

namespace eng {
class Button;
}

/// How every screen binds its buttons: each press plays the click sound (subject to the sound
/// switch), then runs the handler.
class ButtonExtension final {
public:
    ButtonExtension() = delete;
    /// Adds the handler to the button's click event; returns the listener id (0 without a button).
    static int AddListener(eng::Button* button, std::function<void()> call);
};
