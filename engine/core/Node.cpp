/*
 * Implements the scene tree: ownership and order of children, activation, component callbacks, and
 * the geometry from anchors to canvas space. Parents own children and components through
 * unique_ptr, while parent_ and scene_ are plain back pointers that must be set before any
 * callback runs. Activation flows down from UpdateActiveInHierarchy, which wakes or disables a
 * node's own components before its children. Inside a scene, destruction is handed to the scene's
 * queue, so walks in progress keep valid pointers. Geometry is computed on demand by walking up
 * the parents, with nothing cached.
 */
#include "engine/core/Node.hpp"

#include "engine/core/Coroutine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"

#include <algorithm>

namespace eng {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children first, so that a component's OnDestroy can still reach its node's parent.
    children_.clear();
    for (auto& c : components_) {
        // Components already marked destroyed are skipped, and OnDestroy runs only for those that
        // had Awake, so the two stay paired.
        if (!c->destroyed_) {
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    components_.clear();
}

Node* Node::AddChild(std::string name) { return AdoptChild(std::make_unique<Node>(std::move(name))); }

// The parent link, the list entry and the scene are all in place before activation, because Awake
// and OnEnable may look at them. Moving between two active parents triggers no OnDisable or
// OnEnable, since the active state does not change.
Node* Node::AdoptChild(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    raw->SetSceneRecursive(scene_);
    raw->UpdateActiveInHierarchy(activeInHierarchy_);
    return raw;
}

// Hands ownership to the caller and leaves scene_ and the active state as they were; AdoptChild
// brings them up to date on a move. Returns null for a node without a parent.
std::unique_ptr<Node> Node::DetachFromParent() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return owned;
}

bool Node::SetParent(Node* newParent) {
    if (newParent == parent_) {
        SetAsLastSibling();
        return true;
    }
    ENG_FAIL_IF(!newParent, false, "Node", "SetParent of {}: a node cannot leave the tree without a new parent", Path());
    // Must be checked before detaching: a node hung under its own descendant would form a loop
    // that owns itself and is cut off from the root. IsAncestorOf does not count the node itself,
    // hence the separate equality test.
    ENG_FAIL_IF(newParent == this || IsAncestorOf(newParent), false, "Node", "SetParent of {} under {} would make a cycle",
                Path(), newParent->Path());
    ENG_FAIL_IF(!parent_, false, "Node", "SetParent of root node {}", name_);
    std::unique_ptr<Node> owned = DetachFromParent();
    if (!owned) return false;
    newParent->AdoptChild(std::move(owned));
    return true;
}

int Node::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return int(i);
    return 0;
}

// The index is the final position, counted after removal: in A B C D, moving A to 2 first leaves B
// C D, then gives B C A D. Clamping lets SetAsLastSibling pass the sibling count itself.
void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    int from = GetSiblingIndex();
    index = std::clamp(index, 0, int(s.size()) - 1);
    if (from == index) return;
    std::unique_ptr<Node> owned = std::move(s[size_t(from)]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + index, std::move(owned));
}

// Empty steps are skipped, so "a//b" equals "a/b", and an empty path returns this node. Among
// siblings with the same name the first one not destroyed wins, with no backtracking if a later
// step fails under it.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Node* next = nullptr;
        for (const auto& ch : cur->children_)
            if (!ch->destroyed_ && ch->name_ == part) {
                next = ch.get();
                break;
            }
        cur = next;
    }
    return const_cast<Node*>(cur);
}

// The topmost node's name is left out unless it is the node itself: b under a under the root gives
// "a/b", a path that Find accepts from the root.
std::string Node::Path() const {
    std::string p = name_;
    for (const Node* n = parent_; n && n->parent_; n = n->parent_) p = n->name_ + "/" + p;
    return p;
}

Node* Node::FindDeep(std::string_view name) {
    if (name_ == name) return this;
    for (auto& ch : children_)
        if (Node* n = ch->FindDeep(name)) return n;
    return nullptr;
}

bool Node::IsAncestorOf(const Node* other) const {
    for (const Node* n = other ? other->parent_ : nullptr; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

void Node::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    // A node without a parent can be active only as the root of its scene; a loose node stays
    // inactive whatever its own flag says.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && &scene_->root() == this);
    UpdateActiveInHierarchy(parentActive);
}

void Node::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& ch : children_) ch->SetSceneRecursive(scene);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && active_ && scene_ && !destroyed_;
    // An unchanged state ends the walk here, so a subtree below an inactive node is not visited.
    // The flag is set before the callbacks, which lets them read the new state.
    if (now == activeInHierarchy_) return;
    if (now) {
        activeInHierarchy_ = true;
        RunAwakeAndEnable();
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(true);
    } else {
        activeInHierarchy_ = false;
        RunDisable();
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(false);
    }
}

void Node::RunAwakeAndEnable() {
    // Awake may add components or switch the node off, so the size and the flag are read again on
    // each round. A component added meanwhile was already woken by AttachComponent, and its flags
    // stop a second call.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (activeInHierarchy_ && c->enabled_ && !c->enabledCalled_ && !c->destroyed_) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
    }
}

void Node::RunDisable() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Coroutines stop even for a component whose OnEnable never ran, and before OnDisable is
        // called.
        if (scene_) scene_->StopCoroutinesOf(c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
}

// On an inactive node the component is only stored; RunAwakeAndEnable wakes it when the node first
// becomes active. node_ is set first because Awake may use it.
Component* Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->node_ = this;
    components_.push_back(std::move(component));
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        if (activeInHierarchy_ && raw->enabled_ && !raw->enabledCalled_ && !raw->destroyed_) {
            raw->enabledCalled_ = true;
            raw->OnEnable();
        }
    }
    return raw;
}

void Node::DestroyComponent(Component* component) {
    if (!component || component->destroyed_ || component->node_ != this) return;
    if (scene_) {
        scene_->QueueDestroy(component);
        return;
    }
    component->destroyed_ = true;
    std::erase_if(components_, [component](const auto& p) { return p.get() == component; });
}

void Node::Destroy(Node* node) {
    if (!node || node->destroyed_) return;
    if (node->scene_ && node->parent_) {
        node->scene_->QueueDestroy(node);
        return;
    }
    node->DestroyNow();
}

// Frees a node that has a parent; one without a parent is only disabled and marked, and its owner
// frees it. After owned.reset() this object is gone, so no member may be touched past that point.
void Node::DestroyNow() {
    if (destroyed_ && !parent_) return;
    if (activeInHierarchy_) {
        destroyed_ = true;
        UpdateActiveInHierarchy(false);
    }
    destroyed_ = true;
    if (parent_) {
        std::unique_ptr<Node> owned = DetachFromParent();
        owned.reset();
    }
}

// The origin is the pivot: size 200 x 100 with pivot (0.5, 0.5) gives corner (-100, -50). A root
// ignores its pivot and starts at (0, 0).
Rect Node::LocalRect() const {
    Vec2 size = Size();
    Vec2 pivot = parent_ ? rect.pivot : Vec2{0, 0};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 Node::Size() const {
    if (!parent_) return rootSize_;
    return rect.SizeIn(parent_->Size());
}

Vec2 Node::ParentSize() const { return parent_ ? parent_->Size() : rootSize_; }

Affine Node::LocalToParent() const {
    if (!parent_) return {};
    return LocalToParentIn(parent_->Size(), parent_->parent_ ? parent_->rect.pivot : Vec2{0, 0});
}

// With parent size (400, 200) and pivot (0.5, 0.5), the parent's corner is (-200, -100); anchors
// at (1, 1) and an offset of (-10, -10) put this pivot at (190, 90). For stretched anchors the
// reference point lies between them in proportion to the pivot. Points are scaled first, then
// rotated, then moved.
Affine Node::LocalToParentIn(Vec2 parentSize, Vec2 parentPivot) const {
    Vec2 parentMin{-parentPivot.x * parentSize.x, -parentPivot.y * parentSize.y};
    Vec2 anchorRef{rect.anchorMin.x + (rect.anchorMax.x - rect.anchorMin.x) * rect.pivot.x,
                   rect.anchorMin.y + (rect.anchorMax.y - rect.anchorMin.y) * rect.pivot.y};
    Vec2 pos = parentMin + anchorRef * parentSize + rect.anchoredPosition;
    constexpr float degToRad = 3.14159265358979f / 180.f;
    // Turning about x or y folds the picture: drawn flat, that is a scale by the cosine.
    float sx = rect.localScale.x * (rect.localEuler.y != 0 ? std::cos(rect.localEuler.y * degToRad) : 1.f);
    float sy = rect.localScale.y * (rect.localEuler.x != 0 ? std::cos(rect.localEuler.x * degToRad) : 1.f);
    Affine m = Affine::Translate(pos);
    if (rect.localEuler.z != 0) m = m * Affine::Rotate(rect.localEuler.z);
    if (sx != 1 || sy != 1) m = m * Affine::Scale({sx, sy});
    return m;
}

Affine Node::LocalToWorld() const {
    Affine m = LocalToParent();
    for (const Node* n = parent_; n; n = n->parent_) m = n->LocalToParent() * m;
    return m;
}

// The move is converted as a vector, so the parent's offset plays no part: under a parent scaled
// by 2, a world step of 10 adds 5 to anchoredPosition. If the parent transform is singular, the
// node stays where it is.
void Node::SetWorldPosition(Vec2 world) {
    Vec2 now = WorldPosition();
    Affine parentToWorld = parent_ ? parent_->LocalToWorld() : Affine{};
    Vec2 delta = parentToWorld.Inverse().ApplyVector(world - now);
    rect.anchoredPosition += delta;
}

bool Node::ContainsWorldPoint(Vec2 world) const {
    Vec2 local = LocalToWorld().Inverse().Apply(world);
    return LocalRect().Contains(local);
}

}  // namespace eng
