// The character's layers composited on the CPU: every change shows in the next frame (no stale
// band), a steady frame reuses the upload, a motion draws the last composite until it stops, and
// awkward pieces come out as the GL driver draws them, on pools of any size.
#include "engine/core/Screen.hpp"
#include "engine/core/WorkerPool.hpp"
#include "engine/render/CpuCompositor.hpp"
#include "engine/ui/SceneRenderer.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/SubtreeCache.hpp"
#include "engine/render/Resources.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/Text.hpp"
#include "tests/engine/media/MediaTestSupport.hpp"

#include <SDL_image.h>

#include <cstring>
#include <filesystem>

#include <unistd.h>

using namespace eng;
using namespace media_test;

namespace {

struct Doll {
    Node* root;
    SubtreeCache* cache;
    Image* dress;
    Image* mask;
    Node* arm;
};

// A soft-edged disc, so scaled edges and mask edges have something to round.
std::shared_ptr<Sprite> Disc(int size, SDL_Color c) {
    return Picture(size, size, [=](int x, int y) {
        float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
        float a = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * size * 0.25f, 0.f, 1.f);
        return SDL_Color{c.r, c.g, c.b, Uint8(a * c.a)};
    });
}

Doll BuildDoll(Node& canvas) {
    Doll d;
    d.root = Place(canvas, "Doll", {0, 0}, {600, 800});
    d.root->rect.localScale = {0.9f, 0.9f, 1};
    d.cache = d.root->AddComponent<SubtreeCache>();
    AddImage(*Place(*d.root, "Body", {0, 0}, {300, 700}), Disc(64, {230, 190, 160, 255}));
    d.dress = AddImage(*Place(*d.root, "Dress", {0, -100}, {400, 300}), Disc(48, {255, 255, 255, 255}), Color::Bytes(200, 0, 0));
    d.dress->material = Material::Clothing();
    Node* maskNode = Place(*d.root, "Mask", {0, 200}, {200, 200});
    d.mask = AddImage(*maskNode, Picture(32, 32, [](int x, int) { return x < 16 ? SDL_Color{255, 255, 255, 255} : SDL_Color{0, 0, 0, 0}; }));
    maskNode->AddComponent<Mask>()->showMaskGraphic = false;
    AddImage(*Place(*maskNode, "Hair", {0, 0}, {200, 200}), Disc(40, {40, 20, 0, 255}));
    AddImage(*Place(*maskNode, "Band", {0, 40}, {220, 30}), Solid({250, 120, 200, 255}));
    d.arm = Place(*d.root, "Arm", {250, 0}, {50, 300});
    AddImage(*d.arm, Disc(24, {0, 0, 200, 255}));
    return d;
}

/// Writes a 64-pixel disc of `colour` as a PNG file: a picture from a file, which the compositor
/// may give up once scaled and decode again.
void WriteDiscPng(const std::string& file, SDL_Color colour) {
    auto disc = Disc(64, colour);
    Surface s = Surface::CreateRgba(64, 64);
    auto px = disc->texture->cpuPixels();
    ASSERT_TRUE(px);
    std::memcpy(s.get()->pixels, px->rgba.data(), px->rgba.size());
    ASSERT_EQ(IMG_SavePNG(s.get(), file.c_str()), 0);
}

class CpuCompositorTest : public MediaTest {
protected:
    CpuCompositorTest() { options_.renderer = "cpu"; }
    void ExpectSameAsGpu(const char* what) {
        double share = ShareOfPixelsDifferingBetweenPaths(h());
        EXPECT_LE(share, 0.001) << what << ": " << share * 100 << " % of the pixels differ from the GL driver's";
    }
};

}  // namespace

TEST_F(CpuCompositorTest, EveryChangeShowsInTheNextCompositeAndASteadyFrameReusesTheUpload) {
    Doll d = BuildDoll(canvas());
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(d.cache->drewFromCpu());
    EXPECT_EQ(d.cache->cpuComposeCount(), 1);
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(d.cache->drewFromCache()) << "nothing changed: the last upload is drawn";
    EXPECT_EQ(d.cache->cpuComposeCount(), 1);
    ExpectSameAsGpu("first frame");

    auto material = d.dress->material;
    struct Change {
        const char* what;
        std::function<void()> apply;
        Vec2 probe;
        SDL_Color expected;
    };
    const Change changes[] = {
        {"layer", [&] { d.dress->sprite = Solid({255, 255, 0, 255}), d.dress->color = Color::White(); }, {0, -100}, {255, 255, 0, 255}},
        {"colour", [&] { material->SetFloat(Material::kHueIndex, 0.5f); }, {0, -100}, {0, 0, 255, 255}},
        {"opacity", [&] { d.dress->color = {1, 1, 1, 0.5f}; }, {0, -100}, {115, 95, 208, 255}},
        {"mask", [&] { d.mask->sprite = Solid({255, 255, 255, 255}); }, {40, 200}, {40, 20, 0, 255}},
        {"mask off", [&] { d.root->Find("Mask")->GetComponent<Mask>()->SetEnabled(false); }, {0, 216}, {250, 120, 200, 255}},
        {"move", [&] { d.arm->rect.anchoredPosition.x = -250; }, {-225, 0}, {0, 0, 200, 255}},
        {"hide", [&] { d.arm->SetActive(false); }, {-225, 0}, {0, 0, 0, 255}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        int composes = d.cache->cpuComposeCount();
        c.apply();
        ASSERT_TRUE(h().Capture());
        EXPECT_EQ(d.cache->cpuComposeCount(), composes + 1);
        EXPECT_TRUE(Near(At(c.probe), c.expected, 6)) << At(c.probe);
        ASSERT_TRUE(h().Capture());
        EXPECT_TRUE(d.cache->drewFromCache());
        EXPECT_EQ(d.cache->cpuComposeCount(), composes + 1);
        ExpectSameAsGpu(c.what);  // the whole frame: a band left over from before would show here
    }
}

/// Composites `root`'s children to a 640 x 900 target as the character's cache lays them out.
bool CompositeDoll(CpuCompositor& cpu, Node& root) {
    NodeDrawInfo info{root, root.LocalToWorld(), Rect{-root.rect.pivot.x * root.Size().x, -root.rect.pivot.y * root.Size().y,
                                                      root.Size().x, root.Size().y},
                      1};
    const Affine toPixel = Affine::Translate({320, 450}) * Affine::Scale({1, -1}) * root.parent()->LocalToWorld().Inverse();
    DrawList children;
    RecordSubtree(info.node, children, false);
    if (!cpu.Build(children, toPixel, {0, 0, 640, 900})) return false;
    cpu.Composite(nullptr);
    return true;
}

TEST_F(CpuCompositorTest, ACompositeRedrawnWhereItChangedIsTheSameToTheByteAsOneMadeAfreshAndClearOutsideWhatItCovers) {
    Doll d = BuildDoll(canvas());
    d.root->GetComponent<SubtreeCache>()->SetEnabled(false);
    auto shiny = Material::Clothing();
    shiny->EnableKeyword(Material::kShineKeyword);
    CpuCompositor live;
    ASSERT_TRUE(CompositeDoll(live, *d.root));
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool local;  // touches a part of the composite only
    };
    const Change changes[] = {
        {"nothing", [] {}, true},
        {"a layer swapped", [&] { d.dress->sprite = Disc(40, {255, 255, 0, 255}); }, true},
        {"recoloured", [&] { d.dress->material->SetFloat(Material::kHueIndex, 0.3f); }, true},
        {"faded", [&] { d.dress->color = {1, 1, 1, 0.5f}; }, true},
        {"a shine", [&] { d.dress->material = shiny; }, true},
        {"the mask's picture", [&] { d.mask->sprite = Solid({255, 255, 255, 255}); }, true},
        {"an arm moved", [&] { d.arm->rect.anchoredPosition.y = -150; }, true},
        {"an arm hidden, the composite narrower", [&] { d.arm->SetActive(false); }, false},
        {"a layer added on top", [&] { AddImage(*Place(*d.root, "Bag", {-200, -300}, {120, 120}), Disc(32, {90, 200, 90, 255})); }, false},
        {"the whole doll moved", [&] { d.root->rect.anchoredPosition.x = 13; }, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        ASSERT_TRUE(CompositeDoll(live, *d.root));
        CpuCompositor fresh;
        ASSERT_TRUE(CompositeDoll(fresh, *d.root));
        const PixelBuffer& a = live.result();
        const PixelBuffer& b = fresh.result();
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        EXPECT_TRUE(a.rgba == b.rgba) << "the composite drawn again where it changed differs from one made afresh";
        const SDL_Rect r = live.redrawn();
        if (c.local) EXPECT_LT(r.h, a.height) << "redrew all of it";
        if (std::string(c.what) == "nothing") EXPECT_EQ(r.h, 0);
        // Every pixel outside what it says it covers is clear, so drawing only that is the same.
        std::vector<bool> inside(size_t(a.width) * size_t(a.height), false);
        for (const SDL_Rect& k : live.covered())
            for (int y = k.y; y < k.y + k.h; ++y)
                for (int x = k.x; x < k.x + k.w; ++x) inside[size_t(y) * size_t(a.width) + size_t(x)] = true;
        size_t stray = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (!inside[size_t(y) * size_t(a.width) + size_t(x)])
                    for (int k = 0; k < 4; ++k) stray += a.rgba[(size_t(y) * size_t(a.width) + size_t(x)) * 4 + size_t(k)] != 0;
        EXPECT_EQ(stray, 0u) << "pixels drawn outside the covered rectangles";
    }
}

TEST_F(CpuCompositorTest, ADollOutsideItsClipIsNotCompositedAndItsLastCompositeServesWhenItComesBack) {
    // A card bar: the doll lives in a clipped strip, and the bar puts cards in and out of view
    // between frames (not a motion drawn frame by frame).
    Node* strip = Place(canvas(), "Strip", {-250, 0}, {500, 900});
    strip->AddComponent<RectMask>();
    Doll d = BuildDoll(*strip);
    auto placeAndDraw = [&](float x) {
        d.root->rect.anchoredPosition.x = x;
        h().Step(3);
        return h().Capture();
    };
    const Vec2 dressAt{-250, -100};
    ASSERT_TRUE(placeAndDraw(0));
    ASSERT_EQ(d.cache->cpuComposeCount(), 1);
    const SDL_Color dress = At(dressAt);

    ASSERT_TRUE(placeAndDraw(560));  // on the screen, beside the strip
    EXPECT_EQ(d.cache->cpuComposeCount(), 1) << "nothing of it can be seen";
    EXPECT_TRUE(Near(At({310, -100}), {0, 0, 0, 255})) << At({310, -100});
    ASSERT_TRUE(placeAndDraw(0));
    EXPECT_EQ(d.cache->cpuComposeCount(), 1) << "back where it was made, with the same look";
    EXPECT_TRUE(d.cache->drewFromCache());
    EXPECT_TRUE(Near(At(dressAt), dress)) << At(dressAt);
    // A look set back to what it was is the same look.
    d.dress->material->EnableKeyword(Material::kShineKeyword);
    d.dress->material->DisableKeyword(Material::kShineKeyword);
    ASSERT_TRUE(h().Capture());
    EXPECT_EQ(d.cache->cpuComposeCount(), 1) << "highlight switched on and off again";
    ExpectSameAsGpu("back in view");

    // A look changed out of view shows when it comes back.
    ASSERT_TRUE(placeAndDraw(560));
    const int composes = d.cache->cpuComposeCount();
    d.dress->color = Color::Bytes(0, 200, 0);
    ASSERT_TRUE(h().Capture());
    EXPECT_EQ(d.cache->cpuComposeCount(), composes);
    ASSERT_TRUE(placeAndDraw(0));
    EXPECT_EQ(d.cache->cpuComposeCount(), composes + 1);
    EXPECT_GT(At(dressAt).g, 100) << At(dressAt);
    ExpectSameAsGpu("changed while out of view");
}

TEST_F(CpuCompositorTest, AZoomDrawsTheLastCompositeUntilItStopsThenCompositesAtTheNewScale) {
    Doll d = BuildDoll(canvas());
    ASSERT_TRUE(h().Capture());
    int composes = d.cache->cpuComposeCount();
    for (int frame = 1; frame <= 10; ++frame) {
        float k = 0.9f + 0.1f * float(frame);
        d.root->rect.localScale = {k, k, 1};
        h().Step();
        ASSERT_TRUE(h().Capture());
        EXPECT_TRUE(d.cache->drewTransformed()) << "frame " << frame;
    }
    EXPECT_EQ(d.cache->cpuComposeCount(), composes) << "no composite while the scale moves";
    h().Step();
    ASSERT_TRUE(h().Capture());  // the scale held still for a frame: composited sharp at 1.9
    EXPECT_FALSE(d.cache->drewTransformed());
    EXPECT_EQ(d.cache->cpuComposeCount(), composes + 1);
    ExpectSameAsGpu("after the zoom");

    // A capture after frames that were not drawn composites at once.
    d.root->rect.localScale = {0.5f, 0.5f, 1};
    h().Step(5);
    ASSERT_TRUE(h().Capture());
    EXPECT_FALSE(d.cache->drewTransformed());
    ExpectSameAsGpu("after undrawn frames");
}

TEST_F(CpuCompositorTest, AwkwardPiecesComeOutAsTheGlDriverDrawsThemOnPoolsOfAnySize) {
    Doll d = BuildDoll(canvas());
    // Larger than the doll and than the screen, of zero size, and a mask that covers only a
    // corner of its layer.
    AddImage(*Place(*d.root, "Cape", {0, 0}, {2400, 2600}), Disc(64, {90, 200, 120, 160}));
    AddImage(*Place(*d.root, "Nothing", {10, 10}, {0, 0}), Disc(16, {255, 0, 0, 255}));
    AddImage(*Place(*d.root, "Flat", {0, 0}, {0, 120}), Solid({255, 0, 0, 255}));
    Node* corner = Place(*d.root, "Corner", {-150, -300}, {60, 60});
    AddImage(*corner, Disc(16, {255, 255, 255, 255}));
    corner->AddComponent<Mask>()->showMaskGraphic = false;
    AddImage(*Place(*corner, "Skirt", {100, 100}, {300, 250}), Disc(48, {120, 40, 160, 255}));
    for (int workers : {-1, 0, 1, 3}) {
        SCOPED_TRACE(workers);
        std::unique_ptr<WorkerPool> pool;
        WorkerPool* before = WorkerPool::Current();
        if (workers >= 0) pool = std::make_unique<WorkerPool>(workers);
        WorkerPool::SetCurrent(pool.get());  // -1: no pool at all
        d.arm->rect.anchoredPosition.x += 1;  // a new composite each round
        ExpectSameAsGpu("awkward pieces");
        WorkerPool::SetCurrent(before);
    }
}

TEST_F(CpuCompositorTest, APictureReplacedBetweenBuildAndCompositeIsHeldUntilTheCompositeEnds) {
    Doll d = BuildDoll(canvas());
    Node& root = *d.root;
    Rect local{-300, -400, 600, 800};
    NodeDrawInfo info{root, root.LocalToWorld(), local, 1};
    CpuCompositor cpu;
    d.dress->color = Color::White();
    d.dress->sprite = Solid({0, 255, 0, 255}, 16, 16);
    eng::DrawList children;
    eng::RecordSubtree(info.node, children, false);
    ASSERT_TRUE(cpu.Build(children, Screen::WorldToPixel(), {0, 0, 540, 960}));
    // The picture arrives while the list is built: the old one is dropped by everyone but the
    // compositor, which still draws it.
    d.dress->sprite = Solid({255, 0, 255, 255}, 16, 16);
    WorkerPool pool(2);
    cpu.Composite(&pool);
    const PixelBuffer& out = cpu.result();
    SDL_Rect b = cpu.bounds();
    ASSERT_GT(out.width, 0);
    // The dress's centre, in composite pixels.
    Vec2 p = Screen::WorldToPixel().Apply(root.LocalToWorld().Apply({0, -100}));
    int x = int(p.x) - b.x, y = int(p.y) - b.y;
    ASSERT_TRUE(x >= 0 && y >= 0 && x < out.width && y < out.height);
    const uint8_t* px = &out.rgba[(size_t(y) * size_t(out.width) + size_t(x)) * 4];
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[3], 255);
    // The next frame shows the new picture.
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, -100}), {255, 0, 255, 255})) << At({0, -100});
}

TEST_F(CpuCompositorTest, ASubtreeWithTextOrARotationIsDrawnThroughTheGlDriverUntilItCanBeCompositedAgain) {
    Doll d = BuildDoll(canvas());
    Node* label = Place(*d.root, "Label", {0, -300}, {300, 60});
    auto* text = label->AddComponent<Text>();
    text->SetText("Mia");
    text->fontSize = 40;
    ASSERT_TRUE(h().Capture());
    EXPECT_FALSE(d.cache->drewFromCpu());
    ExpectSameAsGpu("with text");
    Node::Destroy(label);
    h().Step();
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(d.cache->drewFromCpu());

    d.arm->rect.localEuler.z = 30;
    h().Step(3);
    ASSERT_TRUE(h().Capture());
    EXPECT_FALSE(d.cache->drewFromCpu());
    ExpectSameAsGpu("rotated arm");
    d.arm->rect.localEuler.z = 0;
    h().Step(3);
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(d.cache->drewFromCpu());
}

TEST_F(CpuCompositorTest, ASecondDollOfTheSamePiecesAtTheSameScaleCopiesThemInsteadOfDecodingAgain) {
    auto dir = std::filesystem::temp_directory_path() / ("atelier-twin-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string file = (dir / "skirt.png").string();
    ASSERT_NO_FATAL_FAILURE(WriteDiscPng(file, {30, 160, 90, 255}));
    DecodedPicture decoded = DecodeQueue::DecodeFileNow(file, PictureLimits::Texture());
    auto skirt = SpriteFromDecoded(decoded, "skirt", nullptr);
    ASSERT_TRUE(skirt && skirt->texture && skirt->texture->reloadable());
    // Two cards of one bar, whole pixels apart; the second comes into view later.
    Node* left = Place(canvas(), "Left", {-300, 0}, {600, 800});
    Node* right = Place(canvas(), "Right", {300, 0}, {600, 800});
    Doll first = BuildDoll(*left), second = BuildDoll(*right);
    AddImage(*Place(*first.root, "Skirt", {0, -250}, {300, 200}), skirt);
    AddImage(*Place(*second.root, "Skirt", {0, -250}, {300, 200}), skirt);
    right->SetActive(false);
    ASSERT_TRUE(h().Capture());
    ASSERT_TRUE(first.cache->drewFromCpu());
    ASSERT_FALSE(skirt->texture->cpuPixels()) << "scaled, so the full-size pixels went";

    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel level, std::string_view, std::string_view m) {
        if (level == LogLevel::Error) errors.emplace_back(m);
    });
    std::filesystem::remove_all(dir);  // decoding it again would fail now
    right->SetActive(true);
    h().Step(3);
    ASSERT_TRUE(h().Capture());
    Log::RemoveSink(sink);
    EXPECT_TRUE(second.cache->drewFromCpu());
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(skirt->texture->cpuPixels());
    for (Vec2 at : {Vec2{0, -250}, Vec2{60, -280}, Vec2{0, -100}})
        EXPECT_TRUE(Near(At({300 + at.x * 0.9f, at.y * 0.9f}), At({-300 + at.x * 0.9f, at.y * 0.9f}), 0)) << at.x << "," << at.y;
}

// A piece that ends up with no pixels (narrower or flatter than a pixel on the target, or a
// picture that could not be decoded) is ready but holds nothing: a second doll showing the same
// piece at the same scale must not copy from it. Under the sanitizers a copy from it is a fault;
// the second doll scales its own, and so shows a picture that came back meanwhile.
TEST_F(CpuCompositorTest, APieceWithNoPixelsIsNeverCopiedByItsTwin) {
    auto dir = std::filesystem::temp_directory_path() / ("atelier-empty-twin-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "skirt.png").string();
    const SDL_Color green{30, 160, 90, 255};
    ASSERT_NO_FATAL_FAILURE(WriteDiscPng(file, green));

    struct Case {
        const char* what;
        Vec2 size;        // of the piece, units
        bool sourceGone;  // the file goes before the first doll scales it
    };
    const Case cases[] = {
        {"narrower than a pixel", {0.125f, 200}, false},
        {"flatter than a pixel", {300, 0.125f}, false},
        {"source gone", {300, 200}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture decoded = DecodeQueue::DecodeFileNow(file, PictureLimits::Texture());
        auto skirt = SpriteFromDecoded(decoded, "skirt", nullptr);
        ASSERT_TRUE(skirt && skirt->texture && skirt->texture->reloadable());
        Node* left = Place(canvas(), "Left", {-300, 0}, {600, 800});
        Node* right = Place(canvas(), "Right", {300, 0}, {600, 800});
        Doll first = BuildDoll(*left), second = BuildDoll(*right);
        // At full scale and centred on a pixel boundary, the piece's edges come out the same in
        // both dolls (a twin), and a piece an eighth of a unit across covers no pixel centre.
        for (Doll* d : {&first, &second}) {
            d->root->rect.localScale = {1, 1, 1};
            AddImage(*Place(*d->root, "Skirt", {0, -240}, c.size), skirt);
        }
        right->SetActive(false);
        LogCapture log;
        if (c.sourceGone) {
            std::filesystem::remove(file);
            skirt->texture->DropCpuPixels();
        }
        ASSERT_TRUE(h().Capture());
        EXPECT_TRUE(first.cache->drewFromCpu());
        if (c.sourceGone) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, "skirt")) << "the lost picture is reported";
            EXPECT_FALSE(Near(At({-300, -240}), green, 40)) << "the first doll shows no skirt";
            ASSERT_NO_FATAL_FAILURE(WriteDiscPng(file, green));  // back before the second doll shows
        }

        right->SetActive(true);
        h().Step(3);
        ASSERT_TRUE(h().Capture());
        EXPECT_TRUE(second.cache->drewFromCpu());
        if (c.sourceGone)
            EXPECT_TRUE(Near(At({300, -240}), green, 6)) << "scaled from the picture, not copied from nothing: " << At({300, -240});
        for (Vec2 at : {Vec2{0, -100}, Vec2{0, 200}, Vec2{-100, 0}})  // the rest of the doll as the first draws it
            EXPECT_TRUE(Near(At({300 + at.x, at.y}), At({-300 + at.x, at.y}), 0)) << at.x << "," << at.y;
        Node::Destroy(left);
        Node::Destroy(right);
        h().Step();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(CpuCompositorTest, APictureFromAFileGivesUpItsPixelsOnceScaledAndDecodesThemAgainForANewScale) {
    auto dir = std::filesystem::temp_directory_path() / ("atelier-reload-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string file = (dir / "skirt.png").string();
    ASSERT_NO_FATAL_FAILURE(WriteDiscPng(file, {30, 160, 90, 255}));  // any picture will do
    Doll d = BuildDoll(canvas());
    DecodedPicture decoded = DecodeQueue::DecodeFileNow(file, PictureLimits::Texture());
    auto skirt = SpriteFromDecoded(decoded, "skirt", nullptr);
    ASSERT_TRUE(skirt && skirt->texture && skirt->texture->reloadable());
    AddImage(*Place(*d.root, "Skirt", {0, -250}, {300, 200}), skirt);
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(d.cache->drewFromCpu());
    EXPECT_FALSE(skirt->texture->cpuPixels()) << "scaled, so the full-size pixels went";
    EXPECT_FALSE(skirt->texture->uploaded()) << "only the compositor draws it";

    d.root->rect.localScale = {1.3f, 1.3f, 1};
    h().Step();
    ASSERT_TRUE(h().Capture());
    EXPECT_FALSE(skirt->texture->cpuPixels());
    ExpectSameAsGpu("decoded again at a new scale");

    // The file gone before the next scale: the piece shows nothing, with a line, and the rest draws.
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel level, std::string_view, std::string_view m) {
        if (level == LogLevel::Error) errors.emplace_back(m);
    });
    std::filesystem::remove_all(dir);
    skirt->texture->DropCpuPixels();
    d.root->rect.localScale = {0.8f, 0.8f, 1};
    h().Step();
    ASSERT_TRUE(h().Capture());
    Log::RemoveSink(sink);
    EXPECT_TRUE(d.cache->drewFromCpu());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("skirt"), std::string::npos) << errors.back();
}

// A picture held for a layer not shown yet reads only its header; the compositor's worker
// decodes it when the layer is first drawn, and it draws as one decoded the ordinary way.
TEST_F(CpuCompositorTest, APictureDecodedOnFirstDrawDecodesWhenItsLayerFirstShows) {
    const std::string name = "Doll/Lipstick/natural_0";
    auto later = SpriteDecodedOnFirstDraw(name);
    auto now = Resources::LoadSprite(name);
    ASSERT_TRUE(later && later->texture && now);
    EXPECT_EQ(later->name, name);
    EXPECT_TRUE(SDL_RectEquals(&later->region, &now->region));
    EXPECT_EQ(later->size, now->size);
    EXPECT_EQ(later->offset, now->offset);
    EXPECT_EQ(later->canvas, now->canvas);
    EXPECT_FALSE(later->texture->cpuPixels()) << "only the header was read";
    EXPECT_EQ(SpriteDecodedOnFirstDraw("Doll/Lipstick/none"), nullptr) << "no file: loaded the ordinary way, which logs";

    Doll d = BuildDoll(canvas());
    Node* lips = Place(*d.root, "Lips", {0, 150}, {144, 124});
    AddImage(*lips, later);
    lips->SetActive(false);
    ASSERT_TRUE(h().Capture());
    EXPECT_FALSE(later->texture->cpuPixels() || later->texture->uploaded()) << "hidden: nothing decoded";
    lips->SetActive(true);
    h().Step();
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(d.cache->drewFromCpu());
    EXPECT_FALSE(later->texture->uploaded()) << "decoded by the compositor, not for the GL driver";
    ExpectSameAsGpu("decoded on its first draw");
}

// A picture prepared on a worker reads only its header, like one decoded on first draw.
TEST_F(CpuCompositorTest, APicturePreparedForTheCompositorIsDecodedOnlyWhenScaledAndABrokenOneIsReported) {
    auto dir = std::filesystem::temp_directory_path() / ("atelier-prepare-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string good = (dir / "coat.png").string(), broken = (dir / "broken.png").string();
    ASSERT_NO_FATAL_FAILURE(WriteDiscPng(good, {200, 120, 40, 255}));
    {
        std::FILE* f = std::fopen(broken.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("not a picture at all", f);
        std::fclose(f);
    }
    std::vector<DecodedPicture> got(2);
    DecodeQueue::PrepareFile(good, [&](DecodedPicture p) { got[0] = std::move(p); });
    DecodeQueue::PrepareFile(broken, [&](DecodedPicture p) { got[1] = std::move(p); });
    DecodeQueue::Finish();
    ASSERT_TRUE(got[0].ok());
    EXPECT_TRUE(got[0].deferred && !got[0].pixels) << "only the header is read on this path";
    EXPECT_EQ(got[0].width, 64);
    EXPECT_EQ(got[0].height, 64);
    EXPECT_FALSE(got[1].ok());
    EXPECT_NE(got[1].error.find("broken.png"), std::string::npos) << got[1].error;

    Doll d = BuildDoll(canvas());
    auto coat = SpriteFromDecoded(got[0], "coat", nullptr);
    ASSERT_TRUE(coat && coat->texture && coat->texture->reloadable());
    EXPECT_EQ(coat->region.w, 64);
    EXPECT_FALSE(coat->texture->cpuPixels());
    AddImage(*Place(*d.root, "Coat", {0, 150}, {320, 260}), coat);
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(d.cache->drewFromCpu());
    EXPECT_FALSE(coat->texture->cpuPixels()) << "decoded, scaled and given up by the compositor";
    EXPECT_FALSE(coat->texture->uploaded());
    ExpectSameAsGpu("a picture decoded by the compositor");
    std::filesystem::remove_all(dir);
}
