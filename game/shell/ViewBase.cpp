#include "game/shell/ViewBase.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/shell/EventHub.hpp"

#include <vector>

void ViewBase::Init(const ViewDataPtr& data) {
    (void)data;
    _viewStatu = ViewStatu::初始化;
    _canvas = node().GetComponent<eng::Canvas>();
    RegisterButtons();
    RegisterEvent();
    RegisterToggle();
    node().SetActive(false);
}

void ViewBase::Open(const ViewDataPtr& data) {
    (void)data;
    _viewStatu = ViewStatu::开启;
    node().SetActive(true);
    if (_isUIView) EventHub::OnViewActive.Invoke(this);
}

void ViewBase::Close() {
    _viewStatu = ViewStatu::关闭;
    node().SetActive(false);
    if (_isUIView) EventHub::OnViewActive.Invoke(this);
}

void ViewBase::ReView(const ViewDataPtr& data) {
    Init(data);
    Open(data);
}

void ViewBase::CleanButtonListener() {
    std::vector<eng::Button*> buttons;
    node().GetComponentsInChildren(buttons, true);
    for (eng::Button* b : buttons) b->onClick.RemoveAllListeners();
}

void ViewBase::CleanToggleListener() {
    std::vector<eng::Toggle*> toggles;
    node().GetComponentsInChildren(toggles, true);
    for (eng::Toggle* t : toggles) t->onValueChanged.RemoveAllListeners();
}
