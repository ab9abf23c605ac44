#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

enum class LineBreak : uint8_t {
    None,       ///< the line may not start here
    Allowed,    ///< a line may start here
    Mandatory,  ///< a line starts here (after a line feed)
};

/// Where lines of `utf8` may start, by the Unicode line breaking rules (UAX #14, through
/// libunibreak), one entry per byte offset (size + 1 entries); offsets inside a code point and
/// offset 0 are None. Chinese and Japanese follow the strict rule: small kana and the prolonged
/// sound mark never start a line, just as "。", "、", "！", "？" and closing brackets never do and
/// an opening bracket never ends one. Korean keeps its words whole and wraps at spaces. The language (for quotation marks and ambiguous widths) is
/// read from the text itself: kana give Japanese, Hangul Korean, other ideographs Chinese.
std::vector<LineBreak> LineBreaks(std::string_view utf8);

/// Whether `cp` is a letter, digit or ideograph rather than a space, punctuation or a symbol: what
/// counts when a last line would hold a single character.
bool IsWordCharacter(char32_t cp);

}  // namespace eng
