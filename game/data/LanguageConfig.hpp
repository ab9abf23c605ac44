#pragma once
#include "engine/io/Json.hpp"
#include "game/data/DataTableBase.hpp"
#include "game/data/LangID.hpp"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One localised text: its five-digit id and one entry per LangID column.
struct LanguageData {
    std::string code;
    std::vector<std::string> lang_cache;

    ENG_JSON_FIELDS(code, lang_cache)
};

/// The localisation table. Texts are reached by id in the language of `Global::langID`, which is
/// fixed for the launch.
class LanguageConfig final : public DataTableBase {
public:
    static constexpr std::string_view kAssetPath = "Data/LanguageConfig";

    std::vector<LanguageData> data_cache;

    static std::unique_ptr<LanguageConfig> Load(std::string_view path = kAssetPath);
    static std::unique_ptr<LanguageConfig> FromText(std::string_view json, std::string_view source = "LanguageConfig");

    /// The text of the first row whose code equals `code` exactly, in column `lang`; null when no row
    /// has the code or the row has no entry for that column. Lives as long as the table.
    const std::string* Find(std::string_view code, LangID lang) const;

    /// The loaded table's text for `code` in the launch language; null when missing (or when the
    /// table is not loaded).
    static const std::string* Get_Text(std::string_view code);
    /// Get_Text, with a missing text shown as "".
    static std::string GetTextOrEmpty(std::string_view code);
    /// Get_Text filled in with Format; "" when the text is missing.
    static std::string Get_TextFormat(std::string_view code, std::initializer_list<std::string_view> args);

    /// Fills the numbered placeholders {0}, {1}, ... of `pattern` with `args` ("{{" and "}}" stand for
    /// single braces; ",width" and ":format" suffixes are accepted and ignored). Never fails: a
    /// placeholder without an argument, or a stray brace, stays in the text as written, and each
    /// such pattern is reported once per run.
    static std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);
    /// Forgets which patterns were already reported (test fixtures).
    static void ResetFormatReports();
};
