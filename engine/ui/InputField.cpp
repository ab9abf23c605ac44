/*
 * Edits a text value held as UTF-8, appending and deleting only at its end. Typed text, Backspace,
 * line breaks and the setters all build a whole new string and pass it through Assign, which
 * filters it, stores it and raises the change event. Focus gates the input handlers: OnSelect
 * starts SDL text input, and EndEdit stops it and reports the final value. RefreshDisplay derives
 * the label from value, composition and caret, so it must run after any of them changes.
 */
#include "engine/ui/InputField.hpp"

#include "engine/core/Screen.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Font.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"

#include <SDL.h>

#include <cmath>

namespace eng {

namespace {
// Size in bytes of the last code point of `s` (continuation bytes are 10xxxxxx).
size_t LastCodepointSize(const std::string& s) {
    // Walks back to the nearest byte that is not a continuation byte. For "aé" (61 C3 A9) it
    // passes A9, stops at C3 and returns 2; an empty string gives 0.
    size_t i = s.size();
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
    }
    return s.size() - i;
}
constexpr double kCaretHalfPeriod = 0.5;
}  // namespace

std::string InputField::Filter(const std::string& in) const {
    std::string out;
    out.reserve(in.size());
    size_t count = 0;
    for (size_t i = 0; i < in.size();) {
        size_t start = i;
        char32_t cp = NextCodepoint(in, i);
        // The one-byte test tells a broken byte from a real U+FFFD in the input, which takes three
        // bytes and is kept.
        if (cp == 0xFFFD && i - start == 1 && static_cast<unsigned char>(in[start]) >= 0x80) continue;  // broken byte
        // Dropping the carriage return turns CR LF into a single line feed in a multi-line field.
        if (cp == '\r') continue;
        if (cp == '\n' ? !multiLine : (cp < 0x20 || cp == 0x7F)) continue;
        // Only kept characters count towards the limit, so dropped ones use up no room.
        if (characterLimit > 0 && count >= size_t(characterLimit)) break;
        out.append(in, start, i - start);
        ++count;
    }
    return out;
}

void InputField::Assign(std::string text, bool notify) {
    text = Filter(text);
    // Compared after filtering: with a limit of 3, "abc" plus "d" filters back to "abc" and raises
    // no event.
    if (text == text_) return;
    text_ = std::move(text);
    caretSince_ = Time::unscaledTime();
    RefreshDisplay();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string text) { Assign(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Assign(std::move(text), false); }

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    if (EventSystem* es = EventSystem::Current())
        es->SetSelected(this);
    else
        OnSelect();
}

void InputField::DeactivateInputField() {
    EventSystem* es = EventSystem::Current();
    if (es && es->selected() == this)
        es->SetSelected(nullptr);  // calls OnDeselect
    else
        EndEdit();
}

void InputField::OnSelect() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    composition_.clear();
    caretSince_ = Time::unscaledTime();
    SDL_StartTextInput();
    // The IME puts its candidate window next to the field.
    Rect r = node().LocalRect();
    Affine m = Screen::WorldToPixel() * node().LocalToWorld();
    Vec2 a = m.Apply({r.x, r.YMax()}), b = m.Apply({r.XMax(), r.y});
    // The corners may swap order under the transform, hence min and fabs: (10, 60) and (110, 20)
    // give x 10, y 20, width 100, height 40.
    SDL_Rect px{int(std::min(a.x, b.x)), int(std::min(a.y, b.y)), int(std::fabs(b.x - a.x)), int(std::fabs(b.y - a.y))};
    SDL_SetTextInputRect(&px);
    RefreshDisplay();
}

void InputField::OnDeselect() { EndEdit(); }

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before the event, so a listener that ends the edit again returns at the check above.
    focused_ = false;
    composition_.clear();
    SDL_StopTextInput();
    RefreshDisplay();
    onEndEdit.Invoke(text_);
}

void InputField::OnTextInput(const std::string& text) {
    if (!focused_) return;
    composition_.clear();
    Assign(text_ + text, true);
    // Assign returns early when the value is unchanged, and the cleared composition must still
    // leave the label.
    RefreshDisplay();
}

void InputField::OnTextEditing(const std::string& composition) {
    if (!focused_) return;
    composition_ = composition;
    RefreshDisplay();
}

bool InputField::OnKeyDown(int key) {
    if (!focused_) return false;
    switch (key) {
        case SDLK_BACKSPACE:
            // While composing, the IME owns Backspace.
            if (!composition_.empty() || text_.empty()) return true;
            Assign(text_.substr(0, text_.size() - LastCodepointSize(text_)), true);
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (multiLine)
                Assign(text_ + "\n", true);
            else
                DeactivateInputField();
            return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            // The back key first puts the keyboard away, keeping what was typed, as a phone does;
            // only the next press goes back. While composing, the IME owns it.
            if (composition_.empty()) DeactivateInputField();
            return true;
        default: return false;
    }
}

void InputField::OnEnable() {
    eng::Selectable::OnEnable();
    RefreshDisplay();
}

void InputField::OnDisable() {
    DeactivateInputField();
    eng::Selectable::OnDisable();
}

void InputField::LateUpdate() {
    eng::Selectable::LateUpdate();
    // A field that stops being interactable during an edit ends it here.
    if (focused_ && !IsInteractable()) DeactivateInputField();
    if (focused_) RefreshDisplay();  // the caret blinks
}

void InputField::RefreshDisplay() {
    if (Graphic* p = placeholder.Get()) {
        bool show = text_.empty() && composition_.empty();
        if (p->enabled() != show) p->SetEnabled(show);
    }
    Text* t = textComponent.Get();
    if (!t) return;
    std::string shown = text_ + composition_;
    if (focused_) {
        // Visible for the first half of each period: 0.3 after the last change it shows, at 0.7 it
        // is hidden, at 1.2 it shows again.
        bool caretOn = std::fmod(Time::unscaledTime() - caretSince_, 2 * kCaretHalfPeriod) < kCaretHalfPeriod;
        if (caretOn) shown += "|";
    }
    // This runs every frame while focused, so the label is touched only when its string differs.
    if (shown != t->text()) t->SetText(std::move(shown));
}

}  // namespace eng
