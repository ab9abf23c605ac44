#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Scene.hpp"

#include <string>

/// Base of scene components of which exactly one is wanted: `class AdJustManager final : public
/// MonoSingleton<AdJustManager>`. T names itself with `static constexpr const char* kClassName`.
/// The slot is a weak handle, so a destroyed instance empties it and the next Instance finds or
/// creates a new one.
template <class T>
class MonoSingleton : public eng::Component {
public:
    /// The live instance: the slot, else the first T in the scene (an error line when there are
    /// more), else a new object named after T carrying a new T. Null (logged) when an object of that
    /// name exists without a T, or when there is no scene.
    static T* Instance() {
        if (T* live = slot_.Get()) return live;
        eng::Scene* scene = eng::Scene::Current();
        if (!scene) {
            eng::Log::Error("MonoSingleton", std::string(T::kClassName) + ": no scene to find or create it in");
            return nullptr;
        }
        auto found = scene->template FindComponents<T>();
        if (!found.empty()) {
            slot_ = found.front();
            if (found.size() > 1)
                eng::Log::Error("MonoSingleton", std::string("场景中存在的单例数量>1") + found.front()->TypeName());
            return slot_.Get();
        }
        if (eng::Node* named = scene->root().FindDeep(T::kClassName); named && named != &scene->root()) {
            eng::Log::Error("MonoSingleton", "场景中单例物体所挂载的物体" + named->name());
            return nullptr;
        }
        // The game has one scene for the whole run, so a top-level object already lives as long as
        // the objects that are meant to survive a scene change.
        eng::Node* holder = scene->CreateNode(T::kClassName);
        slot_ = holder->template AddComponent<T>();
        return slot_.Get();
    }
    /// The slot without a lookup (null when empty).
    static T* Existing() { return slot_.Get(); }

    void OnDestroy() override {
        if (slot_.Get() == static_cast<T*>(this)) slot_.Reset();
    }

protected:
    MonoSingleton() = default;

private:
    static inline eng::Ref<T> slot_;
};
