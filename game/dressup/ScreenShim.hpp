/*
 * Lets a screen look up its child nodes once and attach its listeners anew for each Init. A
 * derived class names the nodes in DeclareBindings through Bind, and the first Init fills the
 * fields. AddClick and AddToggle store how to remove their listener, while Listen ties its handler
 * to a generation number; the next Init uses both to retire the old set.
 */
#pragma once
// Temporary stand-in for the binding helpers of the screen base while they are on their way; the
// names and behaviour are theirs, so the screens switch over by renaming the base.
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/shell/ButtonExtension.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/ViewBase.hpp"

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class ScreenShim : public ViewBase {
public:
    void Init(const ViewDataPtr& data) override {
        if (!declared_) {
            declared_ = true;
            DeclareBindings();
            for (auto& b : bindings_) b();
        }
        // Old listeners go before ViewBase::Init, so those added during it or later belong to the
        // new round. Otherwise a screen set up twice would answer one tap twice.
        for (auto& drop : drops_) drop();
        drops_.clear();
        // Handlers of a listened event stay in the event's list; a generation count retires them.
        ++generation_;
        ViewBase::Init(data);
    }
    const std::vector<std::string>& MissingBindings() const { return missing_; }
    const std::vector<std::string>& BoundPaths() const { return paths_; }

protected:
    virtual void DeclareBindings() {}
    // Queues the lookup and keeps a reference to the field, so the field must live as long as the
    // screen. A failed lookup leaves it empty.
    template <class T>
    void Bind(std::string path, eng::Ref<T>& field) {
        paths_.push_back(path);
        bindings_.push_back([this, path, &field] {
            eng::Node* n = node().Find(path);
            T* found = nullptr;
            if constexpr (std::is_same_v<T, eng::Node>)
                found = n;
            else if (n)
                found = n->GetComponent<T>();
            field = eng::Ref<T>(found);
            if (!found) {
                missing_.push_back(path);
                eng::Log::Error(TypeName(), fmt::format("{} has no {}", TypeName(), path));
            }
        });
    }
    void AddClick(eng::Button* button, std::function<void()> fn) {
        if (!button) return;
        int id = ButtonExtension::AddListener(button, std::move(fn));
        eng::Ref<eng::Button> ref(button);
        drops_.push_back([ref, id] {
            if (auto* b = ref.Get()) b->onClick.RemoveListener(id);
        });
    }
    void AddClick(const eng::Ref<eng::Button>& button, std::function<void()> fn) { AddClick(button.Get(), std::move(fn)); }
    void AddToggle(const eng::Ref<eng::Toggle>& toggle, std::function<void(bool)> fn) {
        eng::Toggle* t = toggle.Get();
        if (!t) return;
        int id = t->onValueChanged.AddListener(std::move(fn));
        eng::Ref<eng::Toggle> ref(t);
        drops_.push_back([ref, id] {
            if (auto* tg = ref.Get()) tg->onValueChanged.RemoveListener(id);
        });
    }
    // type_identity_t lets a lambda be passed, as the argument types come from the event alone. A
    // handler added at generation 3 falls silent once Init raises it to 4.
    template <class... A>
    void Listen(GameEvent<A...>& event, std::type_identity_t<std::function<void(A...)>> fn) {
        auto alive = alive_;
        int gen = generation_;
        event.Add([alive, gen, fn = std::move(fn)](A... args) {
            if (alive->self && alive->self->generation_ == gen) fn(args...);
        });
    }
    // Event handlers can outlive the screen and share alive_; clearing self turns them into
    // no-ops. An override must call this.
    void OnDestroy() override { alive_->self = nullptr; }

private:
    struct Alive {
        ScreenShim* self;
    };
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>(Alive{this});
    int generation_ = 0;
    bool declared_ = false;
    std::vector<std::function<void()>> bindings_;
    std::vector<std::function<void()>> drops_;
    std::vector<std::string> missing_, paths_;
};
