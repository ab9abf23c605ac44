/*
 * Binds button handlers behind a click sound, reading the audio service at each press, so binding
 * may come before it is published.
 */
#include "game/shell/ButtonExtension.hpp"

#include "engine/ui/Button.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/Global.hpp"

int ButtonExtension::AddListener(eng::Button* button, std::function<void()> call) {
    if (!button) return 0;
    return button->onClick.AddListener([call = std::move(call)] {
        if (Global::A) Global::A->PlaySound(Audio::Click);
        if (call) call();
    });
}
