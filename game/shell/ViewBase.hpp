#pragma once
#include "engine/core/Component.hpp"
#include "game/data/ViewData.hpp"
#include "game/shell/ViewDepth.hpp"

#include <cstdint>

namespace eng {
class Canvas;
}

/// Where a screen or widget is in its life: never initialised, initialised (hidden), open (shown),
/// closed (hidden).
enum class ViewStatu : std::int32_t {
    未知 = 0,
    初始化 = 1,
    开启 = 2,
    关闭 = 3,
};

/// Base of every screen and of every widget that follows the same life cycle. Each derived class
/// names itself, and that name is how the screen manager and the pools find it:
///
///     class HomeView final : public ViewBase {
///     public:
///         static constexpr const char* kClassName = "HomeView";
///         const char* TypeName() const override { return kClassName; }
///         void Init(const ViewDataPtr& data) override { ViewBase::Init(data); ... }
///     };
///
/// Overrides of Init, Open, Close and ReView call the base operation first: the handlers are then
/// registered before the override's own Init code, the object is already shown (and OnViewActive
/// raised) when the override's Open code runs, and a Close override cleans up after the object is
/// hidden.
class ViewBase : public eng::Component {
public:
    static constexpr const char* kClassName = "ViewBase";
    const char* TypeName() const override { return kClassName; }

    /// State 初始化, finds the own canvas, registers buttons, events and toggles, hides the object.
    virtual void Init(const ViewDataPtr& data);
    /// State 开启, shows the object; a UI screen raises OnViewActive with itself.
    virtual void Open(const ViewDataPtr& data);
    /// State 关闭, hides the object; a UI screen raises OnViewActive with itself.
    virtual void Close();
    /// Init then Open (both as overridden): re-fills a widget with a new record.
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

protected:
    eng::Canvas* _canvas = nullptr;
    ViewStatu _viewStatu = ViewStatu::未知;
    ViewDepth _viewDepth = ViewDepth::None;
    bool _isUIView = false;
};
