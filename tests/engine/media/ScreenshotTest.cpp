/*
 * Checks the path from the drawn scene to pixels in memory, on to PNG bytes and back to pixels or
 * a sprite. The tests share one scene of four coloured quadrants with a white dot, probed at known
 * pixels, so a wrong origin or offset changes a colour. Captures cover the whole window, a
 * rectangle of it, or a single subtree over a given background.
 */
#include "engine/app/Screenshot.hpp"
#include "tests/engine/media/MediaTestSupport.hpp"

using namespace eng;
using namespace media_test;

namespace {

// Four coloured quadrants, so a flipped or shifted read shows.
void BuildQuadrants(Node& canvas) {
    AddImage(*Place(canvas, "TL", {-270, 480}, {540, 960}), Solid({255, 0, 0, 255}));
    AddImage(*Place(canvas, "TR", {270, 480}, {540, 960}), Solid({0, 255, 0, 255}));
    AddImage(*Place(canvas, "BL", {-270, -480}, {540, 960}), Solid({0, 0, 255, 255}));
    Node* br = Place(canvas, "BR", {270, -480}, {540, 960});
    AddImage(*br, Solid({255, 255, 0, 255}));
    // The dot's centre is (270, -480) units from the canvas centre. At two units to the pixel,
    // with image rows counted downwards, that is pixel (270 + 135, 480 + 240) = (405, 720), which
    // the tests probe.
    AddImage(*Place(*br, "Dot", {0, 0}, {100, 100}), Solid({255, 255, 255, 255}));
}

}  // namespace

TEST_F(MediaTest, ScreenshotEncodedAsPngDecodesToTheSamePixels) {
    BuildQuadrants(canvas());
    RgbImage shot = CaptureScreen(scene());
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);
    EXPECT_TRUE(Near(shot.At(10, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(shot.At(530, 10), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(shot.At(10, 950), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(shot.At(405, 720), {255, 255, 255, 255}));

    // The same as what the window shows.
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(h().PixelAt(405, 720), shot.At(405, 720)));

    // The PNG holds exactly the captured pixels.
    RgbImage back = DecodeRgb(EncodePng(shot));
    ASSERT_EQ(back.width, shot.width);
    ASSERT_EQ(back.height, shot.height);
    // PNG is lossless, so the bytes are compared exactly, without the tolerance of `Near`.
    EXPECT_TRUE(back.rgb == shot.rgb);
}

TEST_F(MediaTest, ScreenshotOfARectangleAndOfOneSubtree) {
    BuildQuadrants(canvas());
    SDL_Rect r{400, 700, 20, 30};
    RgbImage part = CaptureScreen(scene(), &r);
    ASSERT_EQ(part.width, 20);
    ASSERT_EQ(part.height, 30);
    // The rectangle is in window pixels and the result starts at its corner: (400 + 5, 700 + 20)
    // is the dot's centre again.
    EXPECT_TRUE(Near(part.At(5, 20), {255, 255, 255, 255})) << part.At(5, 20);

    // Only the bottom-right quadrant and its dot; the rest is the background given.
    RgbImage sub = RenderSubtreeToRgb(*canvas().Find("BR"), Color::Bytes(10, 20, 30));
    // A subtree is rendered at the full window size, so its pixels keep their window positions.
    ASSERT_EQ(sub.width, 540);
    EXPECT_TRUE(Near(sub.At(10, 10), {10, 20, 30, 255})) << sub.At(10, 10);
    EXPECT_TRUE(Near(sub.At(300, 900), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(sub.At(405, 720), {255, 255, 255, 255}));

    auto tex = RenderSubtreeToTexture(*canvas().Find("BR"));
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 540);
}

TEST_F(MediaTest, DecodingPictureBytesGivesASpriteAndBadBytesANullOne) {
    BuildQuadrants(canvas());
    SDL_Rect r{0, 0, 64, 32};
    std::string png = EncodePng(CaptureScreen(scene(), &r));
    ASSERT_FALSE(png.empty());
    auto sprite = DecodeSprite(png, "photo");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->canvas, Vec2(64, 32));
    ASSERT_TRUE(sprite->texture);

    // Started after the good decode, so the count below covers the bad inputs alone, one error for
    // each.
    LogCapture log;
    // The cut at 40 bytes keeps the PNG signature and header chunk whole (8 + 25 = 33 bytes) but
    // no picture data, so a check of the header alone would not reject it.
    for (const std::string& bad : {std::string(), std::string("not a picture at all"), png.substr(0, 40)}) {
        EXPECT_EQ(DecodeSprite(bad, "broken"), nullptr);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "are not a PNG or JPEG picture"));

}
