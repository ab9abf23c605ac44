#pragma once
#include <cstddef>
#include <utility>
#include <vector>

/// A small map that enumerates its entries in insertion order, as the stored text forms require
/// (keys[i] belongs to values[i], categories in category-table order). Lookups are linear: the maps
/// of an outfit hold about thirty entries.
template <class K, class V>
class OrderedMap final {
public:
    using Entry = std::pair<K, V>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    /// The value under `key`, added at the end (value-initialised) when absent.
    V& operator[](const K& key) {
        for (auto& entry : entries_) {
            if (entry.first == key) return entry.second;
        }
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    /// Adds at the end; false (and no change) when the key is already present.
    bool Add(const K& key, V value) {
        if (Contains(key)) return false;
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    const V* Find(const K& key) const {
        for (const auto& entry : entries_) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    V* Find(const K& key) {
        for (auto& entry : entries_) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    bool Contains(const K& key) const { return Find(key) != nullptr; }
    /// The value under `key`, or `fallback` when absent.
    V Get(const K& key, V fallback = V{}) const {
        const V* value = Find(key);
        return value ? *value : fallback;
    }
    bool Remove(const K& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool operator==(const OrderedMap&) const = default;

private:
    std::vector<Entry> entries_;
};
