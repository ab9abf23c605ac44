/*
 * Draws small scenes and bare quads and compares the pixels read back with colours worked out by
 * hand. Scene tests build nodes with AddCanvas and AddBox, call Capture and then sample with
 * PixelAtWorld, so a change to the scene shows up only after another capture. Other tests drive
 * the Renderer in pixel coordinates: set a clip or occluders, draw, and read back with ReadPixels.
 * Some also check draw-call or raster counts, because work that was rightly skipped leaves no
 * trace in the picture. Scene coordinates run upwards from the lower left, pixel coordinates
 * downwards from the top left.
 */
#include "engine/core/Screen.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/Text.hpp"
#include "tests/support/TestSupport.hpp"

using namespace eng;

namespace {

Node* AddCanvas(Scene& scene, const char* name, int order) {
    Node* n = scene.CreateNode(name);
    n->rect.Stretch();
    n->AddComponent<Canvas>()->sortingOrder = order;
    return n;
}

// Places a flat box by its lower left corner: anchors and pivot are all (0, 0), so pos and size
// are plain canvas units measured from the parent's corner. A sibling added later draws on top.
Image* AddBox(Node* parent, const char* name, Vec2 pos, Vec2 size, Color color) {
    Node* n = parent->AddChild(name);
    n->rect.anchorMin = n->rect.anchorMax = {0, 0};
    n->rect.pivot = {0, 0};
    n->rect.anchoredPosition = pos;
    n->rect.sizeDelta = size;
    auto* img = n->AddComponent<Image>();
    img->color = color;
    return img;
}

// The tolerance includes its end value, and alpha is not compared. The slack absorbs rounding in
// blending, where half of 255 may come out as 127 or 128.
bool Near(SDL_Color c, int r, int g, int b, int tol = 3) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

}  // namespace

using Render = SceneTest;

TEST_F(Render, CanvasesDrawBySortingOrderThenHierarchy) {
    // The canvas with order 10 is created first, so drawing in creation order would fail at (400,
    // 400), where the red box (100 to 500) and the blue one (300 to 700) overlap.
    Node* high = AddCanvas(scene(), "high", 10);
    Node* low = AddCanvas(scene(), "low", 1);
    AddBox(low, "red", {100, 100}, {400, 400}, Color(1, 0, 0));
    AddBox(high, "blue", {300, 300}, {400, 400}, Color(0, 0, 1));
    AddBox(low, "green", {50, 50}, {100, 100}, Color(0, 1, 0));  // later sibling draws over red
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(h().PixelAtWorld({200, 200}), 255, 0, 0));
    EXPECT_TRUE(Near(h().PixelAtWorld({400, 400}), 0, 0, 255)) << "the higher canvas covers the lower";
    EXPECT_TRUE(Near(h().PixelAtWorld({120, 120}), 0, 255, 0));
    EXPECT_TRUE(Near(h().PixelAtWorld({900, 1500}), 0, 0, 0));
}

TEST_F(Render, CanvasGroupAlphaAndHiddenNodes) {
    Node* c = AddCanvas(scene(), "c", 0);
    AddBox(c, "white", {0, 0}, {1080, 1920}, Color(1, 1, 1));
    Image* half = AddBox(c, "half", {100, 100}, {200, 200}, Color(0, 0, 0));
    // Black at half alpha over white leaves 255 x 0.5, about 128. The group fades the image on its
    // own node.
    half->node().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* hidden = AddBox(c, "hidden", {500, 500}, {200, 200}, Color(1, 0, 0));
    hidden->node().SetActive(false);
    ASSERT_TRUE(h().Capture());
    SDL_Color grey = h().PixelAtWorld({200, 200});
    EXPECT_NEAR(grey.r, 128, 3);
    EXPECT_TRUE(Near(h().PixelAtWorld({600, 600}), 255, 255, 255));
}

TEST_F(Render, TextDrawsLatinAndCjkGlyphs) {
    Node* c = AddCanvas(scene(), "c", 0);
    const char* samples[] = {"Atelier", "換裝アトリエ", "한국어", "Ателье"};
    float y = 1500;
    for (const char* s : samples) {
        Node* n = c->AddChild(s);
        n->rect.anchorMin = n->rect.anchorMax = {0, 0};
        n->rect.pivot = {0, 0};
        n->rect.anchoredPosition = {0, y};
        n->rect.sizeDelta = {1080, 150};
        auto* t = n->AddComponent<Text>();
        t->SetText(s);
        t->fontSize = 100;
        y -= 300;
    }
    ASSERT_TRUE(h().Capture());
    ASSERT_TRUE(FontChain::Default().configured());
    // Each line must have lit pixels somewhere across its row band.
    for (int line = 0; line < 4; ++line) {
        // The middle of each label's box: the boxes are 150 high and start at 1500, 1200, 900 and
        // 600, which gives rows 1575, 1275, 975 and 675.
        float rowY = 1500 + 75 - 300.f * float(line);
        int lit = 0;
        for (float x = 200; x < 880; x += 2)
            if (h().PixelAtWorld({x, rowY}).r > 128) ++lit;
        EXPECT_GT(lit, 3) << samples[line];
    }
    // Lit pixels do not tell which glyph was drawn, so the font chain is asked directly for one
    // character of each script.
    for (const char32_t cp : {U'換', U'ア', U'한', U'Ж', U'é'}) EXPECT_TRUE(FontChain::Default().HasGlyph(cp));
}

// One weight per text style in every script: bold CJK (from the bold CJK face, or emboldened for a
// character it lacks, as a typed name may have) carries as much more ink than regular as bold Latin.
TEST_F(Render, BoldLabelsAreHeavierInEveryScript) {
    Node* c = AddCanvas(scene(), "c", 0);
    const char* samples[] = {"Music", "设置", "ログイン", "설정", "李琰"};
    std::vector<Text*> labels;
    float y = 1700;
    for (const char* s : samples) {
        for (bool bold : {false, true}) {
            Node* n = c->AddChild(std::string(s) + (bold ? "-bold" : ""));
            n->rect.anchorMin = n->rect.anchorMax = {0, 0};
            n->rect.pivot = {0, 0};
            // Regular labels take the left half of the 1080 wide canvas and bold ones the right,
            // with rows 300 apart, so no two measured areas overlap.
            n->rect.anchoredPosition = {bold ? 540.f : 0.f, y};
            n->rect.sizeDelta = {540, 150};
            auto* t = n->AddComponent<Text>();
            t->SetText(s);
            t->fontSize = 100;
            t->bold = bold;
            labels.push_back(t);
        }
        y -= 300;
    }
    ASSERT_TRUE(h().CaptureTo(CapturePath("text_regular_and_bold_by_script.png")));
    // Ink is the red channel summed over a label's 540 x 150 box, one sample per canvas unit, so
    // antialiased edges count in part instead of as lit or unlit.
    auto ink = [&](float x0, float y0) {
        double sum = 0;
        for (float yy = y0; yy < y0 + 150; yy += 1)
            for (float x = x0; x < x0 + 540; x += 1) sum += h().PixelAtWorld({x, yy}).r;
        return sum;
    };
    y = 1700;
    for (const char* s : samples) {
        const double regular = ink(0, y), bold = ink(540, y);
        ASSERT_GT(regular, 0) << s;
        EXPECT_GT(bold / regular, 1.2) << s << ": bold has " << bold / regular << " times the ink of regular";
        y -= 300;
    }
}

TEST_F(Render, LabelsFarOutsideAClipAreNotRasterisedButOverflowingOnesStillShow) {
    Node* c = AddCanvas(scene(), "c", 0);
    Node* view = c->AddChild("view");
    view->rect.anchorMin = view->rect.anchorMax = {0, 0};
    view->rect.pivot = {0, 0};
    // The clip covers x 200 to 600 and y 800 to 1000 on the canvas. Label positions are relative
    // to its lower left corner, so the far label starts at 1700.
    view->rect.anchoredPosition = {200, 800};
    view->rect.sizeDelta = {400, 200};
    view->AddComponent<RectMask>();
    auto label = [&](const char* name, float x, TextAnchor align) {
        Node* n = view->AddChild(name);
        n->rect.anchorMin = n->rect.anchorMax = {0, 0};
        n->rect.pivot = {0, 0};
        n->rect.anchoredPosition = {x, 50};
        n->rect.sizeDelta = {100, 100};
        auto* t = n->AddComponent<Text>();
        t->SetText("WWWWWW");
        t->fontSize = 80;
        t->wrap = false;
        t->alignment = align;
        t->color = Color(1, 1, 1);
        return t;
    };
    Text* far = label("far", 1500, TextAnchor::MiddleLeft);
    // Its rectangle ends left of the clip, but its glyphs run on to the right into it.
    Text* overflowing = label("overflowing", -110, TextAnchor::MiddleLeft);
    ASSERT_TRUE(h().Capture());
    ASSERT_TRUE(FontChain::Default().configured());
    EXPECT_EQ(far->rasterCount(), 0);
    EXPECT_EQ(overflowing->rasterCount(), 1);
    // The overflowing label's box spans 90 to 190 and the clip begins at 200, so anything lit in
    // this strip at the label's mid-height of 900 is overflow.
    int lit = 0;
    for (float x = 202; x < 400; x += 2)
        if (h().PixelAtWorld({x, 900}).r > 128) ++lit;
    EXPECT_GT(lit, 3) << "the overflow inside the clip is drawn";

    // The box now spans 350 to 450, inside the clip, so the next capture rasterises the text for
    // the first time and the one after it must reuse the result.
    far->node().rect.anchoredPosition = {150, 50};  // scrolled into view
    ASSERT_TRUE(h().Capture());
    EXPECT_EQ(far->rasterCount(), 1);
    ASSERT_TRUE(h().Capture());
    EXPECT_EQ(far->rasterCount(), 1) << "kept while nothing changes";
    EXPECT_EQ(overflowing->rasterCount(), 1);
}

TEST_F(Render, QuadsWhollyOutsideTheClipAreNotSentAndEdgeQuadsAreCut) {
    Renderer& r = *h().app().renderer();
    r.Clear(Color(0, 0, 0, 1));
    auto quad = [&](float x0, float x1, SDL_BlendMode blend) {
        const SDL_FPoint corners[4] = {{x0, 100}, {x1, 100}, {x1, 200}, {x0, 200}};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        r.DrawQuad(nullptr, corners, uv, {255, 0, 0, 255}, blend);
    };
    // The clip spans x 100 to 300 and y 50 to 250. Touching an edge without overlapping counts as
    // outside, which the quads ending at 100 and starting at 300 pin down.
    r.PushClip({100, 50, 200, 200});
    r.ResetStats();
    // A batch of its own for each blend: only the quad reaching into the clip is sent.
    quad(400, 500, PremultipliedAdditive());
    quad(0, 100, PremultipliedBlend());  // ends on the clip's left edge
    quad(250, 350, PremultipliedAdditive());
    quad(300, 380, PremultipliedBlend());  // starts on the clip's right edge
    r.Flush();
    // Neighbouring quads differ in blend and cannot share a batch, so a count of one means the
    // other three were dropped before sending, not merely clipped while drawing.
    EXPECT_EQ(r.drawCallsThisFrame(), 1);
    r.PopClip();
    std::vector<uint8_t> px;
    ASSERT_TRUE(r.ReadPixels({0, 150, 400, 1}, px));
    auto red = [&](int x) { return px[size_t(x) * 4]; };
    EXPECT_GT(red(280), 200) << "inside the clip the cut quad is drawn";
    EXPECT_LT(red(320), 20) << "outside it, nothing";
    EXPECT_LT(red(50), 20);
}

TEST_F(Render, OnlyQuadsLayingOneTexelOnOnePixelCountAsPixelExact) {
    Renderer& r = *h().app().renderer();
    Surface s = Surface::CreateRgba(40, 20);
    ASSERT_TRUE(s);
    auto tex = Texture::FromPremultipliedSurface(r.sdl(), s.get(), "grid");
    ASSERT_TRUE(tex);
    struct Case {
        const char* what;
        float x, y, w, h;     // pixels
        float u, v, uw, vh;   // texture coordinates 0..1
        bool flip;
        bool exact;
    };
    // On the 40 x 20 texture a quarter of the width and half the height are 10 x 10 texels,
    // matching the 10 x 10 pixel quad. An offset of 1/80 is half a texel: the size still matches
    // there, but the position does not.
    const Case cases[] = {
        {"whole texture, whole pixels", 10, 30, 40, 20, 0, 0, 1, 1, false, true},
        {"a region of whole texels", 5, 5, 10, 10, 0.25f, 0.5f, 0.25f, 0.5f, false, true},
        {"half a pixel off", 10.5f, 30, 40, 20, 0, 0, 1, 1, false, false},
        {"scaled up", 10, 30, 80, 40, 0, 0, 1, 1, false, false},
        {"scaled down one way", 10, 30, 40, 10, 0, 0, 1, 1, false, false},
        {"half a texel in", 10, 30, 20, 20, 1.f / 80, 0, 0.5f, 1, false, false},
        {"mirrored", 10, 30, 40, 20, 0, 0, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SDL_FPoint corners[4] = {{c.x, c.y}, {c.x + c.w, c.y}, {c.x + c.w, c.y + c.h}, {c.x, c.y + c.h}};
        SDL_FPoint uv[4] = {{c.u, c.v}, {c.u + c.uw, c.v}, {c.u + c.uw, c.v + c.vh}, {c.u, c.v + c.vh}};
        if (c.flip) std::swap(uv[0], uv[1]), std::swap(uv[2], uv[3]);
        EXPECT_EQ(Renderer::PixelExact(tex->get(), corners, uv), c.exact);
    }
    // Width 40 and height 20 match the texture, but the right side sits one pixel lower, so the
    // slope alone has to rule it out.
    const SDL_FPoint skewed[4] = {{10, 30}, {50, 31}, {50, 51}, {10, 50}};
    const SDL_FPoint whole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_FALSE(Renderer::PixelExact(tex->get(), skewed, whole)) << "a tilted quad";
}

TEST_F(Render, APictureDrawnOneToOneShowsItsTexelsAndKeepsLinearFilteringForScaledDraws) {
    Renderer& r = *h().app().renderer();
    // An opaque checker of single-texel cells: any filtering across texels would blur it.
    Surface s = Surface::CreateRgba(16, 8);
    ASSERT_TRUE(s);
    SDL_LockSurface(s.get());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            auto* p = static_cast<uint8_t*>(s.get()->pixels) + y * s.get()->pitch + x * 4;
            const bool on = (x + y) % 2 == 0;
            // Red carries the checker, while green and blue rise with x and y. A picture shifted
            // by two cells, which the checker alone would hide, therefore differs too.
            p[0] = on ? 250 : 10, p[1] = Uint8(x * 15), p[2] = Uint8(y * 30), p[3] = 255;
        }
    SDL_UnlockSurface(s.get());
    auto tex = Texture::FromPremultipliedSurface(r.sdl(), s.get(), "checker");
    ASSERT_TRUE(tex);
    EXPECT_TRUE(tex->opaque());
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto draw = [&](float x, float y, float w, float hgt) {
        const SDL_FPoint corners[4] = {{x, y}, {x + w, y}, {x + w, y + hgt}, {x, y + hgt}};
        SDL_Color white{255, 255, 255, 255};
        // An opaque texture under white at full alpha makes BlendFor return SDL_BLENDMODE_NONE, so
        // the first draw replaces the blue background with the texels.
        r.DrawQuad(tex->get(), corners, uv, white, DrawContext::BlendFor(*tex, white, PremultipliedBlend()));
        r.Flush();
    };
    r.Clear(Color(0, 0, 1, 1));
    draw(20, 40, 16, 8);
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    ASSERT_EQ(SDL_GetTextureScaleMode(tex->get(), &mode), 0);
    EXPECT_EQ(mode, SDL_ScaleModeNearest) << "drawn one texel per pixel";
    std::vector<uint8_t> px;
    ASSERT_TRUE(r.ReadPixels({20, 40, 16, 8}, px));
    SDL_LockSurface(s.get());
    int differing = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            for (int ch = 0; ch < 4; ++ch) {
                const auto* texel = static_cast<const uint8_t*>(s.get()->pixels) + y * s.get()->pitch + x * 4;
                if (px[(size_t(y) * 16 + size_t(x)) * 4 + size_t(ch)] != texel[ch]) ++differing;
            }
    SDL_UnlockSurface(s.get());
    EXPECT_EQ(differing, 0) << "the texels themselves, over the blue below";

    draw(100, 100, 48, 24);  // three times larger: filtered as before
    // The scale mode is stored on the SDL texture and stays until it is changed, so the nearest
    // setting left by the first draw has to be undone for this one.
    ASSERT_EQ(SDL_GetTextureScaleMode(tex->get(), &mode), 0);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
    // Row 112 is 12 pixels into the picture, where cell rows 3 and 4 meet at three pixels per
    // cell. Unfiltered red is either 10 or 250, so a value between 40 and 220 has to be a mix.
    ASSERT_TRUE(r.ReadPixels({101, 112, 46, 1}, px));
    bool blended = false;
    for (int x = 0; x < 46; ++x) blended = blended || (px[size_t(x) * 4] > 40 && px[size_t(x) * 4] < 220);
    EXPECT_TRUE(blended) << "a scaled checker is filtered between its cells";
}

TEST(BlendFor, OnlyOpaquePicturesAtFullAlphaAreCopiedInsteadOfBlended) {
    // Two rows of two pixels with a pitch of 12: eight bytes of picture, then four of padding. The
    // padding would read as alpha 0 and 9, so a scan that ran into it would return false.
    const uint8_t opaqueRows[] = {1, 2, 3, 255, 4, 5, 6, 255, 0, 0, 0, 0 /* pitch padding */, 7, 8, 9, 255, 1, 1, 1, 255, 9, 9, 9, 9};
    const uint8_t seeThrough[] = {1, 2, 3, 255, 4, 5, 6, 254};
    EXPECT_TRUE(Texture::AllOpaque(opaqueRows, 2, 2, 12)) << "padding between rows is not part of the picture";
    EXPECT_FALSE(Texture::AllOpaque(seeThrough, 2, 1, 8));
    EXPECT_FALSE(Texture::AllOpaque(nullptr, 0, 0, 0));

    // No SDL texture is given, so opacity can be judged from the pixel buffer alone and no
    // renderer is needed. The cases hold references, so both textures must outlive the array.
    Texture opaque(nullptr, std::make_shared<PixelBuffer>(PixelBuffer{1, 1, {9, 9, 9, 255}}), "opaque");
    Texture clear(nullptr, std::make_shared<PixelBuffer>(PixelBuffer{1, 1, {0, 0, 0, 0}}), "clear");
    struct Case {
        const char* what;
        const Texture& texture;
        SDL_Color color;
        SDL_BlendMode blend;
        SDL_BlendMode expected;
    };
    // Copying needs three things together: an opaque texture, a colour alpha of 255 and the
    // ordinary premultiplied blend. Each later case breaks exactly one of them.
    const Case cases[] = {
        {"opaque at full alpha", opaque, {200, 100, 50, 255}, PremultipliedBlend(), SDL_BLENDMODE_NONE},
        {"opaque faded", opaque, {128, 128, 128, 128}, PremultipliedBlend(), PremultipliedBlend()},
        {"opaque added on top", opaque, {255, 255, 255, 255}, PremultipliedAdditive(), PremultipliedAdditive()},
        {"see-through", clear, {255, 255, 255, 255}, PremultipliedBlend(), PremultipliedBlend()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DrawContext::BlendFor(c.texture, c.color, c.blend), c.expected);
    }
}

TEST(Screen, TallWindowsGrowTheCanvasAndWideOnesAreLetterBoxed) {
    Screen::Configure(1080, 2400);
    EXPECT_EQ(Screen::canvasSize(), Vec2(1080, 2400));
    // This window is wider than 9:16, so its height sets the scale: 2048 / 1920 = 1.0667. The view
    // is 1080 x 1.0667 = 1152 pixels wide, with (1536 - 1152) / 2 = 192 left on each side. Canvas
    // y runs up and pixel y down, so the canvas origin is pixel (192, 2048).
    Screen::Configure(1536, 2048);
    EXPECT_EQ(Screen::canvasSize(), Vec2(1080, 1920));
    EXPECT_EQ(Screen::viewport().w, 1152);
    EXPECT_EQ(Screen::viewport().x, 192);
    Vec2 world = Screen::PixelToWorld({192, 2048});
    EXPECT_NEAR(world.x, 0, 1e-3);
    EXPECT_NEAR(world.y, 0, 1e-3);
    // Screen holds its setup in static state, so the test leaves a plain 1080 x 1920 behind for
    // whatever runs next.
    Screen::Configure(1080, 1920);
}

TEST_F(Render, AnOpaqueFlatQuadOverTheWholeTargetGivesTheSamePixelsAsDrawingIt) {
    // Such a quad may be sent as a clear; whatever the clip, the alpha or the quad's reach, the
    // frame must be what drawing the quad would give.
    Renderer& r = *h().app().renderer();
    const SDL_Point size = r.OutputSize();
    const float w = float(size.x), h2 = float(size.y);
    // The background is red, so a red of 0 means covered and 255 untouched. The clip leaves a 20
    // pixel margin containing both (5, 5) and the last column. At alpha 128 the quad lets through
    // 255 x (1 - 128 / 255) = 127.
    struct Case {
        const char* name;
        SDL_FPoint corners[4];
        Uint8 alpha;
        bool clip;
        // Expected red channel at (5, 5), at the middle and at the right edge's middle.
        int corner, middle, rightEdge;
    } cases[] = {
        {"whole target", {{0, 0}, {w, 0}, {w, h2}, {0, h2}}, 255, false, 0, 0, 0},
        {"beyond the target", {{-10, -10}, {w + 10, -10}, {w + 10, h2 + 10}, {-10, h2 + 10}}, 255, false, 0, 0, 0},
        {"corners in another order", {{w, h2}, {0, h2}, {0, 0}, {w, 0}}, 255, false, 0, 0, 0},
        {"one column short", {{0, 0}, {w - 1, 0}, {w - 1, h2}, {0, h2}}, 255, false, 0, 0, 255},
        {"under a clip", {{0, 0}, {w, 0}, {w, h2}, {0, h2}}, 255, true, 255, 0, 255},
        {"translucent", {{0, 0}, {w, 0}, {w, h2}, {0, h2}}, 128, false, 127, 127, 127},
    };
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.Clear(Color(1, 0, 0, 1));
        if (c.clip) r.PushClip({20, 20, size.x - 40, size.y - 40});
        // Premultiplied blue at the case's alpha.
        r.DrawQuad(nullptr, c.corners, uv, {0, 0, c.alpha, c.alpha}, PremultipliedBlend());
        if (c.clip) r.PopClip();
        std::vector<uint8_t> px;
        ASSERT_TRUE(r.ReadPixels({0, 0, size.x, size.y}, px));
        auto at = [&](int x, int y) { return &px[(size_t(y) * size_t(size.x) + size_t(x)) * 4]; };
        EXPECT_NEAR(at(5, 5)[0], c.corner, 2);
        EXPECT_NEAR(at(size.x / 2, size.y / 2)[0], c.middle, 2);
        EXPECT_NEAR(at(size.x / 2, size.y / 2)[2], c.alpha, 2) << "the quad's blue is drawn";
        EXPECT_NEAR(at(size.x - 1, size.y / 2)[0], c.rightEdge, 2);
    }
}

TEST_F(Render, WhatALaterOccluderHidesIsLeftOutAndWhatStillShowsIsDrawnExactly) {
    Renderer& r = *h().app().renderer();
    // A picture whose red grows by one for each texel, stretched over 400 pixels.
    Surface s = Surface::CreateRgba(256, 1);
    ASSERT_TRUE(s);
    auto* px = static_cast<uint8_t*>(s.get()->pixels);
    for (int x = 0; x < 256; ++x) px[x * 4] = Uint8(x), px[x * 4 + 1] = 0, px[x * 4 + 2] = 0, px[x * 4 + 3] = 255;
    auto ramp = Texture::FromPremultipliedSurface(r.sdl(), s.get(), "ramp");
    ASSERT_TRUE(ramp);
    // Half-pixel edges and 256 texels over 400 pixels make red depend on exact interpolation, so a
    // cut piece with slightly wrong texture coordinates would show in the comparison.
    const SDL_FPoint corners[4] = {{0.5f, 100}, {400.5f, 100}, {400.5f, 200}, {0.5f, 200}};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Draws the ramp under the given occluders and returns one pixel row through its middle. The
    // occluders are announced to the renderer but not drawn, and the list is emptied afterwards so
    // that it does not affect later draws.
    auto row = [&](std::vector<Renderer::Occluder> occluders, int order) {
        r.Clear(Color(0, 0, 1, 1));
        r.SetOccluders(std::move(occluders));
        r.SetDrawOrder(order);
        r.ResetStats();
        r.DrawQuad(ramp->get(), corners, uv, {255, 255, 255, 255}, PremultipliedBlend());
        r.Flush();
        r.SetOccluders({});
        std::vector<uint8_t> out;
        EXPECT_TRUE(r.ReadPixels({0, 150, 420, 1}, out));
        return out;
    };
    const auto plain = row({}, 0);
    // The occluder covers x 150 to 250 over the quad's full height, with order 5 against the
    // quad's 1. The pieces left and right of it are still drawn, while the gap keeps the blue of
    // the clear because nothing fills it here.
    const auto cut = row({{{150, 0, 100, 400}, 5}}, 1);
    for (int x = 0; x < 420; ++x) {
        const size_t i = size_t(x) * 4;
        if (x >= 150 && x < 250)
            EXPECT_EQ(cut[i + 2], 255) << "hidden at " << x << ": left to the occluder";
        else
            EXPECT_EQ(std::vector<uint8_t>(cut.begin() + long(i), cut.begin() + long(i) + 4),
                      std::vector<uint8_t>(plain.begin() + long(i), plain.begin() + long(i) + 4))
                << "the pieces beside the occluder draw the quad's own pixels at " << x;
    }
    row({{{0, 50, 500, 200}, 5}}, 1);
    EXPECT_EQ(r.drawCallsThisFrame(), 0) << "a quad hidden whole is not sent";
    // The occluder's order equals the quad's own, so this pins the rule that only a strictly later
    // one hides.
    const auto earlier = row({{{0, 50, 500, 200}, 1}}, 1);
    EXPECT_EQ(earlier[200 * 4], plain[200 * 4]) << "an occluder drawn before the quad hides nothing of it";
}

TEST_F(Render, AnOpaquePanelHidesOnlyWhatItCoversWholly) {
    Node* low = AddCanvas(scene(), "low", 1);
    Node* high = AddCanvas(scene(), "high", 2);
    AddBox(low, "backdrop", {0, 0}, {1080, 1920}, Color(1, 0, 0));
    AddBox(low, "under", {300, 700}, {200, 200}, Color(0, 1, 0));
    AddBox(high, "shade", {0, 0}, {200, 1920}, Color(0, 0, 0, 0.5f));
    AddBox(high, "panel", {250, 650}, {500, 500}, Color(0, 0, 1));
    AddBox(high, "seeThrough", {250, 1300}, {500, 300}, Color(0, 0, 1, 0.5f));
    Image* turned = AddBox(high, "turned", {700, 200}, {300, 300}, Color(1, 1, 1));
    // Turned about its lower left corner at (700, 200), the box becomes a diamond with its tip
    // near y = 624. The point (900, 210) lies in the unturned rectangle but outside the diamond,
    // so hiding by the rectangle would lose the backdrop there.
    turned->node().rect.localEuler.z = 45;
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(h().PixelAtWorld({100, 400}), 128, 0, 0)) << "the screen below shows dimmed through the shade";
    EXPECT_TRUE(Near(h().PixelAtWorld({500, 900}), 0, 0, 255));
    EXPECT_TRUE(Near(h().PixelAtWorld({240, 900}), 255, 0, 0)) << "beside the panel the backdrop is drawn";
    EXPECT_TRUE(Near(h().PixelAtWorld({760, 900}), 255, 0, 0));
    EXPECT_TRUE(Near(h().PixelAtWorld({500, 1450}), 128, 0, 128)) << "a half-transparent panel hides nothing";
    EXPECT_TRUE(Near(h().PixelAtWorld({900, 210}), 255, 0, 0)) << "a turned box hides nothing beside it";
}

TEST_F(Render, ANineSliceHidesOnlyWithItsOpaqueCrossAndNeverItsSeeThroughRim) {
    // 40 x 40 texels, borders of 12: a clear rim two texels wide and clear corners, opaque white
    // everywhere else. Only the cross through the middle, inside the rim, may hide the screen below.
    Surface s = Surface::CreateRgba(40, 40);
    ASSERT_TRUE(s);
    auto* px = static_cast<uint8_t*>(s.get()->pixels);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool rim = x < 2 || y < 2 || x >= 38 || y >= 38;
            const bool corner = (x < 8 || x >= 32) && (y < 8 || y >= 32);
            const Uint8 v = rim || corner ? 0 : 255;
            uint8_t* p = px + (size_t(y) * 40 + size_t(x)) * 4;
            p[0] = p[1] = p[2] = p[3] = v;
        }
    auto sprite = Sprite::Whole(Texture::FromPremultipliedSurface(h().app().renderer()->sdl(), s.get(), "frame"), "frame");
    ASSERT_TRUE(sprite->texture);
    for (float& b : sprite->border) b = 12;
    // The borders are set first because they decide where the centre lies. The opaque cross starts
    // at texel 2 from every side, and one more texel is held back, giving insets of 3. The clear
    // corners reach 8 texels in, short of the 12 texel borders, so they do not narrow the cross.
    sprite->MeasureCentre(px, 40, 40, size_t(s.get()->pitch));
    EXPECT_TRUE(sprite->centreOpaque);
    for (float inset : sprite->opaqueInset) EXPECT_FLOAT_EQ(inset, 3.f) << "the cross reaches the rim, a texel kept for sampling";

    Node* low = AddCanvas(scene(), "low", 1);
    Node* high = AddCanvas(scene(), "high", 2);
    AddBox(low, "backdrop", {0, 0}, {1080, 1920}, Color(1, 0, 0));
    Image* frame = AddBox(high, "frame", {200, 600}, {600, 400}, Color(1, 1, 1));
    frame->sprite = sprite;
    frame->type = ImageType::Sliced;
    // The frame spans 200 to 800 by 600 to 1000, with its borders expected at one unit per texel.
    // So x = 206 is past the two-texel rim, 200.5 is within it, and (203, 603) falls in a clear
    // corner of 8.
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(h().PixelAtWorld({500, 800}), 255, 255, 255)) << "the middle";
    EXPECT_TRUE(Near(h().PixelAtWorld({206, 800}), 255, 255, 255)) << "the left edge inside the rim";
    EXPECT_TRUE(Near(h().PixelAtWorld({200.5f, 800}), 255, 0, 0)) << "the clear rim shows the backdrop";
    EXPECT_TRUE(Near(h().PixelAtWorld({500, 999.5f}), 255, 0, 0));
    EXPECT_TRUE(Near(h().PixelAtWorld({203, 603}), 255, 0, 0)) << "a clear corner shows the backdrop";
    EXPECT_TRUE(Near(h().PixelAtWorld({795, 995}), 255, 0, 0));
}
