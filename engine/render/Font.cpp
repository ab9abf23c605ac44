#include "engine/render/Font.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/LineBreak.hpp"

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
        if (FontFor(p, 16, false)) regular_.push_back(p);
    // A face of the bold chain that has no bold weight of its own (the CJK fallback, for the
    // characters the bold CJK face lacks) is emboldened, so a bold label stays bold throughout.
    for (auto& p : bold)
        if (TTF_Font* f = FontFor(p, 16, false)) {
            bold_.push_back(p);
            const char* style = TTF_FontFaceStyleName(f);
            if (!style || std::string_view(style).find("Bold") == std::string_view::npos) emboldened_.insert(p);
        }
    if (bold_.empty()) bold_ = regular_;
    return !regular_.empty();
}

void FontChain::Reset() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
    open_.clear();
    regular_.clear();
    bold_.clear();
    emboldened_.clear();
}

TTF_Font* FontChain::FontFor(const std::string& path, int size, bool embolden) {
    auto key = std::make_tuple(path, size, embolden);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) Log::Error("Font", fmt::format("cannot open font {} at {}: {}", path, size, TTF_GetError()));
    if (f && embolden) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    open_[key] = f;
    return f;
}

TTF_Font* FontChain::ChainFont(const std::string& path, int size, bool bold) {
    return FontFor(path, size, bold && emboldened_.count(path) > 0);
}

TTF_Font* FontChain::PickFont(char32_t cp, int size, bool bold) {
    const auto& chain = bold ? bold_ : regular_;
    TTF_Font* first = nullptr;
    for (auto& path : chain) {
        TTF_Font* f = ChainFont(path, size, bold);
        if (!f) continue;
        if (!first) first = f;
        if (cp < 0x20 || TTF_GlyphIsProvided32(f, Uint32(cp))) return f;
    }
    return first;
}

bool FontChain::HasGlyph(char32_t cp) {
    for (auto& path : regular_)
        if (TTF_Font* f = FontFor(path, 16, false); f && TTF_GlyphIsProvided32(f, Uint32(cp))) return true;
    return false;
}

bool FontChain::HasOwnBold(char32_t cp) {
    for (auto& path : bold_)
        if (TTF_Font* f = FontFor(path, 16, false); f && TTF_GlyphIsProvided32(f, Uint32(cp))) return !emboldened_.count(path);
    return false;
}

namespace {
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

// A piece of text that stays on one line: the characters between two break opportunities (or a
// single space, or a line feed), split into runs by font.
struct Piece {
    std::vector<FontChain::Run> runs;
    int width = 0;
    int wordCharacters = 0;  // letters, digits and ideographs
    bool space = false;
    bool newline = false;
    bool breakBefore = false;  // a line may start with this piece
};

// A line under construction: its pieces, and its runs merged by font and measured as drawn.
struct LineBuild {
    std::vector<size_t> pieces;
    FontChain::Line line;
    bool wrapped = false;  // started by wrapping, not by a line feed or the start of the text

    void Append(const Piece& p, size_t index) {
        pieces.push_back(index);
        for (auto& r : p.runs) {
            if (!line.runs.empty() && line.runs.back().font == r.font) {
                line.runs.back().utf8 += r.utf8;
                line.runs.back().width = RunWidth(r.font, line.runs.back().utf8);
            } else {
                line.runs.push_back(r);
            }
        }
        line.width = 0;
        for (auto& r : line.runs) line.width += r.width;
    }
    void Rebuild(const std::vector<Piece>& all) {
        auto indices = std::move(pieces);
        pieces.clear();
        line = {};
        for (size_t i : indices) Append(all[i], i);
    }
    // Spaces at a break do not count towards the width of the line they end.
    void DropTrailingSpaces(const std::vector<Piece>& all) {
        size_t n = pieces.size();
        while (n > 0 && all[pieces[n - 1]].space) --n;
        if (n == pieces.size()) return;
        pieces.resize(n);
        Rebuild(all);
    }
    bool empty() const { return pieces.empty(); }
};

// Greedy filling: each piece goes on the current line while it fits; a piece that may not start a
// line takes the pieces before it, back to the last break opportunity, onto the next line.
// `forcedBreak` (a piece index, or none) starts a line whether or not the line is full.
std::vector<LineBuild> FillLines(const std::vector<Piece>& pieces, int wrapWidth, size_t forcedBreak) {
    std::vector<LineBuild> lines(1);
    auto newLine = [&](bool wrapped) {
        lines.back().DropTrailingSpaces(pieces);
        lines.emplace_back();
        lines.back().wrapped = wrapped;
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (p.newline) {
            lines.emplace_back();
            continue;
        }
        if (i == forcedBreak && !lines.back().empty()) newLine(true);
        LineBuild& line = lines.back();
        if (p.space) {
            // A space at a break disappears, and so does one at the start of a later line.
            if (line.empty() && lines.size() > 1) continue;
            if (wrapWidth > 0 && !line.empty() && line.line.width + p.width > wrapWidth) continue;
            line.Append(p, i);
            continue;
        }
        if (wrapWidth > 0 && !line.empty() && line.line.width + p.width > wrapWidth) {
            if (p.breakBefore) {
                newLine(true);
            } else {
                // Back to the last piece of this line that may start one (never its first piece).
                size_t from = line.pieces.size();
                for (size_t k = line.pieces.size(); k-- > 1;)
                    if (pieces[line.pieces[k]].breakBefore && !pieces[line.pieces[k]].space) {
                        from = k;
                        break;
                    }
                if (from < line.pieces.size()) {
                    std::vector<size_t> moved(line.pieces.begin() + std::ptrdiff_t(from), line.pieces.end());
                    line.pieces.resize(from);
                    line.Rebuild(pieces);
                    newLine(true);
                    for (size_t k : moved) lines.back().Append(pieces[k], k);
                }
            }
        }
        lines.back().Append(p, i);
    }
    return lines;
}

int WordCharacters(const LineBuild& line, const std::vector<Piece>& pieces) {
    int n = 0;
    for (size_t i : line.pieces) n += pieces[i].wordCharacters;
    return n;
}
}  // namespace

std::vector<FontChain::Line> FontChain::Layout(const TextLayoutRequest& req, int& lineHeight, int& ascent) {
    std::vector<Line> lines;
    lineHeight = 0;
    ascent = 0;
    int size = std::max(1, req.pixelSize);
    const auto& chain = req.bold ? bold_ : regular_;
    for (auto& path : chain)
        if (TTF_Font* f = ChainFont(path, size, req.bold)) {
            lineHeight = std::max(lineHeight, TTF_FontHeight(f));
            ascent = std::max(ascent, TTF_FontAscent(f));
        }
    if (lineHeight == 0) return lines;

    // Cut the text into pieces at every break opportunity and around every space.
    const std::vector<LineBreak> breaks = LineBreaks(req.text);
    std::vector<Piece> pieces;
    Piece cur;
    auto flush = [&]() {
        if (!cur.runs.empty()) {
            for (auto& r : cur.runs) {
                r.width = RunWidth(r.font, r.utf8);
                cur.width += r.width;
            }
            pieces.push_back(std::move(cur));
        }
        cur = Piece{};
    };
    auto addChar = [&](char32_t cp) {
        TTF_Font* f = PickFont(cp, size, req.bold);
        if (cur.runs.empty() || cur.runs.back().font != f) cur.runs.push_back({f, {}, 0});
        AppendUtf8(cur.runs.back().utf8, cp);
        if (IsWordCharacter(cp)) ++cur.wordCharacters;
    };
    for (size_t i = 0; i < req.text.size();) {
        const LineBreak at = breaks[i];
        char32_t cp = NextCodepoint(req.text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            flush();
            Piece nl;
            nl.newline = true;
            pieces.push_back(std::move(nl));
            continue;
        }
        const bool space = cp == ' ' || cp == '\t';
        if (space || cur.space || at != LineBreak::None) flush();
        if (cur.runs.empty()) cur.breakBefore = at != LineBreak::None;
        cur.space = space;
        addChar(space ? U' ' : cp);
    }
    flush();

    std::vector<LineBuild> built = FillLines(pieces, req.wrapWidth, pieces.size());
    // A last line of a single character looks lost: when the line before can give up its last
    // piece without the last line overflowing, it does.
    if (req.wrapWidth > 0 && built.size() >= 2 && built.back().wrapped && WordCharacters(built.back(), pieces) == 1) {
        const LineBuild& before = built[built.size() - 2];
        for (size_t k = before.pieces.size(); k-- > 1;) {
            const Piece& p = pieces[before.pieces[k]];
            if (!p.breakBefore || p.space) continue;
            std::vector<LineBuild> again = FillLines(pieces, req.wrapWidth, before.pieces[k]);
            if (again.size() == built.size() && again.back().line.width <= req.wrapWidth) built = std::move(again);
            break;
        }
    }
    for (auto& l : built) lines.push_back(std::move(l.line));
    return lines;
}

int FontChain::FitSize(TextLayoutRequest req, SDL_Point box, int minPixelSize) {
    int size = std::max(1, req.pixelSize);
    const int minPx = std::max(1, minPixelSize);
    while (size > minPx) {
        req.pixelSize = size;
        SDL_Point p = Measure(req);
        if (p.x <= box.x + 1 && p.y <= box.y + 1) break;
        size = std::max(minPx, size * 9 / 10);
    }
    return size;
}

std::vector<std::pair<std::string, int>> FontChain::Lines(const TextLayoutRequest& req) {
    int lineHeight = 0, ascent = 0;
    std::vector<std::pair<std::string, int>> out;
    for (auto& line : Layout(req, lineHeight, ascent)) {
        std::string text;
        for (auto& r : line.runs) text += r.utf8;
        out.emplace_back(std::move(text), line.width);
    }
    return out;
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
