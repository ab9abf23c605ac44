/*
 * Carries a screen or widget through its life: the first Init binds the declared child paths and
 * registers handlers, Open and Close switch state and visibility, and destruction undoes the
 * registrations. DeclareBindings only records paths and fields; ResolveBindings then fills the
 * fields, which is why the Register hooks run after it. Handlers added through AddClick,
 * AddSilentClick, AddToggle and Listen each leave an undo function in one list, which
 * RemoveHandlers runs at the end.
 */
#include "game/shell/ViewBase.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/shell/ButtonExtension.hpp"
#include "game/shell/EventHub.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

// The derived part is already destroyed here, so an undo function must not reach into a derived
// screen's fields. Those made in this class hold their own weak reference and listener id instead.
ViewBase::~ViewBase() {
    // The buttons and toggles go with the node; the game events outlive the screen.
    RemoveHandlers();
}

void ViewBase::Init(const ViewDataPtr& data) {
    (void)data;
    _viewStatu = ViewStatu::初始化;
    // Found before EnsureBound, so the Register hooks can already use canvas().
    _canvas = node().GetComponent<eng::Canvas>();
    EnsureBound();
    node().SetActive(false);
}

void ViewBase::EnsureBound() {
    // Binding and registration belong to the object, not to an opening: a widget re-filled with
    // ReView, or a screen reopened, keeps the handlers of its first Init, so one tap is one action.
    if (_bindingsResolved) return;
    // Sets _bindingsResolved at its start, so a hook that leads back into EnsureBound returns at
    // once instead of registering twice.
    ResolveBindings();
    RegisterButtons();
    RegisterEvent();
    RegisterToggle();
    ++_registrations;
}

void ViewBase::Open(const ViewDataPtr& data) {
    // Record, state and visibility are set before the event, so a listener of OnViewActive sees
    // the screen as open with its new record.
    _openData = data;
    _viewStatu = ViewStatu::开启;
    node().SetActive(true);
    if (_isUIView) EventHub::OnViewActive.Invoke(this);
}

// The record of the last Open stays in _openData; closing does not drop it.
void ViewBase::Close() {
    _viewStatu = ViewStatu::关闭;
    node().SetActive(false);
    if (_isUIView) EventHub::OnViewActive.Invoke(this);
}

void ViewBase::ReView(const ViewDataPtr& data) {
    Init(data);
    Open(data);
}

void ViewBase::BindBack(std::string path, eng::Ref<eng::Button>& field) {
    Bind(std::move(path), field);
    // Keeps the address of the field, not its value: the field is only filled later, when
    // ResolveBindings runs the recorded assignments.
    _backButtons.push_back(&field);
}

eng::Button* ViewBase::BackButton() const {
    for (const eng::Ref<eng::Button>* field : _backButtons)
        if (eng::Button* b = field->Get(); b && b->IsInteractable()) return b;
    return nullptr;
}

void ViewBase::ResolveBindings() {
    _bindingsResolved = true;
    _bindings.clear();
    _backButtons.clear();
    DeclareBindings();
    _boundPaths.clear();
    _missingBindings.clear();
    for (const Binding& b : _bindings) {
        _boundPaths.push_back(b.path);
        eng::Node* n = b.path.empty() ? nodePtr() : node().Find(b.path);
        std::string lacking;
        // Runs even when the node is missing, which sets the field to null. Two failures are told
        // apart: without the node the log says "HomeView has no panel/btnPlay"; with the node but
        // no button on it, "HomeView has no Button at panel/btnPlay".
        b.assign(n, lacking);
        if (!n) {
            eng::Log::Error(TypeName(), fmt::format("{} has no {}", TypeName(), b.path));
            _missingBindings.push_back(b.path);
        } else if (!lacking.empty()) {
            eng::Log::Error(TypeName(), fmt::format("{} has no {} at {}", TypeName(), lacking, b.path));
            _missingBindings.push_back(b.path);
        }
    }
    // The fields stay bound; the records hold addresses of members and are not needed any more.
    _bindings.clear();
}

// `data` must not be null, since it is dereferenced at once; DataAs checks that before calling.
void ViewBase::ReportForeignRecord(const ViewDataPtr& data, const std::type_info& wanted) const {
    const ViewData& got = *data;
    eng::Log::Warn(TypeName(), fmt::format("{} was given a {} record, not a {}; it opens without one", TypeName(),
                                           ComponentName(typeid(got)), ComponentName(wanted)));
}

std::string ViewBase::ComponentName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : type.name();
    if (name.rfind("eng::", 0) == 0) name.erase(0, 5);
    return name;
}

void ViewBase::RemoveHandlers() {
    // The list is moved out first, so an undo function that touches _unregister cannot disturb the
    // loop.
    auto list = std::move(_unregister);
    _unregister.clear();
    for (auto& undo : list) undo();
}

void ViewBase::AddClick(const eng::Ref<eng::Button>& button, std::function<void()> fn) { AddClick(button.Get(), std::move(fn)); }

void ViewBase::AddClick(eng::Button* button, std::function<void()> fn) {
    // A binding that was not found leaves its field null; skipping it lets the rest of the screen
    // keep working.
    if (!button) return;
    KeepClick(button, ButtonExtension::AddListener(button, std::move(fn)));
}

void ViewBase::KeepClick(eng::Button* button, int id) {
    if (!id) return;
    // The button may be destroyed before the screen, so the undo function holds it weakly and does
    // nothing once it is gone.
    eng::Ref<eng::Button> weak(button);
    _unregister.push_back([weak, id] {
        if (eng::Button* b = weak.Get()) b->onClick.RemoveListener(id);
    });
}

void ViewBase::AddSilentClick(const eng::Ref<eng::Button>& button, std::function<void()> fn) {
    AddSilentClick(button.Get(), std::move(fn));
}

void ViewBase::AddSilentClick(eng::Button* button, std::function<void()> fn) {
    if (!button) return;
    // Goes straight to onClick, past ButtonExtension, but is removed in the same way as a click
    // with sound.
    KeepClick(button, button->onClick.AddListener(std::move(fn)));
}

void ViewBase::AddToggle(const eng::Ref<eng::Toggle>& toggle, std::function<void(bool)> fn) {
    AddToggle(toggle.Get(), std::move(fn));
}

void ViewBase::AddToggle(eng::Toggle* toggle, std::function<void(bool)> fn) {
    if (!toggle) return;
    int id = toggle->onValueChanged.AddListener(std::move(fn));
    if (!id) return;
    eng::Ref<eng::Toggle> weak(toggle);
    _unregister.push_back([weak, id] {
        if (eng::Toggle* t = weak.Get()) t->onValueChanged.RemoveListener(id);
    });
}

// Also drops handlers that other objects put on these buttons. A later ReView does not bring back
// those from RegisterButtons, because EnsureBound runs its hooks only once.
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
