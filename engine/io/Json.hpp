#pragma once
#include "engine/core/Math.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

using OrderedJson = nlohmann::ordered_json;

/// A record declares its members once, in their stored order, and the same list serves writing and
/// reading:
///
///     struct GoodsData {
///         GoodsType goodsName{};
///         int goodsValue = 0;
///         eng::Vec3 goodsPos;
///         ENG_JSON_FIELDS(goodsName, goodsValue, goodsPos)
///     };
///
/// or by hand, when a stored name differs from the field's: `template <class V> void Fields(V& v)
/// { v("name", field); ... }`. A type that cannot carry a member (a math type of the engine, a
/// type of a library) gets a free `template <class V> void JsonFields(V& v, T& t)` in its own
/// namespace instead. Supported member types: bool, integers, enumerations (as integers), float and
/// double, std::string, std::vector of any supported type, records, OrderedJson (kept as it is).
#define ENG_JSON_FIELDS(...) \
    template <class EngJsonVisitor> \
    void Fields(EngJsonVisitor& engJsonVisitor) { \
        ENG_JSON_FOR_EACH(ENG_JSON_FIELD_, __VA_ARGS__) \
    }
#define ENG_JSON_FIELD_(member) engJsonVisitor(#member, member);

// A for-each over macro arguments (C++20 __VA_OPT__), good for up to 256 members.
#define ENG_JSON_PARENS_ ()
#define ENG_JSON_EXPAND_(...) ENG_JSON_EXPAND4_(ENG_JSON_EXPAND4_(ENG_JSON_EXPAND4_(ENG_JSON_EXPAND4_(__VA_ARGS__))))
#define ENG_JSON_EXPAND4_(...) ENG_JSON_EXPAND3_(ENG_JSON_EXPAND3_(ENG_JSON_EXPAND3_(ENG_JSON_EXPAND3_(__VA_ARGS__))))
#define ENG_JSON_EXPAND3_(...) ENG_JSON_EXPAND2_(ENG_JSON_EXPAND2_(ENG_JSON_EXPAND2_(ENG_JSON_EXPAND2_(__VA_ARGS__))))
#define ENG_JSON_EXPAND2_(...) ENG_JSON_EXPAND1_(ENG_JSON_EXPAND1_(ENG_JSON_EXPAND1_(ENG_JSON_EXPAND1_(__VA_ARGS__))))
#define ENG_JSON_EXPAND1_(...) __VA_ARGS__
#define ENG_JSON_FOR_EACH(macro, ...) __VA_OPT__(ENG_JSON_EXPAND_(ENG_JSON_FOR_EACH_HELPER_(macro, __VA_ARGS__)))
#define ENG_JSON_FOR_EACH_HELPER_(macro, a1, ...) \
    macro(a1) __VA_OPT__(ENG_JSON_FOR_EACH_AGAIN_ ENG_JSON_PARENS_(macro, __VA_ARGS__))
#define ENG_JSON_FOR_EACH_AGAIN_() ENG_JSON_FOR_EACH_HELPER_

template <class V>
void JsonFields(V& v, Vec2& p) {
    v("x", p.x);
    v("y", p.y);
}
template <class V>
void JsonFields(V& v, Vec3& p) {
    v("x", p.x);
    v("y", p.y);
    v("z", p.z);
}

namespace json_detail {

/// Where a member sits in the document, built on the stack and turned into text only for a log line.
struct Path {
    const Path* parent = nullptr;
    const char* name = nullptr;  // null for an array element
    std::size_t index = 0;
};
std::string PathText(const Path* path);
void LogMismatch(const Path* path, const OrderedJson& found, const char* expected);
void LogNonFinite(const Path* path);
/// The shortest decimal form of `value` that reads back to it, as the double nlohmann prints.
double ShortestFloat(float value);

struct ProbeVisitor {
    template <class T>
    void operator()(const char*, T&) {}
};

template <class T>
concept HasMemberFields = requires(T& t, ProbeVisitor& v) { t.Fields(v); };
template <class T>
concept HasFreeFields = requires(T& t, ProbeVisitor& v) { JsonFields(v, t); };
template <class T>
concept Record = HasMemberFields<T> || HasFreeFields<T>;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T, class V>
void VisitFields(T& record, V& visitor) {
    if constexpr (HasMemberFields<T>)
        record.Fields(visitor);
    else
        JsonFields(visitor, record);
}

template <class T>
OrderedJson Write(const T& value, const Path* path);

class Writer final {
public:
    explicit Writer(const Path* path) : path_(path) {}
    template <class T>
    void operator()(const char* name, const T& value) {
        Path here{path_, name, 0};
        out[name] = Write(value, &here);
    }
    OrderedJson out = OrderedJson::object();

private:
    const Path* path_;
};

template <class T>
OrderedJson Write(const T& value, const Path* path) {
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_integral_v<T>) {
        return value;
    } else if constexpr (std::is_same_v<T, float>) {
        if (!std::isfinite(value)) {
            LogNonFinite(path);
            return nullptr;
        }
        return ShortestFloat(value);
    } else if constexpr (std::is_same_v<T, double>) {
        if (!std::isfinite(value)) {
            LogNonFinite(path);
            return nullptr;
        }
        return value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, OrderedJson>) {
        return value;
    } else if constexpr (IsVector<T>::value) {
        OrderedJson array = OrderedJson::array();
        std::size_t i = 0;
        for (const auto& element : value) {
            Path here{path, nullptr, i++};
            // The cast reads a vector<bool>'s element proxy as the bool it stands for.
            array.push_back(Write(static_cast<const typename T::value_type&>(element), &here));
        }
        return array;
    } else {
        static_assert(Record<T>, "eng::Json: a member type needs Fields, JsonFields or a built-in form");
        Writer writer(path);
        // The writer only reads the members; Fields is written once for both directions.
        VisitFields(const_cast<T&>(value), writer);
        return std::move(writer.out);
    }
}

template <class T>
bool Read(const OrderedJson& json, T& out, const Path* path);

class Reader final {
public:
    Reader(const OrderedJson& object, const Path* path) : object_(object), path_(path) {}
    template <class T>
    void operator()(const char* name, T& value) {
        auto it = object_.find(name);
        if (it == object_.end()) return;  // absent members keep the record's own values
        Path here{path_, name, 0};
        if (!Read(*it, value, &here)) ok = false;
    }
    bool ok = true;

private:
    const OrderedJson& object_;
    const Path* path_;
};

template <class I>
bool ReadInteger(const OrderedJson& json, I& out, const Path* path) {
    using Limits = std::numeric_limits<I>;
    if (json.is_number_unsigned()) {
        auto v = json.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(Limits::max())) {
            out = static_cast<I>(v);
            return true;
        }
    } else if (json.is_number_integer()) {
        auto v = json.get<std::int64_t>();
        if ((std::is_signed_v<I> || v >= 0) && v >= static_cast<std::int64_t>(Limits::min()) &&
            (v < 0 || static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(Limits::max()))) {
            out = static_cast<I>(v);
            return true;
        }
    } else if (json.is_number_float()) {
        // 3.0 is an integer written by a writer that knows only doubles.
        double v = json.get<double>();
        if (v == std::floor(v) && v >= static_cast<double>(Limits::min()) && v <= static_cast<double>(Limits::max())) {
            out = static_cast<I>(v);
            return true;
        }
    }
    LogMismatch(path, json, "an integer in range");
    return false;
}

template <class T>
bool Read(const OrderedJson& json, T& out, const Path* path) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) {
            LogMismatch(path, json, "true or false");
            return false;
        }
        out = json.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadInteger(json, raw, path)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(json, out, path);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) {
            LogMismatch(path, json, "a number");
            return false;
        }
        out = static_cast<T>(json.get<double>());
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) {
            LogMismatch(path, json, "a string");
            return false;
        }
        out = json.get_ref<const std::string&>();
        return true;
    } else if constexpr (std::is_same_v<T, OrderedJson>) {
        out = json;
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) {
            LogMismatch(path, json, "an array");
            return false;
        }
        bool ok = true;
        T result;
        result.reserve(json.size());
        std::size_t i = 0;
        for (const auto& element : json) {
            // A bad element keeps its place (as a default value) so parallel lists stay paired.
            Path here{path, nullptr, i++};
            typename T::value_type item{};  // by value: std::vector<bool> hands out no bool&
            if (!Read(element, item, &here)) ok = false;
            result.push_back(std::move(item));
        }
        out = std::move(result);
        return ok;
    } else {
        static_assert(Record<T>, "eng::Json: a member type needs Fields, JsonFields or a built-in form");
        if (!json.is_object()) {
            LogMismatch(path, json, "an object");
            return false;
        }
        Reader reader(json, path);
        VisitFields(out, reader);
        return reader.ok;
    }
}

}  // namespace json_detail

/// The object serialiser of stored records and the reader of data assets. Text is compact (no white
/// space), members come in declared order, enumerations are integers and floats are written in the
/// shortest form that reads back to the same value. Nothing here throws.
class Json final {
public:
    /// The record as compact JSON text. Never fails: non-finite floats become null (logged) and
    /// broken UTF-8 in texts is replaced by U+FFFD.
    template <class T>
    static std::string ToText(const T& record) {
        return Dump(ToJson(record));
    }

    /// Fills `record`'s fields by member name; unknown members are ignored and absent ones keep the
    /// record's values. Returns false (and logs, never the text itself, which may hold keys) when
    /// the text is not JSON or not of the record's shape; members of the wrong kind are logged and
    /// keep their values while the others are still read.
    template <class T>
    static bool FromText(std::string_view text, T& record) {
        OrderedJson json = Parse(text);
        if (json.is_discarded()) return false;
        return FromJson(json, record);
    }

    template <class T>
    static OrderedJson ToJson(const T& value) {
        return json_detail::Write(value, nullptr);
    }
    /// False when some part did not fit (logged); what did fit is filled in.
    template <class T>
    static bool FromJson(const OrderedJson& json, T& value) {
        return json_detail::Read(json, value, nullptr);
    }

    /// Parses without exceptions. On error: a discarded value (`is_discarded()`) and an error line
    /// naming only the text's length.
    static OrderedJson Parse(std::string_view text);
    /// Compact text; never throws.
    static std::string Dump(const OrderedJson& json);
};

}  // namespace eng
