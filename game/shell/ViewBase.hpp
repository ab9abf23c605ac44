#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "game/data/ViewData.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/ViewDepth.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace eng {
class Button;
class Canvas;
class Toggle;
}  // namespace eng

/// Where a screen or widget is in its life: never initialised, initialised (hidden), open (shown),
/// closed (hidden).
enum class ViewStatu : std::int32_t {
    未知 = 0,
    初始化 = 1,
    开启 = 2,
    关闭 = 3,
};

/// Base of every screen and of every widget that follows the same life cycle. Each derived class
/// names itself, and that name is how the screen manager and the pools find it. A screen declares
/// the child paths it binds once; the base resolves and checks them on the first Init and registers
/// the handlers then, once per object: a reopen (Open) or a re-fill (ReView) never registers again,
/// and the base removes them when the object goes:
///
///     class HomeView final : public ViewBase {
///     public:
///         static constexpr const char* kClassName = "HomeView";
///         const char* TypeName() const override { return kClassName; }
///         void RegisterButtons() override { AddClick(btnPlay, [this] { OnPlay(); }); }
///     protected:
///         void DeclareBindings() override { Bind("panel/btnPlay", btnPlay); }
///     private:
///         eng::Ref<eng::Button> btnPlay;
///     };
///
/// Overrides of Init, Open, Close and ReView call the base operation first: the bindings are then
/// resolved and the handlers registered before the override's own Init code, the object is already
/// shown (and OnViewActive raised) when the override's Open code runs, and a Close override cleans
/// up after the object is hidden. docs/screens.md walks through adding a screen.
class ViewBase : public eng::Component {
public:
    static constexpr const char* kClassName = "ViewBase";
    const char* TypeName() const override { return kClassName; }

    ViewBase() = default;
    ~ViewBase() override;

    /// State 初始化, finds the own canvas, hides the object. The first Init of the object also
    /// resolves the declared bindings (each missing one logged "<ClassName> has no <path>" and kept
    /// in MissingBindings()) and registers buttons, events and toggles; later ones (ReView) do not,
    /// so the object holds one set of handlers for its whole life.
    virtual void Init(const ViewDataPtr& data);
    /// State 开启, shows the object; a UI screen raises OnViewActive with itself. This is the one
    /// call each opening's record reaches: a screen reads its record here, on every opening.
    virtual void Open(const ViewDataPtr& data);
    /// State 关闭, hides the object; a UI screen raises OnViewActive with itself.
    virtual void Close();
    /// Init then Open (both as overridden): re-fills a widget with a new record, with the bindings
    /// and handlers of its first Init.
    virtual void ReView(const ViewDataPtr& data);
    virtual void RegisterButtons() {}
    virtual void RegisterEvent() {}
    virtual void RegisterToggle() {}

    /// Set by the screen manager for screens on the normal and pop-up layers.
    bool IsUIView() const { return _isUIView; }
    void SetIsUIView(bool value) { _isUIView = value; }
    /// Removes every click handler of every button below this object, inactive ones included.
    void CleanButtonListener();
    /// Removes every value-changed handler of every toggle below this object, inactive ones included.
    void CleanToggleListener();
    ViewStatu GetStatu() const { return _viewStatu; }
    void SetDepth(ViewDepth depth) { _viewDepth = depth; }
    ViewDepth GetDepth() const { return _viewDepth; }
    /// The own canvas found by Init; null for widgets without one (or before Init).
    eng::Canvas* canvas() const { return _canvas; }

    /// The button the phone's back key presses while this screen is the front one: the first of
    /// the buttons named with BindBack that a tap could press now (shown and interactable), or
    /// null. A screen whose back button must wait for something (an opening, a mode switch)
    /// overrides this to give null meanwhile.
    virtual eng::Button* BackButton() const;
    /// Whether this open screen keeps the back key from the screens under it when it has nothing
    /// to press: a screen does, so Escape on the loading screen or the first-run guide does
    /// nothing. Overlays drawn over every screen (the menu frame, the tap ripples) say false.
    virtual bool TakesBackKey() const { return true; }

    /// Paths declared with Bind that the template lacks (empty when the contract holds).
    const std::vector<std::string>& MissingBindings() const { return _missingBindings; }
    /// Every path declared with Bind, in declaration order.
    const std::vector<std::string>& BoundPaths() const { return _boundPaths; }
    /// How many times the bindings were resolved and the handlers registered: 1 once initialised.
    int Registrations() const { return _registrations; }
    /// Handlers the object holds through AddClick, AddToggle and Listen.
    size_t HandlerCount() const { return _unregister.size(); }
    /// The record of the latest Open (null when it had none).
    const ViewDataPtr& OpenData() const { return _openData; }

protected:
    /// Override to declare the child paths this screen binds, with Bind(...) calls only.
    virtual void DeclareBindings() {}
    /// Resolves the bindings and registers the handlers, the first time only. Init does this; a
    /// part embedded in a screen, which its owner shows and hides itself, calls it on waking.
    void EnsureBound();
    /// `path` is relative to this object's node ("" is the node itself); T is eng::Node or a
    /// component type. The field is a weak Ref, null when missing or gone.
    template <class T>
    void Bind(std::string path, eng::Ref<T>& field) {
        eng::Ref<T>* target = &field;
        _bindings.push_back({std::move(path), [target](eng::Node* n, std::string& lacking) {
                                 if constexpr (std::is_same_v<T, eng::Node>) {
                                     *target = eng::Ref<eng::Node>(n);
                                 } else {
                                     T* c = n ? n->GetComponent<T>() : nullptr;
                                     *target = eng::Ref<T>(c);
                                     if (n && !c) lacking = ComponentName(typeid(T));
                                 }
                             }});
    }
    /// Bind, and names the button as one the back key presses. Named in order of precedence:
    /// a panel that opens over the screen names its close first, then the screen its own back.
    void BindBack(std::string path, eng::Ref<eng::Button>& field);
    /// Click handler (the click sound, then fn), kept for the object's life.
    void AddClick(const eng::Ref<eng::Button>& button, std::function<void()> fn);
    void AddClick(eng::Button* button, std::function<void()> fn);
    /// A click handler without the click sound, for a press that answers with its own feedback.
    void AddSilentClick(const eng::Ref<eng::Button>& button, std::function<void()> fn);
    void AddSilentClick(eng::Button* button, std::function<void()> fn);
    /// The record as this object's record type T; null for none, and null with one warning naming
    /// both types for a record of another kind, with which the object opens as with none.
    template <class T>
    std::shared_ptr<T> DataAs(const ViewDataPtr& data) const {
        auto own = ViewDataAs<T>(data);
        if (data && !own) ReportForeignRecord(data, typeid(T));
        return own;
    }
    /// Value-changed handler, same rule.
    void AddToggle(const eng::Ref<eng::Toggle>& toggle, std::function<void(bool)> fn);
    void AddToggle(eng::Toggle* toggle, std::function<void(bool)> fn);
    /// A GameEvent handler owned by this object: dropped when it is destroyed. The handler's type
    /// follows the event's, so a plain lambda will do.
    template <class... A>
    void Listen(GameEvent<A...>& event, std::type_identity_t<std::function<void(A...)>> fn) {
        auto id = event.Add(*this, TypeName(), std::move(fn));
        if (id) _unregister.push_back(event.Remover(id));
    }

    eng::Canvas* _canvas = nullptr;
    ViewStatu _viewStatu = ViewStatu::未知;
    ViewDepth _viewDepth = ViewDepth::None;
    bool _isUIView = false;

private:
    struct Binding {
        std::string path;
        /// Stores the node's part in the field; names the component type when the node lacks it.
        std::function<void(eng::Node*, std::string& lacking)> assign;
    };
    static std::string ComponentName(const std::type_info& type);
    void ReportForeignRecord(const ViewDataPtr& data, const std::type_info& wanted) const;
    void ResolveBindings();
    void RemoveHandlers();
    /// Keeps click handler `id` of `button` for removal when this object goes.
    void KeepClick(eng::Button* button, int id);

    std::vector<Binding> _bindings;
    std::vector<std::string> _boundPaths;
    std::vector<std::string> _missingBindings;
    /// Fields of this screen named with BindBack, in order of precedence.
    std::vector<const eng::Ref<eng::Button>*> _backButtons;
    bool _bindingsResolved = false;
    int _registrations = 0;
    ViewDataPtr _openData;
    /// Undoes each handler registered through AddClick, AddToggle and Listen.
    std::vector<std::function<void()>> _unregister;
};
