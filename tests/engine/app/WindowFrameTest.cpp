/*
 * Checks that a window redraws only when something changed, and that a partial redraw leaves the
 * same picture as a full one. WindowScene builds a small scene in a real App; a test changes a
 * node, runs a frame, reads the pixels back and compares them with a forced whole draw of the same
 * state. The app's counters of drawn and skipped frames tell whether a frame was drawn at all.
 * FrameDamage is also asked directly which areas changed, and the last test looks at the strips
 * beside the canvas when the window is wide. Time scale and log echo are process-wide and are
 * restored by the tests that change them.
 */
#include "engine/app/App.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/app/FrameDamage.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "tests/support/TestSupport.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace eng;

namespace {

/// The game in a window (on the offscreen video driver) over a small scene: a room, a box, a
/// second canvas, a text, a tinted garment and a particle system that is quiet until told.
struct WindowScene {
    // Null when Init failed, so a test must check it before using anything else. The raw pointers
    // below refer to objects in this app's scene and are valid no longer than the app.
    std::unique_ptr<App> app;
    Node* room = nullptr;
    Node* box = nullptr;
    Node* upper = nullptr;
    Image* boxImage = nullptr;
    Image* garment = nullptr;
    Text* label = nullptr;
    CanvasGroup* group = nullptr;
    ParticleSystem* sparkles = nullptr;

    explicit WindowScene(int w = 270, int h = 480) {
        AppOptions o;
        o.width = w;
        o.height = h;
        // Without vsync, the many frames these tests run do not wait for a display.
        o.vsync = false;
        o.assetRoot = ATELIER_ASSET_DIR;
        // The environment can choose the drawing path, so the same tests can run on each of them.
        // Unset and empty both mean "auto".
        const char* path = std::getenv("ATELIER_RENDERER");
        o.renderer = path && *path ? path : "auto";
        app = std::make_unique<App>(o);
        if (!app->Init()) {
            // A constructor cannot return a failure, so the empty pointer reports it; the node
            // pointers stay null as well.
            app.reset();
            return;
        }
        Scene& scene = app->scene();
        Node* canvas = scene.CreateNode("canvas");
        canvas->rect.Stretch();
        canvas->AddComponent<Canvas>();
        // The group sits on the canvas node, so changing its alpha fades the whole lower canvas
        // with one value.
        group = canvas->AddComponent<CanvasGroup>();
        room = canvas->AddChild("room");
        room->rect.Stretch();
        room->AddComponent<Image>()->color = Color(0.9f, 0.8f, 0.85f);
        box = canvas->AddChild("box");
        box->rect.sizeDelta = {300, 300};
        boxImage = box->AddComponent<Image>();
        boxImage->color = Color(0.2f, 0.5f, 0.9f);
        Node* textNode = canvas->AddChild("label");
        textNode->rect.anchoredPosition = {0, 600};
        textNode->rect.sizeDelta = {800, 120};
        label = textNode->AddComponent<Text>();
        label->SetText("02:53");
        label->fontSize = 80;
        label->color = Color(0.3f, 0.1f, 0.2f);
        Node* cloth = canvas->AddChild("garment");
        cloth->rect.anchoredPosition = {0, -600};
        cloth->rect.sizeDelta = {200, 200};
        garment = cloth->AddComponent<Image>();
        auto px = std::make_shared<PixelBuffer>();
        px->width = px->height = 8;
        px->rgba.assign(8 * 8 * 4, 0);
        // Four bytes make a pixel. Blue is not written and keeps the 0 from assign, so each pixel
        // is (200, 60, 0) and opaque, a colour the orientation check looks for later.
        for (size_t i = 0; i < px->rgba.size(); i += 4) px->rgba[i] = 200, px->rgba[i + 1] = 60, px->rgba[i + 3] = 255;
        garment->sprite = Sprite::Whole(Texture::FromPixels(app->renderer()->sdl(), px, "garment"), "garment");
        garment->material = Material::Clothing();
        Node* fx = canvas->AddChild("sparkles");
        fx->rect.anchoredPosition = {-250, -300};
        sparkles = fx->AddComponent<ParticleSystem>();
        // Together with a rate of 0 and no looping, this means that sparkles appear only through
        // Emit. A system that emitted by itself would turn the frames expected to be still into
        // changed ones.
        sparkles->playOnAwake = false;
        sparkles->looping = false;
        sparkles->rateOverTime = 0;
        // Both ends of each range are equal, which leaves nothing to chance: every sparkle lives
        // 0.5 seconds, moves at 60 and has size 40.
        sparkles->startLifetime = {0.5f, 0.5f};
        sparkles->startSpeed = {60, 60};
        sparkles->startSize = {40, 40};
        upper = scene.CreateNode("upper");
        upper->rect.Stretch();
        // Starts above the first canvas; the case that swaps the order sets -5 to put it below.
        upper->AddComponent<Canvas>()->sortingOrder = 5;
        Node* cover = upper->AddChild("cover");
        // Overlaps the box: the box spans -150 to 150 across and the cover -30 to 270. Changes to
        // the box therefore also test what is drawn over it.
        cover->rect.anchoredPosition = {120, 0};
        cover->rect.sizeDelta = {300, 300};
        cover->AddComponent<Image>()->color = Color(0.9f, 0.6f, 0.1f);
    }

    /// What the window shows now.
    std::vector<uint8_t> Shown() {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        app->ReadFrame(rgba, w, h);
        return rgba;
    }
    /// The same scene drawn whole by the next frame of the window.
    std::vector<uint8_t> DrawnWhole() {
        // The request makes the next frame draw everything, even if nothing changed. It is one
        // more frame on the counters and replaces what the window shows, so counts and pixels
        // needed from before must be taken first.
        app->RequestRedraw();
        app->Frame();
        return Shown();
    }
};

size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Buffers of different size cannot be compared pixel by pixel. The larger size is returned,
    // which is not 0, so a check for "no difference" fails.
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    // Counts pixels, not bytes, and leaves alpha out: a pixel that differs in all three colours
    // adds 1.
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    return n;
}

}  // namespace

TEST(WindowFrame, AChangeAfterSkippedFramesIsDrawnAndTheWindowShowsWhatAWholeDrawWould) {
    Log::SetEcho(false);
    WindowScene s;
    ASSERT_TRUE(s.app) << "no window on the offscreen driver";
    PinLoadedModules();
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a box moves", [&] { s.box->rect.anchoredPosition = {60, -40}; }},
        {"a box changes colour", [&] { s.boxImage->color = Color(0.1f, 0.8f, 0.2f); }},
        {"a box is hidden", [&] { s.box->SetActive(false); }},
        {"a box shows again", [&] { s.box->SetActive(true); }},
        {"a box turns", [&] { s.box->rect.localEuler = {0, 0, 30}; }},
        {"a text changes", [&] { s.label->SetText("02:52"); }},
        {"a material's value changes", [&] { s.garment->material->SetFloat(Material::kValueIndex, 0.5f); }},
        {"a material's keyword changes", [&] { s.garment->material->EnableKeyword(Material::kShineKeyword); }},
        {"a sprite is replaced", [&] {
             auto px = std::make_shared<PixelBuffer>();
             px->width = px->height = 8;
             px->rgba.assign(8 * 8 * 4, 255);
             s.garment->sprite = Sprite::Whole(Texture::FromPixels(s.app->renderer()->sdl(), px, "white"), "white");
         }},
        {"a canvas group fades", [&] { s.group->alpha = 0.6f; }},
        {"two canvases swap their order", [&] { s.upper->GetComponent<Canvas>()->sortingOrder = -5; }},
        {"sparkles are emitted", [&] { s.sparkles->Emit(4); }},
        {"the window is resized", [&] { SDL_SetWindowSize(s.app->window(), 300, 400); }},
        {"the window is one pixel high", [&] { SDL_SetWindowSize(s.app->window(), 300, 1); }},
        {"the window is restored", [&] { SDL_SetWindowSize(s.app->window(), 640, 360); }},
    };
    // Frames of the window step on the wall clock: the sparkles move only when told to here.
    Time::SetTimeScale(0);
    ASSERT_TRUE(s.app->Frame());
    {
        // The window shows the frame the right way up: the garment low, the room above it.
        std::vector<uint8_t> shown = s.Shown();
        // Rows run from the top, four bytes to a pixel. At 270x480 the two samples below are at
        // 135,390 and 135,90.
        auto at = [&](int x, int y) { return &shown[(size_t(y) * size_t(Screen::width()) + size_t(x)) * 4]; };
        const uint8_t* low = at(Screen::width() / 2, Screen::height() * 13 / 16);
        const uint8_t* high = at(Screen::width() / 2, Screen::height() * 3 / 16);
        // The garment was placed at y -600 and has to show up in the lower part, so scene y grows
        // upwards while rows count downwards. A flipped read or draw would swap the two samples.
        EXPECT_NEAR(low[0], 200, 3);
        EXPECT_NEAR(low[1], 60, 3);
        // The garment has no blue and the room has a lot, about 217, so blue alone tells them
        // apart.
        EXPECT_GT(high[2], 150) << "the room, not the garment, up there";
    }
    // The cases build on each other: every change stays in place for the next ones. "Shows again"
    // needs the box hidden before it, and "restored" needs the one-pixel window, so their order
    // matters.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Let whatever moved settle (the sparkles live half a second) so the next frame is still.
        for (int i = 0; i < 60; ++i) s.app->Frame();
        // Read after the settling frames, so the next frame must add exactly one skip and no draw.
        int drawn = s.app->framesDrawn(), skipped = s.app->framesSkipped();
        s.app->Frame();
        EXPECT_EQ(s.app->framesDrawn(), drawn) << "an unchanged frame is not drawn";
        EXPECT_EQ(s.app->framesSkipped(), skipped + 1);
        c.change();
        s.app->Frame();
        // Checked before DrawnWhole, whose forced frame would raise the counter too.
        EXPECT_EQ(s.app->framesDrawn(), drawn + 1) << "the change is drawn";
        // Kept in a copy, because the whole draw in the comparison replaces the window's contents.
        std::vector<uint8_t> shown = s.Shown();
        EXPECT_EQ(Differing(shown, s.DrawnWhole()), 0u) << "the window shows what a whole draw of the frame shows";
        // Compared with the text in the table above; if that entry is renamed, this part no longer
        // runs.
        if (std::string(c.what) == "sparkles are emitted") {
            // Moving sparkles are drawn where they were and where they are; gone, where they were.
            s.sparkles->Simulate(0.1f);
            s.app->Frame();
            EXPECT_EQ(Differing(s.Shown(), s.DrawnWhole()), 0u) << "sparkles moved";
            s.sparkles->Clear();
            // Taken after the comparison above has drawn its extra frame, so only the frame that
            // removes the sparkles is counted.
            int before = s.app->framesDrawn();
            s.app->Frame();
            EXPECT_EQ(s.app->framesDrawn(), before + 1);
            EXPECT_EQ(Differing(s.Shown(), s.DrawnWhole()), 0u) << "sparkles gone";
        }
    }
    Time::SetTimeScale(1);
    Log::SetEcho(true);
}

TEST(WindowFrame, AHiddenWindowIsNotDrawnAndIsDrawnWholeWhenItShows) {
    Log::SetEcho(false);
    WindowScene s;
    ASSERT_TRUE(s.app);
    PinLoadedModules();
    // Gets the first draw done while the window is visible, so the count taken below starts from a
    // finished picture.
    s.app->Frame();
    SDL_HideWindow(s.app->window());
    int drawn = s.app->framesDrawn();
    // Changed while hidden: the five frames that follow have a reason to draw and still must not.
    s.boxImage->color = Color(1, 0, 0);
    for (int i = 0; i < 5; ++i) s.app->Frame();
    EXPECT_EQ(s.app->framesDrawn(), drawn);
    SDL_ShowWindow(s.app->window());
    s.app->Frame();
    // The hidden frames are not made up for one by one; a single draw brings the window up to
    // date, new colour included.
    EXPECT_EQ(s.app->framesDrawn(), drawn + 1);
    EXPECT_EQ(Differing(s.Shown(), s.DrawnWhole()), 0u);
    Log::SetEcho(true);
}

TEST(FrameDamage, SparklesOverAStillRoomDamageTheirCornersAndATextTheWholeFrame) {
    Log::SetEcho(false);
    WindowScene s;
    ASSERT_TRUE(s.app);
    PinLoadedModules();
    Scene& scene = s.app->scene();
    FrameDamage damage;
    // Each survey compares the scene with the one before it and becomes the new reference, so the
    // number and order of these calls matter. It works on the scene alone; no frame is drawn in
    // this test.
    auto survey = [&] {
        damage.Survey(scene, Screen::WorldToPixel(), Screen::viewport(), {Screen::width(), Screen::height()},
                      Screen::canvasSize(), false);
    };
    survey();
    EXPECT_TRUE(damage.whole()) << "the first frame is drawn whole";
    survey();
    EXPECT_TRUE(damage.none());

    s.sparkles->Emit(3);
    survey();
    // The area sum below means something only if the damage is a list of parts, so the test stops
    // here otherwise.
    ASSERT_FALSE(damage.whole());
    ASSERT_FALSE(damage.rects().empty());
    long area = 0;
    // Overlapping rectangles are counted twice, so the sum is never less than the area really
    // covered. At 270x480 the frame has 129600 pixels and the sum must stay below 12960.
    for (auto& r : damage.rects()) area += long(r.w) * r.h;
    EXPECT_LT(area, long(Screen::width()) * Screen::height() / 10) << "three sparkles are a small part of the frame";
    s.sparkles->Simulate(0.1f);
    survey();
    EXPECT_FALSE(damage.none()) << "moving sparkles damage where they were and where they are";
    s.sparkles->Clear();
    // The sparkles are gone from the scene by now, so this damage can only come from places
    // remembered from the last survey. The survey after it finds nothing left to clear.
    survey();
    EXPECT_FALSE(damage.none()) << "sparkles that died leave damage where they were";
    survey();
    EXPECT_TRUE(damage.none());

    s.label->SetText("02:52");
    survey();
    EXPECT_TRUE(damage.whole()) << "where a text draws is not bounded";
    Log::SetEcho(true);
}

TEST(WindowSides, AWideWindowShowsTheRoomMirroredAndDimmedAndNothingElse) {
    Log::SetEcho(false);
    // Much wider than the upright canvas, which leaves a strip free on each side.
    WindowScene s(640, 360);
    ASSERT_TRUE(s.app);
    PinLoadedModules();
    // A room whose left half is red and right half blue: the left side continues the red, the
    // right side the blue. The box, the text and the upper canvas stay inside the canvas.
    auto px = std::make_shared<PixelBuffer>();
    px->width = 16;
    px->height = 1;
    for (int x = 0; x < 16; ++x) {
        const uint8_t red[4] = {220, 20, 20, 255}, blue[4] = {20, 20, 220, 255};
        // Copies the four bytes of one colour for each column: columns 0 to 7 red, 8 to 15 blue.
        // The pointer plus 4 marks the end of the copied range.
        px->rgba.insert(px->rgba.end(), x < 8 ? red : blue, (x < 8 ? red : blue) + 4);
    }
    Image* room = s.room->GetComponent<Image>();
    // The scene gives the room a pink tint; white leaves the red and blue of the texture as they
    // are.
    room->color = Color::White();
    room->sprite = Sprite::Whole(Texture::FromPixels(s.app->renderer()->sdl(), px, "room"), "room");
    SDL_Rect vp = Screen::viewport();
    // The samples below lie 20 pixels outside the canvas, so the strips must be wider than that or
    // the reads would leave the window.
    ASSERT_GT(vp.x, 40) << "the canvas is narrower than the window";
    s.app->Render();
    std::vector<uint8_t> frame = s.Shown();
    auto at = [&](int x, int y) {
        size_t i = (size_t(y) * size_t(Screen::width()) + size_t(x)) * 4;
        return SDL_Color{frame[i], frame[i + 1], frame[i + 2], 255};
    };
    SDL_Color left = at(vp.x - 20, 40), right = at(vp.x + vp.w + 20, 300);
    // The source red is 220. A value between 60 and 200 means that the strip is drawn, yet darker
    // than the room itself; blue under 40 means that it continues the red half.
    EXPECT_GT(left.r, 60);
    EXPECT_LT(left.r, 200) << "dimmed";
    EXPECT_LT(left.b, 40);
    EXPECT_GT(right.b, 60);
    EXPECT_LT(right.b, 200) << "dimmed";
    EXPECT_LT(right.r, 40);
    // The orange cover right of the middle is not a backdrop: the right side shows no orange.
    for (int x = vp.x + vp.w; x < Screen::width(); x += 7) {
        // Half the height is where the cover lies, so orange would show here first if the upper
        // canvas were mirrored too.
        SDL_Color c = at(x, Screen::height() / 2);
        EXPECT_FALSE(c.r > 100 && c.g > 60 && c.b < 40) << "orange at " << x;
    }
    // A tall window has no sides: its frame is what it was.
    SDL_SetWindowSize(s.app->window(), 270, 480);
    // The viewport follows the new size once a frame has run, so it is read after this call.
    s.app->Frame();
    EXPECT_EQ(Screen::viewport().x, 0);
    Log::SetEcho(true);
}
