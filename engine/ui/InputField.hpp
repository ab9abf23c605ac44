#pragma once
#include "engine/core/Ref.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiEvent.hpp"

#include <string>

namespace eng {

class Graphic;
class Text;

/// A text field. It takes the event system's focus when pressed: SDL text input starts, typed
/// text and IME composition arrive through the focused component, Backspace deletes the last
/// character and Return ends the edit (or breaks the line in a multi-line field). Losing the
/// focus (a press anywhere else, Return, deactivation) ends the edit and raises onEndEdit; since
/// focus moves on pointer down, a button pressed meanwhile hears its click after that.
class InputField final : public eng::Selectable {
public:
    const char* TypeName() const override { return "InputField"; }

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    /// The label that shows the value (and the composition and caret while editing).
    Ref<Text> textComponent;
    /// Shown while the value and the composition are empty.
    Ref<Graphic> placeholder;
    /// Maximum number of characters (code points); 0 for none.
    int characterLimit = 0;
    bool multiLine = false;

    const std::string& text() const { return text_; }
    /// Sets the value (cut to the character limit); listeners hear it only when it changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    /// The IME text being composed, not yet part of the value.
    const std::string& composition() const { return composition_; }
    bool isFocused() const { return focused_; }

    /// Takes the focus through the event system (as a press would).
    void ActivateInputField();
    /// Gives the focus up, ending the edit.
    void DeactivateInputField();

    bool TakesFocus() const override { return IsInteractable(); }
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& text) override;
    void OnTextEditing(const std::string& composition) override;
    bool OnKeyDown(int sdlKeycode) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    /// Applies the limit and drops control characters; returns the result.
    std::string Filter(const std::string& in) const;
    void Assign(std::string text, bool notify);
    void RefreshDisplay();
    void EndEdit();

    std::string text_;
    std::string composition_;
    bool focused_ = false;
    double caretSince_ = 0;
};

}  // namespace eng
