#include "engine/app/Screen.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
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

bool Near(SDL_Color c, int r, int g, int b, int tol = 3) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

}  // namespace

using Render = SceneTest;

TEST_F(Render, CanvasesDrawBySortingOrderThenHierarchy) {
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
        float rowY = 1500 + 75 - 300.f * float(line);
        int lit = 0;
        for (float x = 200; x < 880; x += 2)
            if (h().PixelAtWorld({x, rowY}).r > 128) ++lit;
        EXPECT_GT(lit, 3) << samples[line];
    }
    for (const char32_t cp : {U'換', U'ア', U'한', U'Ж', U'é'}) EXPECT_TRUE(FontChain::Default().HasGlyph(cp));
}

TEST_F(Render, QuadsWhollyOutsideTheClipAreNotSentAndEdgeQuadsAreCut) {
    Renderer& r = *h().app().renderer();
    r.Clear(Color(0, 0, 0, 1));
    auto quad = [&](float x0, float x1, SDL_BlendMode blend) {
        const SDL_FPoint corners[4] = {{x0, 100}, {x1, 100}, {x1, 200}, {x0, 200}};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        r.DrawQuad(nullptr, corners, uv, {255, 0, 0, 255}, blend);
    };
    r.PushClip({100, 50, 200, 200});
    r.ResetStats();
    // A batch of its own for each blend: only the quad reaching into the clip is sent.
    quad(400, 500, PremultipliedAdditive());
    quad(0, 100, PremultipliedBlend());  // ends on the clip's left edge
    quad(250, 350, PremultipliedAdditive());
    quad(300, 380, PremultipliedBlend());  // starts on the clip's right edge
    r.Flush();
    EXPECT_EQ(r.drawCallsThisFrame(), 1);
    r.PopClip();
    std::vector<uint8_t> px;
    ASSERT_TRUE(r.ReadPixels({0, 150, 400, 1}, px));
    auto red = [&](int x) { return px[size_t(x) * 4]; };
    EXPECT_GT(red(280), 200) << "inside the clip the cut quad is drawn";
    EXPECT_LT(red(320), 20) << "outside it, nothing";
    EXPECT_LT(red(50), 20);
}

TEST(Screen, TallWindowsGrowTheCanvasAndWideOnesAreLetterBoxed) {
    Screen::Configure(1080, 2400);
    EXPECT_EQ(Screen::canvasSize(), Vec2(1080, 2400));
    Screen::Configure(1536, 2048);
    EXPECT_EQ(Screen::canvasSize(), Vec2(1080, 1920));
    EXPECT_EQ(Screen::viewport().w, 1152);
    EXPECT_EQ(Screen::viewport().x, 192);
    Vec2 world = Screen::PixelToWorld({192, 2048});
    EXPECT_NEAR(world.x, 0, 1e-3);
    EXPECT_NEAR(world.y, 0, 1e-3);
    Screen::Configure(1080, 1920);
}

TEST_F(Render, AnOpaqueFlatQuadOverTheWholeTargetGivesTheSamePixelsAsDrawingIt) {
    // Such a quad may be sent as a clear; whatever the clip, the alpha or the quad's reach, the
    // frame must be what drawing the quad would give.
    Renderer& r = *h().app().renderer();
    const SDL_Point size = r.OutputSize();
    const float w = float(size.x), h2 = float(size.y);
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
