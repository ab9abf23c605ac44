#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace eng {

class Scene;

/// Where a node sits inside its parent's rectangle. Y points up, as in the layouts: anchor (0, 0)
/// is the parent's bottom-left corner.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    float z = 0;                        // local position z (kept for the game; not drawn)
    Vec3 localScale{1, 1, 1};
    Vec3 localEuler{0, 0, 0};           // degrees; z turns in the plane, x and y fold the picture

    /// Size inside a parent rectangle of `parentSize`.
    Vec2 SizeIn(Vec2 parentSize) const {
        return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
                (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
    }
    /// Sets the size for the current anchors (sizeDelta where the anchors meet).
    void SetSizeWithCurrentAnchors(Vec2 size, Vec2 parentSize) {
        sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * parentSize.x,
                     size.y - (anchorMax.y - anchorMin.y) * parentSize.y};
    }
    /// Stretch to fill the parent.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
};

/// A scene object: a name, an active flag, a rectangle, owned children and owned components.
/// Destroying and re-parenting during a walk of the tree are deferred to the end of the frame.
class Node final : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    RectTransform rect;

    // Hierarchy.
    Node* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    size_t childCount() const { return children_.size(); }
    Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    /// Creates a child as the last sibling.
    Node* AddChild(std::string name);
    /// Takes ownership of `child` and appends it as the last sibling.
    Node* AdoptChild(std::unique_ptr<Node> child);
    /// Moves this node under `newParent` as its last sibling (keeps local values). Returns false
    /// (and logs) when it would make a cycle.
    bool SetParent(Node* newParent);
    int GetSiblingIndex() const;
    /// Moves this node to `index` among its siblings (clamped).
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(int(parent_ ? parent_->children_.size() : 0)); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Walks child names: "a/b/c". Returns null when a step is missing. Inactive nodes are found too.
    Node* Find(std::string_view path) const;
    /// "Root/a/b": for log lines.
    std::string Path() const;
    /// Depth-first search of the subtree (this node included) for a node named `name`.
    Node* FindDeep(std::string_view name);
    bool IsAncestorOf(const Node* other) const;

    // Activation.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (c->destroyed_) continue;
            if constexpr (std::is_final_v<T>) {
                // A final class is only ever its own dynamic type: one type comparison instead of
                // dynamic_cast's walk of the hierarchy (the draw and hit-test walks ask every node).
                const Component& component = *c;
                if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
            } else if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_) {
            if (!includeInactive && !ch->active_) continue;
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (auto& ch : children_)
            if (includeInactive || ch->active_) ch->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Removes the component at the end of the frame (OnDisable, OnDestroy first).
    void DestroyComponent(Component* component);

    // Geometry. World space is the canvas space (units of the reference resolution, y up).
    /// The node's rectangle in its own space (relative to its pivot).
    Rect LocalRect() const;
    Vec2 Size() const;
    /// Local to parent-space transform: places the pivot, then rotates and scales around it.
    Affine LocalToParent() const;
    /// The same, given the parent's size and pivot (for walks that already know them).
    Affine LocalToParentIn(Vec2 parentSize, Vec2 parentPivot) const;
    /// Local to world (canvas) transform, walking up the parents.
    Affine LocalToWorld() const;
    Vec2 WorldPosition() const { return LocalToWorld().Apply({0, 0}); }
    /// Moves the node so that its pivot is at `world`.
    void SetWorldPosition(Vec2 world);
    /// Whether a world point falls inside this node's rectangle.
    bool ContainsWorldPoint(Vec2 world) const;
    /// Size of this node's parent rectangle (the canvas size for a root canvas).
    Vec2 ParentSize() const;

    /// Marks the node for destruction at the end of the frame (immediately when not in a scene).
    static void Destroy(Node* node);
    bool destroyed() const { return destroyed_; }

private:
    friend class Scene;
    friend class Component;
    void SetSceneRecursive(Scene* scene);
    void UpdateActiveInHierarchy(bool parentActive);
    void RunAwakeAndEnable();
    void RunDisable();
    void DestroyNow();
    std::unique_ptr<Node> DetachFromParent();

    std::string name_;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    Vec2 rootSize_{0, 0};  // for a node without parent: the canvas size it lays out in
public:
    /// For a root node: the rectangle size it lays out in (the scene sets it to the canvas size).
    void SetRootSize(Vec2 size) { rootSize_ = size; }
};

}  // namespace eng
