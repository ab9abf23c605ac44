#pragma once
#include "tests/game/texts/FontChain.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

/// Language columns of the text table, in `LangID` order; column 5 is the one the tag "id" reaches.
inline const char* const kLanguageTags[] = {"zh-Hans", "zh-Hant", "en", "ja", "ko", "id",
                                            "ru",      "pt",      "de", "fr", "es"};
constexpr int kLanguageCount = 11;

/// A label of a screen template that shows table texts, as the template lays it out at the
/// reference resolution (units are pixels there).
struct Label {
    std::string path;  ///< "PromptBoxView/panel/txtContent": the template, then the node
    int width = 0, height = 0;
    int fontSize = 40, minSize = 10;
    bool bold = false, bestFit = false, wrap = true;
    float lineSpacing = 1;
};

/// The label at `path` (template name, then the node path in it), built from its template; false
/// with `error` set when the template or the node or its Text is missing. Needs the asset root set
/// and the game's components registered.
bool LoadLabel(const std::string& path, Label& label, std::string& error);

/// What the game asks of its text table.
struct TextRules {
    /// Ids the game looks up, each with the placeholders it formats into the text (empty: shown as it
    /// stands). An id missing from the table is a fault.
    std::map<std::string, std::set<int>> gameIds;
    /// What the callers put into the placeholders, for measuring: id -> placeholder -> sample.
    /// Unlisted placeholders are measured as "00:00:00", the widest countdown.
    std::map<std::string, std::map<int, std::string>> samples;
    /// Button pairs of one prompt: the prompt answers with the pressed label, so the two must differ
    /// in every language or the caller cannot tell which was pressed.
    std::vector<std::pair<std::string, std::string>> distinctPairs;
    int labelWidth = 600;  ///< units (= pixels at the reference resolution)
    /// The labels each id is shown in, by path (see `LoadLabel`); each text is checked in each of
    /// them as well as in the plain label of `labelWidth` and its row's MaxLines.
    std::map<std::string, std::vector<std::string>> shownIn;
    /// The labels of `shownIn`, loaded; a path missing here is a fault.
    std::map<std::string, Label> labels;
};

/// The ids of the game code and the placeholders their callers fill.
TextRules GameTextRules();

/// Every fault of a `Data/LanguageConfig` table, one line each, each naming the text id (or the row
/// number when the row has no usable id). `fonts` may be null to skip the glyph, fit and line-break
/// checks. No wrapped line may start with a closing mark, a small kana or "ー", nor end with an
/// opening bracket; a label with best fit may shrink its text down to its minimum size to fit.
/// A row's optional "MaxLines" (default 1) is how many lines its label may wrap to. With `boldFonts`,
/// the fit is checked in the bold chain as well, since a layout may set any label in bold.
std::vector<std::string> CheckLanguageTable(const nlohmann::json& table, const FontChain* fonts,
                                            const TextRules& rules, const FontChain* boldFonts = nullptr);

/// The placeholder numbers ({0}, {1}, ...) in a text.
std::set<int> Placeholders(const std::string& text);
