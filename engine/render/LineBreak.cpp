#include "engine/render/LineBreak.hpp"

#include "engine/render/Font.hpp"

#include <linebreak.h>
#include <utf8proc.h>

#include <mutex>

namespace eng {
namespace {

// UAX #14's conditional Japanese starters (line break class CJ). The library resolves them as
// ideographs (the loose rule); the strict rule, which Japanese and Chinese books follow, treats
// them as non-starters.
bool IsConditionalJapaneseStarter(char32_t cp) {
    switch (cp) {
        case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083:
        case 0x3085: case 0x3087: case 0x308E: case 0x3095: case 0x3096: case 0x30A1: case 0x30A3:
        case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7:
        case 0x30EE: case 0x30F5: case 0x30F6: case 0x30FC:
            return true;
        default:
            return (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF67 && cp <= 0xFF70);
    }
}

bool IsHangul(char32_t cp) {
    return (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F);
}

const char* LanguageOf(std::string_view utf8) {
    bool han = false, hangul = false;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodepoint(utf8, i);
        if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF66 && cp <= 0xFF9F)) return "ja";
        if (IsHangul(cp)) hangul = true;
        if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0xF900 && cp <= 0xFAFF)) han = true;
    }
    return hangul ? "ko" : han ? "zh" : nullptr;
}

}  // namespace

std::vector<LineBreak> LineBreaks(std::string_view utf8) {
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
    std::vector<LineBreak> out(utf8.size() + 1, LineBreak::None);
    if (utf8.empty()) return out;
    // brks[i] tells whether a line may end after byte i.
    std::vector<char> brks(utf8.size());
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(utf8.data()), utf8.size(), LanguageOf(utf8), brks.data());
    for (size_t i = 0; i + 1 < utf8.size(); ++i) {
        if (brks[i] == LINEBREAK_MUSTBREAK) out[i + 1] = LineBreak::Mandatory;
        else if (brks[i] == LINEBREAK_ALLOWBREAK) out[i + 1] = LineBreak::Allowed;
    }
    // Korean is written with spaces between words and wraps there, as a Korean reader expects
    // (the rules alone would break between any two syllables).
    char32_t previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t at = i;
        char32_t cp = NextCodepoint(utf8, i);
        if (out[at] == LineBreak::Allowed && (IsConditionalJapaneseStarter(cp) || (IsHangul(cp) && IsHangul(previous))))
            out[at] = LineBreak::None;
        previous = cp;
    }
    return out;
}

bool IsWordCharacter(char32_t cp) {
    switch (utf8proc_category(utf8proc_int32_t(cp))) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT: case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
            return true;
        default:
            return false;
    }
}

}  // namespace eng
