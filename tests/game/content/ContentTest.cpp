/*
 * Guards the baked catalogue and the baker that produces it. The catalogue tests load the baked
 * documents, expect the checker to find nothing wrong, then break one copy at a time and expect a
 * matching problem line. The baker tests write a tiny source tree into the temp folder, run the
 * real baker as a child process and look at its status, its output and the files it wrote. The
 * shading test reads the source art directly and applies the engine's own recolour function to it.
 * The folder locations are macros that the build must define.
 */
#include "tests/game/content/ContentChecker.hpp"

#include "engine/render/RecolourMath.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Matches by substring, so an expected text may be just the start of a problem line, with more
// detail after it.
bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// A problem while reading fails the calling test without ending it, so the caller still runs on
// whatever was loaded.
ContentDocs Baked() {
    std::vector<std::string> problems;
    ContentDocs d = LoadContentDocs(ATELIER_ASSET_DIR, problems);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    return d;
}

// Hands out a reference into the table, so writing through it edits the document itself; the index
// must lie within the rows.
json& Row(json& table, int index) { return table["data_cache"][index]; }

// The row of `id`; a scratch object (and a failure) when the content has no such row.
json& FindRow(json& table, int id) {
    for (auto& r : table["data_cache"])
        if (r["ID"] == id) return r;
    ADD_FAILURE() << "no row " << id;
    // Static, because the caller gets a reference that must outlive this call. It is emptied on
    // each miss so that edits made after an earlier miss do not carry over.
    static json scratch;
    scratch = json::object();
    return scratch;
}

}  // namespace

TEST(Content, BakedWardrobeIsConsistent) {
    const ContentDocs d = Baked();
    const auto problems = CheckContent(d);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(Content, WardrobeMeetsItsCounts) {
    const ContentDocs d = Baked();
    EXPECT_GE(d.dressConfig["data_cache"].size(), 520u);
    EXPECT_GE(d.shopListConfig["data_cache"].size(), 260u);
    // Designs per category: one shop list each. Every category a studio opens offers a real choice;
    // the closed foreground stays empty.
    std::map<int, int> designs;
    // A category seen for the first time starts at zero. The lookup below also yields 0 for a
    // category without a list, so an open one fails the minimum of 5 instead of being overlooked.
    for (const auto& r : d.shopListConfig["data_cache"]) ++designs[r["GoodsTy"].get<int>()];
    for (const auto& t : d.typeConfig["data_cache"]) {
        const int type = t["ID"];
        if (t["IsOpen"].get<bool>()) EXPECT_GE(designs[type], 5) << "category " << type;
        else if (type == 21) EXPECT_EQ(designs[type], 0) << "the foreground";
    }
    int tuckable = 0;
    // Each colour is a row of its own here, so this counts items, not designs: four designs in
    // three colours give the 12 expected below.
    for (const auto& r : d.dressConfig["data_cache"])
        if (r["IsTrck"].get<bool>()) ++tuckable;
    EXPECT_GE(tuckable, 4 * 3);  // four designs, each in its colours
}

// Each case breaks one thing in the baked content; the checker must name the table and the id.
TEST(Content, CheckerNamesTheBrokenTableAndId) {
    const ContentDocs base = Baked();
    const int firstItem = base.dressConfig["data_cache"][0]["ID"];
    struct Case {
        const char* name;
        std::function<void(ContentDocs&)> breakIt;
        std::string expected;
    };
    // Zero means not found yet, so each variable keeps the first list of its kind in table order.
    int colourfulList = 0, plainList = 0;
    for (const auto& l : base.shopListConfig["data_cache"]) {
        if (l["IsColorful"].get<bool>() && !colourfulList) colourfulList = l["ID"];
        if (!l["IsColorful"].get<bool>() && !plainList) plainList = l["ID"];
    }
    const std::string firstPicture = base.pieceConfig["data_cache"][0]["ImgName"];
    // The capturing lambdas hold the ids above by reference, which works because the cases run
    // before this test returns. Ids written out, such as 10300011, must exist in the wardrobe;
    // FindRow fails the test when one is gone.
    const Case cases[] = {
        {"duplicate item", [](ContentDocs& d) { d.dressConfig["data_cache"].push_back(Row(d.dressConfig, 0)); },
         fmt::format("DressConfig: duplicate ID {}", firstItem)},
        {"unknown item in a list", [&](ContentDocs& d) { FindRow(d.shopListConfig, colourfulList)["ListDressID"][0] = 19999999; },
         fmt::format("ShopListConfig {}: names unknown item 19999999", colourfulList)},
        {"empty list", [&](ContentDocs& d) { FindRow(d.shopListConfig, colourfulList)["ListDressID"] = json::array(); },
         fmt::format("ShopListConfig {}: empty", colourfulList)},
        {"plain list with two items", [&](ContentDocs& d) { FindRow(d.shopListConfig, plainList)["ListDressID"].push_back(plainList); },
         fmt::format("ShopListConfig {}: a plain list holds one item, not 2", plainList)},
        {"colourful list in a plain category", [&](ContentDocs& d) { FindRow(d.shopListConfig, plainList)["IsColorful"] = true; },
         fmt::format("ShopListConfig {}: colourful differs", plainList)},
        {"piece picture missing",
         [&](ContentDocs& d) {
             // The original function is copied out first and captured by value. Calling
             // d.fileExists from inside its own replacement would recurse without end.
             auto inner = d.fileExists;
             const std::string file = d.sprites[firstPicture]["file"];
             d.fileExists = [inner, file](const std::string& f) { return f != file && inner(f); };
         },
         "picture " + firstPicture + " has no file"},
        {"a layer without its piece", [&](ContentDocs& d) { FindRow(d.dressConfig, 10300011)["ContainPieceID"].erase(3); },
         "DressConfig 10300011: 4 pieces for the 5 layers"},
        {"unknown piece", [&](ContentDocs& d) { FindRow(d.dressConfig, 10300011)["ContainPieceID"][0] = 10399999; },
         "DressConfig 10300011: piece 10399999 does not exist"},
        {"background without picture", [&](ContentDocs& d) { FindRow(d.dressConfig, 10100011)["ContainPieceID"] = json::array(); },
         "DressConfig 10100011: a background needs a piece at position 0"},
        {"no default body", [](ContentDocs& d) { FindRow(d.typeConfig, 3)["DefID"] = 0; },
         "TypeConfig 3: the default outfit needs a default item"},
        {"foreground opened", [](ContentDocs& d) { FindRow(d.typeConfig, 21)["IsOpen"] = true; },
         "TypeConfig 21: must not be open in a studio"},
        {"open category without lists",
         [](ContentDocs& d) {
             auto& rows = d.shopListConfig["data_cache"];
             // Walks backwards so that erasing a row does not shift the ones still to visit. The
             // index is unsigned, so it is tested before it is lowered: three rows are visited as
             // 2, 1, 0.
             for (size_t i = rows.size(); i-- > 0;)
                 if (rows[i]["GoodsTy"] == 20) rows.erase(i);
         },
         "TypeConfig 20: open in a studio but has no open shop list"},
        {"sign-in reward sold for a video", [](ContentDocs& d) { FindRow(d.dressConfig, 10600261)["SellType"] = 3; },
         "sign-in reward 10600261 must be an Activity item"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps one breakage from leaking into the next. Further problems
        // caused by the same breakage are accepted; just the expected one is required.
        ContentDocs d = base;
        c.breakIt(d);
        const auto problems = CheckContent(d);
        EXPECT_TRUE(AnyContains(problems, c.expected)) << c.name << ": expected \"" << c.expected << "\" in\n" << Joined(problems);
    }
}

namespace {

// A tiny source tree for the baker: the real doll layout, the given wardrobe and art files.
struct BakerRun {
    // Belongs to this run alone: the constructor wipes and fills it and the destructor deletes it,
    // so baked files must be read while the run is alive.
    fs::path dir;
    // The status as pclose returns it, or -1 when the command could not be started. It is a wait
    // status, not a plain exit code (on Linux an exit code of 1 reads as 256), so compare it with
    // zero.
    int rc = 0;
    std::string output;

    // Builds the source tree, runs the bake to its end and keeps status and output. The keys of
    // art are paths below the art folder, the values are the texts of those files.
    BakerRun(const std::string& name, const std::string& wardrobe, const std::map<std::string, std::string>& art) {
        // The process id keeps test processes running side by side apart. Within one process the
        // name does that, so two runs alive together need different names.
        dir = fs::temp_directory_path() / ("atelier_baker_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "Data");
        fs::create_directories(dir / "content");
        fs::copy_file(fs::path(ATELIER_SOURCE_DIR) / "assets" / "Data" / "DollLayout.json", dir / "Data" / "DollLayout.json");
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the baker starts.
        std::ofstream(dir / "content" / "wardrobe.txt") << wardrobe;
        for (const auto& [path, text] : art) {
            fs::create_directories((dir / "art" / path).parent_path());
            std::ofstream(dir / "art" / path) << text;
        }
        // Sanitizer builds check the baker too, minus librsvg's own start-up allocations.
        const std::string cmd = std::string("LSAN_OPTIONS=suppressions=") + ATELIER_SOURCE_DIR + "/tools/baker/lsan.supp " +
                                ATELIER_BINARY_DIR + "/tools/baker/atelier_baker bake --source " + dir.string() + " --out " +
                                (dir / "out").string() + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        // Reading goes on until the output ends, so the baker cannot stall on a full pipe. A line
        // of more than 511 characters arrives in pieces, which the appending joins again.
        char buf[512];
        while (p && fgets(buf, sizeof buf, p)) output += buf;
        rc = p ? pclose(p) : -1;
    }
    ~BakerRun() { fs::remove_all(dir); }

    // Straight colour of one pixel of a baked picture; black when it cannot be read.
    SDL_Color Pixel(const std::string& file, int x, int y) const {
        // Alpha 0 tells an unreadable picture from a pixel that is really black, so callers should
        // check alpha as well.
        SDL_Color c{0, 0, 0, 0};
        SDL_Surface* loaded = IMG_Load((dir / "out" / file).c_str());
        if (!loaded) return c;
        // This format has the bytes in the order red, green, blue, alpha on any machine, which the
        // indexing below relies on.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        // Just the upper bounds are tested; x and y must not be negative.
        if (s && x < s->w && y < s->h) {
            // Rows are stepped by pitch, since a row may be padded beyond its four bytes per
            // pixel.
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            c = SDL_Color{p[0], p[1], p[2], p[3]};
        }
        SDL_FreeSurface(s);
        return c;
    }
};

// The smallest wardrobe that bakes: one category and one design with a single variant, which
// becomes item 10400011.
const char* kOneTop = "type Top DressUp open colourful\nTop 1 tee : Free\n";
const char* kGoodSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1800\"><rect x=\"400\" y=\"500\" width=\"200\" "
    "height=\"300\" fill=\"#e88\"/></svg>";

}  // namespace

TEST(Baker, BakesATinyWardrobe) {
    BakerRun run("good", kOneTop, {{"Doll/Top/tee_2.svg", kGoodSvg}});
    EXPECT_EQ(run.rc, 0) << run.output;
    std::ifstream in(run.dir / "out" / "sprites.json");
    // With exceptions turned off, a missing or malformed file gives a discarded value, which is
    // not an object, so the check below stops the test and shows the baker's output.
    const json sprites = json::parse(in, nullptr, false);
    ASSERT_TRUE(sprites.is_object()) << run.output;
    const json& torso = sprites["Doll/Top/tee_2"];
    // Trimmed to the rectangle, offset kept on the shared canvas.
    EXPECT_EQ(torso["x"], 400);
    EXPECT_EQ(torso["y"], 500);
    EXPECT_EQ(torso["w"], 200);
    EXPECT_EQ(torso["h"], 300);
    EXPECT_EQ(torso["cw"], 1000);
    EXPECT_TRUE(fs::exists(run.dir / "out" / "Doll/Top/tee_2.png"));
    EXPECT_TRUE(fs::exists(run.dir / "out" / "ItemIcon/Top/10400011.png"));
}

TEST(Baker, StopsWithTheFileAndIdOfBadInput) {
    struct Case {
        const char* name;
        std::string wardrobe;
        std::string svg;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"broken", kOneTop, "<svg this is not", {"tee_2.svg", "piece 10400001", "cannot be read"}},
        {"empty", kOneTop, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1800\"/>", {"tee_2.svg", "piece 10400001"}},
        {"invisible", kOneTop,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1800\"><rect x=\"10\" y=\"10\" width=\"50\" height=\"50\" "
         "fill=\"#000\" fill-opacity=\"0\"/></svg>",
         {"tee_2.svg", "piece 10400001", "empty after trimming"}},
        {"duplicate", std::string(kOneTop) + "Top 1 tee : Free\n", kGoodSvg, {"wardrobe line 3", "duplicate item id 10400011"}},
    };
    for (const Case& c : cases) {
        BakerRun run(c.name, c.wardrobe, {{"Doll/Top/tee_2.svg", c.svg}});
        EXPECT_NE(run.rc, 0) << c.name;
        for (const auto& e : c.expected) EXPECT_NE(run.output.find(e), std::string::npos) << c.name << ": " << e << " in " << run.output;
    }
}

// The recolour the character applies, baked the same way: hue in turns, saturation and value as
// factors. A top keeps one picture and its icon is recoloured; a hat's variant gets its own piece.
TEST(Baker, RecoloursVariantsLikeTheCharacter) {
    const char* red =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1800\"><rect x=\"400\" y=\"100\" width=\"200\" "
        "height=\"100\" fill=\"#ff0000\"/></svg>";
    // Both designs use the same pure red art. A hue of 120 degrees is a third of a turn and makes
    // it green; a value of 0.5 halves 255 to 127.5, expected as 128.
    BakerRun run("recolour",
                 "type Top DressUp open colourful\ntype Hat DressUp open colourful\n"
                 "Top 1 tee : Free/0,1,1 AD/120,1,1\nHat 1 cap : Free/0,1,1 AD/120,1,1 AD/0,1,0.5\n",
                 {{"Doll/Top/tee_2.svg", red}, {"Doll/Hat/cap_1.svg", red}});
    ASSERT_EQ(run.rc, 0) << run.output;
    struct Case {
        const char* file;
        int r, g, b;
    };
    const Case cases[] = {
        {"Doll/Hat/cap_1.png", 255, 0, 0},
        {"Doll/Hat/cap_1_c2.png", 0, 255, 0},
        {"Doll/Hat/cap_1_c3.png", 128, 0, 0},
        {"ItemIcon/Top/10400011.png", 255, 0, 0},
        {"ItemIcon/Top/10400012.png", 0, 255, 0},
    };
    for (const Case& c : cases) {
        const bool icon = std::string(c.file).rfind("ItemIcon", 0) == 0;
        // The hat is trimmed to its 200 by 100 rectangle, so its middle is at (100, 50); the icons
        // are probed at (100, 100).
        const SDL_Color px = run.Pixel(c.file, 100, icon ? 100 : 50);  // the middle of each picture
        EXPECT_EQ(px.a, 255) << c.file;
        // Compared as one tuple so that a failure prints the three channels together.
        EXPECT_EQ(std::make_tuple(int(px.r), int(px.g), int(px.b)), std::make_tuple(c.r, c.g, c.b)) << c.file;
    }
    EXPECT_FALSE(fs::exists(run.dir / "out" / "Doll/Top/tee_2_c2.png")) << "the character recolours tops itself";
}

namespace {

struct Tone {
    int r, g, b;
};

// Luma of a straight colour after the character's recolour.
double LumaAfter(Tone t, float hueTurns, float saturation, float value) {
    // The recolour works in place on premultiplied colours. With alpha 255 those equal the
    // straight ones, so the tones need no conversion.
    uint8_t r = uint8_t(t.r), g = uint8_t(t.g), b = uint8_t(t.b);
    eng::RecolourPremultiplied(r, g, b, 255, hueTurns, saturation, value);
    return 0.299 * r + 0.587 * g + 0.114 * b;
}

// The shadow, base and highlight of every shaded shape of one SVG file.
std::vector<std::vector<Tone>> ShadedShapes(const fs::path& svg) {
    // A file that cannot be opened gives an empty text and therefore no shapes, not an error.
    std::ifstream in(svg);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::vector<Tone>> out;
    // The search text is 10 characters long, so the value starts at at + 10 and runs to the next
    // quote.
    for (size_t at = text.find("data-cel=\""); at != std::string::npos; at = text.find("data-cel=\"", at + 1)) {
        std::istringstream tones(text.substr(at + 10, text.find('"', at + 10) - at - 10));
        std::vector<Tone> shape;
        std::string hex;
        while (tones >> hex) {
            // Drops the leading # and splits the number into channels: #b06060 becomes 176, 96,
            // 96. The shifts bind tighter than the masks.
            const unsigned v = std::stoul(hex.substr(1), nullptr, 16);
            shape.push_back(Tone{int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)});
        }
        out.push_back(shape);
    }
    return out;
}

}  // namespace

// Every colour variant the shop sells turns all tones of a shaded piece alike: the shadow must stay
// darker than the base and the highlight lighter, by a step the eye can see.
TEST(Content, ShadingKeepsItsOrderInEveryColourVariant) {
    const fs::path src = fs::path(ATELIER_SOURCE_DIR) / "assets";
    std::ifstream wardrobe(src / "content" / "wardrobe.txt");
    std::string line;
    int shapesChecked = 0;
    while (std::getline(wardrobe, line)) {
        const size_t colon = line.find(" : ");
        // Category declarations have no " : " and are skipped here together with comments and
        // blank lines.
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        std::istringstream head(line.substr(0, colon));
        std::string category, design, art, flag;
        head >> category >> design >> art;
        // Art names by layer position. With layers=a,b layer 0 uses a, layer 1 uses b, and later
        // layers fall back to the design's own art name.
        std::vector<std::string> layerArt;
        while (head >> flag)
            if (flag.rfind("layers=", 0) == 0) {
                std::stringstream names(flag.substr(7));
                for (std::string n; std::getline(names, n, ',');) layerArt.push_back(n);
            }
        std::vector<fs::path> files;
        // Tries ten layer numbers and keeps the files that exist. A gap is no error here; the
        // total at the end catches art that is not found at large.
        for (int layer = 0; layer < 10; ++layer) {
            const std::string name = layer < int(layerArt.size()) ? layerArt[size_t(layer)] : art;
            const fs::path f = src / "art" / "Doll" / category / fmt::format("{}_{}.svg", name, layer);
            if (fs::exists(f)) files.push_back(f);
        }
        std::istringstream variants(line.substr(colon + 3));
        for (std::string v; variants >> v;) {
            const size_t slash = v.find('/');
            // A variant without a slash carries no colour values, so there is no recolour to
            // check.
            if (slash == std::string::npos) continue;
            float hueDegrees = 0, saturation = 1, value = 1;
            ASSERT_EQ(std::sscanf(v.c_str() + slash + 1, "%f,%f,%f", &hueDegrees, &saturation, &value), 3) << line;
            // Brings the angle into one turn, for negative values too: -90 degrees is -0.25, minus
            // its floor of -1, which gives 0.75.
            const float hue = hueDegrees / 360.f - std::floor(hueDegrees / 360.f);
            for (const fs::path& f : files)
                for (const auto& shape : ShadedShapes(f)) {
                    ++shapesChecked;
                    // Compares each tone with the one before it, so the marks must list tones from
                    // dark to light. A shape with fewer than two tones has nothing to compare but
                    // is still counted.
                    for (size_t i = 1; i < shape.size(); ++i)
                        EXPECT_GE(LumaAfter(shape[i], hue, saturation, value) - LumaAfter(shape[i - 1], hue, saturation, value), 3.0)
                            << f.filename() << " variant " << v << ": tone " << i << " of a shaded shape meets tone " << i - 1;
                }
        }
    }
    // Keeps the test from passing with nothing checked, for instance if the marks or the file
    // names changed. A shape counts once for each recoloured variant.
    EXPECT_GT(shapesChecked, 1000) << "the doll pieces carry their shading marks";
}

// A variant that would flatten a piece's shading stops the bake with the file and the item.
TEST(Baker, StopsOnAVariantThatFlattensTheShading) {
    const char* shaded =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1800\"><g class=\"cel\" data-cel=\"#b06060 #e08080 #f0c0c0\">"
        "<rect x=\"400\" y=\"500\" width=\"200\" height=\"300\" fill=\"#e08080\"/></g></svg>";
    BakerRun good("shaded", "type Top DressUp open colourful\nTop 1 tee : Free/0,1,1 AD/120,0.8,1.1\n", {{"Doll/Top/tee_2.svg", shaded}});
    EXPECT_EQ(good.rc, 0) << good.output;
    // Saturation 0 takes the colour away, and a value of 3 lifts even the darkest tone past full
    // brightness (176 times 3 is 528), so the three tones can no longer differ.
    BakerRun flat("flattened", "type Top DressUp open colourful\nTop 1 tee : Free/0,1,1 AD/0,0,3\n", {{"Doll/Top/tee_2.svg", shaded}});
    EXPECT_NE(flat.rc, 0);
    // The id ends in 2 because the second variant is at fault; the first leaves the colours as
    // they are.
    for (const char* e : {"Doll/Top/tee_2.svg", "item 10400012", "loses its shading"})
        EXPECT_NE(flat.output.find(e), std::string::npos) << e << " in " << flat.output;
}
