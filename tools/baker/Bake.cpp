/*
 * Turns wardrobe SVG art into PNG pictures plus a sprites.json index, and separately writes data
 * tables from the same catalogue. A bake runs in two phases: pieces, masks and interface pictures
 * are rendered from SVG first, then icons and dressed models are composed from those pieces. Each
 * picture is a job with a key hashed from its inputs, and a job is skipped when the cache holds
 * the same key and its file still exists. Planning and bookkeeping stay on the calling thread,
 * while job bodies run on a pool and meet in a few locked maps and once-flags. The second plan has
 * to wait for the first phase, because its keys are built from the keys recorded there.
 */
#include "tools/baker/Bake.hpp"
#include "tools/baker/Shading.hpp"

#include "tools/baker/Compose.hpp"
#include "tools/baker/Render.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace tools {

namespace {

// Bump when a change to the baker alters its pictures, so cached outputs are baked again.
constexpr int kRecipe = 4;
// These three sizes are hashed into the keys built by Plan2, so changing one bakes the affected
// pictures again without raising kRecipe.
constexpr int kIconPx = 200;
constexpr int kTypeIconPx = 128;
constexpr double kModelScale = 0.36;

using json = nlohmann::json;

// ok reports whether the file could be opened. A missing file and an empty one both give empty
// text, so callers that care about the difference must look at ok.
std::string ReadText(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Mixes in one byte at a time, and the multiplication wraps modulo 2^64, so byte order matters.
// The result is 16 zero-padded hex digits. Keys are stored in cache.json, so altering this
// function makes the stored keys stop matching and bakes the pictures again.
std::string Hash(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return fmt::format("{:016x}", h);
}

// The affinity mask comes first because it respects a process pinned to part of the machine. The
// fallback may report 0 when the count is unknown, hence the floor of 1.
int CoresAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Builds of several configurations may write the same folder at once: each writes its own
// temporary file and renames it into place, so a reader sees the old text or the new one.
bool WriteIfChanged(const fs::path& p, const std::string& text) {
    bool ok = false;
    if (ReadText(p, ok) == text && ok) return false;
    // A failure to create the folder is not reported here; the rename below then fails and
    // overwrites ec.
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    // The temporary file sits beside its target so that the rename stays within one folder. The
    // process id keeps separate processes apart, but not two threads of one process writing the
    // same path.
    const fs::path tmp = p.string() + fmt::format(".{}.tmp", ::getpid());
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is renamed.
    std::ofstream(tmp, std::ios::binary) << text;
    fs::rename(tmp, p, ec);
    return !ec;
}

// One picture's entry in sprites.json and in the cache. x, y, w and h place the trimmed picture on
// a canvas of cw by ch, in canvas units; the PNG has density pixels per unit.
struct Sprite {
    std::string file;  // relative to the asset folder (remote ones to its remote/ folder)
    double x = 0, y = 0, w = 0, h = 0, cw = 0, ch = 0;
    int density = 1;
    bool remote = false;
    json border;  // null or [l, t, r, b]

    // Whole values are written as JSON integers, so 200.0 becomes 200 while 0.5 stays 0.5.
    static json N(double v) { return v == std::floor(v) ? json(static_cast<long long>(v)) : json(v); }
    // border and remote are written only when set; From falls back to the same defaults when they
    // are absent, so the two must be changed together.
    json Json() const {
        json j = {{"file", file}, {"x", N(x)}, {"y", N(y)}, {"w", N(w)}, {"h", N(h)}, {"cw", N(cw)}, {"ch", N(ch)}, {"density", density}};
        if (!border.is_null()) j["border"] = border;
        if (remote) j["remote"] = true;
        return j;
    }
    static Sprite From(const json& j) {
        Sprite s;
        s.file = j.value("file", "");
        s.x = j.value("x", 0.0);
        s.y = j.value("y", 0.0);
        s.w = j.value("w", 0.0);
        s.h = j.value("h", 0.0);
        s.cw = j.value("cw", 0.0);
        s.ch = j.value("ch", 0.0);
        s.density = j.value("density", 1);
        s.remote = j.value("remote", false);
        if (j.contains("border")) s.border = j["border"];
        return s;
    }
};

struct Job {
    std::string name;    // sprite name
    std::string output;  // path under the asset folder
    std::string key;     // hash of everything the picture is made from
    // Writes the picture and fills in the sprite; on failure it returns false with the reason in
    // the string. It is called on a worker thread.
    std::function<bool(Sprite&, std::string&)> run;
    // Comes from the cache when the job is skipped, otherwise from run.
    Sprite sprite;
    // Set only after run succeeds in this bake; it decides which cache records are replaced and
    // what the final summary counts.
    bool baked = false;
};

// Holds the state of one bake. cache_, fileKeys_, spriteKeys_ and names_ have no lock because they
// are touched only by the thread that called Run, while no workers are running. Anything new that
// a job body changes needs a lock of its own.
class Baker final {
public:
    explicit Baker(const BakeOptions& o) : o_(o) {}
    int Run();

private:
    bool Plan1(std::string& error);
    bool Plan2(std::string& error);
    bool Execute(std::vector<Job>& jobs, std::string& error);
    void LoadCache();
    void SaveCache();
    std::string FileKey(const fs::path& p);
    const BakedSprite* Lookup(const std::string& name);
    // One rendering shared by the pieces with the same RenderKey. The first job to arrive fills it
    // in under once, and the others wait for that and then read the result.
    struct Rendered {
        std::once_flag once;
        bool ok = false;
        std::string error;
        ImagePtr img;  // trimmed, before any recolour; dropped when its last piece is written
        double x = 0, y = 0, w = 0, h = 0, cw = 0, ch = 0;
        // Counts down as pieces take their copy; the one that brings it to zero releases img.
        std::atomic<int> users{0};
        // Unlike users it does not change once jobs are running, so workers can read it without a
        // lock.
        int sharers = 0;  // pieces of this bake made from the same rendering
    };
    static std::string RenderKey(const PieceRec& p);
    bool RenderTrimmed(const PieceRec& p, Rendered& r);
    bool Piece(const PieceRec& p, const fs::path& outFile, Sprite& s, std::string& error);
    bool Icon(const ItemRec& item, int px, const fs::path& outFile, Sprite& s, std::string& error);
    bool Model(const OnlineSet& set, const fs::path& outFile, Sprite& s, std::string& error);
    ImagePtr IconImage(const ItemRec& item, int px, std::string& error);

    BakeOptions o_;
    Catalogue cat_;
    std::vector<Job> phase1_, phase2_;
    std::map<std::string, json> cache_;  // output -> {key, sprite}
    // Remembers hashes by path, since colour variants name the same SVG many times.
    std::map<std::string, std::string> fileKeys_;
    std::map<std::string, Sprite> sprites_;  // every sprite of this bake by name
    std::map<std::string, std::string> spriteKeys_;
    // Covers both phases, so an icon whose name clashes with a piece is caught as well.
    std::set<std::string> names_;
    // Guards loaded_, and the search of sprites_ inside Lookup.
    std::mutex lookupMutex_;
    // A null baked after once has run means the PNG could not be read; later lookups get the same
    // null without another try.
    struct LoadSlot {
        std::once_flag once;
        std::shared_ptr<BakedSprite> baked;
    };
    // Entries are not erased during the bake, which is what keeps the raw pointers returned by
    // Lookup valid.
    std::map<std::string, std::shared_ptr<LoadSlot>> loaded_;
    std::mutex renderedMutex_;
    std::map<std::string, std::shared_ptr<Rendered>> rendered_;
    // Called while planning, before any worker exists, so it takes no lock. The count must be
    // complete before the first job runs, or the picture could be released while another variant
    // still needs it.
    void Share(const PieceRec& p) {
        auto& slot = rendered_[RenderKey(p)];
        if (!slot) slot = std::make_shared<Rendered>();
        ++slot->users;
        ++slot->sharers;
    }
};

// An unreadable file gets the word missing, which no 16-digit hash can equal, so the key changes
// as soon as the file appears.
std::string Baker::FileKey(const fs::path& p) {
    auto it = fileKeys_.find(p.string());
    if (it != fileKeys_.end()) return it->second;
    bool ok = false;
    const std::string text = ReadText(p, ok);
    return fileKeys_[p.string()] = ok ? Hash(text) : "missing";
}

// A file that is absent, does not parse or has another recipe leaves cache_ empty, and every
// picture is then baked.
void Baker::LoadCache() {
    bool ok = false;
    const std::string text = ReadText(o_.out / ".bake" / "cache.json", ok);
    if (!ok) return;
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || j.value("recipe", 0) != kRecipe || !j.contains("outputs")) return;
    for (auto it = j["outputs"].begin(); it != j["outputs"].end(); ++it) cache_[it.key()] = it.value();
}

// Rewrites the whole file from cache_. Because it runs after each phase, pieces that are already
// baked stay cached even if the second phase fails.
void Baker::SaveCache() {
    json outputs = json::object();
    for (const auto& [k, v] : cache_) outputs[k] = v;
    WriteIfChanged(o_.out / ".bake" / "cache.json", json{{"recipe", kRecipe}, {"outputs", outputs}}.dump(1) + "\n");
}

// Leaves out the recolouring and the picture name so that variants meet on one rendering. Density
// and kind are in because they change the pixels and the canvas.
std::string Baker::RenderKey(const PieceRec& p) { return fmt::format("{}|{}|{}", p.svg, p.density, static_cast<int>(p.kind)); }

// Colour variants of a piece share its SVG: it is measured, rendered and trimmed once, and each
// variant recolours its own copy.
bool Baker::RenderTrimmed(const PieceRec& p, Rendered& r) {
    const fs::path svg = o_.source / "art" / p.svg;
    const std::string who = fmt::format("piece {} ({})", p.id, p.svg);
    double cw = cat_.layout.cw, ch = cat_.layout.ch;
    // Scenes and stickers have canvases of their own; the other kinds are drawn on the doll
    // canvas.
    if (p.kind == PieceRec::Scene) cw = cat_.layout.bgW, ch = cat_.layout.bgH;
    if (p.kind == PieceRec::Sticker) cw = cat_.layout.stickerW, ch = cat_.layout.stickerH;
    r.cw = cw;
    r.ch = ch;
    Rect region{0, 0, cw, ch};
    std::string& error = r.error;
    // A scene keeps its whole canvas. Other kinds are measured first, so that only the area with
    // ink is rendered.
    if (p.kind != PieceRec::Scene) {
        Rect ink;
        if (!InkBounds(svg, ink, error)) {
            error = who + ": " + error;
            return false;
        }
        if (ink.Empty()) {
            error = who + ": " + svg.string() + " is empty after trimming: it draws nothing";
            return false;
        }
        // Rounds outwards to whole units and adds one unit of margin, clipped to the canvas. Ink
        // from 10.4 to 15.7 gives a region from 9 to 17.
        const double x0 = std::max(0.0, std::floor(ink.x) - 1), y0 = std::max(0.0, std::floor(ink.y) - 1);
        const double x1 = std::min(cw, std::ceil(ink.x + ink.w) + 1), y1 = std::min(ch, std::ceil(ink.y + ink.h) + 1);
        region = Rect{x0, y0, x1 - x0, y1 - y0};
        if (region.Empty()) {
            error = who + ": " + svg.string() + " draws outside its canvas";
            return false;
        }
    }
    ImagePtr img = RenderSvg(svg, region, p.density, error);
    if (!img) {
        error = who + ": " + error;
        return false;
    }
    if (p.kind == PieceRec::Scene) {
        r.w = cw;
        r.h = ch;
    } else {
        // The margin can leave transparent edges, so the rendered pixels are trimmed a second
        // time.
        PixelBox box = OpaqueBounds(img->Surface());
        if (box.Empty()) {
            error = who + ": " + svg.string() + " is empty after trimming";
            return false;
        }
        // Whole units, so offsets and sizes stay integers at every density.
        const int d = p.density;
        // Rounds the start down and the end up to multiples of d. With d = 2, a box starting at
        // pixel 5 and 6 wide runs from 4 to 12, which is 8 pixels or 4 units.
        const int bx0 = box.x / d * d, by0 = box.y / d * d;
        const int bx1 = std::min(img->W(), (box.x + box.w + d - 1) / d * d);
        const int by1 = std::min(img->H(), (box.y + box.h + d - 1) / d * d);
        box = PixelBox{bx0, by0, bx1 - bx0, by1 - by0};
        img = Crop(img->Surface(), box);
        // bx0 and by0 are multiples of d, so these integer divisions lose nothing.
        r.x = region.x + bx0 / d;
        r.y = region.y + by0 / d;
        r.w = box.w / static_cast<double>(d);
        r.h = box.h / static_cast<double>(d);
    }
    r.img = img;
    return true;
}

// Takes the shared rendering, recolours it, writes the PNG and leaves the decoded picture in
// loaded_ for the icon jobs. A failed rendering gives each of its variants the same error.
bool Baker::Piece(const PieceRec& p, const fs::path& outFile, Sprite& s, std::string& error) {
    std::shared_ptr<Rendered> r;
    {
        std::lock_guard<std::mutex> lock(renderedMutex_);
        auto& slot = rendered_[RenderKey(p)];
        // Plan1 has normally made this slot through Share; a piece that was not counted gets one
        // of its own with a single user.
        if (!slot) {
            slot = std::make_shared<Rendered>();
            slot->users = 1;
            slot->sharers = 1;
        }
        r = slot;
    }
    // Other variants block here until the rendering is finished, so ok, error, img and the
    // measurements can be read afterwards without a lock.
    std::call_once(r->once, [&] { r->ok = RenderTrimmed(p, *r); });
    ImagePtr img;
    if (r->ok) {
        img = r->img;
        // Another variant may still need the picture as it was rendered.
        if (r->sharers > 1 || !p.recolour.Identity()) img = Crop(r->img->Surface(), PixelBox{0, 0, r->img->W(), r->img->H()});
    }
    // Must follow the copy above: once the count reaches zero the shared picture is gone. A sole
    // user that needs no recolouring still holds it through its own img pointer.
    if (--r->users == 0) {
        std::lock_guard<std::mutex> lock(renderedMutex_);
        r->img.reset();
    }
    if (!r->ok) {
        error = r->error;
        return false;
    }
    Recolour(img->Surface(), p.recolour);
    s = Sprite{};
    s.cw = r->cw;
    s.ch = r->ch;
    s.density = p.density;
    s.remote = p.remote;
    // Has no remote/ prefix even for a remote piece; the flag carries that, and Lookup puts the
    // folder back when it builds the path.
    s.file = p.imgName + ".png";
    s.x = r->x;
    s.y = r->y;
    s.w = r->w;
    s.h = r->h;
    if (!WritePng(img->Surface(), outFile, error)) return false;
    // The icons are made from these pieces next: hand them the picture as it reads back from the
    // file rather than decoding the file again.
    auto baked = std::make_shared<BakedSprite>();
    baked->img = AsReadBack(img->Surface());
    baked->x = s.x;
    baked->y = s.y;
    baked->density = s.density;
    std::shared_ptr<LoadSlot> slot;
    {
        std::lock_guard<std::mutex> lock(lookupMutex_);
        auto& l = loaded_[p.imgName];
        if (!l) l = std::make_shared<LoadSlot>();
        slot = l;
    }
    // Uses up the slot's once-flag, so a later Lookup finds the picture ready and skips reading
    // the file.
    std::call_once(slot->once, [&] { slot->baked = baked; });
    return true;
}

// Finds a picture by sprite name and decodes its PNG on first use, unless Piece has already
// supplied it. Returns null when the name is unknown or the file cannot be read. sprites_ is
// filled at the end of Execute, so pieces can be found only once their phase has ended.
const BakedSprite* Baker::Lookup(const std::string& name) {
    std::shared_ptr<LoadSlot> slot;
    const Sprite* s = nullptr;
    {
        std::lock_guard<std::mutex> lock(lookupMutex_);
        auto sit = sprites_.find(name);
        if (sit == sprites_.end()) return nullptr;
        // Elements of a std::map do not move, so this pointer stays good after the lock is
        // released.
        s = &sit->second;
        auto& l = loaded_[name];
        if (!l) l = std::make_shared<LoadSlot>();
        slot = l;
    }
    // Decoded outside the lock: every icon job reads pieces, and one lock round the decoding
    // would leave the other cores waiting.
    std::call_once(slot->once, [&] {
        auto baked = std::make_shared<BakedSprite>();
        baked->img = ReadPng(o_.out / (s->remote ? "remote" : "") / s->file);
        baked->x = s->x;
        baked->y = s->y;
        baked->density = s->density;
        if (baked->img) slot->baked = baked;
    });
    return slot->baked.get();
}

// Backgrounds and stickers are cut straight from their own picture. Other items are worn on the
// default outfit and drawn through a filter, with a square window chosen to suit the type.
ImagePtr Baker::IconImage(const ItemRec& item, int px, std::string& error) {
    SpriteLookup lookup = [this](const std::string& n) { return Lookup(n); };
    auto fitSprite = [&](const std::string& name, Rect crop) -> ImagePtr {
        const BakedSprite* s = Lookup(name);
        if (!s) {
            error = fmt::format("item {}: picture {} is missing", item.id, name);
            return nullptr;
        }
        auto img = std::make_shared<Image>(px, px);
        cairo_t* cr = cairo_create(img->Surface());
        // Fits the longer side of the crop to px; the translation below centres the shorter one. A
        // crop of 400 by 200 at 200 px gets k = 0.5 and is moved down by 50 pixels.
        const double k = px / std::max(crop.w, crop.h);
        cairo_translate(cr, (px - crop.w * k) / 2, (px - crop.h * k) / 2);
        cairo_scale(cr, k, k);
        // Cairo applies the latest transform to the drawing first: pixels become units through the
        // density, are moved relative to the crop, then scaled by k and centred. Reordering these
        // calls moves the picture.
        cairo_translate(cr, s->x - crop.x, s->y - crop.y);
        cairo_scale(cr, 1.0 / s->density, 1.0 / s->density);
        cairo_set_source_surface(cr, s->img->Surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_destroy(cr);
        return img;
    };
    const PieceRec* first = item.pieces.empty() ? nullptr : cat_.Piece(item.pieces[0]);
    if (item.type == kBackGround && first) {
        // A square as wide as the scene, centred vertically: a canvas of 1000 by 1600 is cut from
        // y = 300 to 1300.
        return fitSprite(first->imgName, Rect{0, (cat_.layout.bgH - cat_.layout.bgW) / 2, cat_.layout.bgW, cat_.layout.bgW});
    }
    if (item.type == kSticker && first) {
        const Sprite& s = sprites_[first->imgName];
        // Leaves a small rim round the sticker: a longer side of 100 gives a square of 108, with 4
        // units free at each end.
        const double side = std::max(s.w, s.h) * 1.08;
        return fitSprite(first->imgName, Rect{s.x + s.w / 2 - side / 2, s.y + s.h / 2 - side / 2, side, side});
    }
    Outfit outfit = DefaultOutfit(cat_);
    Wear(cat_, outfit, item.id);
    ComposeOptions co;
    Rect bounds;
    // Joins the areas of the item's pieces as a first guess at the window. pieces[l] belongs to
    // layers[l], so the two lists must keep the same order, and layers meant only for make-up are
    // left out.
    for (size_t l = 0; l < item.pieces.size(); ++l) {
        const PieceRec* p = cat_.Piece(item.pieces[l]);
        const CategoryDef* def = cat_.layout.Find(item.type);
        if (!p || (def && def->layers[l].makeUpOnly)) continue;
        const Sprite& s = sprites_[p->imgName];
        bounds = bounds.Union(Rect{s.x, s.y, s.w, s.h});
    }
    if (item.type == kBody) {
        co.filter = [](int t, int pos) {
            return (t == kBody && pos <= 1) || t == kHair || t == 25 || t == 28 || t == 29 || t == 30;
        };
        // Replaces the joined bounds with a fixed window on the doll canvas; at 200 px it is drawn
        // at scale 0.4.
        bounds = Rect{250, 60, 500, 500};
    } else if (item.studio == kMakeUp) {
        const int own = item.type;
        co.filter = [own](int t, int pos) { return (t == kBody && pos == 1) || t == own; };
        // Features come in pairs: the icon shows the right one, close up on the skin.
        if (own != 30) {
            ComposeOptions probe;
            // Draws the feature without the skin, because opaque skin would count towards the
            // bounds measured below.
            probe.filter = [own](int t, int) { return t == own; };
            const double k = 1;
            probe.scale = k;
            probe.crop = Rect{cat_.layout.cw / 2, 150, cat_.layout.cw / 2, 350};
            ImagePtr small = ComposeDoll(cat_, outfit, lookup, probe, error);
            if (!small) return nullptr;
            const PixelBox box = OpaqueBounds(small->Surface());
            // Probe pixels are turned back into canvas units by dividing by k and adding the
            // crop's origin. If the probe shows nothing, the joined bounds stay in use.
            if (!box.Empty()) bounds = Rect{probe.crop.x + box.x / k, probe.crop.y + box.y / k, box.w / k, box.h / k};
        }
        // A feature 60 wide gets 60 * 1.3 + 20 = 98 units; one of 40 would get 72 and is raised to
        // 90, so tiny features are not enlarged without limit.
        const double side = std::max(90.0, std::max(bounds.w, bounds.h) * 1.3 + 20);
        bounds = Rect{bounds.x + bounds.w / 2 - side / 2, bounds.y + bounds.h / 2 - side / 2, side, side};
    } else {
        const int own = item.type;
        co.filter = [own](int t, int) { return t == own; };
        // Pairs worn on both sides show one of the two, large enough to read: the opaque bounds of
        // the right half, measured on a quick small rendering.
        if (own == 9 || own == kEarrings || own == 15 || own == 23) {
            ComposeOptions probe = co;
            // At half scale one probe pixel covers two units, so the measured box is widened by 2
            // units on each side. A box 40 pixels wide becomes 84 units.
            const double k = 0.5;
            probe.scale = k;
            probe.crop = Rect{cat_.layout.cw / 2, 0, cat_.layout.cw / 2, cat_.layout.ch};
            ImagePtr small = ComposeDoll(cat_, outfit, lookup, probe, error);
            if (!small) return nullptr;
            const PixelBox box = OpaqueBounds(small->Surface());
            if (!box.Empty())
                bounds = Rect{probe.crop.x + box.x / k - 2, box.y / k - 2, box.w / k + 4, box.h / k + 4};
        }
        // Bounds whose longer side is 100 give a square of 116 round the same centre.
        const double side = std::max(bounds.w, bounds.h) * 1.08 + 8;
        bounds = Rect{bounds.x + bounds.w / 2 - side / 2, bounds.y + bounds.h / 2 - side / 2, side, side};
    }
    co.crop = bounds;
    // Each branch above leaves a square window, so the width alone sets the scale and the icon
    // comes out px by px. A window of 116 at 200 px is drawn at about 1.72.
    co.scale = px / bounds.w;
    return ComposeDoll(cat_, outfit, lookup, co, error);
}

// x and y stay 0 and density stays 1, so the sizes here are plain pixels. file is left blank, and
// Execute fills it in from the job's output path.
bool Baker::Icon(const ItemRec& item, int px, const fs::path& outFile, Sprite& s, std::string& error) {
    ImagePtr img = IconImage(item, px, error);
    if (!img) return false;
    s = Sprite{};
    s.w = s.h = s.cw = s.ch = px;
    return WritePng(img->Surface(), outFile, error);
}

// Dresses the default outfit in the set's items, in their listed order, and draws the whole doll
// canvas with no filter.
bool Baker::Model(const OnlineSet& set, const fs::path& outFile, Sprite& s, std::string& error) {
    Outfit outfit = DefaultOutfit(cat_);
    for (int id : set.items) Wear(cat_, outfit, id);
    ComposeOptions co;
    co.scale = kModelScale;
    co.crop = Rect{0, 0, cat_.layout.cw, cat_.layout.ch};
    ImagePtr img = ComposeDoll(cat_, outfit, [this](const std::string& n) { return Lookup(n); }, co, error);
    if (!img) {
        error = fmt::format("online reward set {}: {}", set.id, error);
        return false;
    }
    s = Sprite{};
    s.w = s.cw = img->W();
    s.h = s.ch = img->H();
    return WritePng(img->Surface(), outFile, error);
}

// Makes the first-phase jobs without rendering anything, so the sharing counts are complete before
// a worker starts.
bool Baker::Plan1(std::string& error) {
    const std::string recipe = std::to_string(kRecipe);
    for (const PieceRec& p : cat_.pieces) {
        Job j;
        j.name = p.imgName;
        j.output = (p.remote ? "remote/" : "") + p.imgName + ".png";
        // Any new input that affects a piece's picture has to be added here, or an old PNG with a
        // matching key will be kept.
        j.key = Hash(fmt::format("piece|{}|{}|{}|{}|{}|{}|{}|{}|{}", recipe, FileKey(o_.source / "art" / p.svg), p.svg,
                                 p.density, static_cast<int>(p.kind), p.recolour.h, p.recolour.s, p.recolour.v, p.remote));
        const fs::path out = o_.out / j.output;
        // p and out are captured by value, since both locals are gone by the time the job runs.
        j.run = [this, p, out](Sprite& s, std::string& e) { return Piece(p, out, s, e); };
        phase1_.push_back(std::move(j));
        Share(p);
    }
    // Items may use the same mask SVG; the first one met makes the job and the rest are skipped.
    std::set<std::string> masks;
    for (const ItemRec& i : cat_.items) {
        if (i.maskSvg.empty() || !masks.insert(i.maskSvg).second) continue;
        // A mask goes through Piece like other art; kind and recolour keep the defaults of
        // PieceRec.
        PieceRec p;
        p.id = i.id;
        p.type = i.type;
        p.svg = i.maskSvg;
        p.imgName = i.mask;
        p.density = 1;
        Job j;
        j.name = i.mask;
        j.output = i.mask + ".png";
        j.key = Hash(fmt::format("mask|{}|{}|{}", recipe, FileKey(o_.source / "art" / p.svg), p.svg));
        const fs::path out = o_.out / j.output;
        j.run = [this, p, out](Sprite& s, std::string& e) { return Piece(p, out, s, e); };
        phase1_.push_back(std::move(j));
        Share(p);
    }
    // The interface kit: plain pictures at their own size, with nine-slice borders from a sidecar.
    const fs::path ui = o_.source / "art" / "ui";
    if (fs::exists(ui)) {
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(ui))
            if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
        // Directory iteration has no promised order, so sorting keeps the job order the same from
        // run to run.
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            // buttons/ok.svg becomes buttons/ok. The cut of four characters relies on the .svg
            // test above.
            std::string rel = fs::relative(f, ui).generic_string();
            rel.resize(rel.size() - 4);
            fs::path side = f;
            side.replace_extension(".json");
            Job j;
            j.name = rel;
            j.output = rel + ".png";
            // With no sidecar the last field is empty, so adding, editing or removing one changes
            // the key.
            j.key = Hash(fmt::format("ui|{}|{}|{}", recipe, FileKey(f), fs::exists(side) ? FileKey(side) : ""));
            const fs::path out = o_.out / j.output;
            j.run = [f, side, rel, out](Sprite& s, std::string& e) {
                double w = 0, h = 0;
                if (!DocumentSize(f, w, h, e)) return false;
                // Sizes are rounded up so a fractional edge is not cut: a document 31.5 wide is
                // rendered 32 wide, and the sprite records 32.
                ImagePtr img = RenderSvg(f, Rect{0, 0, std::ceil(w), std::ceil(h)}, 1, e);
                if (!img) return false;
                s = Sprite{};
                s.file = rel + ".png";
                s.w = s.cw = std::ceil(w);
                s.h = s.ch = std::ceil(h);
                // The sidecar is checked before the PNG is written, so a bad border leaves the
                // earlier picture in place.
                if (fs::exists(side)) {
                    bool ok = false;
                    const json sj = json::parse(ReadText(side, ok), nullptr, false);
                    if (sj.is_discarded() || !sj.contains("border") || !sj["border"].is_array() || sj["border"].size() != 4) {
                        e = side.string() + ": expected {\"border\":[l,t,r,b]}";
                        return false;
                    }
                    s.border = sj["border"];
                }
                return WritePng(img->Surface(), out, e);
            };
            phase1_.push_back(std::move(j));
        }
    }
    (void)error;
    return true;
}

// Needs spriteKeys_ from the first phase. Building keys from piece keys lets a changed SVG reach
// the icons and models that show it, without reading any picture.
bool Baker::Plan2(std::string& error) {
    const std::string recipe = std::to_string(kRecipe);
    // An icon reads its own pieces and, for faces and bodies, the default look around them; its key
    // covers all of them, so a change of any of them bakes it again.
    std::string context;
    for (const auto& [type, id] : DefaultOutfit(cat_).worn) {
        const ItemRec* d = cat_.Item(id);
        if (!d) continue;
        for (int pid : d->pieces)
            if (const PieceRec* p = cat_.Piece(pid)) context += spriteKeys_[p->imgName];
    }
    // Covers the item's own hue and alpha values as well as its pieces, because these can change
    // while the art does not.
    auto itemKey = [&](const ItemRec& i) {
        std::string k = fmt::format("{}|{}|{}|{}|{}|", i.id, i.type, i.hue.h, i.hue.s, i.hue.v);
        for (double a : i.alpha) k += fmt::format("{},", a);
        for (int pid : i.pieces)
            if (const PieceRec* p = cat_.Piece(pid)) k += spriteKeys_[p->imgName];
        return k;
    };
    for (const ItemRec& i : cat_.items) {
        Job j;
        j.name = i.icon;
        j.output = i.icon + ".png";
        j.key = Hash(fmt::format("icon|{}|{}|{}|{}", recipe, kIconPx, itemKey(i), context));
        const fs::path out = o_.out / j.output;
        j.run = [this, i, out](Sprite& s, std::string& e) { return Icon(i, kIconPx, out, s, e); };
        phase2_.push_back(std::move(j));
    }
    for (const TypeRow& t : cat_.types) {
        // Types listed in interfaceTypeIcons get no job here, and neither do types that have no
        // list.
        if (cat_.interfaceTypeIcons.count(t.type)) continue;
        const ListRec* first = nullptr;
        for (const auto& l : cat_.lists)
            if (l.type == t.type) {
                first = &l;
                break;
            }
        if (!first) continue;
        // The type's defId is used when it is positive, otherwise the first item of its first
        // list. The list must not be empty, and the id must be one the catalogue holds.
        const int id = t.defId > 0 ? t.defId : first->items.front();
        const ItemRec& i = *cat_.Item(id);
        Job j;
        j.name = "Type/" + t.name;
        j.output = j.name + ".png";
        j.key = Hash(fmt::format("type|{}|{}|{}|{}", recipe, kTypeIconPx, itemKey(i), context));
        const fs::path out = o_.out / j.output;
        j.run = [this, i, out](Sprite& s, std::string& e) { return Icon(i, kTypeIconPx, out, s, e); };
        phase2_.push_back(std::move(j));
    }
    for (const OnlineSet& set : cat_.source.sets) {
        Job j;
        j.name = "OnlineModel/set_" + std::to_string(set.id);
        j.output = j.name + ".png";
        std::string k = context;
        for (int id : set.items)
            if (const ItemRec* i = cat_.Item(id)) k += itemKey(*i);
        // All mask keys go into each set's key, so changing one mask bakes every model again.
        for (const ItemRec& i : cat_.items)
            if (!i.mask.empty()) k += spriteKeys_[i.mask];
        j.key = Hash(fmt::format("model|{}|{}|{}", recipe, kModelScale, k));
        const fs::path out = o_.out / j.output;
        j.run = [this, set, out](Sprite& s, std::string& e) { return Model(set, out, s, e); };
        phase2_.push_back(std::move(j));
    }
    (void)error;
    return true;
}

// Skips what the cache already covers, runs the rest on a pool, then records the results on the
// calling thread. The tables for the next phase are filled only after the workers have been
// joined.
bool Baker::Execute(std::vector<Job>& jobs, std::string& error) {
    for (const Job& j : jobs) {
        // Checked before anything runs: sprites_ is keyed by name, so a duplicate would silently
        // replace the other entry.
        if (!names_.insert(j.name).second) {
            error = fmt::format("two pictures are both named {} (one of them is {})", j.name, j.output);
            return false;
        }
    }
    std::vector<Job*> todo;
    for (Job& j : jobs) {
        auto it = cache_.find(j.output);
        // The key alone is not enough; a picture deleted from the folder has to be made again.
        if (it != cache_.end() && it->second.value("key", "") == j.key && fs::exists(o_.out / j.output)) {
            j.sprite = Sprite::From(it->second["sprite"]);
            continue;
        }
        todo.push_back(&j);
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    auto worker = [&] {
        for (;;) {
            // The atomic increment hands each index to one worker, so no two threads touch the
            // same Job.
            const size_t k = next++;
            // After a failure workers take no new jobs, but those already running finish.
            if (k >= todo.size() || failed) return;
            std::string e;
            Job& j = *todo[k];
            if (!j.run(j.sprite, e)) {
                std::lock_guard<std::mutex> lock(errorMutex);
                // Only the first failure sets the message; later ones would overwrite it with less
                // useful text.
                if (!failed.exchange(true)) error = e;
                return;
            }
            j.baked = true;
        }
    };
    // No more threads than jobs, and at least one. With 8 cores and 3 jobs, n is 3: two threads
    // are started and the caller is the third.
    const int n = std::max(1, std::min<int>(o_.threads > 0 ? o_.threads : CoresAvailable(), static_cast<int>(todo.size())));
    std::vector<std::thread> pool;
    for (int i = 1; i < n; ++i) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    for (Job& j : jobs) {
        // Also done after a failure, so jobs that did finish are not repeated next time. The
        // record is made before the blank file name is filled in below; a cached sprite gets its
        // name from the same line on the next run.
        if (j.baked) cache_[j.output] = json{{"key", j.key}, {"sprite", j.sprite.Json()}};
        j.sprite.file = j.sprite.file.empty() ? j.output : j.sprite.file;
        sprites_[j.name] = j.sprite;
        spriteKeys_[j.name] = j.key;
    }
    SaveCache();
    return !failed;
}

// Returns 0 on success and 1 on failure. Old pictures are removed and sprites.json is written only
// after both phases have succeeded, so a failed bake leaves the previous index as it was.
int Baker::Run() {
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    // The last argument skips measuring swatches and icon placement, which this class does not
    // use.
    if (!LoadCatalogue(o_.source, cat_, error, false)) {
        std::cerr << "baker: " << error << "\n";
        return 1;
    }
    LoadCache();
    if (!Plan1(error) || !Execute(phase1_, error) || !Plan2(error) || !Execute(phase2_, error)) {
        std::cerr << "baker: " << error << "\n";
        return 1;
    }
    // Pictures this bake no longer makes are removed, so the folder holds only what the tables name.
    std::set<std::string> live;
    for (const auto* jobs : {&phase1_, &phase2_})
        for (const Job& j : *jobs) live.insert(j.output);
    // Only outputs recorded in the cache are candidates, so other files in the folder are left
    // alone. erase returns the next entry, which is why the loop header has no increment.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (live.count(it->first)) {
            ++it;
            continue;
        }
        std::error_code ec;
        fs::remove(o_.out / it->first, ec);
        it = cache_.erase(it);
    }
    SaveCache();
    std::string text = "{\n";
    size_t k = 0;
    // One sprite per line in name order, with a comma after all but the last. The stable order
    // lets WriteIfChanged leave the file untouched when nothing differs.
    for (const auto& [name, s] : sprites_)
        text += fmt::format("{}:{}{}\n", json(name).dump(), s.Json().dump(), ++k < sprites_.size() ? "," : "");
    text += "}\n";
    WriteIfChanged(o_.out / "sprites.json", text);

    size_t baked = 0, total = 0;
    for (const auto* jobs : {&phase1_, &phase2_})
        for (const Job& j : *jobs) {
            ++total;
            baked += j.baked ? 1 : 0;
        }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!o_.quiet)
        std::cout << fmt::format("baker: {} pictures, {} baked, {} unchanged, {:.1f} s\n", total, baked, total - baked, secs);
    return 0;
}

}  // namespace

// Each step feeds the next: the layout is needed to read the source, and both are needed to build
// the catalogue. measure adds the swatch colours and icon placement, which means measuring and
// rendering SVGs. It stops at the first failure with the reason in error.
bool LoadCatalogue(const fs::path& source, Catalogue& cat, std::string& error, bool measure) {
    DollLayout layout;
    Source src;
    if (!LoadLayout(source / "Data" / "DollLayout.json", layout, error)) return false;
    if (!LoadSource(source / "content" / "wardrobe.txt", layout, src, error)) return false;
    if (!BuildCatalogue(layout, src, source / "art", cat, error)) return false;
    if (!CheckShading(cat, source / "art", error)) return false;
    if (!measure) return true;
    // Where an item sits inside a part icon: its bounds centred in a 200-unit box, scaled to fit.
    std::map<int, Rect> inks;
    for (const PieceRec& p : cat.pieces) {
        if (p.kind != PieceRec::Doll) continue;
        Rect ink;
        if (!InkBounds(source / "art" / p.svg, ink, error)) {
            error = fmt::format("piece {}: {}", p.id, error);
            return false;
        }
        inks[p.id] = ink;
    }
    // The colour a colour swatch shows: the most common colour of the item's main piece as the
    // character wears it, which on cel-shaded cloth is its base tone.
    for (ItemRec& i : cat.items) {
        const TypeRow* type = cat.Type(i.type);
        // effIndex points into the item's pieces; a negative or too large value means there is no
        // piece to take a colour from, and the swatch is left alone.
        if (!type || !type->colourful || i.effIndex < 0 || size_t(i.effIndex) >= i.pieces.size()) continue;
        const PieceRec* p = cat.Piece(i.pieces[size_t(i.effIndex)]);
        if (!p || p->kind != PieceRec::Doll || !inks.count(p->id)) continue;
        // A quarter of the size per side is about a sixteenth of the pixels, which is enough to
        // find the most common colour.
        ImagePtr img = RenderSvg(source / "art" / p->svg, inks[p->id], 0.25, error);
        if (!img) {
            error = fmt::format("piece {}: {}", p->id, error);
            return false;
        }
        // The item's own hue wins when it changes anything; otherwise the piece's recolouring
        // applies.
        Recolour(img->Surface(), i.hue.Identity() ? p->recolour : i.hue);
        // Cairo requires a flush before the pixels are read directly, so that pending drawing has
        // reached memory.
        cairo_surface_flush(img->Surface());
        std::map<uint32_t, int> counts;
        const unsigned char* data = cairo_image_surface_get_data(img->Surface());
        const int stride = cairo_image_surface_get_stride(img->Surface());
        for (int y = 0; y < img->H(); ++y)
            for (int x = 0; x < img->W(); ++x) {
                const uint32_t px = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
                // Only fully opaque pixels count. Cairo stores colours multiplied by alpha, so
                // soft edges would add darkened shades that the cloth does not have.
                if ((px >> 24) == 255) ++counts[px & 0xffffff];
            }
        // On a tie the lower RGB value wins, because the map is walked in ascending order and only
        // a greater count replaces the best. With no opaque pixel the swatch keeps its earlier
        // value.
        int best = 0;
        for (const auto& [rgb, n] : counts)
            if (n > best) {
                best = n;
                i.swatch[0] = int(rgb >> 16 & 255);
                i.swatch[1] = int(rgb >> 8 & 255);
                i.swatch[2] = int(rgb & 255);
            }
    }
    for (ItemRec& i : cat.items) {
        Rect b;
        const CategoryDef* def = cat.layout.Find(i.type);
        for (size_t l = 0; l < i.pieces.size(); ++l)
            if (inks.count(i.pieces[l]) && !(def && def->layers[l].makeUpOnly)) b = b.Union(inks[i.pieces[l]]);
        if (b.Empty()) continue;
        // Keeps the longer side within 180 units without ever enlarging: bounds of 300 by 120 give
        // 0.6, while bounds of 90 by 60 stay at 1.
        i.iconScale = std::min(1.0, 180.0 / std::max(b.w, b.h));
        // The shift that brings the item's centre to the canvas centre, after scaling. With a
        // canvas 1000 wide, an item centred at 400 and a scale of 0.6, iconX is 60.
        i.iconX = (cat.layout.cw / 2 - (b.x + b.w / 2)) * i.iconScale;
        i.iconY = (cat.layout.ch / 2 - (b.y + b.h / 2)) * i.iconScale;
    }
    return true;
}

// Writes into the source tree's Data folder, not the bake's output folder. Files whose text is
// already the same are neither rewritten nor counted as updated.
int RunTables(const BakeOptions& o) {
    Catalogue cat;
    std::string error;
    if (!LoadCatalogue(o.source, cat, error, true)) {
        std::cerr << "tables: " << error << "\n";
        return 1;
    }
    int changed = 0;
    for (const auto& [name, text] : WriteTables(cat)) changed += WriteIfChanged(o.source / "Data" / name, text) ? 1 : 0;
    if (!o.quiet)
        std::cout << fmt::format("tables: {} items, {} pieces, {} shop lists, {} categories, {} reward sets; {} file(s) updated\n",
                                 cat.items.size(), cat.pieces.size(), cat.lists.size(), cat.types.size(), cat.source.sets.size(),
                                 changed);
    return 0;
}

// Each call uses a fresh Baker, so nothing carries over between bakes except what is on disk.
int RunBake(const BakeOptions& o) { return Baker(o).Run(); }

}  // namespace tools
