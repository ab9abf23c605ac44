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
    eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter;
    /// The plate a button label sits on (the button, or the "plate" beside the label), with the
    /// label's left edge measured from the plate's; plateWidth 0 when the label is on no plate.
    std::string platePath;
    int plateWidth = 0, plateHeight = 0, leftInPlate = 0;
};

/// The room a button label keeps on each side between its text and its plate's edge: a quarter of
/// the plate's height (the rounded end of a pill), at least 10 units.
int PlateMargin(const Label& label);

/// The label at `path` (template name, then the node path in it), built from its template; false
/// with `error` set when the template or the node or its Text is missing. Needs the asset root set
/// and the game's components registered.
bool LoadLabel(const std::string& path, Label& label, std::string& error);

/// Every label of the templates in `layoutDir` that shows a table text of its own (a TextTool), by
/// text id, as `LoadLabel` paths. Templates that do not build are listed in `errors`.
std::map<std::string, std::vector<std::string>> TemplateLabels(const std::string& layoutDir, std::vector<std::string>& errors);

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
/// the fit is checked in the bold chain as well, since a layout may set any label in bold. In each
/// label of `shownIn` the text must fit as that label lays it out; a label on a plate (a button's
/// caption) must also hold it on one line and keep `PlateMargin` to the plate's edges.
std::vector<std::string> CheckLanguageTable(const nlohmann::json& table, const FontChain* fonts,
                                            const TextRules& rules, const FontChain* boldFonts = nullptr);

/// The placeholder numbers ({0}, {1}, ...) in a text.
std::set<int> Placeholders(const std::string& text);
