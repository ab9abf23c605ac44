/*
 * Writes small JSON templates and sprite tables into a temporary asset root, loads them through
 * Templates and Resources, and compares the node tree, the sprites and the captured log lines with
 * what the JSON asked for. The fixture moves the process-wide resource root to its own directory
 * and puts it back afterwards. A test first writes its files, then instantiates, so a nested
 * template is on disk before the one that names it is built. Tests that write sprites.json set the
 * root again before looking anything up.
 */
#include "engine/core/Log.hpp"
#include "engine/core/WorkerPool.hpp"
#include "engine/render/Resources.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Texture.hpp"
#include "engine/template/Template.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

using namespace eng;

namespace {

/// A throw-away asset root holding the templates a test writes.
class TemplateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The test's name is part of the directory name, so the tests of this fixture do not write
        // into one another's files.
        root_ = std::filesystem::temp_directory_path() / ("atelier-templates-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "layouts");
        Resources::SetRoot(root_.string());
        // Several tests reuse names such as "Screen" and "Cell" with other contents, so a template
        // cached by an earlier test must not be served here.
        Templates::ClearCache();
    }
    // Root, template cache and log echo are shared by the whole process, so they are put back for
    // whichever test runs next.
    void TearDown() override {
        Templates::ClearCache();
        Resources::SetRoot(ATELIER_ASSET_DIR);
        std::filesystem::remove_all(root_);
        Log::SetEcho(true);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is completely
    // on disk when Write returns. Writing the same name again replaces the file.
    void Write(const std::string& name, const std::string& json) { std::ofstream(root_ / "layouts" / (name + ".json")) << json; }

    std::filesystem::path root_;
};

}  // namespace

TEST_F(TemplateFiles, BuildsNodesRectsComponentsAndNestedTemplates) {
    // Cell sets only a size and its instance in Screen sets only a pos. The finished cell must
    // carry both, which shows that rects are merged field by field and not replaced whole.
    Write("Cell", R"({"name":"Cell","rect":{"size":[100,40]},"components":[{"type":"Text","text":"hi","fontSize":30}]})");
    Write("Screen", R"({"name":"Screen","stretch":true,"components":[{"type":"Canvas","sortingOrder":7}],
        "children":[
          {"name":"panel","rect":{"anchorMin":[0,0],"anchorMax":[1,0.5],"pivot":[0.5,0],"pos":[0,10],"size":[-20,0]},
           "components":[{"type":"Image","color":"#FF000080"}],
           "children":[{"name":"cell","template":"Cell","rect":{"pos":[5,6]}},{"name":"off","active":false}]}]})");
    LogCapture log;
    auto root = Templates::Instantiate("Screen");
    ASSERT_TRUE(root);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, 7);
    Node* panel = root->Find("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->rect.anchorMax, Vec2(1, 0.5f));
    EXPECT_EQ(panel->rect.sizeDelta, Vec2(-20, 0));
    // The last two hex digits are the alpha: 0x80 is 128, so the expected value is 128 / 255,
    // about 0.502.
    EXPECT_NEAR(panel->GetComponent<Image>()->color.a, 128.f / 255.f, 1e-6);
    Node* cell = root->Find("panel/cell");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->rect.anchoredPosition, Vec2(5, 6)) << "the instance's rect overrides the nested template's";
    EXPECT_EQ(cell->rect.sizeDelta, Vec2(100, 40));
    EXPECT_EQ(cell->GetComponent<Text>()->text(), "hi");
    EXPECT_FALSE(root->Find("panel/off")->activeSelf());
    // An empty result also shows that an inactive node such as "off" counts as present.
    EXPECT_TRUE(Templates::MissingPaths(*root, {"panel/cell", "panel/off"}, "Screen").empty());
}

TEST_F(TemplateFiles, BadInputIsReportedWithTheFileAndPathAndNeverCrashes) {
    Write("Broken", R"({"name": "Broken", "children": [)");
    Write("NotAnObject", R"([1, 2, 3])");
    // Each child has a different fault, so the build has to get past one to report the next, and
    // the root must still come out.
    Write("Odd", R"({"name":"Odd","children":[
        {"name":"a","components":[{"type":"NoSuchWidget"},{"color":[1,2,3]}]},
        {"name":"b","template":"Missing"},
        {"name":"c","children":"not a list"},
        {"name":"d","components":[{"type":"Image","sprite":"Nowhere/none"}]},
        {"name":"loop","template":"Loop"}]})");
    // Loop instantiates itself without end. Only a depth limit can stop it, and the "nested too
    // deep" line expected below is the sign that it did.
    Write("Loop", R"({"name":"Loop","children":[{"template":"Loop"}]})");
    struct Case {
        const char* name;
        bool builds;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"Broken", false, {"layouts/Broken.json is not valid JSON"}},
        {"NotAnObject", false, {"layouts/NotAnObject.json: the root must be an object"}},
        {"Absent", false, {"missing asset file", "layouts/Absent.json"}},
        {"Odd",
         true,
         {"layouts/Odd.json at 'a': unknown component type 'NoSuchWidget'", "at 'a': a component without a 'type'",
          "nested template 'Missing' cannot be loaded", "at 'c': 'children' must be a list",
          "missing sprite 'Nowhere/none'", "templates nested too deep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps a line logged by one case from satisfying the next.
        LogCapture log;
        auto root = Templates::Instantiate(c.name);
        EXPECT_EQ(bool(root), c.builds);
        for (const char* line : c.lines) EXPECT_TRUE(log.Contains(LogLevel::Error, line)) << line;
    }
    auto odd = Templates::Instantiate("Odd");
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->Find("a")) << "a bad component leaves its node in place";
    EXPECT_EQ(odd->Find("b"), nullptr) << "an instance of a missing template is left out";
    LogCapture log;
    // "a" exists and "x/y" does not, so just the second is returned, and it is logged with the
    // file name taken from the last argument.
    auto missing = Templates::MissingPaths(*odd, {"a", "x/y"}, "Odd");
    EXPECT_EQ(missing, (std::vector<std::string>{"x/y"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "layouts/Odd.json: missing path 'x/y'"));
}

TEST_F(TemplateFiles, MissingSpritesAndFontsGiveNullsAndALine) {
    LogCapture log;
    EXPECT_EQ(Resources::LoadSprite("Head/none"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing sprite Head/none"));
    // A missing file is reported as nlohmann's discarded value, which is different from a JSON
    // null, so callers have to test is_discarded().
    EXPECT_TRUE(Resources::LoadJson("Data/None").is_discarded());
    FontChain chain;
    EXPECT_FALSE(chain.Configure({(root_ / "Fonts/none.ttf").string()}, {}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "none.ttf"));
    EXPECT_FALSE(chain.configured());
    EXPECT_EQ(chain.Measure({"abc", 20}).x, 0) << "an empty chain measures nothing instead of crashing";
}

TEST_F(TemplateFiles, SpriteTableGivesTrimOffsetsCanvasDensityBordersAndRemoteFlags) {
    std::ofstream(root_ / "sprites.json") << R"({
      "Doll/top":{"file":"Doll/top.png","x":120.5,"y":300,"w":400,"h":500,"cw":1000,"ch":1800,"density":2},
      "Common/panel":{"file":"Common/panel.png","w":90,"h":60,"border":[10,12,14,16]},
      "Remote/dress":{"file":"Remote/dress.png","w":8,"h":9,"remote":true,"extra":{"ignored":[1,2]}}})";
    // SetUp set this same root before the table existed, so it is set once more now that
    // sprites.json is written.
    Resources::SetRoot(root_.string());
    const auto* top = Resources::FindSpriteInfo("Doll/top");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->file, "Doll/top.png");
    EXPECT_FLOAT_EQ(top->x, 120.5f);
    EXPECT_FLOAT_EQ(top->cw, 1000);
    EXPECT_FLOAT_EQ(top->density, 2);
    const auto* panel = Resources::FindSpriteInfo("Common/panel");
    ASSERT_TRUE(panel);
    EXPECT_FLOAT_EQ(panel->cw, 90) << "the canvas defaults to the picture's own size";
    // Borders keep the order of the JSON list: index 3 is the fourth number, 16.
    EXPECT_FLOAT_EQ(panel->border[3], 16);
    const auto* remote = Resources::FindSpriteInfo("Remote/dress");
    ASSERT_TRUE(remote);
    EXPECT_TRUE(remote->remote);
    EXPECT_FALSE(panel->remote);
    EXPECT_EQ(Resources::FindSpriteInfo("Nope"), nullptr);

    // The text breaks off before its closing braces. "Doll/top" was also in the earlier table, so
    // the null below shows both that the old entries are gone and that the readable part of the
    // new text is not used.
    std::ofstream(root_ / "sprites.json") << R"({"Doll/top":{"file":"x.png")";
    Resources::SetRoot(root_.string());
    LogCapture log;
    EXPECT_EQ(Resources::FindSpriteInfo("Doll/top"), nullptr) << "a torn table is not half used";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "sprites.json is not a JSON object"));
}

// A template's pictures (its own and its nested templates') are decoded together on the app's
// pool before it is built; what comes out is the same as one at a time: every image has its
// sprite from the resource cache, and a file that does not decode gets its one line from the
// build, as before.
TEST_F(TemplateFiles, PicturesOfATemplateAndItsNestedOnesAreLoadedTogetherWithTheSameResult) {
    std::filesystem::create_directories(root_ / "Pics");
    // The three sizes all differ, so the region checks further down can tell which picture an
    // image received.
    for (auto [name, w, h] : {std::tuple{"a", 30, 20}, {"b", 12, 40}, {"c", 8, 8}}) {
        Surface s = Surface::CreateRgba(w, h);
        ASSERT_TRUE(s);
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s.get()->format, 200, 100, 50, 128));
        ASSERT_EQ(IMG_SavePNG(s.get(), (root_ / "Pics" / (std::string(name) + ".png")).string().c_str()), 0);
    }
    // This file exists but cannot be decoded, so it gets as far as the decoder, unlike a sprite
    // whose file is absent.
    std::ofstream(root_ / "Pics" / "broken.png") << "not a picture";
    Write("Cell", R"({"name":"Cell","components":[{"type":"Image","sprite":"Pics/c"}]})");
    Write("Screen", R"({"name":"Screen","components":[{"type":"Image","sprite":"Pics/a"}],
        "children":[{"name":"b","components":[{"type":"Image","sprite":"Pics/b"}]},
                    {"name":"again","components":[{"type":"Image","sprite":"Pics/a"}]},
                    {"name":"bad","components":[{"type":"Image","sprite":"Pics/broken"}]},
                    {"name":"cell","template":"Cell"},{"name":"cell2","template":"Cell"}]})");
    // With 0 no pool is made current and the pictures load without one; with 3 a pool is current
    // during the build. Both passes must meet the same expectations.
    for (int workers : {0, 3}) {
        SCOPED_TRACE(workers);
        Resources::SetRoot(root_.string());
        // Without this the second pass would start from templates the first one had cached.
        Templates::ClearCache();
        WorkerPool pool(workers);
        WorkerPool::SetCurrent(workers > 0 ? &pool : nullptr);
        LogCapture log;
        auto root = Templates::Instantiate("Screen");
        // The pool is a local of this iteration, so the global pointer is cleared before the pool
        // is destroyed, and before a failing ASSERT can leave the function.
        WorkerPool::SetCurrent(nullptr);
        ASSERT_TRUE(root);
        // An empty path stands for the root itself. A missing node or a node without an Image
        // gives null, so a wrong tree fails the check instead of crashing it.
        auto spriteOf = [&](const char* path) {
            Node* n = *path ? root->Find(path) : root.get();
            Image* img = n ? n->GetComponent<Image>() : nullptr;
            return img ? img->sprite : nullptr;
        };
        for (auto [path, name, w, h] : {std::tuple{"", "Pics/a", 30, 20}, {"b", "Pics/b", 12, 40}, {"again", "Pics/a", 30, 20},
                                        {"cell", "Pics/c", 8, 8}, {"cell2", "Pics/c", 8, 8}}) {
            auto sprite = spriteOf(path);
            ASSERT_TRUE(sprite) << path;
            EXPECT_EQ(sprite->region.w, w) << path;
            EXPECT_EQ(sprite->region.h, h) << path;
            EXPECT_EQ(sprite, Resources::LoadSprite(name)) << path << ": the cached sprite";
        }
        EXPECT_EQ(spriteOf("bad"), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 2) << "the build's line for the image and the decoder's, once";
        EXPECT_TRUE(log.Contains(LogLevel::Error, "missing sprite Pics/broken"));
        // Five images show three distinct pictures: a and c are used twice and b once. The broken
        // file leaves no entry in the cache.
        EXPECT_EQ(Resources::cachedSpriteCount(), 3u);
    }
}
