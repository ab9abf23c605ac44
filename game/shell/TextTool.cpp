/*
 * Fills a label from its language code, and publishes the latest awakened instance as Global::T.
 */
#include "game/shell/TextTool.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/shell/Global.hpp"

void TextTool::Awake() { Global::T = this; }

void TextTool::OnDestroy() {
    // Another instance may have taken the slot since; its pointer must stay.
    if (Global::T == this) Global::T = nullptr;
}

void TextTool::Refresh() {
    if (strCode.empty()) return;
    text = node().GetComponent<eng::Text>();
    if (text) text->SetText(LanguageConfig::GetTextOrEmpty(strCode));
}
