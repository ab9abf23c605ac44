#pragma once
#include "engine/core/Node.hpp"

#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct CoroutineEntry;

/// Phases of one frame at which subsystems (tweens, downloads, the event system) run.
enum class FramePhase { BeforeUpdate, AfterUpdate, AfterCoroutines, EndOfFrame };

/// The one scene: an always-active root whose children are the top-level objects, the per-frame
/// walk of behaviours, the timed sequences and the deferred destruction of nodes.
class Scene final {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene being run (the last one constructed and not yet destroyed), or null.
    static Scene* Current() { return current_; }

    Node& root() { return *root_; }
    /// Creates a top-level object.
    Node* CreateNode(std::string name) { return root_->AddChild(std::move(name)); }
    /// The size, in canvas units, that top-level objects lay out in.
    void SetCanvasSize(Vec2 size);
    Vec2 canvasSize() const { return canvasSize_; }

    /// Runs one frame of logic: Start/Update/LateUpdate, timed sequences, frame hooks and the
    /// deferred destruction. Time must already have been advanced for this frame.
    void Tick();

    /// Hooks that subsystems register once; they run every frame in their phase, in order added.
    using Hook = std::function<void()>;
    int AddFrameHook(FramePhase phase, Hook hook);
    void RemoveFrameHook(int id);
    /// Hooks for every scene created from now on (registered by subsystems on first use).
    static int AddGlobalFrameHook(FramePhase phase, Hook hook);

    /// Runs `fn` at the end of this frame (after every Update), or at the end of the next frame when
    /// called during the end-of-frame phase.
    void RunAtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

    // Used by Node and Component.
    void QueueDestroy(Node* node);
    void QueueDestroy(Component* component);
    void AddCoroutine(std::unique_ptr<CoroutineEntry> entry);
    void StopCoroutinesOf(const Component* owner);
    size_t coroutineCount() const { return coroutines_.size(); }
    /// Repeating timers of components (Component::InvokeRepeating).
    void AddTimer(const Component* owner, std::string name, double due, float period, std::function<void()> fn);
    bool HasTimer(const Component* owner, std::string_view name) const;
    void RemoveTimer(const Component* owner, std::string_view name);
    size_t timerCount() const { return timers_.size(); }
    bool insideTick() const { return ticking_; }

    /// Finds the first component of type T anywhere in the scene (inactive objects included).
    template <class T>
    T* FindComponent() {
        return root_->GetComponentInChildren<T>(true);
    }
    template <class T>
    std::vector<T*> FindComponents() {
        std::vector<T*> out;
        root_->GetComponentsInChildren(out, true);
        return out;
    }

private:
    void WalkUpdate(Node& node, bool late);
    void RunCoroutines(int phase);
    void ProcessDestroys();
    void RunHooks(FramePhase phase);
    void RunTimers();

    static inline Scene* current_ = nullptr;
    std::unique_ptr<Node> root_;
    Vec2 canvasSize_{1080, 1920};
    std::vector<Node*> pendingNodeDestroys_;
    std::vector<Component*> pendingComponentDestroys_;
    std::vector<std::unique_ptr<CoroutineEntry>> coroutines_;
    std::vector<std::unique_ptr<CoroutineEntry>> newCoroutines_;
    struct HookEntry {
        int id;
        FramePhase phase;
        Hook hook;
    };
    std::vector<HookEntry> hooks_;
    struct TimerEntry {
        const Component* owner;
        std::weak_ptr<char> alive;
        std::string name;
        double due;
        float period;
        std::shared_ptr<std::function<void()>> fn;
        std::uint64_t serial;
    };
    std::vector<TimerEntry> timers_;
    std::uint64_t nextTimerSerial_ = 1;
    std::vector<std::function<void()>> endOfFrame_;
    int nextHookId_ = 1;
    bool ticking_ = false;
};

}  // namespace eng
