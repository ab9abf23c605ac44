#pragma once
#include "engine/io/Json.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// Fills table records straight from the text of a data asset {"data_cache":[{...}, ...]}, by
/// member name, using the field lists (ENG_JSON_FIELDS) the records declare. It reads the parser's
/// events instead of building a document first: the loading screen reads eight tables on the
/// start-up path, and a document would cost as much again as the parse.
///
/// Bad input never stops a load: a member of the wrong kind keeps the record's own value (a bad
/// entry of a number list keeps its place as a default), a row that is not an object is skipped,
/// unknown members are ignored, and one error line per table says how many values were bad and
/// where the first one was. Text that is not JSON, or has no "data_cache" list, gives no rows.
class TableReader final {
public:
    explicit TableReader(std::string_view source) : source_(source) {}

    /// Reads every row into `rows` (cleared first), in asset order. False (logged) when the text
    /// could not be read as a table; `rows` is then empty.
    template <class Record>
    bool ReadRows(std::string_view text, std::vector<Record>& rows) {
        rows.clear();
        return Run(text, &rows, &OpsOf<std::vector<Record>>());
    }

    /// How many values were bad in the last ReadRows.
    std::size_t badValues() const { return bad_; }

    // How the reader handles one C++ type. Scalars take the parser's values; records map member
    // names to fields; lists append elements.
    struct Ops;
    struct Field {
        const char* name;
        std::size_t nameLength;
        std::ptrdiff_t offset;
        const Ops* ops;
    };
    struct Ops {
        bool (*onInt)(void*, std::int64_t) = nullptr;
        bool (*onUInt)(void*, std::uint64_t) = nullptr;
        bool (*onFloat)(void*, double) = nullptr;
        bool (*onBool)(void*, bool) = nullptr;
        bool (*onString)(void*, const std::string&) = nullptr;
        // Records.
        std::vector<Field> fields;
        bool isRecord = false;
        // Lists.
        const Ops* element = nullptr;
        void* (*append)(void*) = nullptr;
        void (*clear)(void*) = nullptr;
        const char* expected = "a value";
    };

    template <class T>
    static const Ops& OpsOf() {
        static const Ops ops = MakeOps<T>();
        return ops;
    }

private:
    template <class T>
    struct IsVector : std::false_type {};
    template <class T, class A>
    struct IsVector<std::vector<T, A>> : std::true_type {};

    template <class I>
    static bool FitsInt(std::int64_t v) {
        using L = std::numeric_limits<I>;
        return v >= static_cast<std::int64_t>(L::min()) &&
               (v < 0 || static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(L::max()));
    }

    template <class Record>
    struct FieldCollector {
        const Record* base;
        std::vector<Field>* fields;
        template <class M>
        void operator()(const char* name, M& member) {
            fields->push_back(Field{name, std::char_traits<char>::length(name),
                                    reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(base),
                                    &OpsOf<M>()});
        }
    };

    template <class T>
    static Ops MakeOps() {
        Ops ops;
        if constexpr (std::is_same_v<T, bool>) {
            ops.expected = "true or false";
            ops.onBool = [](void* p, bool v) {
                *static_cast<bool*>(p) = v;
                return true;
            };
        } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
            using I = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
            ops.expected = "an integer in range";
            ops.onInt = [](void* p, std::int64_t v) {
                if (!FitsInt<I>(v)) return false;
                *static_cast<T*>(p) = static_cast<T>(static_cast<I>(v));
                return true;
            };
            ops.onUInt = [](void* p, std::uint64_t v) {
                if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return false;
                *static_cast<T*>(p) = static_cast<T>(static_cast<I>(v));
                return true;
            };
            // 3.0 is an integer written by a writer that knows only doubles.
            ops.onFloat = [](void* p, double v) {
                using L = std::numeric_limits<I>;
                if (v != std::floor(v) || !(v >= static_cast<double>(L::min())) ||
                    !(v < static_cast<double>(L::max()) + 1.0))
                    return false;
                *static_cast<T*>(p) = static_cast<T>(static_cast<I>(v));
                return true;
            };
        } else if constexpr (std::is_floating_point_v<T>) {
            ops.expected = "a number";
            ops.onInt = [](void* p, std::int64_t v) {
                *static_cast<T*>(p) = static_cast<T>(v);
                return true;
            };
            ops.onUInt = [](void* p, std::uint64_t v) {
                *static_cast<T*>(p) = static_cast<T>(v);
                return true;
            };
            ops.onFloat = [](void* p, double v) {
                *static_cast<T*>(p) = static_cast<T>(v);
                return true;
            };
        } else if constexpr (std::is_same_v<T, std::string>) {
            ops.expected = "a text";
            ops.onString = [](void* p, const std::string& v) {
                *static_cast<std::string*>(p) = v;
                return true;
            };
        } else if constexpr (IsVector<T>::value) {
            static_assert(!std::is_same_v<typename T::value_type, bool>,
                          "TableReader: std::vector<bool> has no element address; no table uses one");
            ops.expected = "a list";
            ops.element = &OpsOf<typename T::value_type>();
            ops.append = [](void* p) -> void* { return &static_cast<T*>(p)->emplace_back(); };
            ops.clear = [](void* p) { static_cast<T*>(p)->clear(); };
        } else {
            static_assert(eng::json_detail::Record<T>, "TableReader: a member type needs Fields or JsonFields");
            ops.expected = "an object";
            ops.isRecord = true;
            T prototype{};
            FieldCollector<T> collector{&prototype, &ops.fields};
            eng::json_detail::VisitFields(prototype, collector);
        }
        return ops;
    }

    bool Run(std::string_view text, void* rows, const Ops* rowsOps);
    void Bad(const char* what);
    void Fail(const char* what);

    friend class TableSax;

    std::string_view source_;
    std::size_t row_ = 0;
    const char* field_ = nullptr;
    std::size_t bad_ = 0;
    std::string firstBad_;
};
