// Contact pages: textsheet REPO_ROOT ASSET_DIR OUTPUT_DIR
//   OUTPUT_DIR/texts_<n>_<tag>.png  every text id of Data/LanguageConfig in one language, each in its
//                                   600-unit label at the button text size, wrapped as the checker wraps
//   OUTPUT_DIR/ui_kit.png           every picture of assets/art/ui, nine-slice borders drawn in
#include "tests/game/texts/FontChain.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

// Handed to the spawn call so that rsvg-convert inherits this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kTextSize = 48;
// Serves as wrap limit, box width and overflow threshold at once, so all three agree.
constexpr int kLabelWidth = 600;
// The position is the column in each row's `lang_cache`, so reordering the tags would mislabel
// pages. The page loop runs to a literal 11, which must match this list.
const char* const kTags[] = {"zh-Hans", "zh-Hant", "en", "ja", "ko", "id", "ru", "pt", "de", "fr", "es"};

// SDL surfaces must go back through SDL_FreeSurface; the default deleter would call delete on
// them.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Returns an empty pointer when SDL cannot create the surface, so callers test it before drawing.
Surface NewPage(int w, int h, SDL_Color fill) {
    Surface page(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (page) SDL_FillRect(page.get(), nullptr, SDL_MapRGBA(page->format, fill.r, fill.g, fill.b, fill.a));
    return page;
}

// Overwrites pixels, alpha included, without blending. SDL clips the rectangle to the page, so
// marks reaching past the edge do no harm.
void FillRect(SDL_Surface* page, int x, int y, int w, int h, SDL_Color c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(page, &r, SDL_MapRGBA(page->format, c.r, c.g, c.b, c.a));
}

// The 2-pixel strips lie inside the given rectangle; a caller that wants the border around a box
// passes one 2 pixels larger on each side.
void Frame(SDL_Surface* page, int x, int y, int w, int h, SDL_Color c) {
    FillRect(page, x, y, w, 2, c);
    FillRect(page, x, y + h - 2, w, 2, c);
    FillRect(page, x, y, 2, h, c);
    FillRect(page, x + w - 2, y, 2, h, c);
}

// Draws one line run by run, each run in the font of the chain that has its glyphs, on one baseline.
int DrawLine(SDL_Surface* page, const FontChain& fonts, const std::string& line, int x, int y, SDL_Color colour) {
    const std::u32string text = DecodeUtf8(line);
    int ascent = 0;
    for (char32_t c : text)
        if (TTF_Font* f = fonts.FontFor(c)) ascent = std::max(ascent, TTF_FontAscent(f));
    size_t i = 0;
    int pen = x;
    while (i < text.size()) {
        TTF_Font* font = fonts.FontFor(text[i]);
        // Starting at i + 1 makes each pass consume at least one character, so the loop ends even
        // where no font is found.
        size_t j = i + 1;
        while (j < text.size() && fonts.FontFor(text[j]) == font) ++j;
        const std::string run = EncodeUtf8(text.substr(i, j - i));
        if (font) {
            Surface glyphs(TTF_RenderUTF8_Blended(font, run.c_str(), colour));
            if (glyphs) {
                SDL_Rect at{pen, y + ascent - TTF_FontAscent(font), glyphs->w, glyphs->h};
                SDL_BlitSurface(glyphs.get(), nullptr, page, &at);
                pen += glyphs->w;
            }
        } else {
            // Neighbouring characters without a font compare equal as null and form one run, so
            // several missing glyphs in a row give a single red block.
            FillRect(page, pen, y, kTextSize / 2, kTextSize, {255, 0, 0, 255});  // a missing glyph shows red
            pen += kTextSize / 2;
        }
        i = j;
    }
    // The width actually drawn, which the caller compares with the label width.
    return pen - x;
}

nlohmann::json LoadJson(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions turns bad JSON into a discarded value. An unreadable file gives
    // empty text and ends the same way.
    return nlohmann::json::parse(text.str(), nullptr, false);
}

// Writes one page per language and stops at the first that fails; pages already saved remain.
bool TextPages(const fs::path& assets, const fs::path& out) {
    const auto table = LoadJson(assets / "Data/LanguageConfig.json");
    if (table.is_discarded() || !table.contains("data_cache")) {
        std::fprintf(stderr, "textsheet: %s does not parse\n", (assets / "Data/LanguageConfig.json").c_str());
        return false;
    }
    FontChain big((assets / "Fonts").string(), kTextSize);
    FontChain small((assets / "Fonts").string(), 22);
    if (!big.Ok() || !small.Ok()) {
        std::fprintf(stderr, "textsheet: %s\n", big.Error().c_str());
        return false;
    }
    // One line height, taken from the font that draws "A", is used for boxes and text alike, so a
    // fallback font does not change the spacing.
    const int lineHeight = TTF_FontLineSkip(big.FontFor(U'A'));
    const auto& rows = table["data_cache"];
    const int columns = 3, cellW = kLabelWidth + 60, pad = 30;
    for (int lang = 0; lang < 11; ++lang) {
        // Cell heights follow each row's label (MaxLines), so the page shows the room each text has.
        std::vector<int> heights;
        // Room for the caption, the label and a gap: with a line height of 60 and MaxLines 2, that
        // is 40 + 120 + 24 = 184. A MaxLines that is absent or below 1 counts as 1.
        for (const auto& row : rows) heights.push_back(40 + lineHeight * std::max(1, row.value("MaxLines", 1)) + 24);
        // Rounds up, so 7 texts in 3 columns take 3 page rows. Each page row then grows to its
        // tallest cell, which keeps the columns aligned.
        std::vector<int> rowHeights((rows.size() + columns - 1) / columns, 0);
        for (size_t i = 0; i < rows.size(); ++i) rowHeights[i / columns] = std::max(rowHeights[i / columns], heights[i]);
        // Space for the page title; it must equal the starting y of the first row further down, or
        // the last row runs off the page.
        int pageH = 110;
        for (int h : rowHeights) pageH += h;
        Surface page = NewPage(pad * 2 + columns * cellW, pageH + pad, {255, 250, 246, 255});
        if (!page) return false;
        DrawLine(page.get(), big, fmt::format("Data/LanguageConfig — {} (column {}) — {} px in {}-unit labels", kTags[lang], lang,
                                              kTextSize, kLabelWidth), pad, pad, {90, 46, 76, 255});
        int y = 110;
        for (size_t r = 0; r < rowHeights.size(); ++r) {
            for (int c = 0; c < columns; ++c) {
                const size_t i = r * columns + static_cast<size_t>(c);
                // The last page row may be only partly filled.
                if (i >= rows.size()) break;
                const auto& row = rows[i];
                const int x = pad + c * cellW;
                const int maxLines = std::max(1, row.value("MaxLines", 1));
                DrawLine(page.get(), small, fmt::format("{}  {}", row.value("code", "?"), row.value("Key", "")), x, y,
                         {150, 110, 140, 255});
                const int boxY = y + 32;
                FillRect(page.get(), x, boxY, kLabelWidth, lineHeight * maxLines, {255, 255, 255, 255});
                Frame(page.get(), x - 2, boxY - 2, kLabelWidth + 4, lineHeight * maxLines + 4, {232, 160, 190, 255});
                // Stays in place when the row has no such column or its value is not a string; an
                // empty string is drawn as an empty box. The size is tested before the element is
                // read, because indexing a constant array past its end is undefined.
                std::string text = "(missing)";
                if (row.contains("lang_cache") && row["lang_cache"].size() > static_cast<size_t>(lang) &&
                    row["lang_cache"][static_cast<size_t>(lang)].is_string())
                    text = row["lang_cache"][static_cast<size_t>(lang)].get<std::string>();
                int lineY = boxY;
                for (const auto& line : big.Wrap(text, kLabelWidth)) {
                    const int w = DrawLine(page.get(), big, line, x, lineY, {52, 40, 60, 255});
                    // The box is opaque and nothing clips the text, so a line of 640 pixels runs
                    // 40 past the box; the red bar marks the edge it crossed.
                    if (w > kLabelWidth) FillRect(page.get(), x + kLabelWidth, lineY, 6, lineHeight, {255, 0, 0, 255});
                    lineY += lineHeight;
                }
                // lineY now stands below the last line. Three lines of 60 in a box for two give
                // 180 against 120, so a red strip is drawn under the text.
                if (lineY > boxY + lineHeight * maxLines) FillRect(page.get(), x, lineY, kLabelWidth, 6, {255, 0, 0, 255});
            }
            y += rowHeights[r];
        }
        // The number keeps files in column order when sorted by name, as in texts_00_zh-Hans.png.
        const fs::path file = out / fmt::format("texts_{:02}_{}.png", lang, kTags[lang]);
        if (IMG_SavePNG(page.get(), file.c_str()) != 0) {
            std::fprintf(stderr, "textsheet: cannot write %s: %s\n", file.c_str(), IMG_GetError());
            return false;
        }
        std::printf("textsheet: %s\n", file.c_str());
    }
    return true;
}

// rsvg-convert started directly, without a shell: the paths are passed as they are.
bool RenderSvg(const fs::path& svg, const fs::path& png) {
    // These strings must outlive the spawn call, since argv points into their buffers. The null at
    // the end of argv marks where the list stops.
    const std::string in = svg.string(), out = png.string();
    std::vector<char*> argv = {const_cast<char*>("rsvg-convert"), const_cast<char*>("-o"), const_cast<char*>(out.c_str()),
                               const_cast<char*>(in.c_str()), nullptr};
    pid_t pid = 0;
    // Looks the program up in PATH. A system may report a program it cannot start as exit status
    // 127 instead of an error here; the final check covers that too.
    if (posix_spawnp(&pid, "rsvg-convert", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // Waiting ensures the PNG is complete before the caller loads it and leaves no zombie process
    // behind.
    if (waitpid(pid, &status, 0) != pid) return false;
    // A converter killed by a signal has no exit status and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A picture that fails to render turns the result false but does not stop the page, so the saved
// sheet shows every failure at once.
bool KitPage(const fs::path& repo, const fs::path& assets, const fs::path& out) {
    const fs::path kit = repo / "assets/art/ui";
    std::vector<fs::path> svgs;
    for (const auto& e : fs::recursive_directory_iterator(kit))
        if (e.path().extension() == ".svg") svgs.push_back(e.path());
    // Directory iteration has no fixed order; sorting keeps each picture at the same place from
    // run to run.
    std::sort(svgs.begin(), svgs.end());
    FontChain label((assets / "Fonts").string(), 18);
    if (!label.Ok()) return false;
    const int columns = 12, cell = 210, labelH = 44, pad = 24;
    const int rows = static_cast<int>((svgs.size() + columns - 1) / columns);
    Surface page = NewPage(pad * 2 + columns * cell, 90 + rows * (cell + labelH) + pad, {246, 242, 246, 255});
    if (!page) return false;
    FontChain title((assets / "Fonts").string(), 36);
    DrawLine(page.get(), title, fmt::format("Interface kit — {} pictures of assets/art/ui (magenta: nine-slice borders)", svgs.size()),
             pad, pad, {90, 46, 76, 255});
    // Holds the intermediate PNGs and is deleted with everything in it at the end, so nothing else
    // may be kept under this name.
    const fs::path temp = out / "kit_render";
    fs::create_directories(temp);
    bool ok = true;
    for (size_t i = 0; i < svgs.size(); ++i) {
        // Fills row by row: picture 14 lands in column 2 of row 1, at x = 24 + 420 = 444 and y =
        // 90 + 254 = 344.
        const int x = pad + static_cast<int>(i % columns) * cell, y = 90 + static_cast<int>(i / columns) * (cell + labelH);
        const std::string sprite = fs::relative(svgs[i], kit).replace_extension("").generic_string();
        // Checkerboard behind each picture, so white and translucent parts stay visible.
        for (int cy = 0; cy < cell - 10; cy += 16)
            for (int cx = 0; cx < cell - 10; cx += 16)
                FillRect(page.get(), x + cx, y + cy, std::min(16, cell - 10 - cx), std::min(16, cell - 10 - cy),
                         ((cx + cy) / 16) % 2 ? SDL_Color{225, 222, 228, 255} : SDL_Color{240, 238, 242, 255});
        // Named by index because SVGs in different folders may share a file name.
        const fs::path png = temp / fmt::format("{}.png", i);
        Surface picture;
        // The pointer stays empty if either rendering or loading fails, so one test handles both.
        if (RenderSvg(svgs[i], png)) picture.reset(IMG_Load(png.c_str()));
        if (!picture) {
            std::fprintf(stderr, "textsheet: %s does not render\n", svgs[i].c_str());
            FillRect(page.get(), x, y, cell - 10, cell - 10, {255, 0, 0, 255});
            ok = false;
        } else {
            // Shrinks to 200 pixels on the longer side but never enlarges: 400×100 gets scale 0.5
            // and becomes 200×50, then moves down 75 to sit centred. The minimum of 1 keeps very
            // thin pictures from vanishing.
            const double scale = std::min(1.0, (cell - 10.0) / std::max(picture->w, picture->h));
            SDL_Rect dst{x, y, std::max(1, static_cast<int>(picture->w * scale)), std::max(1, static_cast<int>(picture->h * scale))};
            dst.x += (cell - 10 - dst.w) / 2;
            dst.y += (cell - 10 - dst.h) / 2;
            // Blending lets the checkerboard show through transparent pixels; a plain copy would
            // overwrite it.
            SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
            SDL_BlitScaled(picture.get(), nullptr, page.get(), &dst);
            const fs::path sidecar = fs::path(svgs[i]).replace_extension(".json");
            if (fs::exists(sidecar)) {
                const auto border = LoadJson(sidecar).value("border", std::vector<int>{});
                // The values are distances from the left, top, right and bottom edges in rendered
                // pixels, so they shrink with the picture: 40 at scale 0.5 is drawn 20 pixels in.
                // A list of another length draws no lines.
                if (border.size() == 4) {
                    const SDL_Color m{230, 0, 160, 255};
                    FillRect(page.get(), dst.x + static_cast<int>(border[0] * scale), dst.y, 1, dst.h, m);
                    FillRect(page.get(), dst.x + dst.w - static_cast<int>(border[2] * scale), dst.y, 1, dst.h, m);
                    FillRect(page.get(), dst.x, dst.y + static_cast<int>(border[1] * scale), dst.w, 1, m);
                    FillRect(page.get(), dst.x, dst.y + dst.h - static_cast<int>(border[3] * scale), dst.w, 1, m);
                }
            }
            // Shows the size before scaling, just below the checkerboard, which ends at cell - 10.
            DrawLine(page.get(), label, fmt::format("{}×{}", picture->w, picture->h), x, y + cell - 8, {150, 120, 140, 255});
        }
        // Drawn for failed pictures too, so a red square can be traced to its source.
        DrawLine(page.get(), label, sprite, x, y + cell + 12, {70, 40, 60, 255});
    }
    // Removed before saving, so the folder does not stay behind when the page cannot be written.
    fs::remove_all(temp);
    const fs::path file = out / "ui_kit.png";
    if (IMG_SavePNG(page.get(), file.c_str()) != 0) return false;
    std::printf("textsheet: %s\n", file.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: textsheet REPO_ROOT ASSET_DIR OUTPUT_DIR\n");
        return 2;
    }
    const fs::path repo = argv[1], assets = argv[2], out = argv[3];
    std::error_code ec;
    fs::create_directories(out, ec);
    // No SDL subsystem is requested: surfaces live in plain memory, so the tool needs no display.
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "textsheet: SDL start-up failed: %s\n", SDL_GetError());
        return 1;
    }
    const bool texts = TextPages(assets, out);
    // Both results are stored before they are combined; calling the two inside one && would skip
    // the kit page whenever the text pages fail.
    const bool kit = KitPage(repo, assets, out);
    // The font chains and surfaces are locals of the page functions, so they are gone before the
    // libraries shut down.
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return texts && kit ? 0 : 1;
}
