#include "engine/render/Font.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>

namespace eng {

char32_t NextCodepoint(std::string_view s, size_t& i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + size_t(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = b(i + size_t(k));
        if ((cc >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += size_t(len);
    return cp;
}

FontChain& FontChain::Default() {
    static FontChain chain;
    return chain;
}

bool FontChain::Configure(std::vector<std::string> regular, std::vector<std::string> bold) {
    Reset();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error("Font", fmt::format("TTF_Init failed: {}", TTF_GetError()));
        return false;
    }
    // Opening a font parses it (the CJK one is large), so a font is opened once here at the size
    // the glyph checks use and kept.
    for (auto& p : regular)
        if (FontFor(p, 16)) regular_.push_back(p);
    for (auto& p : bold)
        if (FontFor(p, 16)) bold_.push_back(p);
    if (bold_.empty()) bold_ = regular_;
    return !regular_.empty();
}

void FontChain::Reset() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
    open_.clear();
    regular_.clear();
    bold_.clear();
}

TTF_Font* FontChain::FontFor(const std::string& path, int size) {
    auto key = std::make_pair(path, size);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) Log::Error("Font", fmt::format("cannot open font {} at {}: {}", path, size, TTF_GetError()));
    open_[key] = f;
    return f;
}

TTF_Font* FontChain::PickFont(char32_t cp, int size, bool bold) {
    const auto& chain = bold ? bold_ : regular_;
    TTF_Font* first = nullptr;
    for (auto& path : chain) {
        TTF_Font* f = FontFor(path, size);
        if (!f) continue;
        if (!first) first = f;
        if (cp < 0x20 || TTF_GlyphIsProvided32(f, Uint32(cp))) return f;
    }
    return first;
}

bool FontChain::HasGlyph(char32_t cp) {
    for (auto& path : regular_)
        if (TTF_Font* f = FontFor(path, 16); f && TTF_GlyphIsProvided32(f, Uint32(cp))) return true;
    return false;
}

namespace {
bool IsCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x30FF);
}
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}
int RunWidth(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (f && !s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
}
}  // namespace

std::vector<FontChain::Line> FontChain::Layout(const TextLayoutRequest& req, int& lineHeight, int& ascent) {
    std::vector<Line> lines;
    lineHeight = 0;
    ascent = 0;
    int size = std::max(1, req.pixelSize);
    const auto& chain = req.bold ? bold_ : regular_;
    for (auto& path : chain)
        if (TTF_Font* f = FontFor(path, size)) {
            lineHeight = std::max(lineHeight, TTF_FontHeight(f));
            ascent = std::max(ascent, TTF_FontAscent(f));
        }
    if (lineHeight == 0) return lines;

    // Break into words: a run of non-space characters, or a single CJK character (which may
    // break anywhere). Each word is split into runs by font.
    struct Word {
        std::vector<Run> runs;
        int width = 0;
        bool space = false;
        bool newline = false;
    };
    std::vector<Word> words;
    auto addChar = [&](Word& w, char32_t cp) {
        TTF_Font* f = PickFont(cp, size, req.bold);
        if (w.runs.empty() || w.runs.back().font != f) w.runs.push_back({f, {}, 0});
        AppendUtf8(w.runs.back().utf8, cp);
    };
    Word cur;
    auto flush = [&]() {
        if (!cur.runs.empty()) {
            for (auto& r : cur.runs) {
                r.width = RunWidth(r.font, r.utf8);
                cur.width += r.width;
            }
            words.push_back(std::move(cur));
        }
        cur = Word{};
    };
    for (size_t i = 0; i < req.text.size();) {
        char32_t cp = NextCodepoint(req.text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            flush();
            Word nl;
            nl.newline = true;
            words.push_back(std::move(nl));
        } else if (cp == ' ' || cp == '\t') {
            flush();
            cur.space = true;
            addChar(cur, ' ');
            flush();
        } else if (IsCjk(cp)) {
            flush();
            addChar(cur, cp);
            flush();
        } else {
            addChar(cur, cp);
        }
    }
    flush();

    lines.emplace_back();
    for (auto& w : words) {
        Line& line = lines.back();
        if (w.newline) {
            lines.emplace_back();
            continue;
        }
        if (req.wrapWidth > 0 && line.width + w.width > req.wrapWidth && !line.runs.empty()) {
            if (w.space) continue;  // a space at a break disappears
            // Trailing spaces do not count towards the width of a wrapped line.
            while (!line.runs.empty() && line.runs.back().utf8 == " ") {
                line.width -= line.runs.back().width;
                line.runs.pop_back();
            }
            lines.emplace_back();
        }
        Line& target = lines.back();
        if (w.space && target.runs.empty() && lines.size() > 1) continue;
        for (auto& r : w.runs) {
            if (!target.runs.empty() && target.runs.back().font == r.font) {
                target.runs.back().utf8 += r.utf8;
                target.runs.back().width = RunWidth(r.font, target.runs.back().utf8);
            } else {
                target.runs.push_back(r);
            }
        }
        target.width = 0;
        for (auto& r : target.runs) target.width += r.width;
    }
    return lines;
}

SDL_Point FontChain::Measure(const TextLayoutRequest& req) {
    int lineHeight = 0, ascent = 0;
    auto lines = Layout(req, lineHeight, ascent);
    int w = 0;
    for (auto& l : lines) w = std::max(w, l.width);
    int n = int(lines.size());
    int h = n == 0 ? 0 : lineHeight + int(float(lineHeight) * req.lineSpacing * float(n - 1));
    return {w, h};
}

Surface FontChain::Render(const TextLayoutRequest& req) {
    int lineHeight = 0, ascent = 0;
    auto lines = Layout(req, lineHeight, ascent);
    int w = 0;
    for (auto& l : lines) w = std::max(w, l.width);
    int n = int(lines.size());
    if (w == 0 || n == 0) return {};
    int step = int(float(lineHeight) * req.lineSpacing);
    int h = lineHeight + step * (n - 1);
    Surface out = Surface::CreateRgba(w, h);
    if (!out) return {};
    SDL_FillRect(out.get(), nullptr, 0);
    int col = int(req.alignment) % 3;
    for (int li = 0; li < n; ++li) {
        const Line& line = lines[size_t(li)];
        int x = col == 0 ? 0 : col == 1 ? (w - line.width) / 2 : w - line.width;
        int baseline = li * step + ascent;
        for (auto& run : line.runs) {
            if (!run.font || run.utf8.empty() || run.utf8 == " ") {
                x += run.width;
                continue;
            }
            Surface glyphs(TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255}));
            if (glyphs) {
                SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
                SDL_Rect dst{x, baseline - TTF_FontAscent(run.font), glyphs.get()->w, glyphs.get()->h};
                SDL_BlitSurface(glyphs.get(), nullptr, out.get(), &dst);
            }
            x += run.width;
        }
    }
    // The text is white: premultiplied, every channel equals the coverage.
    SDL_LockSurface(out.get());
    for (int y = 0; y < h; ++y) {
        auto* p = static_cast<uint8_t*>(out.get()->pixels) + y * out.get()->pitch;
        for (int x = 0; x < w; ++x, p += 4) p[0] = p[1] = p[2] = p[3];
    }
    SDL_UnlockSurface(out.get());
    return out;
}

}  // namespace eng
