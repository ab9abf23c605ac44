#pragma once
#include "engine/render/Texture.hpp"

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace eng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextLayoutRequest {
    std::string_view text;
    int pixelSize = 32;
    bool bold = false;
    int wrapWidth = 0;  // pixels; 0 = no wrapping
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
};

/// A chain of fonts: each character is drawn with the first font that has it (Noto Sans for
/// Latin and Cyrillic, then the CJK fallback). Fonts are opened once per pixel size.
class FontChain final {
public:
    static FontChain& Default();
    /// Sets the regular and bold chains (paths of .ttf files). Returns false when none opens.
    bool Configure(std::vector<std::string> regular, std::vector<std::string> bold);
    bool configured() const { return !regular_.empty(); }
    void Reset();

    /// Size in pixels of the laid-out text (lines wrapped as RenderText would).
    SDL_Point Measure(const TextLayoutRequest& request);
    /// The pixel size a best-fit label draws `request` at in a box of `box` pixels: its own size when
    /// the text fits, else shrunk a tenth at a time until it fits, but never below `minPixelSize`.
    int FitSize(TextLayoutRequest request, SDL_Point box, int minPixelSize);
    /// The text of each laid-out line, and its width in pixels (what checks of the wrapping read).
    std::vector<std::pair<std::string, int>> Lines(const TextLayoutRequest& request);
    /// White text with premultiplied alpha, aligned within its own bounds; null for empty text.
    Surface Render(const TextLayoutRequest& request);
    /// Whether some font of the chain has a glyph for `codepoint`.
    bool HasGlyph(char32_t codepoint);
    /// Whether bold text draws `codepoint` in a face of its own bold weight; false when it falls to
    /// an emboldened regular face or to no face at all.
    bool HasOwnBold(char32_t codepoint);

    struct Run {
        TTF_Font* font;
        std::string utf8;
        int width;
    };
    struct Line {
        std::vector<Run> runs;
        int width = 0;
    };

private:
    TTF_Font* FontFor(const std::string& path, int size, bool embolden);
    /// The face `path` of the regular or the bold chain, emboldened where the bold chain needs it.
    TTF_Font* ChainFont(const std::string& path, int size, bool bold);
    TTF_Font* PickFont(char32_t cp, int size, bool bold);
    std::vector<Line> Layout(const TextLayoutRequest& request, int& lineHeight, int& ascent);

    std::vector<std::string> regular_, bold_;
    std::set<std::string> emboldened_;  // faces of the bold chain drawn with a synthetic bold
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> open_;
};

/// Decodes one UTF-8 code point at `i` (advancing it); invalid bytes give U+FFFD.
char32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace eng
