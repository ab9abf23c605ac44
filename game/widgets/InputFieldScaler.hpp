#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

#include <string>

namespace eng {
class InputField;
class LayoutElement;
class Text;
class VerticalLayoutGroup;
}  // namespace eng

/// Grows a text field's rectangle to fit its content, measured by a layout below it ("Layout").
class InputFieldScaler final : public eng::Component {
public:
    static constexpr const char* kClassName = "InputFieldScaler";
    const char* TypeName() const override { return kClassName; }

    void Awake() override;
    void OnChangeInputValue(const std::string& value);
    std::string GetInputContent() const;
    void CleanText();

    eng::Ref<eng::InputField> input;
    eng::Ref<eng::VerticalLayoutGroup> layout;
    eng::Ref<eng::Text> layoutContent;
    eng::Ref<eng::LayoutElement> layoutElement;
};
