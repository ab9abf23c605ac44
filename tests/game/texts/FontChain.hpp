#pragma once
#include "engine/render/Font.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

/// The game's label fonts as a chain, the regular or the bold one, with the files the game loads:
/// Noto Sans for every glyph it has (Latin, Cyrillic), then the CJK faces. Lines are wrapped and
/// measured by the engine's own layout, so what is checked is what a label shows.
class FontChain final {
public:
    FontChain(const std::string& assetDir, int pixelSize, bool bold = false);
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    /// False when a font failed to open (the reason is in `Error()`).
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    bool bold() const { return bold_; }
    /// The font that draws `cp`, or null when none has it.
    TTF_Font* FontFor(char32_t cp) const;
    /// The first code point no font of the chain provides; 0 when all are provided.
    char32_t MissingGlyph(std::string_view utf8) const;
    /// In the bold chain: the first code point drawn by an emboldened regular face instead of a bold
    /// one; 0 when every one has its own bold (always 0 in the regular chain).
    char32_t WithoutOwnBold(std::string_view utf8) const;
    /// Width in pixels of one line.
    int Width(std::string_view utf8) const;
    /// Lines a label `width` pixels wide wraps the text into; -1 when one line stays wider than
    /// `width` (a piece that cannot be broken).
    int LinesAt(std::string_view utf8, int width) const;
    /// The wrapped lines themselves, as a label breaks them.
    std::vector<std::string> Wrap(std::string_view utf8, int width) const;
    /// The engine's chain of the same fonts, for layouts at other sizes (set `bold` in requests).
    eng::FontChain& Engine() const { return *engine_; }
    int pixelSize() const { return pixelSize_; }

private:
    std::vector<TTF_Font*> fonts_;
    std::string error_;
    int pixelSize_ = 0;
    bool bold_ = false;
    std::unique_ptr<eng::FontChain> engine_;
};

/// UTF-8 to code points; invalid bytes become U+FFFD, which no font of ours provides.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
