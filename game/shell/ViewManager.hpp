#pragma once
#include "engine/core/Ref.hpp"
#include "game/shell/ViewBase.hpp"
#include "game/data/ViewData.hpp"
#include "game/shell/ViewDepth.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Button;
class Node;
}

/// One registered screen: its template (layouts/<_view>.json, whose name is the screen's class
/// name) and the layer it lives on. The list is scene data on the GameHub template.
struct ViewConfig {
    std::string _view;
    ViewDepth _depth = ViewDepth::None;
};

/// Owns every screen: creates each from its template on first use, puts it on its layer, and keeps
/// it for the rest of the run (closing only hides it). Screens are named by their class name; the
/// game uses the typed operations, which take it from T::kClassName. The named ones serve the
/// shell, which sits below the screens it starts, and walks over RegisteredNames().
class ViewManager final {
public:
    /// Registers `configs` in order and builds the seven layer objects under `hub`. A config whose
    /// template file is missing is left out (logged), so opening it reads as not registered. Without
    /// a hub no layer exists and every screen fails to be created (logged).
    ViewManager(eng::Node* hub, const std::vector<ViewConfig>& configs);
    ViewManager(const ViewManager&) = delete;
    ViewManager& operator=(const ViewManager&) = delete;

    /// The manager, built on first use from the `_viewCache` of `HUB` of Global; GameHub publishes
    /// it as `VM` of Global, which is how screens reach it. Without a HUB it is built on the scene root
    /// with no screens registered (logged).
    static ViewManager& Instance();
    /// Drops the manager (test fixtures; a relaunch); `VM` of Global no longer points at it.
    static void Reset();

    /// Opens a screen: creates it (Init, then Open) the first time and returns it; later calls only
    /// run Open again on a closed screen and return null, as does an unregistered name (logged
    /// "<name>界面没有注册") or an open screen (logged "<name>界面已激活", its record ignored).
    ViewBase* OpenView(const std::string& name, const ViewDataPtr& data = nullptr);
    template <class T>
    T* OpenView(const ViewDataPtr& data = nullptr) {
        return dynamic_cast<T*>(OpenView(T::kClassName, data));
    }
    /// Opens the screen as OpenView does and returns it whether it was created now or reopened
    /// (OpenView gives null on a reopen); null only when it could not be created. For callers that
    /// go on with the instance, such as filling a dialog after opening it.
    ViewBase* OpenAndGet(const std::string& name, const ViewDataPtr& data = nullptr);
    template <class T>
    T* OpenAndGet(const ViewDataPtr& data = nullptr) {
        return dynamic_cast<T*>(OpenAndGet(T::kClassName, data));
    }
    /// Closes the screen when it exists and is not closed; otherwise logs "<name>界面已关闭" or
    /// "<name>界面没有创建".
    void CloseView(const std::string& name);
    template <class T>
    void CloseView() {
        CloseView(T::kClassName);
    }
    /// The created screen, or null with the error line "<name>界面没有创建". Never creates it.
    ViewBase* GetView(const std::string& name);
    template <class T>
    T* GetView() {
        return dynamic_cast<T*>(GetView(T::kClassName));
    }
    /// The screen in front: the last created open screen of the pop-up layer, else of the normal
    /// layer; null with the error line "当前无展示界面" when neither has one.
    ViewBase* GetCurShowView();

    /// The phone's back key: the open screen nearest the player (the highest layer, on a layer the
    /// last created) that takes the key decides. Its back button (ViewBase::BackButton) is pressed
    /// as a tap presses it, click sound and all; without one nothing happens. Returns the screen
    /// that took the key (null when none did) and sets `pressed` to the button pressed, if any.
    ViewBase* RouteBackKey(eng::Button** pressed = nullptr);

    bool IsRegister(const std::string& name) const { return _viewdic.count(name) > 0; }
    /// The registered screens' names (templates that exist), in name order.
    std::vector<std::string> RegisteredNames() const;
    bool isCreated(const std::string& name) const;
    /// Whether the screen exists and is open; asks without a log line, and whatever component
    /// carries the name.
    bool IsOpen(const std::string& name) const;
    template <class T>
    bool IsOpen() const {
        return IsOpen(T::kClassName);
    }
    template <class T>
    bool isCreated() const {
        return isCreated(T::kClassName);
    }
    /// Builds the screen from its template on its layer (sorting order from the layer) and records
    /// it; null (logged) when the template cannot be built or lacks the screen's component.
    ViewBase* CreateView(const std::string& name);
    void AddViewToDepthViewList(ViewBase* view);
    /// A screen opened again is drawn over the others of its layer, and takes the back key first,
    /// as a newly made one would.
    void BringToFront(ViewBase* view);

    /// The layer object named after `depth` (null once the scene is gone).
    eng::Node* Layer(ViewDepth depth) const;
    /// Screens created on `depth`, in creation order.
    std::vector<ViewBase*> ViewsOn(ViewDepth depth) const;

private:
    static inline std::unique_ptr<ViewManager> _instance;
    std::map<std::string, ViewConfig> _viewdic;
    std::map<std::string, eng::Ref<eng::Node>> _viewlayers;
    std::map<std::string, eng::Ref<ViewBase>> _existviews;
    std::map<ViewDepth, int> _depthiters;
    std::map<ViewDepth, std::vector<eng::Ref<ViewBase>>> _dicDepthViews;
};
