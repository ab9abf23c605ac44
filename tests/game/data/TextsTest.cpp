/*
 * Checks how a text is found by code and language, how numbered placeholders are filled and how
 * random names are put together. Lookup depends on two pieces of shared state, the loaded table
 * and Global::langID, so both are set before a text is expected. Format needs no table, but it
 * remembers which patterns it has reported, and its tests clear that memory first. The name tests
 * build small tables of their own and compare drawn frequencies with the expected ones.
 */
#include "game/data/GirlNameConfig.hpp"
#include "tests/game/data/DataTestSupport.hpp"

#include <map>

using datatest::StoreTest;

namespace {

// The place in lang_cache selects the language: 0 is 简体中文, 1 is 繁体中文, 2 is 英文. The row for 10038
// stops after three entries, and the second 10037 must never be found.
constexpr std::string_view kTexts = R"({"data_cache":[
  {"code":"10037","lang_cache":["确定","確定","OK","はい","확인","Oke","Да","Sim","Ja","Oui","Sí"]},
  {"code":"10038","lang_cache":["取消","取消","Cancel"]},
  {"code":"10037","lang_cache":["x","x","second row","x","x","x","x","x","x","x","x"]},
  {"code":"10023","lang_cache":["{0}后可免费领取{1}件","","Next {1} items free in {0}"],"Key":"online","MaxLines":1}]})";

}  // namespace

// Null and empty are different results. 10038 has no entry for 法文 and gives null, while 10023 has
// an empty one for 繁体中文 and gives a pointer to "". Codes must match whole: neither "1003" nor "
// 10037" finds 10037.
TEST_F(StoreTest, GetTextReadsTheLaunchLanguageOfTheFirstRowWithTheCode) {
    EXPECT_EQ(LanguageConfig::Get_Text("10037"), nullptr) << "no table loaded";
    AddTable<LanguageConfig>(kTexts);
    struct Case {
        LangID lang;
        std::string_view code;
        const char* text;  // null: no text
    };
    for (const Case& c : {Case{LangID::英文, "10037", "OK"}, Case{LangID::简体中文, "10037", "确定"},
                          Case{LangID::西班牙文, "10037", "Sí"}, Case{LangID::印地文, "10037", "Oke"},
                          Case{LangID::英文, "10038", "Cancel"}, Case{LangID::法文, "10038", nullptr},
                          Case{LangID::英文, "99999", nullptr}, Case{LangID::英文, "1003", nullptr},
                          Case{LangID::英文, " 10037", nullptr}, Case{LangID::繁体中文, "10023", ""}}) {
        Global::langID = c.lang;
        const std::string* text = LanguageConfig::Get_Text(c.code);
        if (c.text) {
            ASSERT_NE(text, nullptr) << c.code << " in " << static_cast<int>(c.lang);
            EXPECT_EQ(*text, c.text);
        } else {
            EXPECT_EQ(text, nullptr) << c.code << " in " << static_cast<int>(c.lang);
        }
        EXPECT_EQ(LanguageConfig::GetTextOrEmpty(c.code), c.text ? c.text : "");
    }
}

// The number in braces is an index into the arguments, so their order in the pattern is free.
// Width and format after it are dropped: {0,5} with "a" gives "a", without padding. A placeholder
// with no argument stays as written and is reported, but an unused argument is no fault.
TEST(TextFormat, FillsNumberedPlaceholdersAndLeavesEverythingElseReadable) {
    struct Case {
        std::string_view pattern;
        std::initializer_list<std::string_view> args;
        const char* expected;
        bool reported;
    };
    const Case cases[] = {
        {"Next {1} items free in {0}", {"05:00", "2"}, "Next 2 items free in 05:00", false},
        {"{0}后可免费领取{1}件", {"01:00:00", "2"}, "01:00:00后可免费领取2件", false},
        {"{0}{0}", {"ab"}, "abab", false},
        {"no placeholders", {"unused"}, "no placeholders", false},
        {"{{0}} is literal", {"x"}, "{0} is literal", false},
        {"width and format {0,5} {1:D2}", {"a", "b"}, "width and format a b", false},
        {"Next {1} items free in {0}", {"05:00"}, "Next {1} items free in 05:00", true},
        {"{0} and {12}", {}, "{0} and {12}", true},
        {"stray { brace", {"x"}, "stray { brace", true},
        {"stray } brace", {"x"}, "stray } brace", true},
        {"{x} {0}", {"y"}, "{x} y", true},
        {"open {0", {"y"}, "open {0", true},
        {"", {}, "", false},
    };
    for (const Case& c : cases) {
        LanguageConfig::ResetFormatReports();
        eng::LogCapture log;
        EXPECT_EQ(LanguageConfig::Format(c.pattern, c.args), c.expected) << c.pattern;
        // One line per pattern, however many faults it has: "{0} and {12}" lacks both arguments
        // and still logs once.
        EXPECT_EQ(log.Count(eng::LogLevel::Error), c.reported ? 1 : 0) << c.pattern;
    }
}

TEST(TextFormat, AFaultyPatternIsReportedOncePerRunNotOnEveryRefresh) {
    LanguageConfig::ResetFormatReports();
    eng::LogCapture log;
    for (int second = 0; second < 5; ++second) EXPECT_EQ(LanguageConfig::Format("{0} left: {1}", {"00:59"}), "00:59 left: {1}");
    LanguageConfig::Format("another {3}", {});
    // One line for the five fillings of the first pattern and one for the second pattern.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "{0} left: {1}"));
}

TEST_F(StoreTest, FormattedTextOfAMissingIdIsEmpty) {
    AddTable<LanguageConfig>(kTexts);
    Global::langID = LangID::英文;
    EXPECT_EQ(LanguageConfig::Get_TextFormat("10023", {"10:05", "2"}), "Next 2 items free in 10:05");
    EXPECT_EQ(LanguageConfig::Get_TextFormat("55555", {"10:05", "2"}), "");
}

namespace {

struct NameCase {
    int firstCount;
    int secondCount;
};

// The first row holds F0, F1 and so on, the second S0, S1 and so on. Counts 2 and 1 give
// ["F0","F1"] and ["S0"]. No entry contains a space, so the test can split a name at its space.
std::string NameTable(const NameCase& c) {
    std::string json = R"({"data_cache":[{"strcache":[)";
    for (int i = 0; i < c.firstCount; ++i) json += (i ? ",\"F" : "\"F") + std::to_string(i) + "\"";
    json += R"(]},{"strcache":[)";
    for (int i = 0; i < c.secondCount; ++i) json += (i ? ",\"S" : "\"S") + std::to_string(i) + "\"";
    json += "]}]}";
    return json;
}

}  // namespace

// A name has a second part with probability |B| / (|B| + 1), and every entry of both lists is equally
// likely. 30000 seeded draws give a standard error below 0.3 percentage points, so 2 points of
// tolerance is wide and still catches an off-by-one in the first draw's range.
TEST(RandomName, ProportionsOfSingleAndDoubleNamesAndOfEveryEntry) {
    for (const NameCase& c : {NameCase{3, 1}, NameCase{2, 3}, NameCase{4, 0}, NameCase{1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.firstCount << " first names, " << c.secondCount << " second names");
        eng::Random::Seed(11);
        auto names = GirlNameConfig::FromText(NameTable(c));
        const int draws = 30000;
        int doubles = 0;
        std::map<std::string, int> firsts, seconds;
        for (int i = 0; i < draws; ++i) {
            std::string name = names->GetOneRandomName();
            auto space = name.find(' ');
            if (space != std::string::npos) {
                ++doubles;
                ++seconds[name.substr(space + 1)];
            }
            // For a name without a second part, space is npos and substr returns the whole string.
            ++firsts[name.substr(0, space)];
        }
        // Counts {3, 1} expect 1/2 doubles, {2, 3} expect 3/4 and {4, 0} expect none.
        const double expectedDoubles = double(c.secondCount) / (c.secondCount + 1);
        EXPECT_NEAR(double(doubles) / draws, expectedDoubles, 0.02);
        EXPECT_EQ(firsts.size(), std::size_t(c.firstCount));
        for (const auto& [name, count] : firsts) EXPECT_NEAR(double(count) / draws, 1.0 / c.firstCount, 0.02) << name;
        // With no second names the map must be empty, so the loop below does not run and never
        // divides by zero.
        EXPECT_EQ(seconds.size(), std::size_t(c.secondCount));
        for (const auto& [name, count] : seconds)
            EXPECT_NEAR(double(count) / doubles, 1.0 / c.secondCount, 0.02) << name;
    }
}

// The second list alone is not enough: "Lee" must not appear as a name without a first part.
TEST(RandomName, ATableWithoutFirstNamesGivesAnEmptyNameAndAnErrorLine) {
    eng::LogCapture log;
    auto names = GirlNameConfig::FromText(R"({"data_cache":[{"strcache":[]},{"strcache":["Lee"]}]})");
    EXPECT_EQ(names->GetOneRandomName(), "");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "no first names"));
    auto one = GirlNameConfig::FromText(R"({"data_cache":[{"strcache":["Ann"]}]})");
    EXPECT_EQ(one->GetOneRandomName(), "Ann") << "a missing second row means first names only";
}
