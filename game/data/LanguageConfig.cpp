/*
 * Looks up localised texts by code, in the column chosen by Global::langID, and fills their
 * numbered placeholders. Get_Text finds the loaded table through Global and leaves the search to
 * Find; GetTextOrEmpty and Get_TextFormat turn its null into an empty string. Format rejects no
 * pattern: what it cannot interpret is copied as written, and the first problem found is logged
 * through a set shared by all calls.
 */
#include "game/data/LanguageConfig.hpp"

#include "engine/core/Log.hpp"
#include "game/data/TableLoading.hpp"
#include "game/shell/Global.hpp"

#include <unordered_set>

namespace {

std::unordered_set<std::string>& ReportedPatterns() {
    static std::unordered_set<std::string> reported;
    return reported;
}

void ReportPattern(std::string_view pattern, std::string_view problem) {
    // The pattern alone is the key, so a text shown again and again logs one line, and a different
    // problem in the same pattern stays silent until ResetFormatReports.
    auto [it, inserted] = ReportedPatterns().emplace(pattern);
    if (!inserted) return;
    eng::Log::Error("LanguageConfig", fmt::format("text \"{}\": {}; shown as written", pattern, problem));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::unique_ptr<LanguageConfig> LanguageConfig::Load(std::string_view path) {
    return LoadTable<LanguageConfig>(path);
}

std::unique_ptr<LanguageConfig> LanguageConfig::FromText(std::string_view json, std::string_view source) {
    return TableFromText<LanguageConfig>(json, source);
}

const std::string* LanguageConfig::Find(std::string_view code, LangID lang) const {
    auto column = static_cast<std::size_t>(lang);
    for (const auto& row : data_cache) {
        if (row.code != code) continue;
        // The first row with the code decides: if it lacks the column, the result is null, with no
        // fallback to another language or to a later row with the same code.
        if (static_cast<int>(lang) < 0 || column >= row.lang_cache.size()) return nullptr;
        return &row.lang_cache[column];
    }
    return nullptr;
}

const std::string* LanguageConfig::Get_Text(std::string_view code) {
    const LanguageConfig* table = Global::GetData<LanguageConfig>();
    return table ? table->Find(code, Global::langID) : nullptr;
}

std::string LanguageConfig::GetTextOrEmpty(std::string_view code) {
    const std::string* text = Get_Text(code);
    return text ? *text : std::string();
}

std::string LanguageConfig::Get_TextFormat(std::string_view code, std::initializer_list<std::string_view> args) {
    const std::string* text = Get_Text(code);
    return text ? Format(*text, args) : std::string();
}

std::string LanguageConfig::Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    const char* problem = nullptr;
    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out += '}';
                i += 2;
            } else {
                if (!problem) problem = "a '}' without its '{'";
                out += '}';
                ++i;
            }
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        std::size_t close = pattern.find('}', i + 1);
        std::size_t digitsEnd = i + 1;
        std::size_t index = 0;
        // Reads at most six digits, which keeps the index from overflowing; a seventh digit makes
        // the placeholder malformed.
        while (digitsEnd < pattern.size() && IsDigit(pattern[digitsEnd]) && digitsEnd - i <= 6) {
            index = index * 10 + static_cast<std::size_t>(pattern[digitsEnd] - '0');
            ++digitsEnd;
        }
        // A ',' or ':' may follow the number, but what comes after it is ignored: {0:N2} with the
        // argument 5 gives 5. Testing close first keeps pattern[digitsEnd] in bounds, as the
        // digits cannot run past a '}'.
        bool wellFormed = close != std::string_view::npos && digitsEnd > i + 1 &&
                          (digitsEnd == close || pattern[digitsEnd] == ',' || pattern[digitsEnd] == ':');
        if (!wellFormed) {
            if (!problem) problem = "a '{' that starts no placeholder";
            // Only the brace is consumed, so a placeholder further on still works: "{x {0}" with
            // the argument A gives "{x A".
            out += '{';
            ++i;
            continue;
        }
        if (index < args.size()) {
            out += *(args.begin() + index);
        } else {
            if (!problem) problem = "a placeholder without an argument";
            // Copies the whole placeholder, braces included, so {1} with a single argument stays
            // visible as {1}.
            out.append(pattern.substr(i, close + 1 - i));
        }
        i = close + 1;
    }
    if (problem) ReportPattern(pattern, problem);
    return out;
}

void LanguageConfig::ResetFormatReports() { ReportedPatterns().clear(); }
