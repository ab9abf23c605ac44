/*
 * Connects the widgets of a loaded layout to one status label. Start does all the wiring once: it
 * checks the paths, keeps references to the two labels it will rewrite, adds the listeners and
 * fills the list. From then on everything runs from callbacks, which hold a Ref to the component
 * instead of a bare pointer and test it before use, since a widget may outlive the component.
 */
#include "tests/harness/WidgetDemo.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"

#include <string>
#include <vector>

namespace eng {

namespace {
// Start uses the nodes at these paths without a null check, relying on the test for missing paths.
// A path it looks up from the root has to be listed here as well.
const char* const kPaths[] = {"Status", "BtnHello", "BtnHello/Label", "Sizes", "NameField", "List/Content"};

Color CellColour(int i) {
    static const Color palette[] = {Color::Bytes(0xF4, 0x8F, 0xB1), Color::Bytes(0xCE, 0x93, 0xD8),
                                    Color::Bytes(0x90, 0xCA, 0xF9), Color::Bytes(0xA5, 0xD6, 0xA7),
                                    Color::Bytes(0xFF, 0xE0, 0x82)};
    // Cells count from 1, so the first takes the second colour and the fifth wraps round to the
    // first. The divisor must match the palette's length.
    return palette[i % 5];
}
}  // namespace

void WidgetDemo::Status(const std::string& text) {
    if (Text* t = status_.Get()) t->SetText(text);
}

void WidgetDemo::Start() {
    Node& root = node();
    std::vector<std::string> paths(std::begin(kPaths), std::end(kPaths));
    if (!Templates::MissingPaths(root, paths, "Demo").empty()) return;

    Ref<WidgetDemo> self(this);
    status_ = Ref<Text>(root.Find("Status")->GetComponent<Text>());
    buttonLabel_ = Ref<Text>(root.Find("BtnHello/Label")->GetComponent<Text>());

    if (auto* button = root.Find("BtnHello")->GetComponent<Button>()) {
        button->onClick.AddListener([self] {
            WidgetDemo* d = self.Get();
            if (!d) return;
            int n = ++d->taps_;
            if (Text* label = d->buttonLabel_.Get()) label->SetText(fmt::format("Tapped {}×", n));
            d->Status(n == 1 ? std::string("The button was tapped once") : fmt::format("The button was tapped {} times", n));
        });
    }

    if (auto* group = root.Find("Sizes")->GetComponent<ToggleGroup>()) {
        for (Toggle* t : group->toggles()) {
            std::string name = t->node().name();
            // Switching sizes also notifies the toggle that goes off; reacting only to `on` leaves
            // one status message per switch. The name is captured by value because the local
            // string ends with the loop pass.
            t->onValueChanged.AddListener([self, name](bool on) {
                if (on && self) self->Status("Size: " + name);
            });
        }
    }

    if (auto* field = root.Find("NameField")->GetComponent<InputField>()) {
        field->onEndEdit.AddListener([self](const std::string& name) {
            if (self) self->Status(name.empty() ? std::string("No name given") : "Hello, " + name + "!");
        });
    }

    Node* content = root.Find("List/Content");
    for (int i = 1; i <= kCellCount; ++i) {
        // The template is the same for each cell, so one failure ends the filling instead of
        // repeating the error for the rest. Cells already made stay.
        Node* cell = Templates::InstantiateUnder("DemoCell", *content);
        if (!cell) return;  // logged by the template loader
        cell->SetName(fmt::format("Cell{:02}", i));
        // Label, icon and button are each optional in the cell template; a cell without one just
        // skips that step.
        if (Text* label = cell->Find("Label") ? cell->Find("Label")->GetComponent<Text>() : nullptr)
            label->SetText(fmt::format("Item {}", i));
        if (Image* icon = cell->Find("Icon") ? cell->Find("Icon")->GetComponent<Image>() : nullptr)
            icon->color = CellColour(i);
        if (auto* b = cell->GetComponent<Button>()) b->onClick.AddListener([self, i] {
                if (self) self->Status(fmt::format("Item {} picked", i));
            });
    }
}

void RegisterDemoComponents(ComponentFactory& factory) { factory.Register<WidgetDemo>("WidgetDemo", nullptr); }

}  // namespace eng
