/*
 * Ties the shared widgets' class names to their types in the component factory and connects the
 * shell's notices to the prompt box. Each registration pairs a name with a callback that receives
 * the new component and its template JSON; only the toast's callback reads anything from it. The
 * notice opener is handed to Utils here but does its work later, when a notice is raised.
 */
#include "game/widgets/WidgetsComponents.hpp"

#include "engine/template/ComponentFactory.hpp"
#include "engine/core/Log.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/ByBtnColorChangeTextColor.hpp"
#include "game/widgets/Extra3x02View.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/InputFieldScaler.hpp"
#include "game/widgets/NoticesView.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "game/widgets/ToastTip.hpp"
#include "game/widgets/inputWidthAdaptive.hpp"

void RegisterWidgetsComponents(eng::ComponentFactory& f) {
    f.Register<PromptBoxView>(PromptBoxView::kClassName, [](PromptBoxView&, const nlohmann::json&, eng::TemplateContext&) {});
    f.Register<GuideView>(GuideView::kClassName, [](GuideView&, const nlohmann::json&, eng::TemplateContext&) {});
    f.Register<NoticesView>(NoticesView::kClassName, [](NoticesView&, const nlohmann::json&, eng::TemplateContext&) {});
    f.Register<Extra3x02View>(Extra3x02View::kClassName, [](Extra3x02View&, const nlohmann::json&, eng::TemplateContext&) {});
    // Neither theInput nor theText is filled from the template here; the widget has to find them
    // itself.
    f.Register<inputWidthAdaptive>(inputWidthAdaptive::kClassName,
                                   [](inputWidthAdaptive&, const nlohmann::json&, eng::TemplateContext&) {});
    f.Register<InputFieldScaler>(InputFieldScaler::kClassName,
                                 [](InputFieldScaler&, const nlohmann::json&, eng::TemplateContext&) {});
    f.Register<ByBtnColorChangeTextColor>(ByBtnColorChangeTextColor::kClassName,
                                          [](ByBtnColorChangeTextColor&, const nlohmann::json&, eng::TemplateContext&) {});
    // The current value serves as the default, so a template that leaves out "panel" or "text"
    // keeps the paths declared in the class. ToastTip::Awake looks the nodes up by these paths, so
    // they have to be filled in before it runs.
    f.Register<ToastTip>(ToastTip::kClassName, [](ToastTip& t, const nlohmann::json& j, eng::TemplateContext&) {
        t.panelPath = eng::JsonString(j, "panel", t.panelPath);
        t.textPath = eng::JsonString(j, "text", t.textPath);
    });
    // The shell's one-button notices open the prompt box.
    Utils::SetNoticeOpener([](const std::string& message, const std::string& button) {
        auto prompt = std::make_shared<PromptBoxViewData>();
        prompt->Content = message;
        prompt->btn1Text = button;
        prompt->btn1Color = popBtnColorType::blue;
        prompt->isOneBtn = true;
        // Checked when a notice opens, not at registration, so the widgets may be registered
        // before the screen manager exists.
        if (Global::VM)
            Global::VM->OpenView<PromptBoxView>(prompt);
        else
            eng::Log::Error(PromptBoxView::kClassName, "no screen manager to open the notice: " + message);
    });
}
