#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

#include <string>

namespace eng {

class Button;
class ComponentFactory;
class InputField;
class Node;
class Text;
class ToggleGroup;

/// The behaviour of the widget showcase (layouts/Demo.json): a button that counts its taps, a
/// group of three size toggles, a name field and a list of cells built from layouts/DemoCell,
/// each reporting to the status label. Bound by path in Start; missing paths are logged.
class WidgetDemo final : public Component {
public:
    const char* TypeName() const override { return "WidgetDemo"; }
    static constexpr int kCellCount = 40;

    void Start() override;

private:
    void Status(const std::string& text);

    Ref<Text> status_;
    Ref<Text> buttonLabel_;
    int taps_ = 0;
};

/// Adds the showcase to the template factory; the game's own factory does not know it.
void RegisterDemoComponents(ComponentFactory& factory);

}  // namespace eng
