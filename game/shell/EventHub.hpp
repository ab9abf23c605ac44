#pragma once
#include "engine/core/Log.hpp"
#include "engine/core/Ref.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ViewBase;

/// A multicast notification. Raising one with no handler does nothing; a handler added while it is
/// being raised is first called the next time, one removed meanwhile is not called any more.
///
/// A handler may be tied to an owner (a screen): it is never called once the owner is gone. Screens
/// add theirs through ViewBase::Listen, which disconnects them when the screen is destroyed, as a
/// scoped connection does; an owner that dies with its handler still connected is a fault of the
/// code that added it, so that handler is dropped with a warning naming the owner.
template <class... Args>
class GameEvent final {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Add(Handler handler) {
        if (!handler) return 0;
        Id id = state_->next++;
        state_->entries.push_back({id, std::move(handler), false, {}, {}});
        return id;
    }
    /// A handler that lives as long as `owner` (named `ownerName` in the warning).
    Id Add(const eng::Object& owner, std::string ownerName, Handler handler) {
        if (!handler) return 0;
        Id id = state_->next++;
        state_->entries.push_back({id, std::move(handler), true, owner.AliveToken(), std::move(ownerName)});
        return id;
    }
    GameEvent& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    /// Replaces every handler by this one (a subscriber that assigns rather than adds).
    void Set(Handler handler) {
        state_->entries.clear();
        Add(std::move(handler));
    }
    void Remove(Id id) {
        std::erase_if(state_->entries, [id](const Entry& e) { return e.id == id; });
    }
    /// A call that removes handler `id`; harmless once the event itself is gone (end of the run).
    std::function<void()> Remover(Id id) {
        std::weak_ptr<State> weak = state_;
        return [weak, id] {
            if (auto state = weak.lock()) std::erase_if(state->entries, [id](const Entry& e) { return e.id == id; });
        };
    }
    void Invoke(Args... args) const {
        // A copy: a handler may add handlers, which would reallocate the list under the loop.
        std::shared_ptr<State> live = state_;
        auto entries = live->entries;
        for (const auto& e : entries) {
            auto at = std::find_if(live->entries.begin(), live->entries.end(), [&](const Entry& x) { return x.id == e.id; });
            if (at == live->entries.end()) continue;
            if (e.owned && e.owner.expired()) {
                eng::Log::Warn("GameEvent", e.ownerName + " was destroyed with a handler still connected; the handler is dropped");
                live->entries.erase(at);
                continue;
            }
            e.handler(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }
    std::size_t Count() const { return state_->entries.size(); }
    void Clear() { state_->entries.clear(); }

private:
    struct Entry {
        Id id;
        Handler handler;
        bool owned;
        std::weak_ptr<char> owner;
        std::string ownerName;
    };
    struct State {
        std::vector<Entry> entries;
        Id next = 1;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
/// Game-wide notifications.
class EventHub final {
public:
    EventHub() = delete;

    /// The gold balance, raised by the gold currency bar when it opens.
    static inline GameEvent<std::int32_t> FreshGold;
    /// The star balance, raised by the star currency bar and the home screen when they open.
    static inline GameEvent<std::int32_t> FreshStar;
    /// The gate-ticket balance, raised by the gate-ticket currency bar when it opens.
    static inline GameEvent<std::int32_t> FreshGateTickets;
    /// A screen on the normal or pop-up layer opened or closed; the menu frame refreshes.
    static inline GameEvent<ViewBase*> OnViewActive;
    /// A dress item id that was just unlocked.
    static inline GameEvent<std::int32_t> FreshItemData;
    /// A dress item id to put on (nothing raises it yet; the item cells listen).
    static inline GameEvent<std::int32_t> AutoDress;
    /// The free random-dress count changed.
    static inline GameEvent<> FreshRandInfo;

    /// Drops every handler (test fixtures).
    static void Reset();
};
