/*
 * Registers the prompt box with the template factory and installs the function through which Utils
 * opens one-button notices. Such a notice carries no Callback, so pressing its button merely
 * closes it.
 */
#include "game/widgets/WidgetsComponents.hpp"

#include "engine/template/ComponentFactory.hpp"
#include "engine/core/Log.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"

void RegisterWidgetsComponents(eng::ComponentFactory& f) {
    f.Register<PromptBoxView>(PromptBoxView::kClassName, [](PromptBoxView&, const nlohmann::json&, eng::TemplateContext&) {});
    // The shell's one-button notices open the prompt box.
    Utils::SetNoticeOpener([](const std::string& message, const std::string& button) {
        auto prompt = std::make_shared<PromptBoxViewData>();
        prompt->Content = message;
        prompt->btn1Text = button;
        prompt->btn1Color = popBtnColorType::blue;
        prompt->isOneBtn = true;
        // Looked up when a notice is raised, not at registration, so the screen manager may be
        // created later.
        if (Global::VM)
            Global::VM->OpenView(PromptBoxView::kClassName, prompt);
        else
            eng::Log::Error(PromptBoxView::kClassName, "no screen manager to open the notice: " + message);
    });
}
