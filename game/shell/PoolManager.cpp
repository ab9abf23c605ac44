/*
 * Hands out copies of one template and takes them back for reuse instead of destroying them. An
 * object moves between two lists: Get takes the longest-parked one, or builds a copy, and lists it
 * as handed out; Give moves it back, closes its widget and parks it under a holder below the hub.
 * Both lists hold weak handles, so dead entries are pruned before objects are taken from them. A
 * template, a parent and a published hub are needed before the first Get.
 */
#include "game/shell/PoolManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/Global.hpp"

#include <algorithm>

namespace {
constexpr const char* kTag = "PoolManager";
constexpr const char* kHolderName = "Inactive";

// Matches the exact TypeName of a component, so asking for a base class name does not find a
// derived widget.
ViewBase* WidgetNamed(eng::Node& node, const std::string& className) {
    for (const auto& c : node.components())
        if (auto* view = dynamic_cast<ViewBase*>(c.get()); view && className == view->TypeName()) return view;
    return nullptr;
}

bool Erase(std::vector<eng::Ref<eng::Node>>& list, eng::Node* object) {
    auto it = std::find_if(list.begin(), list.end(), [object](const eng::Ref<eng::Node>& r) { return r.Get() == object; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void DropDead(std::vector<eng::Ref<eng::Node>>& list) {
    std::erase_if(list, [](const eng::Ref<eng::Node>& r) { return !r; });
}
}  // namespace

void PoolManager::Load(PoolManager& pool, const nlohmann::json& component, const char* key, eng::TemplateContext& ctx) {
    auto it = component.find(key);
    if (it == component.end()) return;
    if (!it->is_object()) {
        ctx.Error(ctx.root(), fmt::format("pool '{}' must be an object", key));
        return;
    }
    const nlohmann::json& j = *it;
    if (auto t = j.find("template"); t != j.end()) {
        if (t->is_string())
            pool.templateName = t->get<std::string>();
        else if (t->is_object())
            pool.templateJson = *t;
        else
            ctx.Error(ctx.root(), fmt::format("pool '{}': 'template' must be a name or a node", key));
    }
    // Reached even after a bad "template", which is reported but does not stop the parent from
    // being bound.
    ctx.DeferRef<eng::Node>(j, "parent", "", ctx.root(), pool.parent);
}

bool PoolManager::IsVaild() {
    if (templateName.empty() && !templateJson.is_object()) {
        eng::Log::Error(kTag, "空预制体");
        return false;
    }
    if (!parent) {
        eng::Log::Error(kTag, "没有父节点");
        return false;
    }
    // Looked up on first use and again if the holder has died. It is found by name among the hub's
    // direct children, so pools share one holder.
    if (!inactive) {
        eng::Node* hub = Global::HUB ? Global::HUB->nodePtr() : nullptr;
        ENG_FAIL_IF(!hub, false, kTag, "no scene root (HUB) to park pooled objects under");
        eng::Node* holder = nullptr;
        for (const auto& child : hub->children())
            if (child->name() == kHolderName) {
                holder = child.get();
                break;
            }
        if (!holder) {
            holder = hub->AddChild(kHolderName);
            holder->SetActive(false);
        }
        inactive = holder;
    }
    return true;
}

// A template name takes precedence; the inline node is built only when the name is empty.
eng::Node* PoolManager::MakeCopy(eng::Node& under) {
    std::unique_ptr<eng::Node> copy = templateName.empty() ? eng::Templates::Build(templateJson, "pool")
                                                           : eng::Templates::Instantiate(templateName);
    ENG_FAIL_IF(!copy, nullptr, kTag, "the pool's template {} could not be built",
                templateName.empty() ? std::string("(inline)") : templateName);
    return under.AdoptChild(std::move(copy));
}

eng::Node* PoolManager::Get(eng::Node* newParent) {
    // The new parent is kept, so later calls without one use it too.
    if (newParent) parent = newParent;
    if (!IsVaild()) return nullptr;
    // Pruning first guarantees that front() below is a live object.
    DropDead(_inactivePool);
    DropDead(_activebPool);
    eng::Node* object = nullptr;
    if (!_inactivePool.empty()) {
        object = _inactivePool.front().Get();
        object->SetParent(parent.Get());
        _inactivePool.erase(_inactivePool.begin());
    } else {
        object = MakeCopy(*parent);
        if (!object) return nullptr;
    }
    _activebPool.push_back(object);
    return object;
}

ViewBase* PoolManager::GetView(const std::string& className, const ViewDataPtr& data, eng::Node* newParent) {
    eng::Node* object = Get(newParent);
    if (!object) return nullptr;
    ViewBase* view = WidgetNamed(*object, className);
    if (!view) {
        eng::Log::Error(kTag, object->name() + "对象没有挂载脚本");
        return nullptr;
    }
    // Init and Open may destroy the widget; the weak handle then skips Open or makes the result
    // null.
    eng::Ref<ViewBase> alive(view);
    if (view->GetStatu() == ViewStatu::未知) view->Init(data);
    if (alive) view->Open(data);
    return alive.Get();
}

bool PoolManager::Give(eng::Node* object, ViewBase* view) {
    if (!IsVaild()) return false;
    // An object that is already parked, or came from elsewhere, is not on the handed-out list and
    // is refused, so it cannot be parked twice.
    if (!object || !Erase(_activebPool, object)) {
        eng::Log::Error(kTag, (object ? object->name() : std::string("null")) + "对象没有创建");
        return false;
    }
    _inactivePool.push_back(object);
    eng::Ref<eng::Node> alive(object);
    if (view) {
        view->Close();
        // If Close destroyed the object, its parked entry is a dead handle that the next Get
        // drops.
        if (alive) object->SetParent(inactive.Get());
    } else {
        object->SetParent(inactive.Get());
        // With no widget named by the caller, the object's own one, if it has any, is closed after
        // the move.
        if (ViewBase* widget = object->GetComponent<ViewBase>()) widget->Close();
    }
    return true;
}

bool PoolManager::IsHandedOut(const eng::Node* object) const {
    for (const auto& r : _activebPool)
        if (object && r.Get() == object) return true;
    return false;
}

void PoolManager::Collect(eng::Node* object) { Give(object, nullptr); }

void PoolManager::Collect(ViewBase* view) {
    if (!view) {
        eng::Log::Error(kTag, "null对象没有创建");
        return;
    }
    Give(view->nodePtr(), view);
}

void PoolManager::Clear() {
    if (!IsVaild()) return;
    DropDead(_activebPool);
    // Back to front: the parked list then holds the latest first, and so hands it out first.
    while (!_activebPool.empty()) {
        eng::Node* last = _activebPool.back().Get();
        // Give removes the entry itself; the pop covers a refusal or an entry that died meanwhile,
        // which would otherwise keep the loop running forever.
        if (!last || !Give(last, nullptr)) _activebPool.pop_back();
    }
}
