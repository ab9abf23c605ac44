/*
 * Recolours a label from the name of the sprite on its parent node. Start stores the label's
 * colour and schedules ChangeTextColor, which can also be called directly.
 */
#include "game/widgets/ByBtnColorChangeTextColor.hpp"

#include "engine/core/Node.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace {
eng::Color Html(int r, int g, int b) { return eng::Color::Bytes(r, g, b); }
}  // namespace

// "Button/按钮红1" is cut to "按钮红1" and gives (104, 53, 60).
eng::Color ByBtnColorChangeTextColor::ColorFor(std::string_view name, eng::Color current) {
    // The picture name may carry its folder ("Button/按钮红1").
    if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (name == "按钮红1") return Html(0x68, 0x35, 0x3C);
    if (name == "按钮绿") return Html(0x34, 0x6A, 0x36);
    if (name == "按钮蓝1") return Html(0x34, 0x4C, 0x6B);
    return current;
}

void ByBtnColorChangeTextColor::Start() {
    if (!hasTextColor)
        if (auto* label = node().GetComponent<eng::Text>()) textColor = label->color;
    hasTextColor = true;
    // The delayed call may outlive the component, so it holds a handle and does nothing once that
    // is null.
    eng::Ref<ByBtnColorChangeTextColor> self(this);
    eng::Tween::DelayedCall(0.01f, [self] {
        if (ByBtnColorChangeTextColor* c = self.Get()) c->ChangeTextColor();
    });
}

void ByBtnColorChangeTextColor::ChangeTextColor() {
    auto* label = node().GetComponent<eng::Text>();
    if (!label) return;
    // Covers a call that arrives before Start has stored the colour.
    if (!hasTextColor) {
        textColor = label->color;
        hasTextColor = true;
    }
    eng::Node* button = node().parent();
    auto* picture = button ? button->GetComponent<eng::Image>() : nullptr;
    // The result is stored back, so an unmatched picture keeps the last colour applied.
    if (picture && picture->sprite) textColor = ColorFor(picture->sprite->name, textColor);
    textColor.a = 1;
    label->color = textColor;
}
