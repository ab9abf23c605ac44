#pragma once
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

/// The game's label fonts as a chain: Noto Sans for every glyph it has (Latin, Cyrillic), then the
/// CJK fallback. Measures text the way a label lays it out, run by run.
class FontChain final {
public:
    /// `latinFile` is the first font of the chain: the regular or the bold Noto Sans.
    FontChain(const std::string& fontDir, int pixelSize, const std::string& latinFile = "NotoSans-Regular.ttf");
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    /// False when either font failed to open (the reason is in `Error()`).
    bool Ok() const { return latin_ != nullptr && cjk_ != nullptr; }
    const std::string& Error() const { return error_; }
    /// The font that draws `cp`, or null when neither has it.
    TTF_Font* FontFor(char32_t cp) const;
    /// The first code point no font of the chain provides; 0 when all are provided.
    char32_t MissingGlyph(std::string_view utf8) const;
    /// Width in pixels of one line.
    int Width(std::string_view utf8) const;
    /// Lines of at most `width` pixels a greedy wrap needs: at spaces, and between any two CJK
    /// characters except before closing or after opening punctuation. -1 when one unbreakable piece
    /// is wider than `width`.
    int LinesAt(std::string_view utf8, int width) const;
    /// The wrapped lines themselves (same rule as `LinesAt`).
    std::vector<std::string> Wrap(std::string_view utf8, int width) const;

private:
    TTF_Font* latin_ = nullptr;
    TTF_Font* cjk_ = nullptr;
    std::string error_;
};

/// UTF-8 to code points; invalid bytes become U+FFFD, which no font of ours provides.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
