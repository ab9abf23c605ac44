#include "engine/io/Json.hpp"

#include "engine/core/Log.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace eng {
namespace json_detail {

std::string PathText(const Path* path) {
    if (!path) return "(root)";
    std::vector<const Path*> chain;
    for (const Path* p = path; p; p = p->parent) chain.push_back(p);
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->name) {
            if (!text.empty()) text += '.';
            text += (*it)->name;
        } else {
            text += fmt::format("[{}]", (*it)->index);
        }
    }
    return text;
}

void LogMismatch(const Path* path, const OrderedJson& found, const char* expected) {
    // The value itself is not logged: stored texts may hold SDK keys or the player's name.
    Log::Warn("Json", fmt::format("member {}: found {}, expected {}; it keeps its value", PathText(path),
                                  found.type_name(), expected));
}

void LogNonFinite(const Path* path) {
    Log::Warn("Json", fmt::format("member {} is not a finite number; written as null", PathText(path)));
}

double ShortestFloat(float value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    // An older C++ library (the browser build's) converts no floating-point numbers with
    // to_chars/from_chars: the fewest digits that read back to the float, by printf, are the same
    // shortest form.
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        double parsed = std::strtod(text, nullptr);
        if (static_cast<float>(parsed) == value) return parsed;
    }
    return value;
#else
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = value;
    if (written.ec != std::errc()) return widened;
    // The double nearest to the float's shortest decimal form prints as that form (or another that
    // reads back to it), so 0.1f is written 0.1 rather than 0.10000000149011612.
    double parsed = 0;
    auto read = std::from_chars(buffer, written.ptr, parsed);
    if (read.ec != std::errc() || static_cast<float>(parsed) != value) return widened;
    return parsed;
#endif
}

}  // namespace json_detail

OrderedJson Json::Parse(std::string_view text) {
    OrderedJson json = OrderedJson::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) Log::Error("Json", fmt::format("text of {} bytes is not valid JSON", text.size()));
    return json;
}

std::string Json::Dump(const OrderedJson& json) {
    return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace eng
