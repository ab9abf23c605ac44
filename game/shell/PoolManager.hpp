#pragma once
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "game/shell/ViewBase.hpp"
#include "game/data/ViewData.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace eng {
class TemplateContext;
}

/// A pool of copies of one template, one pool per list. Objects given back are parked, hidden,
/// under the one "Inactive" object below the scene root; the next request takes the oldest parked
/// object before it makes a new copy. The pool never destroys what it made.
class PoolManager final {
public:
    /// What to copy: a template name (layouts/<name>.json) ...
    std::string templateName;
    /// ... or a template tree given inline, used when templateName is empty.
    nlohmann::json templateJson;
    /// Where handed-out objects go; a request naming another parent replaces it.
    eng::Ref<eng::Node> parent;
    /// The shared holder of parked objects, found or made on first use.
    eng::Ref<eng::Node> inactive;
    std::vector<eng::Ref<eng::Node>> _activebPool;
    std::vector<eng::Ref<eng::Node>> _inactivePool;

    /// Fills `pool` from the member `key` of a component's template JSON:
    /// {"template": "Name" or {inline tree}, "parent": "path from the template root"}. The parent is
    /// resolved once the tree is complete, so `pool` must stay where it is until then (a field of the
    /// component being loaded). Nothing happens when the member is absent; bad members are reported
    /// through `ctx`.
    static void Load(PoolManager& pool, const nlohmann::json& component, const char* key, eng::TemplateContext& ctx);

    /// Hands out one object (parked or new) under the pool's parent, or `newParent` when given (which
    /// then stays the parent). Null when the pool is not set up ("空预制体", "没有父节点"). Its
    /// visibility is not changed.
    eng::Node* Get(eng::Node* newParent = nullptr);
    /// Hands out an object whose root carries the widget T: Init (only when never initialised) and
    /// Open with `data`. Null, with "<name>对象没有挂载脚本", when the object lacks T.
    template <class T>
    T* Get(const ViewDataPtr& data, eng::Node* newParent = nullptr) {
        return dynamic_cast<T*>(GetView(T::kClassName, data, newParent));
    }
    ViewBase* GetView(const std::string& className, const ViewDataPtr& data, eng::Node* newParent = nullptr);

    /// Gives back an object handed out by this pool: parked under the holder, then its widget (if
    /// any) closed. Anything else logs "<name>对象没有创建" and changes nothing.
    void Collect(eng::Node* object);
    /// The same for a widget: closed first, then parked.
    void Collect(ViewBase* view);
    /// Gives back every handed-out object, the most recent first.
    void Clear();

    /// Creates the lists (they always exist here; kept for the callers that ask).
    void Init() {}
    /// The set-up check of every Get and Collect; finds or makes the holder.
    bool IsVaild();

    /// Whether `object` is handed out by this pool now.
    bool IsHandedOut(const eng::Node* object) const;
    size_t activeCount() const { return _activebPool.size(); }
    size_t inactiveCount() const { return _inactivePool.size(); }

private:
    bool Give(eng::Node* object, ViewBase* view);
    eng::Node* MakeCopy(eng::Node& under);
};
