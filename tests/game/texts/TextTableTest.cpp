/*
 * Checks the shipped language table and the checker that judges it. A table goes into
 * CheckLanguageTable as JSON, together with font chains for measuring and TextRules for ids,
 * labels and button pairs, and comes back as a list of fault lines, where an empty list means it
 * passed. One test runs the shipped table against the labels of the layouts, and another reads its
 * placeholders directly. The checker tests feed small tables with planted faults and compare the
 * lines. The last test covers the line breaking of FontChain.
 */
#include "tests/game/texts/TextChecker.hpp"

#include "engine/core/Screen.hpp"
#include "engine/render/Resources.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "game/GameBoot.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The label size the layouts use for button captions; every text is checked at it.
constexpr int kButtonTextSize = 48;

// Parses with exceptions off, so broken JSON gives a discarded value instead of a throw. A file
// that cannot be opened ends the same way, because empty text is not valid JSON. Callers must test
// is_discarded() before they read from the result.
nlohmann::json LoadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

std::string Lines(const std::vector<std::string>& faults) {
    std::string out;
    for (const auto& f : faults) out += f + "\n";
    return out;
}

// Built on the first call and then shared by the tests. A failed load shows up only through Ok()
// and Error().
const FontChain& Fonts() {
    static FontChain fonts(ATELIER_ASSET_DIR, kButtonTextSize);
    return fonts;
}

const FontChain& BoldFonts() {
    static FontChain fonts(ATELIER_ASSET_DIR, kButtonTextSize, true);
    return fonts;
}

// Builds one entry in the shape data_cache holds. The pairs in braces turn into a JSON object
// because each one starts with a string.
nlohmann::json Row(const std::string& code, std::vector<std::string> texts, int maxLines = 1) {
    return {{"code", code}, {"lang_cache", texts}, {"MaxLines", maxLines}};
}

// The same text for each language, so a test can overwrite one index and expect a fault for that
// language alone. The expected lines below show the order: 0 is zh-Hans, 3 ja, 5 id, 6 ru and 8
// de.
std::vector<std::string> Eleven(const std::string& text) { return std::vector<std::string>(kLanguageCount, text); }

}  // namespace

TEST(LanguageTable, EveryTextIsThereInElevenLanguagesFitsItsLabelAndHasItsGlyphs) {
    ASSERT_TRUE(Fonts().Ok()) << Fonts().Error();
    ASSERT_TRUE(BoldFonts().Ok()) << BoldFonts().Error();
    const auto table = LoadJson(std::string(ATELIER_ASSET_DIR) + "/Data/LanguageConfig.json");
    ASSERT_FALSE(table.is_discarded()) << "Data/LanguageConfig.json does not parse";
    TextRules rules = GameTextRules();
    // The labels of the screens, as their templates lay them out.
    eng::Resources::SetRoot(ATELIER_ASSET_DIR);
    eng::Screen::Configure(1080, 1920);
    RegisterGameComponents(eng::ComponentFactory::Instance());
    // Every label a template gives a text of its own, besides those the game fills at run time.
    std::vector<std::string> errors;
    // Appends to the labels GameTextRules already names for an id instead of replacing them, so a
    // text is checked in both sets.
    for (auto& [id, paths] : TemplateLabels(std::string(ATELIER_ASSET_DIR) + "/layouts", errors))
        for (auto& path : paths) rules.shownIn[id].push_back(path);
    // Not fatal, so a layout that cannot be read still leaves the other labels to be checked.
    EXPECT_TRUE(errors.empty()) << Lines(errors);
    for (const auto& [id, paths] : rules.shownIn)
        for (const auto& path : paths) {
            // A fresh Label for each path, so nothing carries over from the one before. A path
            // listed under several ids is loaded again and lands in the same entry.
            Label label;
            std::string error;
            ASSERT_TRUE(LoadLabel(path, label, error)) << error;
            rules.labels[path] = label;
        }
    const auto faults = CheckLanguageTable(table, &Fonts(), rules, &BoldFonts());
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

// A text too long for a label is reported with the room it needed, unless the label may shrink it
// (best fit) to a size at which it fits.
TEST(LanguageTableChecker, ATextMustFitEachLabelItIsShownInShrinkingOnlyAsTheLabelAllows) {
    ASSERT_TRUE(Fonts().Ok()) << Fonts().Error();
    TextRules rules;
    rules.shownIn["20010"] = {"Small/label"};
    // Three lines are allowed, which keeps the row inside its own line limit. The faults below
    // therefore come from the label's box alone.
    const nlohmann::json table = {
        {"data_cache", nlohmann::json::array({Row("20010", Eleven("Please allow it in your phone's settings."), 3)})}};
    Label label;
    label.path = "Small/label";
    label.width = 420;
    label.height = 70;
    label.fontSize = 48;
    rules.labels[label.path] = label;
    auto faults = CheckLanguageTable(table, &Fonts(), rules);
    ASSERT_FALSE(faults.empty());
    // Only the fixed parts of the line are compared, since the room the text needs depends on the
    // font's measurements.
    EXPECT_NE(faults[0].find("text 20010: zh-Hans text needs "), std::string::npos) << Lines(faults);
    EXPECT_NE(faults[0].find(" at 48 px, Small/label is 420x70"), std::string::npos) << Lines(faults);

    // With best fit the label may go from 48 px down to 12 px, and some size in that range fits
    // 420x70.
    rules.labels[label.path].bestFit = true;
    rules.labels[label.path].minSize = 12;
    EXPECT_TRUE(CheckLanguageTable(table, &Fonts(), rules).empty()) << Lines(CheckLanguageTable(table, &Fonts(), rules));

    // The floor of 40 px stops the shrinking too early, so the fault returns and now says the size
    // was the best fit.
    rules.labels[label.path].minSize = 40;
    faults = CheckLanguageTable(table, &Fonts(), rules);
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults[0].find("(its best fit), Small/label is 420x70"), std::string::npos) << Lines(faults);

    // shownIn still names the label, so a label that was not loaded must be reported and not
    // skipped.
    rules.labels.clear();
    faults = CheckLanguageTable(table, &Fonts(), rules);
    EXPECT_NE(std::find(faults.begin(), faults.end(), "text 20010: its label Small/label is not loaded"), faults.end())
        << Lines(faults);
}

// A caption on a button: one line, and room between its text and the plate's rounded ends. The
// prompt's button as it was (the label over the whole plate, free to wrap) fails both ways.
TEST(LanguageTableChecker, AButtonLabelStaysOnOneLineAndKeepsItsMarginToItsPlate) {
    ASSERT_TRUE(BoldFonts().Ok()) << BoldFonts().Error();
    TextRules rules;
    rules.shownIn["20011"] = {"Box/btn/text"};
    // German is the only long caption, so the label faults expected below are all for de.
    std::vector<std::string> texts = Eleven("OK");
    texts[8] = "Nicht speichern";
    const nlohmann::json table = {{"data_cache", nlohmann::json::array({Row("20011", texts)})}};
    Label label;
    label.path = "Box/btn/text";
    label.platePath = "Box/btn";
    label.fontSize = 48;
    label.minSize = 28;
    label.bold = label.bestFit = true;
    label.plateWidth = 330;
    label.plateHeight = 120;
    // The plate is 330 wide. The last case leaves 32 on the left, and 330 - 32 - 266 = 32 on the
    // right. The 43 px in the first case is the best fit found between 28 and 48: the caption may
    // wrap, so it settles at a size that takes two lines.
    struct Case {
        const char* what;
        int width, leftInPlate;
        bool wrap;
        std::string expected;  // empty: no fault
    } cases[] = {
        {"wraps inside its plate", 330, 0, true, "text 20011: de text takes 2 lines at 43 px in Box/btn/text, a button label has one"},
        {"one line, edge to edge", 330, 0, false, "text 20011: de text comes within "},
        {"one line with its margin", 266, 32, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        label.width = c.width;
        label.height = 120;
        label.leftInPlate = c.leftInPlate;
        label.wrap = c.wrap;
        rules.labels[label.path] = label;
        const auto faults = CheckLanguageTable(table, &Fonts(), rules, &BoldFonts());
        // Keeps the faults that name the plate or the label, whose path starts with the plate's. A
        // fault about the row alone cannot decide the case.
        std::vector<std::string> inLabel;
        for (const auto& f : faults)
            if (f.find("Box/btn") != std::string::npos) inLabel.push_back(f);
        if (c.expected.empty()) {
            EXPECT_TRUE(inLabel.empty()) << Lines(inLabel);
        } else {
            ASSERT_FALSE(inLabel.empty());
            // rfind from position 0 tests for a prefix, so an expected text may stop before a
            // measured distance.
            EXPECT_EQ(inLabel[0].rfind(c.expected, 0), 0u) << Lines(inLabel);
        }
    }
}

TEST(LanguageTable, FormatStringsCarryThePlaceholdersTheirCallersFill) {
    const auto table = LoadJson(std::string(ATELIER_ASSET_DIR) + "/Data/LanguageConfig.json");
    ASSERT_FALSE(table.is_discarded());
    std::map<std::string, std::vector<std::string>> rows;
    // Keyed by id for direct lookup. If an id came twice, the later row would win here, whereas
    // the checker's message says the game sees the first.
    for (const auto& row : table["data_cache"]) rows[row["code"].get<std::string>()] = row["lang_cache"];
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        SCOPED_TRACE(kLanguageTags[lang]);
        // An id missing from the table gives an empty list, and at() then throws, so the test
        // fails instead of passing unnoticed.
        EXPECT_EQ(Placeholders(rows["10023"].at(static_cast<size_t>(lang))), (std::set<int>{0, 1}));
        EXPECT_EQ(Placeholders(rows["10024"].at(static_cast<size_t>(lang))), (std::set<int>{0}));
        EXPECT_TRUE(Placeholders(rows["10081"].at(static_cast<size_t>(lang))).empty());
    }
}

// Each broken table must be reported by a line that names the text id, so the author finds the row.
TEST(LanguageTableChecker, NamesTheIdOfEveryBrokenRow) {
    ASSERT_TRUE(Fonts().Ok()) << Fonts().Error();
    // The other ten languages keep both placeholders, so the fault must single out German and the
    // lost {1}.
    std::vector<std::string> withoutGerman = Eleven("{0} left, {1} items");
    withoutGerman[8] = "{0} übrig";
    std::vector<std::string> oneEmpty = Eleven("Save");
    oneEmpty[3] = "";
    std::vector<std::string> tamil = Eleven("OK");
    // The first character of this word is U+0B9A, the one the expected line names.
    tamil[5] = "சரி";
    // A character no table had when the bold CJK face was cut down: a bold label would fake it.
    std::vector<std::string> rare = Eleven("OK");
    rare[3] = "龘";
    // The long caption keeps the default of one line, while the unbreakable word gets three,
    // because more lines cannot help a word wider than the 600 units of a line. The last row is
    // written by hand, since Row would add the lang_cache list it must lack.
    struct Case {
        const char* what;
        nlohmann::json row;
        std::string expected;
    } cases[] = {
        {"ten texts", Row("20001", std::vector<std::string>(10, "Yes")), "text 20001: has 10 texts, needs 11"},
        {"placeholder lost in German", Row("20002", withoutGerman), "text 20002: de text lacks {1}"},
        {"one language empty", Row("20003", oneEmpty), "text 20003: ja text is empty"},
        {"glyph no font has", Row("20004", tamil), "text 20004: id text has U+0B9A, which no font provides"},
        {"glyph without a bold face", Row("20009", rare),
         "text 20009: ja text has U+9F98, which no bold face has: a bold label would fake it"},
        {"button caption too wide", Row("20005", Eleven("Unbelievably long caption that no button can hold")),
         "text 20005: zh-Hans text needs 2 lines of 600 units, its label has 1"},
        {"unbreakable word", Row("20006", Eleven("Donaudampfschifffahrtsgesellschaftskapitän"), 3),
         "text 20006: en text has a word wider than 600 units"},
        {"not five digits", Row("2007", Eleven("Hi")), "text 2007: the id is not five digits"},
        {"no texts at all", nlohmann::json{{"code", "20008"}}, "text 20008: has no lang_cache list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const nlohmann::json table = {{"data_cache", nlohmann::json::array({c.row})}};
        const auto faults = CheckLanguageTable(table, &Fonts(), TextRules{}, &BoldFonts());
        // The expected line only has to be among the faults, since one row can break a rule in
        // several languages at once.
        EXPECT_NE(std::find(faults.begin(), faults.end(), c.expected), faults.end()) << Lines(faults);
    }
}

TEST(LanguageTableChecker, ReportsDuplicatesMissingGameIdsWrongFormatStringsAndLookAlikeButtons) {
    // Id 10037 is asked for but left out of the table, and 10023 must take {0} and {1} while its
    // row has only {0}.
    TextRules rules;
    rules.gameIds["10023"] = {0, 1};
    rules.gameIds["10037"] = {};
    rules.distinctPairs = {{"10091", "10092"}};
    std::vector<std::string> dontSave = Eleven("Don't save");
    dontSave[6] = "Save";  // a translator slip: both buttons of the save prompt read the same
    const nlohmann::json table = {{"data_cache", nlohmann::json::array({Row("10023", Eleven("in {0}")),
                                                                        Row("10099", Eleven("Random?")),
                                                                        Row("10099", Eleven("Random again?")),
                                                                        Row("10091", Eleven("Save")), Row("10092", dontSave)})}};
    // Without fonts nothing is measured, so the list holds only faults of content. It is compared
    // whole: an extra line or another order fails, with row faults first, then look-alike pairs,
    // then missing ids.
    const auto faults = CheckLanguageTable(table, nullptr, rules);
    EXPECT_EQ(faults, (std::vector<std::string>{"text 10023: takes {0} but the game formats {0}{1}",
                                                "text 10099: appears twice; the game only sees the first",
                                                "text 10091: ru text equals that of 10092, so the prompt cannot tell its buttons apart",
                                                "text 10037: missing, and the game asks for it"}));
}

TEST(FontChainWrap, BreaksLatinAtSpacesAndCjkBetweenCharactersKeepingPunctuationAttached) {
    ASSERT_TRUE(Fonts().Ok()) << Fonts().Error();
    // Measured from the font, so the test does not depend on a fixed pixel width.
    const int oneCjk = Fonts().Width("好");
    // Room for exactly four ideographs: the closing "。" must stay with the character before it.
    const auto lines = Fonts().Wrap("照片已保存到相册。", oneCjk * 4);
    // The text has eight ideographs and a full stop. Breaking strictly after four would leave the
    // stop alone on a third line, which the loop below rules out.
    ASSERT_GE(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_NE(line.rfind("。", 0), 0u) << line;
    // The width fits "Save your" exactly, and the space at the break belongs to neither line.
    EXPECT_EQ(Fonts().Wrap("Save your changes?", Fonts().Width("Save your")),
              (std::vector<std::string>{"Save your", "changes?"}));
    // Empty text still counts as one line, not zero.
    EXPECT_EQ(Fonts().LinesAt("", 600), 1);
}
