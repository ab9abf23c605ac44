/*
 * Loads the game's content tables and checks them against each other, the doll layout and the
 * picture files. Each finding becomes a line of text and the checks carry on, so one run reports
 * many mistakes at once; an empty list means none were found. LoadContentDocs reads the documents
 * and supplies a file lookup, then CheckContent hands them to a Checker. It first indexes the rows
 * by ID and the layout by category, because the later passes follow references from one table into
 * another through those maps.
 */
#include "tests/game/content/ContentChecker.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// These numbers are compared with GoodsTy in the item, piece and list rows and with the IDs of
// TypeConfig, so they have to match the data.
constexpr int kBackGround = 1, kBody = 3, kTop = 4, kPants = 5, kSkirts = 6, kDress = 7, kShoes = 10, kHair = 11,
              kForeGround = 21, kUnderwear = 22, kBlusher = 24, kEyes = 25, kEyebrow = 28, kSticker = 31;
// A SellType value: sign-in rewards and the items of online reward sets must carry it.
constexpr int kActivity = 4;

// On failure the problem is noted and a null value is returned, so the remaining documents are
// still read.
json ReadJson(const fs::path& p, std::vector<std::string>& problems) {
    std::ifstream in(p);
    if (!in) {
        problems.push_back(fmt::format("{}: missing", p.string()));
        return json();
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The last argument turns parse exceptions off; bad text gives a discarded value, which is
    // tested next.
    json j = json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        problems.push_back(fmt::format("{}: not valid JSON", p.string()));
        return json();
    }
    return j;
}

// Anything without a data_cache array reads as an empty table. The empty array is static because a
// reference is returned and has to outlive the call.
const json& Rows(const json& table) {
    static const json empty = json::array();
    return table.is_object() && table.contains("data_cache") && table["data_cache"].is_array() ? table["data_cache"] : empty;
}

// A missing field and one of another type both give 0, so 0 serves as "not set" in the checks
// below. A number written as 3.0 is not an integer here and gives 0 too.
int Int(const json& row, const char* field) {
    return row.contains(field) && row[field].is_number_integer() ? row[field].get<int>() : 0;
}

std::string Text(const json& row, const char* field) {
    return row.contains(field) && row[field].is_string() ? row[field].get<std::string>() : "";
}

// Only a real true counts; a 1 in the data reads as false.
bool Bool(const json& row, const char* field) { return row.contains(field) && row[field].is_boolean() && row[field].get<bool>(); }

// Entries that are not integers are dropped and later ones move up: [4601,null,4603] gives two
// values. An empty piece position is therefore written as 0, which keeps its place.
std::vector<int> Ints(const json& row, const char* field) {
    std::vector<int> out;
    if (row.contains(field) && row[field].is_array())
        for (const auto& v : row[field])
            if (v.is_number_integer()) out.push_back(v.get<int>());
    return out;
}

// Good for a single Run: the maps are filled there and not cleared, so a second call would report
// every ID as a duplicate.
class Checker final {
public:
    explicit Checker(const ContentDocs& d) : d_(d) {}

    std::vector<std::string> Run() {
        // All five tables are indexed before the first check, since Types already looks into the
        // items and Items into the types and pieces.
        Index("TypeConfig", d_.typeConfig, types_);
        Index("DressConfig", d_.dressConfig, items_);
        Index("PieceConfig", d_.pieceConfig, pieces_);
        Index("ShopListConfig", d_.shopListConfig, lists_);
        Index("OnlineRewardConfig", d_.onlineRewardConfig, sets_);
        // Unlike the tables, a category listed twice in the layout is not reported; the later
        // entry wins.
        for (const auto& c : d_.dollLayout.value("categories", json::array())) layout_[c.value("type", 0)] = c;
        Types();
        Items();
        Lists();
        Sets();
        Studios();
        return problems_;
    }

private:
    void Problem(const std::string& s) { problems_.push_back(s); }

    // A missing list is reported and then treated as empty. emplace keeps the first row of a
    // repeated ID, so later checks see that one. Rows without an ID are filed under 0, and a
    // second such row shows up as a duplicate of 0.
    void Index(const char* table, const json& doc, std::map<int, json>& into) {
        if (!doc.is_object() || !doc.contains("data_cache")) Problem(fmt::format("{}: no data_cache list", table));
        for (const auto& row : Rows(doc)) {
            const int id = Int(row, "ID");
            if (!into.emplace(id, row).second) Problem(fmt::format("{}: duplicate ID {}", table, id));
        }
    }

    // A picture field names a sprite of the index, or a plain PNG of that name.
    void Picture(const std::string& where, const std::string& name, bool remote = false) {
        // An empty name passes, as many pictures are optional; where one is required, the caller
        // checks for it separately.
        if (name.empty()) return;
        // The sprite index goes before a plain file of the same name.
        if (d_.sprites.is_object() && d_.sprites.contains(name)) {
            const json& s = d_.sprites[name];
            const bool isRemote = s.value("remote", false);
            // A mismatch does not end the check: the file is still looked for, in the place the
            // index gives, so both problems can be reported.
            if (isRemote != remote)
                Problem(fmt::format("{}: picture {} is {} but the item says {}", where, name, isRemote ? "remote" : "packed",
                                    remote ? "remote" : "packed"));
            // Remote pictures lie below remote/ in the asset folder, packed ones directly in it.
            const std::string file = (isRemote ? "remote/" : "") + s.value("file", "");
            if (!d_.fileExists(file)) Problem(fmt::format("{}: picture {} has no file {}", where, name, file));
            return;
        }
        if (!d_.fileExists(name + ".png")) Problem(fmt::format("{}: picture {} does not exist", where, name));
    }

    // A category missing from the layout has 0 layers, so an item of it may not list pieces, the
    // background excepted.
    size_t Layers(int type) const {
        auto it = layout_.find(type);
        return it == layout_.end() ? 0 : it->second.value("layers", json::array()).size();
    }
    // Unknown categories and positions past the last layer are not optional, so a gap there is
    // reported.
    bool Optional(int type, size_t pos) const {
        auto it = layout_.find(type);
        if (it == layout_.end()) return false;
        const auto& layers = it->second["layers"];
        return pos < layers.size() && layers[pos].value("optional", false);
    }

    void Types() {
        for (const auto& [id, t] : types_) {
            const std::string where = fmt::format("TypeConfig {}", id);
            if (id < 1 || id > 31) Problem(where + ": not a category");
            // Exclusions may name only categories that have a row of their own.
            for (int ex : Ints(t, "ListExclusion"))
                if (!types_.count(ex)) Problem(fmt::format("{}: excludes unknown category {}", where, ex));
            // A DefID of 0 or less means that the category has no default item.
            const int def = Int(t, "DefID");
            if (def > 0) {
                // The three conditions form a chain, so a wrong default gives one problem. A
                // SellType above 1 means the item has to be obtained first, which a default must
                // not require.
                auto it = items_.find(def);
                if (it == items_.end()) Problem(fmt::format("{}: default item {} does not exist", where, def));
                else if (Int(it->second, "GoodsTy") != id) Problem(fmt::format("{}: default item {} is of another category", where, def));
                else if (Int(it->second, "SellType") > 1) Problem(fmt::format("{}: default item {} is not owned from the start", where, def));
            }
            Picture(where, Text(t, "ImgIcon"));
        }
        // The counterpart of the range check above: together they demand exactly the categories 1
        // to 31.
        for (int required = 1; required <= 31; ++required)
            if (!types_.count(required)) Problem(fmt::format("TypeConfig: category {} has no row", required));
        // A new character wears these; without them it starts bald, faceless or bare.
        for (int must : {kBackGround, kBody, kHair, kUnderwear, kEyes, kEyebrow}) {
            auto it = types_.find(must);
            // A category without a row is passed over, because the loop before has already
            // reported it.
            if (it != types_.end() && Int(it->second, "DefID") <= 0)
                Problem(fmt::format("TypeConfig {}: the default outfit needs a default item here", must));
        }
    }

    void Items() {
        std::map<int, int> bodies;  // body count for opacity lists
        // The Body items are counted in a pass of their own, so that the total is final before any
        // blusher is compared with it.
        for (const auto& [id, i] : items_)
            if (Int(i, "GoodsTy") == kBody) ++bodies[0];
        std::set<int> remoteCategories;
        std::map<int, int> ownedFromStart;
        for (const auto& [id, i] : items_) {
            const std::string where = fmt::format("DressConfig {}", id);
            const int type = Int(i, "GoodsTy");
            const int studio = Int(i, "PrimpTy");
            if (!types_.count(type)) {
                Problem(fmt::format("{}: unknown category {}", where, type));
                // Skipping the rest matters: types_[type] below would add an empty row for an
                // unknown category, and later passes would take it for a real one.
                continue;
            }
            if (studio != Int(types_[type], "PrimpTy")) Problem(where + ": studio differs from its category's");
            // The ID's first digit is 2 for make-up and 1 for the rest, and the next two digits
            // are the category, less 22 for make-up. For 20200061 of category 24 the code is 24 -
            // 22 = 2, and 20200061 / 100000 = 202, whose last two digits are 02. For 10300641 of
            // category 3, 103 gives 03.
            const bool makeUp = type >= 24 && type <= 30;
            const int code = makeUp ? type - 22 : type;
            if (id / 10000000 != (makeUp ? 2 : 1) || (id / 100000) % 100 != code)
                Problem(fmt::format("{}: id does not follow the scheme for category {}", where, type));
            const bool local = Bool(i, "IsLocalRes");
            if (!local) remoteCategories.insert(type);
            // SellType 0 and 1 both count as owned from the start, and so does a missing field,
            // which reads as 0.
            if (Int(i, "SellType") <= 1) ++ownedFromStart[type];
            const std::vector<int> pieces = Ints(i, "ContainPieceID");
            const size_t layers = Layers(type);
            // Backgrounds are exempt from the one-piece-per-layer rule; they only need something
            // at position 0.
            if (type == kBackGround) {
                if (pieces.empty() || pieces[0] <= 0) Problem(where + ": a background needs a piece at position 0");
            } else if (pieces.size() != layers) {
                Problem(fmt::format("{}: {} pieces for the {} layers of its category", where, pieces.size(), layers));
            }
            for (size_t p = 0; p < pieces.size(); ++p) {
                if (pieces[p] <= 0) {
                    // A position without a piece is fine only where the layout marks that layer as
                    // optional.
                    if (type != kBackGround && !Optional(type, p))
                        Problem(fmt::format("{}: layer {} of its category needs a piece", where, p));
                    continue;
                }
                auto it = pieces_.find(pieces[p]);
                if (it == pieces_.end()) {
                    Problem(fmt::format("{}: piece {} does not exist", where, pieces[p]));
                    continue;
                }
                if (Int(it->second, "GoodsTy") != type) Problem(fmt::format("{}: piece {} is of another category", where, pieces[p]));
                // Pieces must be stored where the item says, remote or packed. The icons and the
                // mask further down use the default and so must be packed even for a remote item.
                Picture(fmt::format("{} piece {}", where, pieces[p]), Text(it->second, "ImgName"), !local);
                if (Text(it->second, "ImgName").empty()) Problem(fmt::format("{}: piece {} has no picture", where, pieces[p]));
            }
            // This holds whatever the layout says, so marking layer 1 as optional does not lift
            // it.
            if (type == kPants || type == kShoes) {
                if (pieces.size() < 2 || pieces[1] <= 0) Problem(where + ": pants and shoes need a piece at position 1");
            }
            if (Bool(i, "IsTrck") && Text(i, "ImgMask").empty()) Problem(where + ": a tuckable top needs a mask picture");
            if ((type == kSkirts || type == kPants || type == kDress) && Text(i, "ImgMask").empty())
                Problem(where + ": needs a mask picture");
            Picture(where, Text(i, "ImgIcon"));
            Picture(where, Text(i, "ImgExtraIcon"));
            Picture(where, Text(i, "ImgMask"));
            const auto hue = i.value("ListHueVal", json::array());
            if (hue.size() != 3) Problem(where + ": ListHueVal needs three values");
            // The index counts from 0: with three layers, 0 to 2 are valid. The max lets a
            // category without layers keep index 0, which is also what a missing field reads as.
            if (type != kBackGround && (Int(i, "EffIndex") < 0 || Int(i, "EffIndex") >= static_cast<int>(std::max<size_t>(1, layers))))
                Problem(where + ": EffIndex names no layer");
            // Adding a Body item means extending ListAlpha of every blusher: two bodies need two
            // values, three need three.
            if (type == kBlusher && i.value("ListAlpha", json::array()).size() != static_cast<size_t>(bodies[0]))
                Problem(where + ": blusher needs one opacity per Body item");
        }
        if (remoteCategories.size() < 5)
            Problem(fmt::format("DressConfig: remote items in {} categories, at least 5 wanted", remoteCategories.size()));
        for (int t : {kBody, kHair, kTop, kSkirts, kPants, kDress, kShoes, kUnderwear})
            if (!ownedFromStart[t]) Problem(fmt::format("DressConfig: no item of category {} is owned from the start", t));
        // Pairs of item ID and expected category. Removing or reselling one of these items in the
        // tables breaks the sign-in rewards.
        const std::pair<int, int> signIn[] = {{10300641, 3}, {10600261, 6}, {10600271, 6}, {11500081, 15},
                                              {20200061, 24}, {20700101, 29}, {10600131, 6}, {11200071, 12}};
        for (const auto& [id, type] : signIn) {
            auto it = items_.find(id);
            if (it == items_.end()) Problem(fmt::format("DressConfig: sign-in reward {} does not exist", id));
            else if (Int(it->second, "GoodsTy") != type || Int(it->second, "SellType") != kActivity)
                Problem(fmt::format("DressConfig: sign-in reward {} must be an Activity item of category {}", id, type));
        }
    }

    void Lists() {
        std::map<int, int> openLists;
        for (const auto& [id, l] : lists_) {
            const std::string where = fmt::format("ShopListConfig {}", id);
            const int type = Int(l, "GoodsTy");
            auto t = types_.find(type);
            if (t == types_.end()) {
                Problem(fmt::format("{}: unknown category {}", where, type));
                // Only lists of known categories get past here, so openLists counts no others.
                continue;
            }
            const std::vector<int> ids = Ints(l, "ListDressID");
            if (ids.empty()) Problem(where + ": empty");
            const bool colourful = Bool(l, "IsColorful");
            if (colourful != Bool(t->second, "IsColorful")) Problem(where + ": colourful differs from its category");
            // An empty plain list is reported twice, as empty and as not holding exactly one item.
            if (!colourful && ids.size() != 1) Problem(fmt::format("{}: a plain list holds one item, not {}", where, ids.size()));
            for (int item : ids) {
                auto it = items_.find(item);
                if (it == items_.end()) Problem(fmt::format("{}: names unknown item {}", where, item));
                else if (Int(it->second, "GoodsTy") != type) Problem(fmt::format("{}: item {} is of another category", where, item));
            }
            // A closed list is checked like the others but does not count as stock for its
            // category.
            if (Bool(l, "IsOpen")) ++openLists[type];
            Picture(where, Text(l, "ImgIcon"));
        }
        for (const auto& [type, t] : types_) {
            const int studio = Int(t, "PrimpTy");
            // Categories outside studios 0 and 1 need no open list here. A missing PrimpTy reads
            // as 0 and falls under the rule.
            if (Bool(t, "IsOpen") && (studio == 0 || studio == 1) && !openLists[type])
                Problem(fmt::format("TypeConfig {}: open in a studio but has no open shop list", type));
        }
        // Stickers are asked for by name because Studios forbids them to be open in studio 0 or 1,
        // so the loop above does not demand a list for them.
        if (!openLists[kSticker]) Problem("ShopListConfig: the photo studio has no stickers");
    }

    void Sets() {
        // The document's own rows are walked, not sets_, because the countdown rule depends on
        // table order and the map is sorted by ID.
        const auto& rows = Rows(d_.onlineRewardConfig);
        if (rows.size() < 4) Problem(fmt::format("OnlineRewardConfig: {} sets, at least 4 wanted", rows.size()));
        // Starting at 0 makes the first countdown have to be positive as well.
        int last = 0;
        for (const auto& s : rows) {
            const std::string where = fmt::format("OnlineRewardConfig {}", Int(s, "ID"));
            const std::vector<int> ids = Ints(s, "ListContainID");
            if (ids.size() < 4 || ids.size() > 6) Problem(fmt::format("{}: {} items, 4 to 6 wanted", where, ids.size()));
            for (int id : ids) {
                auto it = items_.find(id);
                if (it == items_.end()) Problem(fmt::format("{}: names unknown item {}", where, id));
                else if (Int(it->second, "SellType") != kActivity) Problem(fmt::format("{}: item {} is not an Activity item", where, id));
            }
            const auto images = s.value("ItemImages", json::array());
            if (images.size() != ids.size()) Problem(where + ": one item image per item");
            for (const auto& img : images) Picture(where, img.is_string() ? img.get<std::string>() : "");
            Picture(where, Text(s, "RoleModelImgName"));
            const int countdown = Int(s, "EachCountDownTime");
            if (countdown <= last) Problem(where + ": countdowns grow from set to set");
            // Each countdown is compared with its direct predecessor, even a faulty one: for 100,
            // 50, 60 only the 50 is reported.
            last = countdown;
        }
    }

    void Studios() {
        // Both categories may be open, but only with a PrimpTy other than 0 and 1.
        for (int closed : {kForeGround, kSticker}) {
            auto it = types_.find(closed);
            if (it == types_.end()) continue;
            const int studio = Int(it->second, "PrimpTy");
            if (Bool(it->second, "IsOpen") && (studio == 0 || studio == 1))
                Problem(fmt::format("TypeConfig {}: must not be open in a studio", closed));
        }
        for (const auto& [id, i] : items_)
            if (Int(i, "GoodsTy") == kForeGround) Problem(fmt::format("DressConfig {}: ForeGround has no items", id));
        // The bars switch their first category on when they are built.
        for (int first : {kBody, kBlusher}) {
            // Closing either category in TypeConfig, or dropping its row, would leave a bar
            // starting on something that is not available.
            auto it = types_.find(first);
            if (it == types_.end() || !Bool(it->second, "IsOpen")) Problem(fmt::format("TypeConfig {}: the bar opens here, keep it open", first));
        }
    }

    // Held by reference, so the documents must outlive the checker.
    const ContentDocs& d_;
    std::map<int, json> types_, items_, pieces_, lists_, sets_;
    std::map<int, json> layout_;
    std::vector<std::string> problems_;
};

}  // namespace

// Problems found while reading are appended to the caller's list, apart from those CheckContent
// returns, so a caller has to look at both.
ContentDocs LoadContentDocs(const std::string& assetDir, std::vector<std::string>& problems) {
    const fs::path dir = assetDir;
    ContentDocs d;
    d.typeConfig = ReadJson(dir / "Data" / "TypeConfig.json", problems);
    d.dressConfig = ReadJson(dir / "Data" / "DressConfig.json", problems);
    d.pieceConfig = ReadJson(dir / "Data" / "PieceConfig.json", problems);
    d.shopListConfig = ReadJson(dir / "Data" / "ShopListConfig.json", problems);
    d.onlineRewardConfig = ReadJson(dir / "Data" / "OnlineRewardConfig.json", problems);
    d.dollLayout = ReadJson(dir / "Data" / "DollLayout.json", problems);
    d.sprites = ReadJson(dir / "sprites.json", problems);
    // The folder is captured by copy because the function outlives this call. Names are relative
    // to the asset folder, and a directory of the right name does not count as a file.
    d.fileExists = [dir](const std::string& rel) { return fs::is_regular_file(dir / rel); };
    return d;
}

std::vector<std::string> CheckContent(const ContentDocs& docs) { return Checker(docs).Run(); }
