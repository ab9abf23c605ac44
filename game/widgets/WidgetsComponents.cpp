#include "game/widgets/WidgetsComponents.hpp"

#include "engine/template/ComponentFactory.hpp"
#include "game/widgets/PromptBoxView.hpp"

void RegisterWidgetsComponents(eng::ComponentFactory& f) {
    f.Register<PromptBoxView>(PromptBoxView::kClassName, [](PromptBoxView&, const nlohmann::json&, eng::TemplateContext&) {});
}
