#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

#include <memory>
#include <string>

namespace eng {
class CanvasGroup;
class Node;
class Sequence;
class Text;
}  // namespace eng

/// A short message over every screen that holds for a moment and fades, in the look of the menu's
/// tip: it tells the player what happened when an action ends with nothing else to see (an ad
/// closed before its reward, feedback sent). It never takes a tap. The one in use is the last
/// one woken; the ad service's screen, open for the whole run, carries it.
class ToastTip final : public eng::Component {
public:
    static constexpr const char* kClassName = "ToastTip";
    const char* TypeName() const override { return kClassName; }
    /// Real seconds at full opacity, then of the fade.
    static constexpr float kHoldSeconds = 1.8f;
    static constexpr float kFadeSeconds = 0.4f;

    void Awake() override;

    /// Shows `text` from its start, replacing a message still on screen; `seconds` is the whole
    /// time it is seen, its fade included.
    void Show(const std::string& text, float seconds = kHoldSeconds + kFadeSeconds);
    /// The text on screen; "" when none shows.
    std::string Shown() const;

    /// Shows `text` on the toast in use. False (logged) when there is none or `text` is empty.
    static bool Say(const std::string& text, float seconds = kHoldSeconds + kFadeSeconds);
    /// The toast in use; null when none is.
    static ToastTip* Current() { return current_.Get(); }

    /// Child paths below this object: the panel that shows and fades, and its label.
    std::string panelPath = "panel";
    std::string textPath = "panel/text";

private:
    void Hide();
    static inline eng::Ref<ToastTip> current_;
    eng::Ref<eng::Node> panel_;
    eng::Ref<eng::Text> label_;
    eng::Ref<eng::CanvasGroup> group_;
    std::shared_ptr<eng::Sequence> fade_;
};
