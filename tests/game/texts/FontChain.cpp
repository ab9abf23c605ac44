/*
 * Opens the game's font files through SDL_ttf and hands the same files to the engine's own font
 * chain. The SDL_ttf fonts answer which code points have a glyph, while the engine's chain
 * measures text and breaks lines. Reasons for fonts that do not open gather in one string, so one
 * bad file does not keep the others from being tried. The UTF-8 helpers turn strings into code
 * points, the unit in which glyphs are looked up.
 */
#include "tests/game/texts/FontChain.hpp"

#include "engine/render/Resources.hpp"

#include <SDL_ttf.h>
#include <utf8proc.h>

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(utf8.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        // An invalid byte counts as one U+FFFD and the scan moves on by one byte, so bad input
        // neither ends the loop early nor keeps it running forever.
        if (n <= 0) {
            cp = 0xFFFD;
            n = 1;
        }
        out.push_back(static_cast<char32_t>(cp));
        p += n;
        left -= n;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        utf8proc_uint8_t buf[4];
        const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
    }
    return out;
}

FontChain::FontChain(const std::string& assetDir, int pixelSize, bool bold) : pixelSize_(pixelSize), bold_(bold) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        error_ = std::string("TTF_Init: ") + TTF_GetError();
        return;
    }
    auto paths = [&](bool b) {
        std::vector<std::string> out;
        for (const auto& f : eng::Resources::FontFiles(b)) out.push_back(assetDir + "/" + f);
        return out;
    };
    // The order of the files is the order of preference: FontFor returns the first font that has
    // the glyph.
    for (const auto& path : paths(bold)) {
        TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
        if (!f) error_ += path + ": " + TTF_GetError() + "; ";
        else fonts_.push_back(f);
    }
    engine_ = std::make_unique<eng::FontChain>();
    if (!engine_->Configure(paths(false), paths(true))) error_ += "the engine's font chain does not open; ";
}

FontChain::~FontChain() {
    engine_->Reset();
    for (TTF_Font* f : fonts_) TTF_CloseFont(f);
}

TTF_Font* FontChain::FontFor(char32_t cp) const {
    for (TTF_Font* f : fonts_)
        if (TTF_GlyphIsProvided32(f, cp)) return f;
    return nullptr;
}

char32_t FontChain::MissingGlyph(std::string_view utf8) const {
    for (char32_t c : DecodeUtf8(utf8))
        if (FontFor(c) == nullptr) return c;
    return 0;
}

char32_t FontChain::WithoutOwnBold(std::string_view utf8) const {
    if (!bold_) return 0;
    // Spaces and control characters are passed over, and a code point no font has is left to
    // MissingGlyph.
    for (char32_t c : DecodeUtf8(utf8))
        if (c > 0x20 && FontFor(c) != nullptr && !engine_->HasOwnBold(c)) return c;
    return 0;
}

int FontChain::Width(std::string_view utf8) const { return engine_->Measure({utf8, pixelSize_, bold_, 0}).x; }

std::vector<std::string> FontChain::Wrap(std::string_view utf8, int width) const {
    std::vector<std::string> lines;
    for (auto& [line, w] : engine_->Lines({utf8, pixelSize_, bold_, width})) lines.push_back(line);
    // An empty result becomes one empty line, in step with LinesAt, which counts at least one.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

int FontChain::LinesAt(std::string_view utf8, int width) const {
    const auto lines = engine_->Lines({utf8, pixelSize_, bold_, width});
    for (const auto& [line, w] : lines)
        if (w > width) return -1;
    return std::max(1, static_cast<int>(lines.size()));
}
