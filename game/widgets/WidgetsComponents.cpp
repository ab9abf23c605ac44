#include "game/widgets/WidgetsComponents.hpp"

#include "engine/template/ComponentFactory.hpp"
#include "game/widgets/ByBtnColorChangeTextColor.hpp"
#include "game/widgets/Extra3x02View.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/InputFieldScaler.hpp"
#include "game/widgets/NoticesView.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "game/widgets/inputWidthAdaptive.hpp"

void RegisterWidgetsComponents(eng::ComponentFactory& f) {
    f.Register<PromptBoxView>(PromptBoxView::kClassName, [](PromptBoxView&, const nlohmann::json&, eng::TemplateContext&) {});
    f.Register<GuideView>(GuideView::kClassName, [](GuideView&, const nlohmann::json&, eng::TemplateContext&) {});
    f.Register<NoticesView>(NoticesView::kClassName, [](NoticesView&, const nlohmann::json&, eng::TemplateContext&) {});
    f.Register<Extra3x02View>(Extra3x02View::kClassName, [](Extra3x02View&, const nlohmann::json&, eng::TemplateContext&) {});
    f.Register<inputWidthAdaptive>(inputWidthAdaptive::kClassName,
                                   [](inputWidthAdaptive&, const nlohmann::json&, eng::TemplateContext&) {});
    f.Register<InputFieldScaler>(InputFieldScaler::kClassName,
                                 [](InputFieldScaler&, const nlohmann::json&, eng::TemplateContext&) {});
    f.Register<ByBtnColorChangeTextColor>(ByBtnColorChangeTextColor::kClassName,
                                          [](ByBtnColorChangeTextColor&, const nlohmann::json&, eng::TemplateContext&) {});
}
