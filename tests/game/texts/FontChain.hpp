#pragma once
#include "engine/render/Font.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

/// The game's label fonts as a chain: Noto Sans for every glyph it has (Latin, Cyrillic), then the
/// CJK fallback. Lines are wrapped and measured by the engine's own layout, so what is checked is
/// what a label shows.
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
    /// Lines a label `width` pixels wide wraps the text into; -1 when one line stays wider than
    /// `width` (a piece that cannot be broken).
    int LinesAt(std::string_view utf8, int width) const;
    /// The wrapped lines themselves, as a label breaks them.
    std::vector<std::string> Wrap(std::string_view utf8, int width) const;
    /// The engine's chain of the same fonts, for layouts at other sizes.
    eng::FontChain& Engine() const { return *engine_; }
    int pixelSize() const { return pixelSize_; }

private:
    TTF_Font* latin_ = nullptr;
    TTF_Font* cjk_ = nullptr;
    std::string error_;
    int pixelSize_ = 0;
    std::unique_ptr<eng::FontChain> engine_;
};

/// UTF-8 to code points; invalid bytes become U+FFFD, which no font of ours provides.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
