/*
 * Shows one short text in a panel and fades it out on real time. Awake finds the panel and its
 * label, gives the panel a canvas group and makes this object the current one; Say passes a text
 * to that object's Show. Show starts a hold-then-fade sequence whose last step calls Hide, which
 * puts the panel away and restores full opacity.
 */
#include "game/widgets/ToastTip.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/Tweener.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>

// The paths are read once, here, so panelPath and textPath must be set before the object wakes.
void ToastTip::Awake() {
    eng::Node* panel = node().Find(panelPath);
    eng::Node* text = node().Find(textPath);
    panel_ = eng::Ref<eng::Node>(panel);
    label_ = eng::Ref<eng::Text>(text ? text->GetComponent<eng::Text>() : nullptr);
    if (panel) {
        eng::CanvasGroup* group = panel->GetComponent<eng::CanvasGroup>();
        if (!group) group = panel->AddComponent<eng::CanvasGroup>();
        // A message is read, never pressed: taps go through to the screen below.
        group->blocksRaycasts = false;
        group->interactable = false;
        group_ = eng::Ref<eng::CanvasGroup>(group);
        panel->SetActive(false);
    }
    if (!panel_ || !label_) eng::Log::Error(kClassName, "ToastTip has no " + (panel_ ? textPath : panelPath));
    current_ = eng::Ref<ToastTip>(this);
}

void ToastTip::Show(const std::string& text, float seconds) {
    eng::Node* panel = panel_.Get();
    eng::Text* label = label_.Get();
    eng::CanvasGroup* group = group_.Get();
    if (!panel || !label || !group) return;
    // Left running, the old sequence would reach its Hide and close the new message early.
    if (fade_) fade_->Kill();
    label->SetText(text);
    group->alpha = 1;
    panel->SetActive(true);
    eng::Ref<ToastTip> self(this);
    // A short time cuts the hold first, then the fade: 2.2 s gives 1.8 held and 0.4 fading, 0.3 s
    // gives no hold and 0.3 fading, and a negative time gives 0 for both.
    const float fade = std::clamp(seconds, 0.f, kFadeSeconds);
    // Real time: the message reads the same whatever the game's time scale.
    fade_ = eng::Tween::NewSequence()
                ->AppendInterval(std::max(0.f, seconds - fade))
                ->Append(eng::Tween::FadeTo(group, 0, fade))
                ->AppendCallback([self] {
                    if (ToastTip* t = self.Get()) t->Hide();
                });
    fade_->SetUpdate(true);
}

void ToastTip::Hide() {
    fade_.reset();
    if (eng::Node* panel = panel_.Get()) panel->SetActive(false);
    if (eng::CanvasGroup* group = group_.Get()) group->alpha = 1;
}

// Reads the panel's own active flag, so an inactive parent does not make the answer empty.
std::string ToastTip::Shown() const {
    const eng::Node* panel = panel_.Get();
    const eng::Text* label = label_.Get();
    return panel && label && panel->activeSelf() ? label->text() : std::string();
}

bool ToastTip::Say(const std::string& text, float seconds) {
    if (text.empty()) {
        eng::Log::Warn(kClassName, "an empty message is not shown");
        return false;
    }
    ToastTip* toast = Current();
    if (!toast) {
        eng::Log::Info(kClassName, "no toast to show: " + text);
        return false;
    }
    toast->Show(text, seconds);
    return true;
}
