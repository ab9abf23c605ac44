/*
 * Turns the doll layout and the line-based wardrobe source into one Catalogue, and that into the
 * text of five JSON tables. LoadLayout has to run first, because LoadSource checks designs against
 * the layout's categories and layer counts. BuildCatalogue then joins both with the pictures found
 * in the art folder, gives out ids and links items, pieces and lists by id. WriteTables reads the
 * finished catalogue and looks up ids without checking them, so it relies on a successful build.
 * The loaders and the builder report a failure as false plus an error text, and the two loaders
 * append to what they are given, so they expect fresh objects.
 */
#include "tools/baker/Content.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tools {

namespace {

// The index is the category number, so the order must agree with the k constants: slot 3 is kBody,
// 22 kUnderwear, 31 kSticker. Slot 0 stays empty because 0 means no category.
const char* kTypeNames[] = {"",          "BackGround", "Light",    "Body",     "Top",        "Pants",   "Skirts",
                            "Dress",     "Socks",      "Gloves",   "Shoes",    "Hair",       "Glasses", "Necklace",
                            "Earrings",  "Bracelet",   "Bag",      "Prop",     "Hat",        "Belt",    "Wing",
                            "ForeGround", "Underwear", "Oversleeve", "Blusher", "Eyes",      "Eyeshadow", "Eyeliner",
                            "Eyebrow",   "Eyelash",    "Lipstick", "Sticker"};

// Returns 0 for an unknown name. The search starts at 1, so an empty name does not match the blank
// slot 0.
int TypeByName(const std::string& name) {
    for (int i = 1; i <= 31; ++i)
        if (name == kTypeNames[i]) return i;
    return 0;
}

// The position in the array is the tag value written to the tables. 0 is a real tag here, so an
// unknown name gives -1, unlike TypeByName.
int TagByName(const std::string& name) {
    static const char* tags[] = {"Normal", "Pants_L_N", "Pants_L_W", "WideHair", "Shoes_L", "Shoes_Special", "SmallHat"};
    for (int i = 0; i < 7; ++i)
        if (name == tags[i]) return i;
    return -1;
}

// The order must match the Unlock enum, as the index is stored directly as the unlock kind.
int UnlockByName(const std::string& name) {
    static const char* kinds[] = {"Def", "Free", "Gold", "AD", "Activity"};
    for (int i = 0; i < 5; ++i)
        if (name == kinds[i]) return i;
    return -1;
}

// Empty fields are kept: "a,,b" gives three parts and an empty string gives one empty part.
// Callers count the parts or look each one up, so a stray comma shows up as an error or an extra
// layer.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// The whole text must be a number: for "12x" strtod stops at the x and the check on the end
// pointer fails. v may be overwritten even when the result is false.
bool ParseNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end && *end == 0;
}

// Goes through ParseNumber, so "3.0" passes as 3 while "3.5" is refused. v keeps its old value on
// failure.
bool ParseInt(const std::string& s, int& v) {
    double d = 0;
    if (!ParseNumber(s, d) || d != std::floor(d)) return false;
    v = static_cast<int>(d);
    return true;
}

// Recursive: a node's children are read into it before it is moved into the list. Sibling order is
// kept, since BuildCatalogue numbers the draw positions from it. Keys that are absent leave -1 or
// empty text, which marks a node as no layer image or no mask.
void ParseDraw(const nlohmann::json& list, std::vector<DrawNode>& out) {
    for (const auto& j : list) {
        DrawNode n;
        n.node = j.value("node", "");
        n.type = j.value("type", -1);
        n.pos = j.value("pos", -1);
        n.mask = j.value("mask", "");
        n.index = j.value("index", -1);
        if (j.contains("children")) ParseDraw(j["children"], n.children);
        out.push_back(std::move(n));
    }
}

}  // namespace

std::string TypeName(int type) { return type >= 1 && type <= 31 ? kTypeNames[type] : ""; }

// 24 to 30 are Blusher to Lipstick in kTypeNames. Whatever is neither in that range nor a sticker
// counts as dress-up, unknown numbers included.
int StudioOf(int type) {
    if (type >= 24 && type <= 30) return kMakeUp;
    if (type == kSticker) return kAlbum;
    return kDressUp;
}

// The decimal digits are studio, two for the category, four for the design and one for the
// variant. Top (4), design 12, variant 3 gives 10400123; Blusher (24), design 1, variant 1 gives
// 20200011. Variant 0 is the id of the design's shop list. LoadSource limits designs to 9999 and
// variants to 9, so no part spills into the next.
int ItemId(int type, int design, int variant) {
    const bool makeUp = StudioOf(type) == kMakeUp;
    const int code = makeUp ? type - 22 : type;
    return (makeUp ? 2 : 1) * 10000000 + code * 100000 + design * 10 + variant;
}

// The pointer refers into the categories vector and is valid until that vector changes. The same
// holds for the other lookups below.
const CategoryDef* DollLayout::Find(int type) const {
    for (const auto& c : categories)
        if (c.type == type) return &c;
    return nullptr;
}

const CategoryDef* DollLayout::Find(const std::string& name) const {
    for (const auto& c : categories)
        if (c.name == name) return &c;
    return nullptr;
}

// The index holds positions, not pointers, so it stays right when the items vector grows or the
// whole catalogue is copied.
const ItemRec* Catalogue::Item(int id) const {
    auto it = itemIndex.find(id);
    return it == itemIndex.end() ? nullptr : &items[it->second];
}

const PieceRec* Catalogue::Piece(int id) const {
    auto it = pieceIndex.find(id);
    return it == pieceIndex.end() ? nullptr : &pieces[it->second];
}

const TypeRow* Catalogue::Type(int type) const {
    for (const auto& t : types)
        if (t.type == type) return &t;
    return nullptr;
}

// Failures found by the checks below leave out untouched, because it is filled after them.
bool LoadLayout(const fs::path& file, DollLayout& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = fmt::format("{}: cannot be read", file.string());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check turns into an error text.
    const auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("categories") || !j.contains("draw")) {
        error = fmt::format("{}: not a doll layout", file.string());
        return false;
    }
    out.cw = j["canvas"].value("w", 1000.0);
    out.ch = j["canvas"].value("h", 1800.0);
    // The background and sticker canvases may be absent; out then keeps the sizes it came with,
    // 1080x1920 and 240x240 by default.
    if (j.contains("backgroundCanvas")) {
        out.bgW = j["backgroundCanvas"].value("w", 1080.0);
        out.bgH = j["backgroundCanvas"].value("h", 1920.0);
    }
    if (j.contains("stickerCanvas")) {
        out.stickerW = j["stickerCanvas"].value("w", 240.0);
        out.stickerH = j["stickerCanvas"].value("h", 240.0);
    }
    for (int t : j["recolour"]["categories"]) out.recoloured.insert(t);
    for (const auto& c : j["categories"]) {
        CategoryDef def;
        def.type = c.value("type", 0);
        def.name = c.value("name", "");
        for (const auto& l : c["layers"]) {
            LayerDef ld;
            ld.name = l.value("name", "");
            ld.density = l.value("density", 1);
            // In BuildCatalogue, optional lets a layer without a picture pass as empty, and
            // makeUpOnly keeps a layer from being chosen for the sparkle.
            ld.optional = l.value("optional", false);
            ld.makeUpOnly = l.value("makeUpOnly", false);
            ld.container = l.value("container", false);
            def.layers.push_back(ld);
        }
        out.categories.push_back(def);
    }
    ParseDraw(j["draw"], out.draw);
    return true;
}

// Each line is cut into words and the first word picks the record: type, set, look, or else a
// category name that starts a design. Lines may come in any order, because links between records
// are checked later in BuildCatalogue. On failure out still holds the records read before the bad
// line.
bool LoadSource(const fs::path& file, const DollLayout& layout, Source& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = fmt::format("{}: cannot be read", file.string());
        return false;
    }
    std::string text;
    int lineNo = 0;
    // Returns false so that a caller can write "return fail(...)". lineNo is captured by reference
    // and gives the line being read at that moment.
    auto fail = [&](const std::string& why) {
        error = fmt::format("{}:{}: {}", file.string(), lineNo, why);
        return false;
    };
    while (std::getline(in, text)) {
        ++lineNo;
        // A '#' starts a comment wherever it stands, even inside a word, so no name can contain
        // one.
        if (auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;

        if (w[0] == "type") {
            if (w.size() < 5) return fail("type needs a name, a studio, open|closed and colourful|plain");
            TypeRow t;
            t.type = TypeByName(w[1]);
            if (t.type == 0) return fail("unknown category " + w[1]);
            t.name = w[1];
            // This studio goes to the items and lists of the category, while ids and piece records
            // take theirs from StudioOf.
            if (w[2] == "DressUp") t.studio = kDressUp;
            else if (w[2] == "MakeUp") t.studio = kMakeUp;
            else if (w[2] == "Album") t.studio = kAlbum;
            else return fail("unknown studio " + w[2]);
            // Just the exact words "open" and "colourful" switch these on; another word reads as
            // off.
            t.open = w[3] == "open";
            t.colourful = w[4] == "colourful";
            for (size_t i = 5; i < w.size(); ++i) {
                if (w[i] == "onlyswitch") {
                    t.onlySwitch = true;
                } else if (w[i].rfind("exclude=", 0) == 0) {
                    // 8 is the length of "exclude=". "exclude=Pants,Skirts" stores 5 and 6, and an
                    // empty list fails because Split yields one empty name.
                    for (const auto& n : Split(w[i].substr(8), ',')) {
                        const int ex = TypeByName(n);
                        if (ex == 0) return fail("unknown excluded category " + n);
                        t.exclude.push_back(ex);
                    }
                } else {
                    return fail("unknown type option " + w[i]);
                }
            }
            // One row per category: Catalogue::Type returns the first match, so a second row would
            // be ignored there.
            for (const auto& other : out.types)
                if (other.type == t.type) return fail("category " + t.name + " listed twice");
            out.types.push_back(t);
        } else if (w[0] == "set") {
            OnlineSet s;
            s.line = lineNo;
            // The size test comes first, so w[1] and w[2] exist when they are parsed; the ids land
            // in s as a side effect of the condition.
            if (w.size() < 4 || !ParseInt(w[1], s.id) || !ParseInt(w[2], s.countdown))
                return fail("set needs an id, a countdown and items");
            for (size_t i = 3; i < w.size(); ++i) {
                int id = 0;
                if (!ParseInt(w[i], id)) return fail("not an item id: " + w[i]);
                // Only the number format is checked here. Whether the item exists and is an
                // Activity item is known once BuildCatalogue has made the items.
                s.items.push_back(id);
            }
            out.sets.push_back(s);
        } else if (w[0] == "look") {
            Look l;
            if (w.size() < 2) return fail("look needs a name");
            l.name = w[1];
            for (size_t i = 2; i < w.size(); ++i) {
                int id = 0;
                // The two flags may stand anywhere among the ids, since they are tested before the
                // number.
                if (w[i] == "tuck") l.tuck = true;
                else if (w[i] == "makeup") l.makeUp = true;
                else if (ParseInt(w[i], id)) l.items.push_back(id);
                else return fail("not an item id: " + w[i]);
            }
            out.looks.push_back(l);
        } else {
            Design d;
            d.line = lineNo;
            d.type = TypeByName(w[0]);
            if (d.type == 0) return fail("unknown category " + w[0]);
            // Five words are the least a design can have: category, number, art, ':' and one
            // variant. The number range keeps ItemId inside its four digits.
            if (w.size() < 5 || !ParseInt(w[1], d.number) || d.number < 1 || d.number > 9999)
                return fail("a design needs a number (1-9999), an art name, ':' and variants");
            d.art = w[2];
            const CategoryDef* cat = layout.Find(d.type);
            if (!cat) return fail("category " + w[0] + " is not in the doll layout");
            size_t i = 3;
            // Flags run up to a ':' that stands as a word of its own; i is left on it for the
            // variant loop.
            for (; i < w.size() && w[i] != ":"; ++i) {
                const std::string& f = w[i];
                if (f == "tuck") {
                    d.tuck = true;
                } else if (f == "remote") {
                    d.remote = true;
                } else if (f.rfind("layers=", 0) == 0) {
                    // "-" leaves a layer empty on purpose: "layers=a,-,b" gives three entries with
                    // the middle one blank. BuildCatalogue accepts a blank just for optional
                    // layers.
                    for (const auto& n : Split(f.substr(7), ',')) d.layerArt.push_back(n == "-" ? "" : n);
                } else if (f.rfind("alpha=", 0) == 0) {
                    for (const auto& n : Split(f.substr(6), ',')) {
                        double a = 0;
                        if (!ParseNumber(n, a) || a < 0 || a > 1) return fail("alpha values are 0 to 1: " + n);
                        d.alpha.push_back(a);
                    }
                } else if (f.rfind("tag=", 0) == 0) {
                    d.tag = TagByName(f.substr(4));
                    if (d.tag < 0) return fail("unknown tag " + f.substr(4));
                } else {
                    return fail("unknown design flag " + f);
                }
            }
            if (i == w.size()) return fail("missing ':' before the variants");
            // Without layers= each layer uses the design's art name. This must come before the
            // count check, which would otherwise refuse the empty list.
            if (d.layerArt.empty()) d.layerArt.assign(cat->layers.size(), d.art);
            if (d.layerArt.size() != cat->layers.size())
                return fail(fmt::format("layers= names {} layers, {} has {}", d.layerArt.size(), w[0], cat->layers.size()));
            // The first step moves past the ':'. A variant is an unlock kind, optionally
            // "/hue,saturation,value", optionally a closing '*' for the default, as in
            // "Gold/30,1,0.9*".
            for (++i; i < w.size(); ++i) {
                std::string v = w[i];
                Variant var;
                // The star has to go first: left in place it would be part of the last number or
                // of the unlock kind and fail to parse.
                if (!v.empty() && v.back() == '*') {
                    var.isDefault = true;
                    v.pop_back();
                }
                const auto slash = v.find('/');
                // Without a slash the position is npos and substr takes the whole word.
                var.unlock = UnlockByName(v.substr(0, slash));
                if (var.unlock < 0) return fail("unknown unlock kind in " + w[i]);
                if (slash != std::string::npos) {
                    const auto parts = Split(v.substr(slash + 1), ',');
                    double h = 0, s = 1, val = 1;
                    if (parts.size() != 3 || !ParseNumber(parts[0], h) || !ParseNumber(parts[1], s) || !ParseNumber(parts[2], val))
                        return fail("colour values are hue,saturation,value: " + w[i]);
                    // Degrees become turns, and adding 10 lifts negative hues above zero before
                    // the fraction is taken: -30 gives 9.9167 and then 0.9167. A hue of 360
                    // becomes 0, so "360,1,1" counts as Identity. Rounding to four decimals
                    // removes the noise of the addition.
                    h = std::fmod(h / 360.0 + 10.0, 1.0);
                    var.hsv = Hsv{std::round(h * 10000) / 10000, s, val};
                }
                d.variants.push_back(var);
            }
            // The variant is the last digit of the id. A tenth variant of design 1 would end in
            // 20, which is the list id of design 2.
            if (d.variants.empty() || d.variants.size() > 9) return fail("a design has 1 to 9 variants");
            out.designs.push_back(d);
        }
    }
    return true;
}

// Walks the designs in source order and makes items, pieces and lists in one pass, then checks the
// reward sets. out is cleared first, so layout and source must not be parts of it. After a failure
// it holds whatever was built so far.
bool BuildCatalogue(const DollLayout& layout, const Source& source, const fs::path& artDir, Catalogue& out,
                    std::string& error) {
    out = Catalogue{};
    out.layout = layout;
    out.source = source;
    out.types = source.types;
    for (const auto& t : out.types)
        if (fs::exists(artDir / "ui" / "TypeIcon" / (t.name + ".svg"))) out.interfaceTypeIcons.insert(t.type);

    std::map<std::string, int> pieceByKey;  // image name -> piece id
    std::map<int, int> nextPiece;           // per category
    std::map<int, int> zorder;              // layer key -> draw position
    {
        int z = 0;
        // Numbers the layer images depth first, a parent before its children, so a higher number
        // is drawn later. The key is category times 100 plus position: Top layer 2 is 402. Group
        // and mask nodes without a type take no number, but their children are still visited.
        std::function<void(const std::vector<DrawNode>&)> walk = [&](const std::vector<DrawNode>& nodes) {
            for (const auto& n : nodes) {
                if (n.type > 0) zorder[n.type * 100 + n.pos] = z++;
                walk(n.children);
            }
        };
        walk(layout.draw);
    }

    // Returns the id of an existing piece with the same image name, so variants that look alike
    // share one picture. The first caller's record is then kept as it is. New ids count up from 1
    // within a category: the first Top piece is 10400001. They follow the order of the source, so
    // a design inserted earlier shifts the later piece ids.
    auto addPiece = [&](PieceRec p) -> int {
        if (auto it = pieceByKey.find(p.imgName); it != pieceByKey.end()) return it->second;
        const int studio = StudioOf(p.type) == kMakeUp ? 2 : 1;
        const int code = StudioOf(p.type) == kMakeUp ? p.type - 22 : p.type;
        p.id = studio * 10000000 + code * 100000 + (++nextPiece[p.type]);
        p.studio = StudioOf(p.type);
        // A layer that the draw tree does not mention gets position 0.
        p.zorder = zorder.count(p.type * 100 + p.pos) ? zorder[p.type * 100 + p.pos] : 0;
        pieceByKey[p.imgName] = p.id;
        // The size before push_back is the position the new record will have.
        out.pieceIndex[p.id] = out.pieces.size();
        out.pieces.push_back(p);
        return p.id;
    };

    for (const Design& d : source.designs) {
        const CategoryDef* cat = layout.Find(d.type);
        const TypeRow* type = out.Type(d.type);
        const std::string where = fmt::format("wardrobe line {} ({} {})", d.line, TypeName(d.type), d.art);
        if (!type) {
            error = where + ": category has no type row";
            return false;
        }
        const bool recolouredOnDoll = layout.recoloured.count(d.type) > 0;
        ListRec list;
        list.id = ItemId(d.type, d.number, 0);
        list.type = d.type;
        list.studio = type->studio;
        list.colourful = type->colourful;
        list.tag = d.tag;

        std::string maskSvg;
        // A mask is optional and found by file name alone. It follows the design's art name, not
        // layers=, and is shared by the design's variants.
        if (d.type != kBackGround && d.type != kSticker) {
            const std::string m = "Doll/" + TypeName(d.type) + "/" + d.art + "_mask.svg";
            if (fs::exists(artDir / m)) maskSvg = m;
        }
        for (size_t v = 0; v < d.variants.size(); ++v) {
            const Variant& var = d.variants[v];
            ItemRec item;
            // Variants count from 1 because 0 belongs to the list.
            item.id = ItemId(d.type, d.number, static_cast<int>(v) + 1);
            item.type = d.type;
            item.studio = type->studio;
            item.design = d.number;
            item.unlock = var.unlock;
            item.local = !d.remote;
            item.alpha = d.alpha;
            item.tuck = d.tuck;
            item.tag = d.tag;
            item.icon = "ItemIcon/" + TypeName(d.type) + "/" + std::to_string(item.id);
            // Recolouring on the character is reserved for the clothing material; every other
            // category shows its variant through pieces baked in that colour.
            const bool ownPieces = !recolouredOnDoll && !var.hsv.Identity();
            // The colour goes either here or into the pieces, not both; otherwise the character
            // would recolour a picture that already has its colour baked in.
            item.hue = recolouredOnDoll ? var.hsv : Hsv{};
            if (!maskSvg.empty()) {
                item.maskSvg = maskSvg;
                item.mask = maskSvg.substr(0, maskSvg.size() - 4);
            }
            if (d.type == kBackGround || d.type == kSticker) {
                PieceRec p;
                p.type = d.type;
                p.pos = 0;
                p.kind = d.type == kBackGround ? PieceRec::Scene : PieceRec::Sticker;
                p.svg = std::string(d.type == kBackGround ? "BackGround" : "StickerArt") + "/" + d.art + ".svg";
                // The suffix keeps coloured variants apart in addPiece: the second variant becomes
                // "..._c2". Variants without a baked colour have no suffix and share the plain
                // picture. As the suffix is the variant's place in the line, reordering variants
                // renames their pictures.
                p.imgName = p.svg.substr(0, p.svg.size() - 4) + (ownPieces ? fmt::format("_c{}", v + 1) : "");
                p.recolour = ownPieces ? var.hsv : Hsv{};
                p.remote = d.remote;
                p.density = d.type == kSticker ? 2 : 1;
                if (!fs::exists(artDir / p.svg)) {
                    error = fmt::format("{}: missing picture {}", where, p.svg);
                    return false;
                }
                item.pieces.push_back(addPiece(p));
            } else {
                for (size_t l = 0; l < cat->layers.size(); ++l) {
                    const std::string& art = d.layerArt[l];
                    const std::string svg = "Doll/" + TypeName(d.type) + "/" + art + "_" + std::to_string(l) + ".svg";
                    // The layer number ends the file name, so layer 0 of art "a" in Top is
                    // Doll/Top/a_0.svg.
                    if (art.empty() || !fs::exists(artDir / svg)) {
                        if (!cat->layers[l].optional) {
                            error = fmt::format("{}: layer {} ({}) needs {}", where, l, cat->layers[l].name, svg);
                            return false;
                        }
                        // The zero holds the layer's place: the index in pieces must equal the
                        // layer position, which the sparkle search below also relies on.
                        item.pieces.push_back(0);
                        continue;
                    }
                    PieceRec p;
                    p.type = d.type;
                    p.pos = static_cast<int>(l);
                    p.svg = svg;
                    p.imgName = svg.substr(0, svg.size() - 4) + (ownPieces ? fmt::format("_c{}", v + 1) : "");
                    p.recolour = ownPieces ? var.hsv : Hsv{};
                    p.remote = d.remote;
                    p.density = cat->layers[l].density;
                    item.pieces.push_back(addPiece(p));
                }
                // The sparkle plays over the top-most layer the item fills (the make-up extras of
                // a body do not count: they are hidden while dressing).
                for (size_t l = 0; l < item.pieces.size(); ++l)
                    if (item.pieces[l] > 0 && !cat->layers[l].makeUpOnly) item.effIndex = static_cast<int>(l);
            }
            // Two design lines with the same category and number end up here, since they yield the
            // same ids.
            if (out.itemIndex.count(item.id)) {
                error = fmt::format("{}: duplicate item id {}", where, item.id);
                return false;
            }
            if (var.isDefault) {
                // Searches out.types directly because Catalogue::Type gives a const row. A defId
                // of 0 means no default yet, so a second starred variant in a category is caught.
                for (auto& t : out.types) {
                    if (t.type != d.type) continue;
                    if (t.defId != 0) {
                        error = fmt::format("{}: a second default item {} for {} (first {})", where, item.id, t.name, t.defId);
                        return false;
                    }
                    t.defId = item.id;
                }
            }
            out.itemIndex[item.id] = out.items.size();
            out.items.push_back(item);
            list.items.push_back(item.id);
        }
        // A plain category lists every item on its own.
        if (list.colourful) {
            out.lists.push_back(list);
        } else {
            // A plain Top design 12 with two variants gives lists 10400121 and 10400122; the
            // shared id 10400120 is then not used.
            for (int id : list.items) {
                ListRec single = list;
                single.id = id;  // a plain list takes its one item's id
                single.items = {id};
                out.lists.push_back(single);
            }
        }
    }
    // Runs after the designs so that a set may name an item from any line. WriteTables
    // dereferences these items without a test.
    for (const auto& s : source.sets) {
        for (int id : s.items) {
            const ItemRec* item = out.Item(id);
            if (!item) {
                error = fmt::format("wardrobe line {}: online reward set {} names unknown item {}", s.line, s.id, id);
                return false;
            }
            if (item->unlock != kActivity) {
                error = fmt::format("wardrobe line {}: online reward set {} item {} is not an Activity item", s.line, s.id, id);
                return false;
            }
        }
    }
    return true;
}

namespace {

using ojson = nlohmann::ordered_json;

ojson HueJson(const Hsv& h) {
    ojson a = ojson::array();
    a.push_back(h.h);
    a.push_back(h.s);
    a.push_back(h.v);
    return a;
}

// One record per line: small, and a change to one item is a one-line diff.
std::string Dump(const ojson& rows) {
    std::string s = "{\"data_cache\":[\n";
    for (size_t i = 0; i < rows.size(); ++i) s += rows[i].dump() + (i + 1 < rows.size() ? ",\n" : "\n");
    return s + "]}\n";
}

}  // namespace

// Keys appear in the order they are assigned, because ordered_json keeps insertion order. Icon
// placement and swatch come from the item records, so they must be set before this call or their
// defaults are written.
std::map<std::string, std::string> WriteTables(const Catalogue& cat) {
    std::map<std::string, std::string> files;

    ojson types = ojson::array();
    for (const auto& t : cat.types) {
        ojson r;
        r["ID"] = t.type;
        r["Name"] = t.name;
        r["PrimpTy"] = t.studio;
        const bool hasItems = std::any_of(cat.items.begin(), cat.items.end(), [&](const ItemRec& i) { return i.type == t.type; });
        // An icon drawn by the interface kit wins. Otherwise the baked one is named if the
        // category has at least one item, and an empty category gets no icon name.
        r["ImgIcon"] = cat.interfaceTypeIcons.count(t.type) ? "TypeIcon/" + t.name : hasItems ? "Type/" + t.name : "";
        r["IsOpen"] = t.open;
        r["ListExclusion"] = t.exclude;
        r["DefID"] = t.defId;
        r["ImgBookIcon"] = "";
        r["TextID"] = 0;
        r["IsColorful"] = t.colourful;
        r["IsOnlySwitch"] = t.onlySwitch;
        types.push_back(r);
    }
    files["TypeConfig.json"] = Dump(types);

    ojson dress = ojson::array();
    for (const auto& i : cat.items) {
        ojson r;
        r["ID"] = i.id;
        r["PrimpTy"] = i.studio;
        r["GoodsTy"] = i.type;
        r["ContainPieceID"] = i.pieces;
        r["SellType"] = i.unlock;
        r["SellPrice"] = i.unlock == kGold ? 100 : 0;
        r["ImgIcon"] = i.icon;
        r["ImgMask"] = i.mask;
        r["IsLocalRes"] = i.local;
        r["ListAlpha"] = i.alpha;
        r["SettingStute"] = i.type == kBody ? 0 : 1;
        r["ListHueVal"] = HueJson(i.hue);
        r["IsTrck"] = i.tuck;
        r["ImgExtraIcon"] = i.icon;
        // Rounding to a tenth of a unit, and the scale to a thousandth, keeps tiny differences in
        // measurement out of the text: 0.61849 is written as 0.618.
        r["PartIconPos"] = {{"x", std::round(i.iconX * 10) / 10}, {"y", std::round(i.iconY * 10) / 10}};
        r["PartIconScale"] = std::round(i.iconScale * 1000) / 1000;
        r["IconColor"] = {{"r", i.swatch[0]}, {"g", i.swatch[1]}, {"b", i.swatch[2]}, {"a", 255}};
        r["EffIndex"] = i.effIndex;
        dress.push_back(r);
    }
    files["DressConfig.json"] = Dump(dress);

    ojson pieces = ojson::array();
    for (const auto& p : cat.pieces) {
        ojson r;
        r["ID"] = p.id;
        r["Zorder"] = p.zorder;
        r["PrimpTy"] = p.studio;
        r["GoodsTy"] = p.type;
        r["ImgName"] = p.imgName;
        pieces.push_back(r);
    }
    files["PieceConfig.json"] = Dump(pieces);

    ojson lists = ojson::array();
    for (const auto& l : cat.lists) {
        ojson r;
        r["ID"] = l.id;
        r["PrimpTy"] = l.studio;
        r["GoodsTy"] = l.type;
        // front() needs a non-empty list, which holds because LoadSource refuses a design without
        // variants. The first variant's icon stands for the whole design.
        r["ImgIcon"] = cat.Item(l.items.front())->icon;
        r["IsColorful"] = l.colourful;
        r["ListDressID"] = l.items;
        r["IsOpen"] = true;
        r["ItTag"] = l.tag;
        r["ListExclusionTag"] = ojson::array();
        lists.push_back(r);
    }
    files["ShopListConfig.json"] = Dump(lists);

    ojson sets = ojson::array();
    for (const auto& s : cat.source.sets) {
        ojson r;
        r["ID"] = s.id;
        r["ListContainID"] = s.items;
        r["EachCountDownTime"] = s.countdown;
        r["EachGetCount"] = 2;
        r["RoleModelImgName"] = "OnlineModel/set_" + std::to_string(s.id);
        ojson images = ojson::array();
        // The images follow the order of ListContainID, so an index fits both arrays.
        for (int id : s.items) images.push_back(cat.Item(id)->icon);
        r["ItemImages"] = images;
        sets.push_back(r);
    }
    files["OnlineRewardConfig.json"] = Dump(sets);
    return files;
}

}  // namespace tools
