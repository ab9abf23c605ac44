#pragma once
// The one place that includes the coroutine header, so that a toolchain with only
// <experimental/coroutine> needs a change here alone.
#include <coroutine>
#include <functional>
#include <memory>

#include "engine/core/Ref.hpp"

namespace eng {

class Component;

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Until };

/// One running timed sequence, owned by the scene's scheduler.
struct CoroutineEntry {
    Ref<Component> owner;
    std::coroutine_handle<> root;
    std::coroutine_handle<> current;  // the innermost sequence that is waiting
    WaitKind wait = WaitKind::None;
    double until = 0;                 // for Seconds (scaled time) and SecondsRealtime
    std::function<bool()> predicate;  // for Until
    long long startedFrame = 0;       // a frame wait never resumes on the frame it was made
    bool done = false;
    ~CoroutineEntry();
};

/// A timed sequence: `Task Blink() { co_await WaitForSeconds(0.5f); ... }`, started with
/// `component->StartCoroutine(Blink())`. It runs at once up to its first wait, like the engines
/// the game was designed for, and stops when its owner's node is deactivated or destroyed.
/// A Task may also `co_await` another Task, which then runs to its end first.
class Task final {
public:
    struct promise_type {
        CoroutineEntry* entry = nullptr;
        std::coroutine_handle<> parent;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.parent) {
                    if (p.entry) p.entry->current = p.parent;
                    return p.parent;
                }
                if (p.entry) p.entry->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    ~Task() {
        if (handle_) handle_.destroy();
    }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool valid() const { return bool(handle_); }

    // Awaiting a Task runs it as a nested sequence of the same owner.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
        auto& child = handle_.promise();
        child.entry = awaiting.promise().entry;
        child.parent = awaiting;
        if (child.entry) {
            child.entry->current = handle_;
            child.entry->wait = WaitKind::None;
        }
        return handle_;
    }
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return kind == WaitKind::Until && predicate && predicate(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes on the first frame whose scaled time has passed `seconds` from now.
inline detail::WaitAwaiter WaitForSeconds(float seconds) { return {WaitKind::Seconds, seconds, {}}; }
/// The same in real time: the time scale plays no part.
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) { return {WaitKind::SecondsRealtime, seconds, {}}; }
/// Resumes on the next frame, after its Update.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
/// Resumes at the end of this frame, after every Update and LateUpdate.
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
/// Resumes on the first frame on which `predicate` is true (checked once a frame).
/// Name the predicate before awaiting it (`auto ready = [..]{..}; co_await WaitUntil(ready);`):
/// g++ 12 destroys a capturing lambda written inside a co_await expression twice.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {WaitKind::Until, 0, std::move(predicate)};
}

}  // namespace eng
