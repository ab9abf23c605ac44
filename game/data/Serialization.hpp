#pragma once
#include "engine/core/Log.hpp"
#include "engine/io/Json.hpp"
#include "game/data/OrderedMap.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// JSON wrappers of the stored records: Serialization<T> carries a list as {"target":[...]},
/// Serialization<TKey, TValue> a map as {"keys":[...],"values":[...]}.
template <class... T>
class Serialization;

template <class T>
class Serialization<T> final {
public:
    Serialization() = default;
    explicit Serialization(std::vector<T> list) : target(std::move(list)) {}

    std::vector<T> target;

    const std::vector<T>& ToList() const { return target; }

    std::string ToJson() const { return eng::Json::ToText(*this); }
    /// False (logged) when `text` is not a list wrapper; what could be read is kept.
    bool FromJson(std::string_view text) { return eng::Json::FromText(text, *this); }

    ENG_JSON_FIELDS(target)
};

template <class TKey, class TValue>
class Serialization<TKey, TValue> final {
public:
    Serialization() = default;
    explicit Serialization(OrderedMap<TKey, TValue> map) : target(std::move(map)) {}

    std::vector<TKey> keys;
    std::vector<TValue> values;
    /// The map itself; not part of the text.
    OrderedMap<TKey, TValue> target;

    const OrderedMap<TKey, TValue>& ToDictionary() const { return target; }

    /// {"keys":[...],"values":[...]} in the map's enumeration order.
    std::string ToJson() {
        OnBeforeSerialize();
        return eng::Json::ToText(*this);
    }
    /// Reads the two lists and rebuilds the map from their common length. False (logged) when the
    /// text is not a map wrapper; the map then holds whatever pairs could be read.
    bool FromJson(std::string_view text) {
        keys.clear();
        values.clear();
        bool ok = eng::Json::FromText(text, *this);
        OnAfterDeserialize();
        return ok;
    }

    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        keys.reserve(target.size());
        values.reserve(target.size());
        for (const auto& [key, value] : target) {
            keys.push_back(key);
            values.push_back(value);
        }
    }
    void OnAfterDeserialize() {
        target.Clear();
        const std::size_t n = std::min(keys.size(), values.size());
        bool repeated = false;
        for (std::size_t i = 0; i < n; ++i) {
            // Our writers never repeat a key; if a text does, the first pair stands.
            if (!target.Add(keys[i], values[i])) repeated = true;
        }
        if (repeated) eng::Log::Error("Serialization", "a stored map names a key twice; the first value is kept");
    }

    template <class V>
    void Fields(V& v) {
        v("keys", keys);
        v("values", values);
    }
};
