#include "tests/game/texts/FontChain.hpp"

#include <SDL_ttf.h>
#include <utf8proc.h>

namespace {

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Kinsoku: these never start a line...
bool IsClosing(char32_t c) {
    static const std::u32string kClosing = U"、。，．！？：；）」』】〉》〕ー…ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ!?.,:;)%";
    return kClosing.find(c) != std::u32string::npos;
}

// ...and these never end one.
bool IsOpening(char32_t c) {
    static const std::u32string kOpening = U"（「『【〈《〔(";
    return kOpening.find(c) != std::u32string::npos;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(utf8.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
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

FontChain::FontChain(const std::string& fontDir, int pixelSize, const std::string& latinFile) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        error_ = std::string("TTF_Init: ") + TTF_GetError();
        return;
    }
    latin_ = TTF_OpenFont((fontDir + "/" + latinFile).c_str(), pixelSize);
    if (!latin_) error_ += latinFile + ": " + TTF_GetError() + "; ";
    cjk_ = TTF_OpenFont((fontDir + "/DroidSansFallback.ttf").c_str(), pixelSize);
    if (!cjk_) error_ += std::string("DroidSansFallback.ttf: ") + TTF_GetError();
}

FontChain::~FontChain() {
    if (latin_) TTF_CloseFont(latin_);
    if (cjk_) TTF_CloseFont(cjk_);
}

TTF_Font* FontChain::FontFor(char32_t cp) const {
    if (latin_ && TTF_GlyphIsProvided32(latin_, cp)) return latin_;
    if (cjk_ && TTF_GlyphIsProvided32(cjk_, cp)) return cjk_;
    return nullptr;
}

char32_t FontChain::MissingGlyph(std::string_view utf8) const {
    for (char32_t c : DecodeUtf8(utf8))
        if (FontFor(c) == nullptr) return c;
    return 0;
}

int FontChain::Width(std::string_view utf8) const {
    const std::u32string text = DecodeUtf8(utf8);
    int total = 0;
    size_t i = 0;
    while (i < text.size()) {
        TTF_Font* font = FontFor(text[i]);
        size_t j = i + 1;
        while (j < text.size() && FontFor(text[j]) == font) ++j;
        if (font) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, EncodeUtf8(text.substr(i, j - i)).c_str(), &w, &h) == 0) total += w;
        }
        i = j;
    }
    return total;
}

std::vector<std::string> FontChain::Wrap(std::string_view utf8, int width) const {
    // Split into pieces that may not be broken; spaces are their own pieces.
    const std::u32string text = DecodeUtf8(utf8);
    std::vector<std::u32string> pieces;
    std::u32string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U' ') {
            if (!current.empty()) pieces.push_back(current);
            pieces.push_back(U" ");
            current.clear();
            continue;
        }
        if (!current.empty()) {
            const char32_t prev = current.back();
            const bool cjkBoundary = IsCjk(c) || IsCjk(prev);
            if (cjkBoundary && !IsClosing(c) && !IsOpening(prev)) {
                pieces.push_back(current);
                current.clear();
            }
        }
        current.push_back(c);
    }
    if (!current.empty()) pieces.push_back(current);

    std::vector<std::string> lines;
    std::u32string line;
    for (const auto& piece : pieces) {
        if (piece == U" " && line.empty()) continue;
        std::u32string candidate = line + piece;
        if (!line.empty() && Width(EncodeUtf8(candidate)) > width) {
            while (!line.empty() && line.back() == U' ') line.pop_back();
            lines.push_back(EncodeUtf8(line));
            line = piece == U" " ? U"" : piece;
        } else {
            line = std::move(candidate);
        }
    }
    while (!line.empty() && line.back() == U' ') line.pop_back();
    if (!line.empty() || lines.empty()) lines.push_back(EncodeUtf8(line));
    return lines;
}

int FontChain::LinesAt(std::string_view utf8, int width) const {
    const auto lines = Wrap(utf8, width);
    for (const auto& line : lines)
        if (Width(line) > width) return -1;
    return static_cast<int>(lines.size());
}
