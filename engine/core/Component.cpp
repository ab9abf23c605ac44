/*
 * Carries out a component's enable and disable callbacks and hands its coroutines and named timers
 * to the scene that its node belongs to. A coroutine is wrapped in an entry, given to the scene
 * and run to its first wait; each wait then records in that entry what has to happen before it
 * resumes. Timers are kept by the scene under the component and a name, so a component outside a
 * scene has none.
 */
#include "engine/core/Component.hpp"

#include "engine/core/Coroutine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"

namespace eng {

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // On an inactive node only the flag changes; no callback runs from here.
    if (!node_ || !node_->activeInHierarchy() || destroyed_) return;
    if (enabled && !enabledCalled_) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Set before the callback, so that an OnEnable which disables its own component still gets
        // the matching OnDisable.
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && node_ && node_->activeInHierarchy();
}

void Component::StartCoroutine(Task task) {
    if (!task.valid()) return;
    Scene* scene = node_ ? node_->scene() : nullptr;
    // Only the node has to be active: a disabled component can still start a coroutine. On refusal
    // the Task still owns its frame and frees it.
    if (!scene || !node_->activeInHierarchy()) {
        Log::Warn("Coroutine", fmt::format("StartCoroutine on inactive node {}: not started",
                                           node_ ? node_->Path() : std::string("?")));
        return;
    }
    auto entry = std::make_unique<CoroutineEntry>();
    auto handle = task.Release();
    entry->owner = Ref<Component>(this);
    entry->root = handle;
    entry->current = handle;
    entry->startedFrame = Time::frameCount();
    // Waits find their entry through the promise, so this link must exist before the first resume.
    handle.promise().entry = entry.get();
    // The move below empties the unique_ptr, so the plain pointer is kept for the resume.
    CoroutineEntry* raw = entry.get();
    scene->AddCoroutine(std::move(entry));
    // Runs at once up to its first wait.
    raw->current.resume();
}

void Component::StopAllCoroutines() {
    if (node_ && node_->scene()) node_->scene()->StopCoroutinesOf(this);
}

CoroutineEntry::~CoroutineEntry() {
    // Destroying the root frame also destroys the Task objects living in it, and with them the
    // frames of nested sequences.
    if (root) root.destroy();
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept {
    CoroutineEntry* e = h.promise().entry;
    if (!e) return;
    // A wait inside a nested Task makes that inner frame the one to resume, not the root.
    e->current = h;
    e->wait = kind;
    e->startedFrame = Time::frameCount();
    // A wait of 0.5 seconds begun at time 10 gets 10.5 here.
    if (kind == WaitKind::Seconds) e->until = Time::time() + seconds;
    if (kind == WaitKind::SecondsRealtime) e->until = Time::unscaledTime() + seconds;
    e->predicate = std::move(predicate);
}

}  // namespace eng

namespace eng {

void Component::InvokeRepeating(std::string name, float delay, float period, std::function<void()> fn) {
    Scene* scene = node_ ? node_->scene() : nullptr;
    if (!scene || !fn) {
        Log::Warn("Timer", fmt::format("InvokeRepeating {} outside a scene or without a function: not scheduled", name));
        return;
    }
    // The timer is added before fn runs, so fn can cancel it by name. With delay 0 and period 2 at
    // time 10, fn runs now and is next due at 12; with period 0 an earlier timer of that name is
    // removed instead.
    if (delay <= 0) {
        if (period > 0) scene->AddTimer(this, name, Time::time() + period, period, fn);
        else scene->RemoveTimer(this, name);
        fn();
        return;
    }
    scene->AddTimer(this, std::move(name), Time::time() + delay, period, std::move(fn));
}

bool Component::IsInvoking(std::string_view name) const {
    Scene* scene = node_ ? node_->scene() : nullptr;
    return scene && scene->HasTimer(this, name);
}

void Component::CancelInvoke(std::string_view name) {
    if (Scene* scene = node_ ? node_->scene() : nullptr) scene->RemoveTimer(this, name);
}

}  // namespace eng
