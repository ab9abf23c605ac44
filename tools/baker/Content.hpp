#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// The wardrobe as the baker and the table writer see it: the doll layout, the compact content
// source, and the catalogue derived from both (items, pieces, shop lists, categories, reward sets).
namespace tools {

namespace fs = std::filesystem;

enum Studio { kDressUp = 0, kMakeUp = 1, kAlbum = 2 };
enum Unlock { kDef = 0, kFree = 1, kGold = 2, kAD = 3, kActivity = 4 };
constexpr int kBackGround = 1, kBody = 3, kTop = 4, kPants = 5, kSkirts = 6, kDress = 7, kShoes = 10,
              kHair = 11, kNecklace = 13, kEarrings = 14, kHat = 18, kUnderwear = 22, kBlusher = 24,
              kSticker = 31;

struct LayerDef {
    std::string name;
    int density = 1;
    bool optional = false;
    bool makeUpOnly = false;
    bool container = false;
};

struct CategoryDef {
    int type = 0;
    std::string name;
    std::vector<LayerDef> layers;
};

struct DrawNode {
    std::string node;
    int type = -1;  // a layer image: category and position
    int pos = -1;
    std::string mask;  // a clip mask: list field and position
    int index = -1;
    std::vector<DrawNode> children;
};

struct DollLayout {
    double cw = 1000, ch = 1800;
    double bgW = 1080, bgH = 1920;
    double stickerW = 240, stickerH = 240;
    std::set<int> recoloured;  // categories the character recolours (clothing material)
    std::vector<CategoryDef> categories;
    std::vector<DrawNode> draw;
    const CategoryDef* Find(int type) const;
    const CategoryDef* Find(const std::string& name) const;
};

struct Hsv {
    double h = 0;  // turns
    double s = 1;
    double v = 1;
    bool Identity() const { return h == 0 && s == 1 && v == 1; }
};

struct Variant {
    int unlock = kFree;
    Hsv hsv;
    bool isDefault = false;
};

struct Design {
    int type = 0;
    int number = 0;
    std::string art;
    std::vector<std::string> layerArt;  // per layer; empty text = layer left empty
    bool tuck = false;
    bool remote = false;
    std::vector<double> alpha;
    int tag = 0;
    std::vector<Variant> variants;
    int line = 0;
};

struct TypeRow {
    int type = 0;
    std::string name;
    int studio = kDressUp;
    bool open = true;
    bool colourful = false;
    bool onlySwitch = false;
    std::vector<int> exclude;
    int defId = 0;
};

struct OnlineSet {
    int id = 0;
    int countdown = 0;
    std::vector<int> items;
    int line = 0;
};

struct Look {
    std::string name;
    bool tuck = false;
    bool makeUp = false;
    std::vector<int> items;
};

struct Source {
    std::vector<TypeRow> types;
    std::vector<Design> designs;
    std::vector<OnlineSet> sets;
    std::vector<Look> looks;
};

struct PieceRec {
    int id = 0;
    int type = 0;
    int pos = 0;
    int studio = 0;
    int zorder = 0;
    std::string imgName;  // sprite name, also the remote picture's key
    std::string svg;      // under assets/art
    Hsv recolour;         // baked into the picture (categories the character does not recolour)
    bool remote = false;
    int density = 1;
    enum Kind { Doll, Scene, Sticker } kind = Doll;
};

struct ItemRec {
    int id = 0;
    int type = 0;
    int studio = 0;
    int design = 0;
    int unlock = kFree;
    std::vector<int> pieces;  // one per layer, 0 = empty
    std::string icon;
    std::string mask;     // sprite name or ""
    std::string maskSvg;  // under assets/art
    bool local = true;
    std::vector<double> alpha;
    Hsv hue;  // ListHueVal
    bool tuck = false;
    int effIndex = 0;
    int tag = 0;
    double iconX = 0, iconY = 0, iconScale = 1;
    int swatch[3] = {255, 255, 255};  // IconColor: the colour a colour swatch shows (white when none)
};

struct ListRec {
    int id = 0;
    int type = 0;
    int studio = 0;
    bool colourful = false;
    std::vector<int> items;
    int tag = 0;
};

struct Catalogue {
    DollLayout layout;
    Source source;
    std::vector<TypeRow> types;
    std::vector<ItemRec> items;
    std::vector<PieceRec> pieces;
    std::vector<ListRec> lists;
    std::map<int, size_t> itemIndex;
    std::map<int, size_t> pieceIndex;
    std::set<int> interfaceTypeIcons;  // categories whose button icon the interface kit draws
    const ItemRec* Item(int id) const;
    const PieceRec* Piece(int id) const;
    const TypeRow* Type(int type) const;
};

int StudioOf(int type);
int ItemId(int type, int design, int variant);
std::string TypeName(int type);

/// Reads the doll layout; false with `error` set on a malformed file.
bool LoadLayout(const fs::path& file, DollLayout& out, std::string& error);
/// Reads the content source; errors name the file and line.
bool LoadSource(const fs::path& file, const DollLayout& layout, Source& out, std::string& error);
/// Derives the catalogue; checks that every piece's SVG exists, ids are unique, sets name
/// Activity items. Errors name the design or id.
bool BuildCatalogue(const DollLayout& layout, const Source& source, const fs::path& artDir, Catalogue& out,
                    std::string& error);
/// The five tables as JSON text, keyed by file name ("DressConfig.json", ...).
std::map<std::string, std::string> WriteTables(const Catalogue& cat);

}  // namespace tools
