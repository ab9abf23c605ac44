#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

#include <string_view>

/// Colours a button label to match the button's picture (red, green or blue buttons); labels on
/// any other picture keep their colour, made fully opaque.
class ByBtnColorChangeTextColor final : public eng::Component {
public:
    static constexpr const char* kClassName = "ByBtnColorChangeTextColor";
    const char* TypeName() const override { return kClassName; }

    void Start() override;
    void ChangeTextColor();
    /// The label colour for a button picture name; `current` for any other name.
    static eng::Color ColorFor(std::string_view pictureName, eng::Color current);

    /// Starts as the label's colour in the template.
    eng::Color textColor = eng::Color::White();
    bool hasTextColor = false;
};
