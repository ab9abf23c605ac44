#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

/// A list of listeners a widget notifies (a button's click, a toggle's value change). Listeners
/// run in the order they were added. One that is removed while the event runs is not called any
/// more; one that is added meanwhile is called from the next time on.
template <class... Args>
class UiEvent final {
public:
    using Listener = std::function<void(Args...)>;

    /// Returns the id RemoveListener takes; 0 (nothing added) for an empty function.
    int AddListener(Listener listener) {
        if (!listener) return 0;
        if (!entries_) entries_ = std::make_shared<std::vector<Entry>>();
        int id = nextId_++;
        entries_->push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    void RemoveListener(int id) {
        if (entries_) std::erase_if(*entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() {
        if (entries_) entries_->clear();
    }
    size_t listenerCount() const { return entries_ ? entries_->size() : 0; }

    void Invoke(Args... args) {
        if (!entries_ || entries_->empty()) return;
        // The list is held here, so a listener may even destroy the widget that owns the event.
        std::shared_ptr<std::vector<Entry>> live = entries_;
        std::vector<Entry> snapshot = *live;
        for (const Entry& e : snapshot) {
            bool stillThere = std::any_of(live->begin(), live->end(), [&](const Entry& x) { return x.id == e.id; });
            if (stillThere) (*e.listener)(args...);
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> listener;
    };
    std::shared_ptr<std::vector<Entry>> entries_;
    int nextId_ = 1;
};

}  // namespace eng
