#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class ViewBase;

/// A multicast notification. Handlers are added and never removed during a run; raising one with
/// no handler does nothing. A handler added while the notification is being raised is first called
/// the next time.
template <class... Args>
class GameEvent final {
public:
    using Handler = std::function<void(Args...)>;

    void Add(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
    }
    GameEvent& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    /// Replaces every handler by this one (a subscriber that assigns rather than adds).
    void Set(Handler handler) {
        handlers_.clear();
        Add(std::move(handler));
    }
    void Invoke(Args... args) const {
        // A copy: a handler may add handlers, which would reallocate the list under the loop.
        auto handlers = handlers_;
        for (const auto& handler : handlers) handler(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }
    std::size_t Count() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    std::vector<Handler> handlers_;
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
