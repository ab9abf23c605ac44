/*
 * Checks that a picture prepared ahead of a load, or left undecoded until it is drawn, ends up as
 * the same sprite a plain load gives. Each test writes a small asset root to a temporary folder,
 * points Resources at it with SetRoot and then asks for sprites by name. The root, the texture
 * limit and the caches are static state that outlives a test, so a changed limit is put back and
 * each test ends with Resources::Reset.
 */
#include "engine/core/Log.hpp"
#include "engine/render/Resources.hpp"
#include "engine/render/PictureDecode.hpp"
#include "engine/render/Recolour.hpp"
#include "engine/render/Texture.hpp"
#include "engine/template/Template.hpp"
#include "engine/core/Node.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestSupport.hpp"

#include <SDL_image.h>

#include <filesystem>
#include <fstream>

using namespace eng;

namespace {

/// An asset root holding a template that shows sprites "a" and "b", and their pictures (w x h,
/// one colour each).
void WriteRoot(const std::string& root, int w, int h, SDL_Color colour) {
    // An ofstream creates no folders and fails silently, so each folder is made before the files
    // in it.
    std::filesystem::create_directories(root + "/layouts");
    std::ofstream(root + "/layouts/First.json")
        << R"({"name": "First", "components": [{"type": "Image", "sprite": "a"}],
             "children": [{"name": "b", "components": [{"type": "Image", "sprite": "b", "raycast": false}]}]})";
    // Only "b" has an entry: its density of 2 turns 12 x 8 pixels into a sprite of 6 x 4. "a" has
    // none and is found as a.png in the root itself.
    std::ofstream(root + "/sprites.json") << R"({"b": {"file": "pictures/b.png", "density": 2}})";
    std::filesystem::create_directories(root + "/pictures");
    for (const char* file : {"a.png", "pictures/b.png"}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        // SDL_FillRect writes the alpha as given, without blending, so a translucent colour
        // reaches the PNG unchanged.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, colour.a));
        IMG_SavePNG(s, (root + "/" + file).c_str());
        SDL_FreeSurface(s);
    }
}

}  // namespace

using ResourcesPrefetch = SceneTest;

TEST_F(ResourcesPrefetch, PrefetchedSpritesAreTheSpritesALoadWouldMake) {
    TempFolder root;
    // The half-transparent colour makes premultiplying visible: at alpha 128, 200, 40, 90 become
    // about 100, 20, 45. An opaque colour would look the same either way.
    WriteRoot(root.Path(), 12, 8, {200, 40, 90, 128});
    struct Made {
        Vec2 size;
        float density;
        std::vector<uint8_t> pixels;
    };
    auto load = [&](bool prefetch) {
        Resources::SetRoot(root.Path());
        // The unknown name must not keep the pictures of "First" from loading.
        if (prefetch) Resources::Prefetch({"First", "NoSuchTemplate"});
        std::vector<Made> out;
        for (const char* name : {"a", "b"}) {
            auto sprite = Resources::LoadSprite(name);
            EXPECT_TRUE(sprite && sprite->texture) << name;
            // ASSERT macros need a void function, so the lambda returns a short list instead, and
            // the size checks below stop the test before it is indexed.
            if (!sprite || !sprite->texture) return out;
            auto pixels = ReadTexturePixels(sprite->texture);
            out.push_back({sprite->size, sprite->density, pixels ? pixels->rgba : std::vector<uint8_t>()});
        }
        return out;
    };
    std::vector<Made> plain = load(false), prefetched = load(true);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(prefetched.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(prefetched[i].size, plain[i].size);
        EXPECT_EQ(prefetched[i].density, plain[i].density);
        EXPECT_EQ(prefetched[i].pixels, plain[i].pixels) << "premultiplied the same way";
    }
    EXPECT_EQ(plain[1].size, Vec2(6, 4)) << "the sprite table was read";
    // A prefetch whose pictures are never asked for gives them back with the cache (the fixture
    // counts surfaces).
    Resources::Prefetch({"First"});
    Resources::Reset();
}

TEST_F(ResourcesPrefetch, AnotherRootOrASmallerTextureLimitIsNotBypassed) {
    Log::SetEcho(false);
    TempFolder first, second;
    WriteRoot(first.Path(), 12, 8, {255, 0, 0, 255});
    WriteRoot(second.Path(), 4, 2, {0, 0, 255, 255});
    Resources::SetRoot(first.Path());
    Resources::Prefetch({"First"});
    // The root changes between the prefetch and the load, while a picture for the same name "a"
    // may still be waiting from the first root. The differing sizes tell which one was served.
    Resources::SetRoot(second.Path());
    auto sprite = Resources::LoadSprite("a");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->size, Vec2(4, 2)) << "the picture of the root in use, not the prefetched one";

    // The prefetch may decode before the renderer tells the largest texture: a picture beyond it
    // is still refused, with the line a plain load writes.
    Resources::SetRoot(first.Path());
    Resources::Prefetch({"First"});
    // The limit is shared by the whole process, so the old value is kept and restored below.
    const int side = PictureLimits::Texture().maxSide;
    // The picture is 12 x 8: one side over 10 is enough for a refusal, though the other fits.
    PictureLimits::SetMaxTextureSide(10);
    LogCapture log;
    EXPECT_FALSE(Resources::LoadSprite("a"));
    EXPECT_TRUE(log.Contains("larger than allowed"));
    PictureLimits::SetMaxTextureSide(side);
    Resources::Reset();
    Log::SetEcho(true);
}

TEST_F(ResourcesPrefetch, PicturesOfNodesThatStartHiddenAreDecodedWhenFirstDrawn) {
    TempFolder root;
    WriteRoot(root.Path(), 12, 8, {0, 200, 0, 255});
    // "b" is active itself and hidden only by its parent "effect". The stretched rects spread it
    // over the canvas, so the pixel probed below falls on it.
    std::ofstream(root.Path() + "/layouts/Hidden.json")
        << R"({"name": "Hidden", "rect": {"stretch": true}, "components": [{"type": "Canvas"}],
             "children": [{"name": "effect", "active": false, "rect": {"stretch": true},
                           "children": [{"name": "b", "rect": {"stretch": true},
                                         "components": [{"type": "Image", "sprite": "b"}]}]}]})";
    Resources::SetRoot(root.Path());
    Templates::ClearCache();
    Node* hidden = Templates::InstantiateUnder("Hidden", h().root());
    ASSERT_NE(hidden, nullptr);
    auto sprite = Resources::LoadedSprite("b");
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->size, Vec2(6, 4)) << "its size is read from the file's header";
    // Where pictures are composited on the CPU nothing is decoded yet; the GL path decodes at once.
    const bool later = Texture::deferUploads;
    // Checked both ways: with deferred uploads the texture has neither CPU pixels nor an upload,
    // otherwise it must have at least one of them.
    EXPECT_EQ(!sprite->texture->cpuPixels() && !sprite->texture->uploaded(), later);

    hidden->Find("effect")->SetActive(true);
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(sprite->texture->uploaded());
    SDL_Color shown = h().PixelAtWorld({540, 960});
    EXPECT_GT(shown.g, 150);
    EXPECT_LT(shown.r, 50);
    // Users go before what they use: the node, then a frame, then the templates and sprites.
    Node::Destroy(hidden);
    h().Step();
    Templates::ClearCache();
    Resources::Reset();
}
