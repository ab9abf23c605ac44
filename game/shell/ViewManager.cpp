/*
 * Creates, opens, closes and finds the registered screens, and routes the back key to one of them.
 * The constructor keeps the registrations whose template exists and makes one layer node per
 * ViewDepth; OpenView then builds a screen on first use and reopens that same object afterwards,
 * since CloseView only hides it. Two records follow the screens: _existviews finds one by name,
 * and _dicDepthViews lists each layer in creation order. Both hold weak references, so a destroyed
 * screen reads as null and OpenView builds it anew. Drawing order is kept apart from them, in each
 * canvas's sortingOrder.
 */
#include "game/shell/ViewManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Resources.hpp"
#include "engine/template/Template.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/Global.hpp"

#include <algorithm>
#include <filesystem>

namespace {
constexpr const char* kTag = "ViewManager";

// The error_code overload does not throw: a path that cannot be examined simply counts as no
// template.
bool TemplateExists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(eng::Resources::PathOf("layouts/" + name + ".json"), ec);
}

/// The component of class `name` on the template's root object (the screen's own script).
ViewBase* ScreenComponentOf(eng::Node& node, const std::string& name) {
    // Both tests are needed: the cast passes over components that are not views, and the name
    // passes over another ViewBase on the same root.
    for (const auto& c : node.components())
        if (auto* view = dynamic_cast<ViewBase*>(c.get()); view && name == view->TypeName()) return view;
    return nullptr;
}
}  // namespace

ViewManager::ViewManager(eng::Node* hub, const std::vector<ViewConfig>& configs) {
    for (const auto& config : configs) {
        if (config._view.empty()) {
            eng::Log::Error(kTag, "a screen registration without a template name is skipped");
            continue;
        }
        // A screen whose template is not made yet counts as unregistered: opening it logs that line
        // and the game goes on.
        if (!TemplateExists(config._view)) {
            eng::Log::Warn(kTag, fmt::format("{}: layouts/{}.json is missing; the screen is not registered",
                                             config._view, config._view));
            continue;
        }
        // emplace keeps the existing entry, so of two registrations with one name the first wins.
        _viewdic.emplace(config._view, config);
    }
    for (ViewDepth depth : kViewDepthsByValue) {
        // Counters are set even without a hub; the layers are not, so CreateView then stops at its
        // layer check.
        _depthiters[depth] = 0;
        if (!hub) continue;
        eng::Node* layer = hub->AddChild(ViewDepthName(depth));
        layer->rect.Stretch();
        _viewlayers[ViewDepthName(depth)] = layer;
    }
    if (!hub) eng::Log::Error(kTag, "no scene root to hold the screen layers; no screen can be created");
}

ViewManager& ViewManager::Instance() {
    // The configurations are read only when the instance is made. One made before GameHub woke up
    // stays without screens until Reset, even if the hub appears later.
    if (!_instance) {
        eng::Node* hub = Global::HUB ? Global::HUB->nodePtr() : nullptr;
        std::vector<ViewConfig> configs;
        if (Global::HUB) {
            configs = Global::HUB->_viewCache;
        } else {
            eng::Log::Error(kTag, "the screen manager was made before GameHub woke up; no screen is registered");
            if (eng::Scene* scene = eng::Scene::Current()) hub = &scene->root();
        }
        _instance = std::make_unique<ViewManager>(hub, configs);
    }
    return *_instance;
}

void ViewManager::Reset() {
    // Cleared before the instance is destroyed, so the global pointer does not outlast it; a
    // pointer to another manager is left alone.
    if (Global::VM == _instance.get()) Global::VM = nullptr;
    _instance.reset();
}

std::vector<std::string> ViewManager::RegisteredNames() const {
    std::vector<std::string> names;
    for (const auto& [name, config] : _viewdic) names.push_back(name);
    return names;
}

ViewBase* ViewManager::OpenAndGet(const std::string& name, const ViewDataPtr& data) {
    if (ViewBase* view = OpenView(name, data)) return view;
    // OpenView also returns null for a screen that already existed, whether it was reopened or was
    // open before. The lookup finds it in that case, so null here means there is no such screen.
    auto it = _existviews.find(name);
    return it == _existviews.end() ? nullptr : it->second.Get();
}

bool ViewManager::isCreated(const std::string& name) const {
    auto it = _existviews.find(name);
    // An entry remains after its screen is destroyed, so the reference is tested as well as the
    // key.
    return it != _existviews.end() && it->second;
}

bool ViewManager::IsOpen(const std::string& name) const {
    auto it = _existviews.find(name);
    return it != _existviews.end() && it->second && it->second->GetStatu() == ViewStatu::开启;
}

// Returns the screen only when this call created it. Null can therefore mean a failure, a reopened
// screen or one that was already open; OpenAndGet is for callers that need the object in each
// case. When the screen is already open, `data` is not passed on.
ViewBase* ViewManager::OpenView(const std::string& name, const ViewDataPtr& data) {
    if (!IsRegister(name)) {
        eng::Log::Error(kTag, name + "界面没有注册");
        return nullptr;
    }
    if (isCreated(name)) {
        ViewBase* view = _existviews[name].Get();
        if (view->GetStatu() == ViewStatu::开启) {
            eng::Log::Info(kTag, name + "界面已激活");
        } else {
            // Comes before Open, so listeners of OnViewActive already find the screen drawn on top
            // of its layer.
            BringToFront(view);
            view->Open(data);
        }
        return nullptr;
    }
    ViewBase* view = CreateView(name);
    if (!view) return nullptr;
    // The list entry and the UI flag must be in place before Open: Open raises OnViewActive only
    // for a UI screen, and a listener that asks GetCurShowView must be able to find this one.
    AddViewToDepthViewList(view);
    ViewDepth depth = _viewdic[name]._depth;
    if (depth == ViewDepth::PopUI || depth == ViewDepth::NormalUI) view->SetIsUIView(true);
    // The screen may be gone after Init (a broken override destroying itself); check before Open.
    eng::Ref<ViewBase> alive(view);
    view->Init(data);
    if (alive) view->Open(data);
    return alive.Get();
}

ViewBase* ViewManager::CreateView(const std::string& name) {
    auto it = _viewdic.find(name);
    ENG_FAIL_IF(it == _viewdic.end(), nullptr, kTag, "{}界面没有注册", name);
    const ViewConfig& config = it->second;
    auto layerIt = _viewlayers.find(ViewDepthName(config._depth));
    eng::Node* layer = layerIt == _viewlayers.end() ? nullptr : layerIt->second.Get();
    ENG_FAIL_IF(!layer, nullptr, kTag, "{}: no layer object {} to put the screen on", name,
                ViewDepthName(config._depth));

    // The unique_ptr owns the new node until a layer adopts it, so the early returns below destroy
    // a half-made screen.
    std::unique_ptr<eng::Node> built = eng::Templates::Instantiate(config._view);
    ENG_FAIL_IF(!built, nullptr, kTag, "{}: the template layouts/{}.json could not be built", name, config._view);
    ENG_FAIL_IF(!ScreenComponentOf(*built, name), nullptr, kTag,
                "{}: the root of layouts/{}.json carries no {} component", name, config._view, name);
    // The node name serves as the registration key later: AddViewToDepthViewList and BringToFront
    // look the screen up by it, so renaming the node would break both.
    built->SetName(name);

    if (auto* canvas = built->GetComponent<eng::Canvas>()) {
        canvas->renderMode = eng::RenderMode::ScreenSpaceCamera;
        canvas->planeDistance = 100;
        canvas->sortingLayerName = "UI";
        int& count = _depthiters[config._depth];
        // Each layer has its own band of a hundred. The second pop-up gets 1 + 100 * 10 = 1001 and
        // the first menu screen 0 + 100 * 11 = 1100, so the menu is drawn above it.
        canvas->sortingOrder = count + 100 * int(config._depth);
        ++count;
        if (auto* scaler = built->GetComponent<eng::CanvasScaler>()) scaler->referenceResolution = Global::ScreenSize;
    }
    eng::Node* node = layer->AdoptChild(std::move(built));
    // Searched again rather than kept from the check above, because adopting the node can run the
    // screen's own code.
    ViewBase* view = ScreenComponentOf(*node, name);
    if (!view) return nullptr;  // the screen's own Awake destroyed its component
    view->SetDepth(config._depth);
    _existviews[name] = view;
    return view;
}

void ViewManager::AddViewToDepthViewList(ViewBase* view) {
    if (!view) return;
    std::string name = view->node().name();
    auto it = _viewdic.find(name);
    if (it == _viewdic.end()) return;
    auto& list = _dicDepthViews[it->second._depth];
    for (const auto& v : list)
        if (v && v->node().name() == name) return;
    list.push_back(view);
}

namespace {
// A missing view or canvas gives -1, below the orders handed out here, which start at 0.
int SortingOrderOf(const ViewBase* view) {
    const auto* canvas = view ? view->node().GetComponent<eng::Canvas>() : nullptr;
    return canvas ? canvas->sortingOrder : -1;
}
}  // namespace

// With pop-ups A, B and C at 1000, 1001 and 1002, reopening A leaves B at 1000, C at 1001 and A at
// 1002. Closed screens are renumbered too, so they keep their place among the others. A screen
// without a canvas has no order to change.
void ViewManager::BringToFront(ViewBase* view) {
    auto config = _viewdic.find(view->node().name());
    if (config == _viewdic.end() || !view->node().GetComponent<eng::Canvas>()) return;
    const ViewDepth depth = config->second._depth;
    // The list keeps creation order (it answers which screen is in front); only the drawing order
    // changes: the layer's screens renumbered as they are drawn now, this one last, so the orders
    // stay within the layer's hundred.
    std::vector<ViewBase*> drawn;
    for (const auto& v : _dicDepthViews[depth])
        if (v && v.Get() != view && v->node().GetComponent<eng::Canvas>()) drawn.push_back(v.Get());
    std::stable_sort(drawn.begin(), drawn.end(), [](ViewBase* a, ViewBase* b) { return SortingOrderOf(a) < SortingOrderOf(b); });
    drawn.push_back(view);
    int order = 0;
    for (ViewBase* v : drawn) v->node().GetComponent<eng::Canvas>()->sortingOrder = order++ + 100 * int(depth);
    // The counter never goes down, so the next new screen of the layer is still numbered above
    // those just renumbered.
    _depthiters[depth] = std::max(_depthiters[depth], order);
}

void ViewManager::CloseView(const std::string& name) {
    if (isCreated(name)) {
        ViewBase* view = _existviews[name].Get();
        // A screen that was initialised but not opened is closed as well; only one already closed
        // is left alone.
        if (view->GetStatu() != ViewStatu::关闭) {
            view->Close();
            return;
        }
        eng::Log::Info(kTag, name + "界面已关闭");
        return;
    }
    eng::Log::Info(kTag, name + "界面没有创建");
}

// Gives closed screens too; IsOpen tells whether the screen is showing.
ViewBase* ViewManager::GetView(const std::string& name) {
    if (isCreated(name)) return _existviews[name].Get();
    eng::Log::Error(kTag, name + "界面没有创建");
    return nullptr;
}

// Looks at pop-ups first, then normal screens; the menu, tips, guide and other layers do not
// count. Within a layer the most recently created open screen wins, even if an older one was
// reopened and is drawn above it. When nothing is open it logs an error as well as returning null.
ViewBase* ViewManager::GetCurShowView() {
    for (ViewDepth depth : {ViewDepth::PopUI, ViewDepth::NormalUI}) {
        auto it = _dicDepthViews.find(depth);
        if (it == _dicDepthViews.end()) continue;
        const auto& list = it->second;
        for (size_t i = list.size(); i-- > 0;)
            if (ViewBase* view = list[i].Get(); view && view->GetStatu() == ViewStatu::开启) return view;
    }
    eng::Log::Error(kTag, "当前无展示界面");
    return nullptr;
}

// Returns the screen that took the key, even when it had no button to press, so null means that no
// open screen wanted it. `pressed` tells the two outcomes apart and may be null itself.
ViewBase* ViewManager::RouteBackKey(eng::Button** pressed) {
    if (pressed) *pressed = nullptr;
    // Walks from the highest layer value to the lowest, so a guide screen (30) is asked before a
    // pop-up (10).
    for (auto depth = kViewDepthsByValue.rbegin(); depth != kViewDepthsByValue.rend(); ++depth) {
        auto it = _dicDepthViews.find(*depth);
        if (it == _dicDepthViews.end()) continue;
        // Copied: the press may open a screen, which adds to the list. The key goes to the screen
        // drawn on top, which for a screen opened again is not the last one made.
        std::vector<eng::Ref<ViewBase>> list = it->second;
        std::stable_sort(list.begin(), list.end(), [](const eng::Ref<ViewBase>& a, const eng::Ref<ViewBase>& b) {
            return SortingOrderOf(a.Get()) < SortingOrderOf(b.Get());
        });
        // The sort is ascending, so the last entry is the topmost; a screen without a canvas is
        // asked after the others of its layer.
        for (size_t i = list.size(); i-- > 0;) {
            ViewBase* view = list[i].Get();
            if (!view || view->GetStatu() != ViewStatu::开启 || !view->TakesBackKey()) continue;
            eng::Button* button = view->BackButton();
            eng::Log::Debug(kTag, fmt::format("back key: {} {}", view->TypeName(),
                                              button ? "presses " + button->node().Path() : "has nothing to press"));
            // Filled in before Press, since the button's handler may open or close screens.
            if (pressed) *pressed = button;
            if (button) button->Press();
            return view;
        }
    }
    return nullptr;
}

// Null when the manager had no hub or the layer node has been destroyed.
eng::Node* ViewManager::Layer(ViewDepth depth) const {
    auto it = _viewlayers.find(ViewDepthName(depth));
    return it == _viewlayers.end() ? nullptr : it->second.Get();
}

// Includes closed screens and keeps creation order, which is not always the order of drawing.
std::vector<ViewBase*> ViewManager::ViewsOn(ViewDepth depth) const {
    std::vector<ViewBase*> out;
    if (auto it = _dicDepthViews.find(depth); it != _dicDepthViews.end())
        for (const auto& v : it->second)
            if (v) out.push_back(v.Get());
    return out;
}
