/*
 * Drives one frame of the tree: Tick runs hooks, component updates, coroutines, timers and
 * end-of-frame calls in a fixed order, then frees what was queued for destruction. User code may
 * change the tree or the lists at nearly every step, so loops go by index, work from moved-out
 * lists or look entries up again. Destroyed objects are flagged at once but freed by
 * ProcessDestroys, so pointers held during a walk stay valid. Hooks registered globally are copied
 * into each new scene.
 */
#include "engine/core/Scene.hpp"

#include "engine/core/Coroutine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

#include <algorithm>

namespace eng {
namespace {
struct GlobalHook {
    FramePhase phase;
    Scene::Hook hook;
};
// A function-local static is built on first use, so hooks can be registered even while other
// static objects are still being initialised.
std::vector<GlobalHook>& GlobalHooks() {
    static std::vector<GlobalHook> hooks;
    return hooks;
}
}  // namespace

// The root is marked active directly, as it has no parent to activate it; nodes and components
// added later wake at once. The newest scene becomes the current one.
Scene::Scene() : root_(std::make_unique<Node>("Scene")) {
    root_->scene_ = this;
    root_->activeInHierarchy_ = true;
    root_->SetRootSize(canvasSize_);
    for (auto& g : GlobalHooks()) AddFrameHook(g.phase, g.hook);
    current_ = this;
}

Scene::~Scene() {
    coroutines_.clear();
    newCoroutines_.clear();
    // Deactivate first so every OnDisable runs while the tree is whole, then free it.
    root_->active_ = false;
    root_->UpdateActiveInHierarchy(false);
    root_.reset();
    if (current_ == this) current_ = nullptr;
}

void Scene::SetCanvasSize(Vec2 size) {
    canvasSize_ = size;
    root_->SetRootSize(size);
}

int Scene::AddFrameHook(FramePhase phase, Hook hook) {
    int id = nextHookId_++;
    hooks_.push_back({id, phase, std::move(hook)});
    return id;
}

void Scene::RemoveFrameHook(int id) {
    std::erase_if(hooks_, [id](const HookEntry& h) { return h.id == id; });
}

// The returned id belongs to the current scene only, and is 0 when there is none. Removing that id
// leaves the global entry in place for later scenes.
int Scene::AddGlobalFrameHook(FramePhase phase, Hook hook) {
    GlobalHooks().push_back({phase, hook});
    if (current_) return current_->AddFrameHook(phase, std::move(hook));
    return 0;
}

void Scene::RunHooks(FramePhase phase) {
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase) {
            // The copy keeps the function alive if hooks_ reallocates or the entry is removed
            // during the call. A hook added for the same phase still runs in this pass.
            Hook hook = hooks_[i].hook;  // a hook may add hooks
            hook();
        }
}

void Scene::Tick() {
    ticking_ = true;
    RunHooks(FramePhase::BeforeUpdate);
    WalkUpdate(*root_, false);
    RunCoroutines(0);
    RunHooks(FramePhase::AfterUpdate);
    WalkUpdate(*root_, true);
    RunHooks(FramePhase::AfterCoroutines);
    RunCoroutines(1);
    RunTimers();
    // The list is moved out first, so a call queued by one of these functions waits for the next
    // frame.
    auto endCalls = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& fn : endCalls) fn();
    RunHooks(FramePhase::EndOfFrame);
    ticking_ = false;
    ProcessDestroys();
}

void Scene::WalkUpdate(Node& node, bool late) {
    if (!node.activeInHierarchy_) return;
    for (size_t i = 0; i < node.components_.size(); ++i) {
        Component* c = node.components_[i].get();
        // Checked for each component because an earlier one may have disabled, destroyed or
        // deactivated it in this same walk.
        if (!c->enabled_ || c->destroyed_ || !node.activeInHierarchy_) continue;
        // Start runs once, just before the first update of either kind; a component added between
        // the two walks gets Start before its LateUpdate. The state is tested again because Start
        // may switch the component off.
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            if (!c->enabled_ || c->destroyed_ || !node.activeInHierarchy_) continue;
        }
        if (late)
            c->LateUpdate();
        else
            c->Update();
    }
    for (size_t i = 0; i < node.children_.size(); ++i) WalkUpdate(*node.children_[i], late);
}

void Scene::AddCoroutine(std::unique_ptr<CoroutineEntry> entry) {
    // During a tick new entries wait in a second list, so coroutines_ does not grow while
    // RunCoroutines loops over it.
    if (ticking_)
        newCoroutines_.push_back(std::move(entry));
    else
        coroutines_.push_back(std::move(entry));
}

// Entries are only marked here, since the caller may itself be a running coroutine; RunCoroutines
// and ProcessDestroys erase them later.
void Scene::StopCoroutinesOf(const Component* owner) {
    auto stop = [owner](auto& list) {
        for (auto& e : list)
            if (e->owner.Get() == owner) e->done = true;
    };
    stop(coroutines_);
    stop(newCoroutines_);
}

void Scene::RunCoroutines(int phase) {
    for (size_t i = 0; i < coroutines_.size(); ++i) {
        CoroutineEntry* e = coroutines_[i].get();
        if (e->done) continue;
        Component* owner = e->owner.Get();
        // An inactive owner ends its coroutine for good; activating the node again does not resume
        // it.
        if (!owner || !owner->nodePtr() || !owner->node().activeInHierarchy()) {
            e->done = true;
            continue;
        }
        bool ready = false;
        if (phase == 1) {
            ready = e->wait == WaitKind::EndOfFrame;
        } else {
            switch (e->wait) {
                case WaitKind::None:
                // A coroutine resumed in frame 10 is ready again from frame 11, so it advances at
                // most once per frame on this wait.
                case WaitKind::NextFrame: ready = Time::frameCount() > e->startedFrame; break;
                case WaitKind::EndOfFrame: ready = false; break;
                case WaitKind::Seconds: ready = Time::time() >= e->until; break;
                case WaitKind::SecondsRealtime: ready = Time::unscaledTime() >= e->until; break;
                case WaitKind::Until: ready = !e->predicate || e->predicate(); break;
            }
        }
        if (!ready) continue;
        // Reset before resuming, because doing it afterwards would overwrite a wait chosen during
        // the resume.
        e->wait = WaitKind::None;
        e->startedFrame = Time::frameCount();
        e->current.resume();
    }
    std::erase_if(coroutines_, [](const auto& e) { return e->done; });
    for (auto& e : newCoroutines_)
        if (!e->done) coroutines_.push_back(std::move(e));
    newCoroutines_.clear();
}

// destroyed_ is set before the deactivation so that OnDisable cannot switch the node back on.
// Outside a tick the queue is flushed once it passes 256 nodes, which can free this node before
// the call returns.
void Scene::QueueDestroy(Node* node) {
    if (!node || node->destroyed_) return;
    pendingNodeDestroys_.push_back(node);
    // It stops taking part at once: no more updates, input or drawing this frame.
    Node* parent = node->parent_;
    node->destroyed_ = true;
    node->UpdateActiveInHierarchy(false);
    (void)parent;
    if (!ticking_ && pendingNodeDestroys_.size() > 256) ProcessDestroys();
}

// OnDisable runs now, while OnDestroy waits for ProcessDestroys. enabledCalled_ is cleared first,
// so OnDisable cannot run twice.
void Scene::QueueDestroy(Component* component) {
    if (!component || component->destroyed_) return;
    if (component->enabledCalled_) {
        component->enabledCalled_ = false;
        component->OnDisable();
    }
    StopCoroutinesOf(component);
    component->destroyed_ = true;
    pendingComponentDestroys_.push_back(component);
}

void Scene::ProcessDestroys() {
    auto comps = std::move(pendingComponentDestroys_);
    pendingComponentDestroys_.clear();
    // Components go before nodes, because c->node_ must still point at a living node when the
    // component is erased from it.
    for (Component* c : comps) {
        Node* n = c->node_;
        if (c->awoken_) c->OnDestroy();
        std::erase_if(n->components_, [c](const auto& p) { return p.get() == c; });
    }
    auto nodes = std::move(pendingNodeDestroys_);
    pendingNodeDestroys_.clear();
    // A node queued together with one of its ancestors goes with the ancestor; decide for every
    // node before freeing any, since freeing an ancestor frees the rest.
    std::vector<Node*> tops;
    // If a panel and its button are both queued, only the panel enters tops and the button is
    // freed with it.
    for (Node* n : nodes) {
        bool underQueued = false;
        for (Node* other : nodes)
            if (other != n && other->IsAncestorOf(n)) underQueued = true;
        if (!underQueued && std::find(tops.begin(), tops.end(), n) == tops.end()) tops.push_back(n);
    }
    for (Node* n : tops) {
        if (n->parent_) {
            std::unique_ptr<Node> owned = n->DetachFromParent();
            owned.reset();
        }
    }
    // Sequences whose owners just went are gone too.
    std::erase_if(coroutines_, [](const auto& e) { return e->done || !e->owner; });
}

}  // namespace eng

namespace eng {

// A timer is identified by owner and name, so adding the same pair again replaces the old one. The
// owner must not be null.
void Scene::AddTimer(const Component* owner, std::string name, double due, float period, std::function<void()> fn) {
    RemoveTimer(owner, name);
    timers_.push_back({owner, owner->AliveToken(), std::move(name), due, period,
                       std::make_shared<std::function<void()>>(std::move(fn)), nextTimerSerial_++});
}

bool Scene::HasTimer(const Component* owner, std::string_view name) const {
    // The alive token is tested as well because a new object can reuse the address of a dead
    // owner.
    for (const auto& t : timers_)
        if (t.owner == owner && t.name == name && !t.alive.expired()) return true;
    return false;
}

void Scene::RemoveTimer(const Component* owner, std::string_view name) {
    std::erase_if(timers_, [&](const TimerEntry& t) { return t.owner == owner && t.name == name; });
}

void Scene::RunTimers() {
    std::erase_if(timers_, [](const TimerEntry& t) { return t.alive.expired(); });
    const double now = Time::time();
    // Serials, not positions: a timer's function may schedule or cancel timers.
    std::vector<std::uint64_t> due;
    for (const auto& t : timers_)
        if (t.due <= now) due.push_back(t.serial);
    for (std::uint64_t serial : due) {
        auto it = std::find_if(timers_.begin(), timers_.end(), [&](const TimerEntry& t) { return t.serial == serial; });
        if (it == timers_.end() || it->alive.expired()) continue;
        // The shared copy keeps the function alive even if it cancels its own timer while running.
        auto fn = it->fn;
        // With due 10 and period 1, running at 10.2 sets the next due time to 11; running at 13.5
        // sets it to 14.5. A one-shot timer is erased before its call, so the function can
        // schedule the same name again.
        if (it->period > 0) {
            // One run per frame at most: a long frame does not replay every missed second.
            it->due += it->period;
            if (it->due <= now) it->due = now + it->period;
        } else {
            timers_.erase(it);
        }
        (*fn)();
    }
}

}  // namespace eng
