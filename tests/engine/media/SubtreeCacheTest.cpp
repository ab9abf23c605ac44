/*
 * Checks when a subtree is drawn live and when it comes from its cached picture. A frame equal to
 * the one before composes the cache, later equal frames reuse it, and a change brings back live
 * drawing until the subtree settles again. The tests build a small layered figure, capture frame
 * after frame, and compare pixels with the cache's own flags and compose counter. Because the
 * caching depends on consecutive frames, the number and order of `Capture` calls matter.
 */
#include "engine/ui/Mask.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/SubtreeCache.hpp"
#include "engine/ui/Text.hpp"
#include "tests/engine/media/MediaTestSupport.hpp"

using namespace eng;
using namespace media_test;

namespace {

// Plain pointers into the canvas's tree, which owns everything here; they are usable only as long
// as that tree lives.
struct Doll {
    Node* root;
    SubtreeCache* cache;
    Image* dress;
    Node* arm;
};

Doll BuildDoll(Node& canvas) {
    Doll d;
    d.root = Place(canvas, "Doll", {0, 0}, {600, 800});
    d.cache = d.root->AddComponent<SubtreeCache>();
    AddImage(*Place(*d.root, "Body", {0, 0}, {300, 700}), Solid({230, 190, 160, 255}));
    d.dress = AddImage(*Place(*d.root, "Dress", {0, -100}, {400, 300}), Solid({255, 255, 255, 255}), Color::Bytes(200, 0, 0));
    Node* maskNode = Place(*d.root, "Mask", {0, 200}, {200, 200});
    // Only the left half is opaque, so the mask lets the hair through for x from -100 to 0 and
    // hides it on the right.
    AddImage(*maskNode, Picture(32, 32, [](int x, int) { return x < 16 ? SDL_Color{255, 255, 255, 255} : SDL_Color{0, 0, 0, 0}; }));
    maskNode->AddComponent<Mask>()->showMaskGraphic = false;
    AddImage(*Place(*maskNode, "Hair", {0, 0}, {200, 200}), Solid({40, 20, 0, 255}));
    d.arm = Place(*d.root, "Arm", {250, 0}, {50, 300});
    AddImage(*d.arm, Solid({0, 0, 200, 255}));
    return d;
}

}  // namespace

TEST_F(MediaTest, SteadySubtreeIsDrawnFromItsCacheWithTheSamePixels) {
    // The GL cache's own counts; the CPU path's twin is in CpuCompositorTest.
    h().app().renderer()->SetCpuCompositing(false);
    Doll d = BuildDoll(canvas());
    ASSERT_TRUE(h().Capture());
    std::vector<SDL_Color> reference;
    // Besides the dress, the arm and both halves of the mask, two probes hit empty spots inside
    // the root's rectangle: the arm ends at x = 275 and the body at y = 350. The cached picture
    // must stay transparent there.
    const Vec2 probes[] = {{0, 0}, {0, -100}, {-50, 200}, {50, 200}, {250, 0}, {280, 0}, {0, 390}};
    for (Vec2 p : probes) reference.push_back(At(p));
    EXPECT_FALSE(d.cache->drewFromCache());

    ASSERT_TRUE(h().Capture());  // second equal frame: composed into the cache and drawn from it
    EXPECT_EQ(d.cache->composeCount(), 1);
    // This frame paid for drawing the subtree into the cache as well, so the next one, which only
    // reuses it, must need fewer calls.
    int callsComposing = h().app().renderer()->drawCallsThisFrame();
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(d.cache->drewFromCache());
    EXPECT_EQ(d.cache->composeCount(), 1);
    EXPECT_LT(h().app().renderer()->drawCallsThisFrame(), callsComposing);
    for (size_t i = 0; i < std::size(probes); ++i)
        EXPECT_TRUE(Near(At(probes[i]), reference[i], 1)) << "probe " << i << " " << At(probes[i]) << " vs " << reference[i];

    // Any change under it is drawn at once, then settles into a new cache.
    struct Change {
        const char* what;
        std::function<void()> apply;
        Vec2 probe;
        SDL_Color expected;
    };
    auto material = Material::Clothing();
    // The entries run in order on the same figure and build on each other: "hide" probes the place
    // "move" took the arm to, and "material" turns the yellow dress left by "sprite" blue, half a
    // turn of hue away.
    const Change changes[] = {
        {"colour", [&] { d.dress->color = {0, 1, 0, 1}; }, {0, -100}, {0, 255, 0, 255}},
        {"move", [&] { d.arm->rect.anchoredPosition.x = -250; }, {-250, 0}, {0, 0, 200, 255}},
        {"hide", [&] { d.arm->SetActive(false); }, {-250, 0}, {0, 0, 0, 255}},
        {"sprite", [&] { d.dress->sprite = Solid({255, 255, 0, 255}), d.dress->color = Color::White(); }, {0, -100}, {255, 255, 0, 255}},
        {"material", [&] { d.dress->material = material; material->SetFloat(Material::kHueIndex, 0.5f); }, {0, -100}, {0, 0, 255, 255}},
        {"mask off", [&] { d.root->Find("Mask")->GetComponent<Mask>()->SetEnabled(false); }, {50, 200}, {40, 20, 0, 255}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        int composes = d.cache->composeCount();
        c.apply();
        ASSERT_TRUE(h().Capture());
        EXPECT_FALSE(d.cache->drewFromCache());
        EXPECT_TRUE(Near(At(c.probe), c.expected)) << At(c.probe);
        // This frame equals the last and composes the cache anew; the one after it draws from that
        // cache. Hence exactly one more compose for each change.
        ASSERT_TRUE(h().Capture());
        ASSERT_TRUE(h().Capture());
        EXPECT_TRUE(d.cache->drewFromCache());
        EXPECT_EQ(d.cache->composeCount(), composes + 1);
        EXPECT_TRUE(Near(At(c.probe), c.expected)) << At(c.probe);
    }
}

TEST_F(MediaTest, SubtreeWithLiveParticlesOrUnknownDrawingStaysLive) {
    Doll d = BuildDoll(canvas());
    auto* fx = Place(*d.root, "Fx", {0, 0}, {10, 10})->AddComponent<ParticleSystem>();
    fx->playOnAwake = false;
    fx->Emit(5);
    // Two equal frames are enough to fill a cache and a third to use it, so still drawing live
    // after three shows that the particles prevent it.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(h().Capture());
    EXPECT_FALSE(d.cache->drewFromCache());
    fx->Clear();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(d.cache->drewFromCache());

    // Particles sorted above the canvas draw in their own turn and leave the cache alone.
    fx->SetSortingOrder(10);
    // The same five particles that kept the subtree live above make no difference now that they
    // have a sorting order of their own.
    fx->Emit(5);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(d.cache->drewFromCache());

    // A component the hash cannot see into is forced to redraw by marking it changed.
    SubtreeCache::MarkChanged(*d.arm);
    // One capture only: a second or third unchanged frame would settle into the cache again and
    // hide the effect of the mark.
    ASSERT_TRUE(h().Capture());
    EXPECT_FALSE(d.cache->drewFromCache());
}
