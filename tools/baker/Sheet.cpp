/*
 * Draws one overview picture of a finished bake: a row of outfits, a row of make-up close-ups, and
 * a grid of item icons by category. RunSheet loads the catalogue and sprites.json, computes the
 * whole canvas size first, and then paints downwards with a running y. The size formula and the
 * steps of y have to agree, or content runs off the bottom. Sprites are read from disk when first
 * asked for and kept for the rest of the run. It returns 0 on success and 1 after printing an
 * error.
 */
#include "tools/baker/Bake.hpp"
#include "tools/baker/Compose.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace tools {

namespace {

constexpr double kLookScale = 0.45;
constexpr double kCloseUp = 3.75;  // the make-up close-up of the dress-up screen
// Side in pixels of the square cell an icon sits in, card and gaps included.
constexpr int kCell = 100;

// The y given is the text baseline, not its top, which is why callers add roughly the font size to
// the section's y.
void Label(cairo_t* cr, double x, double y, double size, const std::string& text) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, 0.33, 0.28, 0.38);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// Four quarter arcs, joined by the straight edges cairo adds between them. The new sub-path
// matters: showing text leaves a current point behind, and without it a line would run from the
// last label to the first corner.
void Card(cairo_t* cr, double x, double y, double w, double h) {
    const double r = 18;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

}  // namespace

int RunSheet(const BakeOptions& o, const fs::path& png) {
    Catalogue cat;
    std::string error;
    if (!LoadCatalogue(o.source, cat, error, false)) {
        std::cerr << "sheet: " << error << "\n";
        return 1;
    }
    std::ifstream in(o.out / "sprites.json");
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, broken JSON gives a discarded value. A missing file reads as empty text
    // and ends the same way, so one message covers both.
    const auto sprites = nlohmann::json::parse(ss.str(), nullptr, false);
    if (sprites.is_discarded()) {
        std::cerr << "sheet: " << (o.out / "sprites.json").string() << " is missing or broken; bake first\n";
        return 1;
    }
    std::map<std::string, std::unique_ptr<BakedSprite>> loaded;
    // Returns null for an unknown name or an unreadable picture. Successes are cached and the
    // pointers stay valid as long as `loaded` does; failures are not cached and are tried again on
    // the next request.
    SpriteLookup lookup = [&](const std::string& name) -> const BakedSprite* {
        if (auto it = loaded.find(name); it != loaded.end()) return it->second.get();
        if (!sprites.contains(name)) return nullptr;
        const auto& s = sprites[name];
        auto b = std::make_unique<BakedSprite>();
        b->img = ReadPng(o.out / (s.value("remote", false) ? "remote" : "") / s.value("file", ""));
        b->x = s.value("x", 0.0);
        b->y = s.value("y", 0.0);
        b->density = s.value("density", 1);
        if (!b->img) return nullptr;
        return (loaded[name] = std::move(b)).get();
    };

    const auto& looks = cat.source.looks;
    const int lookW = static_cast<int>(cat.layout.cw * kLookScale), lookH = static_cast<int>(cat.layout.ch * kLookScale);
    const int pad = 30;
    const int closeSide = static_cast<int>(288 * kCloseUp);
    int closeUps = 0;
    for (const auto& l : looks) closeUps += l.makeUp ? 1 : 0;
    // The wider of the two rows decides. Counting at least one close-up keeps the width at 30 +
    // 1080 + 30 = 1140 or more, even with no looks.
    const int width = std::max(pad + static_cast<int>(looks.size()) * (lookW + pad), pad + std::max(1, closeUps) * (closeSide + pad));
    // Never below (1140 - 60) / 100 = 10, so the divisions by perRow are sound.
    const int perRow = (width - 2 * pad) / kCell;
    // Icons grouped by category, one row of cells per category at least.
    int iconRows = 0;
    for (const auto& t : cat.types) {
        int n = 0;
        for (const auto& i : cat.items) n += i.type == t.type ? 1 : 0;
        // Rounds up: 23 items at 10 per row make (23 + 9) / 10 = 3 rows.
        if (n) iconRows += (n + perRow - 1) / perRow;
    }
    // Counts just the categories that have items, because the drawing loop skips the others and
    // spends 34 pixels of heading on each one it shows.
    int categories = 0;
    for (const auto& t : cat.types)
        for (const auto& i : cat.items)
            if (i.type == t.type) {
                ++categories;
                break;
            }
    // Adds up the same steps y takes below: 60 per section title, then the section's content. The
    // close-up band is reserved even when no look asks for make-up. Change a step there and this
    // sum has to follow.
    const int height = pad + 60 + lookH + pad + 60 + closeSide + pad + 60 + iconRows * kCell + categories * 34 + pad;

    Image sheet(width, height);
    cairo_t* cr = cairo_create(sheet.Surface());
    cairo_set_source_rgb(cr, 0.95, 0.93, 0.97);
    cairo_paint(cr);

    int y = pad;
    Label(cr, pad, y + 36, 34, "Outfits");
    y += 60;
    int x = pad;
    for (const auto& look : looks) {
        Outfit outfit = DefaultOutfit(cat);
        for (int id : look.items) Wear(cat, outfit, id);
        outfit.tuck = look.tuck;
        Card(cr, x, y, lookW, lookH);
        // The look's background behind the doll, as the dress-up screen shows it.
        if (const ItemRec* bg = cat.Item(outfit.worn[kBackGround]); bg && !bg->pieces.empty()) {
            if (const PieceRec* p = cat.Piece(bg->pieces[0]); p && lookup(p->imgName)) {
                const BakedSprite* s = lookup(p->imgName);
                cairo_save(cr);
                cairo_rectangle(cr, x, y, lookW, lookH);
                cairo_clip(cr);
                // The larger ratio makes the background cover the card; the excess is centred and
                // cut by the clip. Example: a 400x600 card and a 200x200 background give k = 3, a
                // drawn width of 600 and an x offset of -100.
                const double k = std::max(lookW / cat.layout.bgW, lookH / cat.layout.bgH);
                cairo_translate(cr, x + (lookW - cat.layout.bgW * k) / 2, y + (lookH - cat.layout.bgH * k) / 2);
                cairo_scale(cr, k, k);
                cairo_set_source_surface(cr, s->img->Surface(), 0, 0);
                cairo_paint_with_alpha(cr, 0.9);
                cairo_restore(cr);
            }
        }
        ComposeOptions co;
        co.scale = kLookScale;
        co.crop = Rect{0, 0, cat.layout.cw, cat.layout.ch};
        ImagePtr img = ComposeDoll(cat, outfit, lookup, co, error);
        if (!img) {
            std::cerr << "sheet: look " << look.name << ": " << error << "\n";
            return 1;
        }
        cairo_set_source_surface(cr, img->Surface(), x, y);
        cairo_paint(cr);
        Label(cr, x + 14, y + lookH - 16, 24, look.name + (look.tuck ? " (tucked)" : ""));
        x += lookW + pad;
    }
    y += lookH + pad;

    Label(cr, pad, y + 36, 34, fmt::format("Make-up close-up at {}x", kCloseUp));
    y += 60;
    x = pad;
    for (const auto& look : looks) {
        if (!look.makeUp) continue;
        Outfit outfit = DefaultOutfit(cat);
        for (int id : look.items) Wear(cat, outfit, id);
        outfit.makeUp = true;
        ComposeOptions co;
        co.scale = kCloseUp;
        // A 288-unit square centred on (500, 300), spanning x 356 to 644 and y 156 to 444. At 3.75
        // it fills the 1080-pixel card, so its side must match the 288 in closeSide.
        co.crop = Rect{500 - 144, 300 - 144, 288, 288};
        Card(cr, x, y, closeSide, closeSide);
        ImagePtr img = ComposeDoll(cat, outfit, lookup, co, error);
        if (!img) {
            std::cerr << "sheet: close-up " << look.name << ": " << error << "\n";
            return 1;
        }
        cairo_set_source_surface(cr, img->Surface(), x, y);
        cairo_paint(cr);
        x += closeSide + pad;
    }
    y += closeSide + pad;

    Label(cr, pad, y + 36, 34, fmt::format("Every item ({})", cat.items.size()));
    y += 60;
    for (const auto& t : cat.types) {
        std::vector<const ItemRec*> items;
        for (const auto& i : cat.items)
            if (i.type == t.type) items.push_back(&i);
        if (items.empty()) continue;
        Label(cr, pad, y + 24, 22, fmt::format("{} ({})", t.name, items.size()));
        y += 34;
        for (size_t k = 0; k < items.size(); ++k) {
            // With 10 per row, item 23 goes to column 3, row 2: cx = 30 + 300 and cy = y + 200.
            const int cx = pad + static_cast<int>(k % perRow) * kCell;
            const int cy = y + static_cast<int>(k / perRow) * kCell;
            Card(cr, cx + 3, cy + 3, kCell - 6, kCell - 6);
            // A missing icon leaves a blank card and the run goes on, so gaps are visible on the
            // sheet.
            if (const BakedSprite* s = lookup(items[k]->icon)) {
                cairo_save(cr);
                cairo_translate(cr, cx + 5, cy + 5);
                cairo_scale(cr, (kCell - 10.0) / s->img->W(), (kCell - 10.0) / s->img->H());
                cairo_set_source_surface(cr, s->img->Surface(), 0, 0);
                // The filter belongs to the current source pattern, so it has to be set after the
                // source and again for each icon.
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
                cairo_paint(cr);
                cairo_restore(cr);
            }
        }
        // Uses the same rounding up as iconRows, which keeps y in step with the height.
        y += static_cast<int>((items.size() + perRow - 1) / perRow) * kCell;
    }
    cairo_destroy(cr);
    if (!WritePng(sheet.Surface(), png, error)) {
        std::cerr << "sheet: " << error << "\n";
        return 1;
    }
    if (!o.quiet) std::cout << "sheet: " << png.string() << " (" << width << "x" << height << ")\n";
    return 0;
}

}  // namespace tools
