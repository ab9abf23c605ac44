/*
 * Resizes an input field's node to fit its text. Each change is copied into a text under the
 * "Layout" child, that layout is rebuilt, and its measured size is applied to the node.
 */
#include "game/widgets/InputFieldScaler.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/LayoutController.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>

void InputFieldScaler::Awake() {
    input = eng::Ref<eng::InputField>(node().GetComponent<eng::InputField>());
    if (eng::Node* l = node().Find("Layout")) {
        layout = eng::Ref<eng::VerticalLayoutGroup>(l->GetComponent<eng::VerticalLayoutGroup>());
        layoutContent = eng::Ref<eng::Text>(l->GetComponentInChildren<eng::Text>(true));
        layoutElement = eng::Ref<eng::LayoutElement>(l->GetComponent<eng::LayoutElement>());
    }
    // The field's listener holds a handle, so it does nothing after this component is destroyed.
    eng::Ref<InputFieldScaler> self(this);
    if (eng::InputField* field = input.Get())
        field->onValueChanged.AddListener([self](const std::string& v) {
            if (InputFieldScaler* s = self.Get()) s->OnChangeInputValue(v);
        });
}

void InputFieldScaler::OnChangeInputValue(const std::string& value) {
    if (eng::InputField* field = input.Get())
        if (field->text() != value) field->SetTextWithoutNotify(value);
    if (eng::Text* t = layoutContent.Get()) t->SetText(value);
    eng::VerticalLayoutGroup* group = layout.Get();
    if (!group) return;
    // The rebuild must come before Size() is read, or the size would still be that of the previous
    // text.
    eng::LayoutRebuilder::ForceRebuild(group->node());
    const eng::Vec2 size = group->node().Size();
    float minW = 0, minH = 0;
    if (eng::LayoutElement* e = layoutElement.Get()) {
        minW = e->minWidth;
        minH = e->minHeight;
    }
    // With minimums of 200 x 60, a layout of 150 x 90 gives 200 x 90.
    node().rect.SetSizeWithCurrentAnchors({std::max(minW, size.x), std::max(minH, size.y)}, node().ParentSize());
}

std::string InputFieldScaler::GetInputContent() const {
    eng::Text* t = layoutContent.Get();
    return t ? t->text() : std::string();
}

// Clears both copies without going through OnChangeInputValue, so no resize happens here.
void InputFieldScaler::CleanText() {
    if (eng::InputField* field = input.Get()) field->SetTextWithoutNotify("");
    if (eng::Text* t = layoutContent.Get()) t->SetText("");
}
