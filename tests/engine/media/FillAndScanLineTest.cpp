/*
 * Renders partly filled images and HSV-coloured ones, then reads pixels back to see what was
 * painted. Both tests centre a 400-unit square on the canvas, capture a frame and probe it at
 * offsets from the centre, with y growing upwards. A changed image is captured again before its
 * pixels are probed, while the colour conversion is checked directly on the vertex colour.
 */
#include "engine/ui/ScanLineImage.hpp"
#include "tests/engine/media/MediaTestSupport.hpp"

using namespace eng;
using namespace media_test;

namespace {
const SDL_Color kWhite{255, 255, 255, 255};
const SDL_Color kBlack{0, 0, 0, 255};
}  // namespace

TEST_F(MediaTest, FilledImageAtHalfCoversHalfItsRectangle) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        Vec2 covered, empty;  // probe offsets from the image's centre
    };
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, {-100, 0}, {100, 0}},
        {"horizontal from the right", FillMethod::Horizontal, 1, {100, 0}, {-100, 0}},
        {"vertical from the bottom", FillMethod::Vertical, 0, {0, -100}, {0, 100}},
        {"radial clockwise from the top", FillMethod::Radial360, 0, {100, 50}, {-100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Place(canvas(), c.name, {0, 0}, {400, 400});
        Image* img = AddImage(*n, Solid(kWhite));
        img->type = ImageType::Filled;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = 0.5f;
        ASSERT_TRUE(h().Capture());
        EXPECT_TRUE(Near(At(c.covered), kWhite)) << At(c.covered);
        EXPECT_TRUE(Near(At(c.empty), kBlack)) << At(c.empty);
        // Count the covered pixels across the middle row: about half of the 200 the image spans.
        if (c.method == FillMethod::Horizontal) {
            int lit = 0;
            // Steps of 2 units land one pixel apart, giving 199 probes; a left fill lights the 99
            // below zero, and the one at zero sits on the edge, hence the tolerance.
            for (int x = -198; x < 200; x += 2) lit += At({float(x), 20}).r > 128;
            EXPECT_NEAR(lit, 100, 2);
        }
        // The cases share one spot, so the old image must be gone before the next capture: the
        // left fill would light the right fill's empty probe at -100.
        Node::Destroy(n);
        h().Step(1);
    }
}

TEST_F(MediaTest, ScanLineImagePaintsItsHsvColourAndABottomStrip) {
    struct Case {
        float hue, saturation, value;
        SDL_Color expected;
    };
    // With no saturation the hue drops out, so 0.3 still gives white.
    const Case cases[] = {
        {0, 1, 1, {255, 0, 0, 255}},
        {0, 1, 0, {0, 0, 0, 255}},
        {0.3f, 0, 1, {255, 255, 255, 255}},
        {1.f / 3, 1, 1, {0, 255, 0, 255}},
        {0, 1, 2.5f, {255, 0, 0, 255}},  // value is not clamped before the conversion; channels are
    };
    Node* n = Place(canvas(), "Scan", {0, 0}, {400, 400});
    auto* img = n->AddComponent<ScanLineImage>();
    img->color = {0.2f, 0.4f, 0.6f, 0.1f};  // its own colour and alpha play no part
    for (const Case& c : cases) {
        img->hue = c.hue, img->saturation = c.saturation, img->value = c.value;
        SDL_Color vc = img->VertexColor();
        EXPECT_EQ(vc.r, c.expected.r);
        EXPECT_EQ(vc.g, c.expected.g);
        EXPECT_EQ(vc.b, c.expected.b);
        EXPECT_EQ(vc.a, 255);
    }
    // Halves round to the even neighbour: 0.5 of 255 is 127.5, which becomes 128.
    img->hue = 0, img->saturation = 1, img->value = 0.5f;
    EXPECT_EQ(img->VertexColor().r, 128);
    img->value = 1;
    ASSERT_TRUE(h().Capture());
    SDL_Color noLine = At({0, -195});
    EXPECT_TRUE(Near(noLine, {255, 0, 0, 255})) << noLine;

    img->scanLineColor = {0, 0, 1, 1};
    // The image's bottom edge is at -200, so a strip 20 high ends at -180: the probe at -195 falls
    // inside it and the one at -170 above.
    img->scanLineHeight = 20;
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, -195}), {0, 0, 255, 255})) << At({0, -195});
    EXPECT_TRUE(Near(At({0, -170}), {255, 0, 0, 255})) << At({0, -170});
}
