#include "engine/render/Font.hpp"
#include "tests/support/TestSupport.hpp"

#include <string>
#include <vector>

using namespace eng;

namespace {

const std::u32string kNeverStarts = U"。、，．：；！？ー）」』】〉》〕ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ!?.,:;)";
const std::u32string kNeverEnds = U"（「『【〈《〔(";

std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) out += NextCodepoint(s, i);
    return out;
}

std::vector<std::string> Wrap(const std::string& text, int width) {
    std::vector<std::string> out;
    for (auto& [line, w] : FontChain::Default().Lines({text, 48, false, width})) out.push_back(line);
    return out;
}

int WidthOf(const std::string& text) { return FontChain::Default().Measure({text, 48, false, 0}).x; }

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += "[" + l + "]";
    return out;
}

}  // namespace

using LineBreaking = SceneTest;

// At every width, from two characters to the whole text, no Chinese or Japanese line starts with a
// closing mark, a small kana or the prolonged sound mark, none ends with an opening bracket, and
// nothing is lost.
TEST_F(LineBreaking, ChineseAndJapaneseLinesKeepTheirPunctuationAtEveryWidth) {
    const char* texts[] = {
        "ストレージへのアクセスが許可されていないため、写真を保存できません。端末の設定で許可してください。",
        "ちょっと待ってー！「はい」、そうですか？パーティー（新作）です。",
        "没有存储权限，照片无法保存。请在手机设置中允许访问存储。",
        "沒有儲存權限，照片無法儲存。「請在手機設定中允許存取」！",
    };
    const int one = WidthOf("写");
    ASSERT_GT(one, 0);
    for (const char* text : texts) {
        for (int width = 2 * one; width <= WidthOf(text) + one; width += one / 3) {
            const auto lines = Wrap(text, width);
            SCOPED_TRACE(fmt::format("{} px: {}", width, Joined(lines)));
            std::string all;
            for (size_t i = 0; i < lines.size(); ++i) {
                const std::u32string line = Decode(lines[i]);
                ASSERT_FALSE(line.empty());
                if (i > 0) {
                    EXPECT_EQ(kNeverStarts.find(line.front()), std::u32string::npos);
                }
                if (i + 1 < lines.size()) {
                    EXPECT_EQ(kNeverEnds.find(line.back()), std::u32string::npos);
                }
                all += lines[i];
            }
            EXPECT_EQ(all, text);
        }
    }
}

// A last line of one character is avoided where the line before can give one up; punctuation
// that hangs on to it does not count as a character.
TEST_F(LineBreaking, ALastLineOfOneCharacterTakesOneFromTheLineBefore) {
    const int one = WidthOf("写");
    struct Case {
        const char* text;
        int characters;  // room, in ideographs
        std::vector<std::string> lines;
    } cases[] = {
        {"写真を保存しました", 8, {"写真を保存しま", "した"}},
        {"設定で許可してください。", 11, {"設定で許可してくだ", "さい。"}},
        {"ください。", 4, {"くだ", "さい。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Wrap(c.text, one * c.characters + 2), c.lines) << Joined(Wrap(c.text, one * c.characters + 2));
    }
    // A line feed is the author's break: nothing moves across it.
    EXPECT_EQ(Wrap("保存しました\nね", one * 10), (std::vector<std::string>{"保存しました", "ね"}));
}

TEST_F(LineBreaking, LatinAndKoreanWrapBetweenWordsWithoutTrailingSpaces) {
    const auto lines = FontChain::Default().Lines({"Save your changes?", 48, false, WidthOf("Save your")});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, "Save your");
    EXPECT_EQ(lines[0].second, WidthOf("Save your")) << "the space at the break is not part of the line";
    EXPECT_EQ(lines[1].first, "changes?");
    EXPECT_EQ(Wrap("well-known words", WidthOf("well-known") - 1), (std::vector<std::string>{"well-", "known", "words"}));
    EXPECT_EQ(Wrap("저장소 권한이 없어 사진을", WidthOf("저장소 권한이 없") + 2),
              (std::vector<std::string>{"저장소 권한이", "없어 사진을"}))
        << "Korean wraps between words";
    EXPECT_EQ(Wrap("Donaudampfschifffahrt", 100), (std::vector<std::string>{"Donaudampfschifffahrt"}))
        << "a word wider than the line stays whole";
}
