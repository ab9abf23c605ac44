#include "tests/game/texts/TextChecker.hpp"

#include <fmt/format.h>

#include <regex>

TextRules GameTextRules() {
    TextRules rules;
    for (const char* id : {"10004", "10037", "10038", "10043", "10048", "10058", "10073", "10074", "10077",
                           "10079", "10081", "10085", "10086", "10087", "10089", "10091", "10092", "10099",
                           "10100", "10103"})
        rules.gameIds[id] = {};
    rules.gameIds["10023"] = {0, 1};  // {0} time left, {1} number of items
    rules.gameIds["10024"] = {0};     // {0} number of items
    rules.samples["10023"] = {{0, "00:59:59"}, {1, "2"}};
    rules.samples["10024"] = {{0, "2"}};
    rules.samples["10332"] = {{0, "6"}};  // the house ad's seconds left
    rules.distinctPairs = {{"10037", "10038"}, {"10091", "10092"}};
    return rules;
}

std::set<int> Placeholders(const std::string& text) {
    static const std::regex kPlaceholder(R"(\{(\d+)\})");
    std::set<int> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator(); ++it)
        found.insert(std::stoi((*it)[1].str()));
    return found;
}

namespace {

std::string Join(const std::set<int>& numbers) {
    std::string out;
    for (int n : numbers) out += fmt::format("{{{}}}", n);
    return out.empty() ? "none" : out;
}

// The text as the player sees it, with the callers' widest values in its placeholders.
std::string WithSampleValues(const std::string& code, const std::string& text, const TextRules& rules) {
    std::string out = text;
    for (int p : Placeholders(text)) {
        std::string sample = "00:00:00";
        if (auto id = rules.samples.find(code); id != rules.samples.end())
            if (auto s = id->second.find(p); s != id->second.end()) sample = s->second;
        const std::string token = fmt::format("{{{}}}", p);
        for (size_t at = out.find(token); at != std::string::npos; at = out.find(token, at + sample.size()))
            out.replace(at, token.size(), sample);
    }
    return out;
}

void CheckFit(const std::string& code, const std::string& text, int lang, int maxLines, const FontChain& fonts,
              const char* face, const TextRules& rules, std::vector<std::string>& faults) {
    const int lines = fonts.LinesAt(WithSampleValues(code, text, rules), rules.labelWidth);
    if (lines < 0)
        faults.push_back(fmt::format("text {}: {} text has a word wider than {} units{}", code, kLanguageTags[lang],
                                     rules.labelWidth, face));
    else if (lines > maxLines)
        faults.push_back(fmt::format("text {}: {} text needs {} lines of {} units{}, its label has {}", code,
                                     kLanguageTags[lang], lines, rules.labelWidth, face, maxLines));
}

void CheckTexts(const std::string& code, const std::vector<std::string>& texts, int maxLines, const FontChain* fonts,
                const FontChain* boldFonts, const TextRules& rules, std::vector<std::string>& faults) {
    std::set<int> all;
    for (const auto& t : texts) {
        const auto p = Placeholders(t);
        all.insert(p.begin(), p.end());
    }
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        const auto mine = Placeholders(texts[static_cast<size_t>(lang)]);
        for (int p : all)
            if (!mine.count(p)) faults.push_back(fmt::format("text {}: {} text lacks {{{}}}", code, kLanguageTags[lang], p));
    }
    if (auto it = rules.gameIds.find(code); it != rules.gameIds.end() && it->second != all)
        faults.push_back(fmt::format("text {}: takes {} but the game formats {}", code, Join(all), Join(it->second)));

    if (!fonts) return;
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        const std::string& text = texts[static_cast<size_t>(lang)];
        if (char32_t missing = fonts->MissingGlyph(text))
            faults.push_back(fmt::format("text {}: {} text has U+{:04X}, which no font provides", code,
                                         kLanguageTags[lang], static_cast<uint32_t>(missing)));
        CheckFit(code, text, lang, maxLines, *fonts, "", rules, faults);
        if (boldFonts) CheckFit(code, text, lang, maxLines, *boldFonts, " in bold", rules, faults);
    }
}

}  // namespace

std::vector<std::string> CheckLanguageTable(const nlohmann::json& table, const FontChain* fonts, const TextRules& rules,
                                            const FontChain* boldFonts) {
    std::vector<std::string> faults;
    if (!table.is_object() || !table.contains("data_cache") || !table["data_cache"].is_array()) {
        faults.push_back("the table has no data_cache list");
        return faults;
    }
    static const std::regex kCode(R"(\d{5})");
    std::set<std::string> seen;
    std::map<std::string, std::vector<std::string>> textsById;
    int index = 0;
    for (const auto& row : table["data_cache"]) {
        const int rowNumber = index++;
        if (!row.is_object() || !row.contains("code") || !row["code"].is_string()) {
            faults.push_back(fmt::format("row {}: has no text id (code)", rowNumber));
            continue;
        }
        const std::string code = row["code"].get<std::string>();
        if (!std::regex_match(code, kCode)) faults.push_back(fmt::format("text {}: the id is not five digits", code));
        if (!seen.insert(code).second) faults.push_back(fmt::format("text {}: appears twice; the game only sees the first", code));
        if (!row.contains("lang_cache") || !row["lang_cache"].is_array()) {
            faults.push_back(fmt::format("text {}: has no lang_cache list", code));
            continue;
        }
        const auto& cache = row["lang_cache"];
        if (cache.size() != static_cast<size_t>(kLanguageCount)) {
            faults.push_back(fmt::format("text {}: has {} texts, needs {}", code, cache.size(), kLanguageCount));
            continue;
        }
        std::vector<std::string> texts;
        bool usable = true;
        for (int lang = 0; lang < kLanguageCount; ++lang) {
            const auto& entry = cache[static_cast<size_t>(lang)];
            if (!entry.is_string() || entry.get<std::string>().empty()) {
                faults.push_back(fmt::format("text {}: {} text is empty", code, kLanguageTags[lang]));
                usable = false;
                continue;
            }
            texts.push_back(entry.get<std::string>());
        }
        if (!usable) continue;
        int maxLines = 1;
        if (row.contains("MaxLines") && row["MaxLines"].is_number_integer()) maxLines = row["MaxLines"].get<int>();
        CheckTexts(code, texts, maxLines, fonts, boldFonts, rules, faults);
        textsById.emplace(code, texts);
    }
    for (const auto& [a, b] : rules.distinctPairs) {
        const auto ta = textsById.find(a), tb = textsById.find(b);
        if (ta == textsById.end() || tb == textsById.end()) continue;
        for (int lang = 0; lang < kLanguageCount; ++lang)
            if (ta->second[static_cast<size_t>(lang)] == tb->second[static_cast<size_t>(lang)])
                faults.push_back(fmt::format("text {}: {} text equals that of {}, so the prompt cannot tell its buttons apart", a,
                                             kLanguageTags[lang], b));
    }
    for (const auto& [code, placeholders] : rules.gameIds)
        if (!seen.count(code)) faults.push_back(fmt::format("text {}: missing, and the game asks for it", code));
    return faults;
}
