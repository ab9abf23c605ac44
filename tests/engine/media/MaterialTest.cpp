#include "engine/core/Random.hpp"
#include "engine/core/Hsv.hpp"
#include "engine/render/Glint.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Recolour.hpp"
#include "tests/engine/media/MediaTestSupport.hpp"

using namespace eng;
using namespace media_test;

TEST_F(MediaTest, RecolouredRedSpriteWithAThirdOfTheWheelReadsGreen) {
    auto mat = Material::Clothing();
    ASSERT_TRUE(mat->SetFloat(Material::kHueIndex, 1.f / 3.f));
    Node* n = Place(canvas(), "Layer", {0, 0}, {200, 200});
    AddImage(*n, Solid({255, 0, 0, 255}))->material = mat;

    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, 0}), {0, 255, 0, 255})) << At({0, 0});

    // Saturation and value scale the colour: half value of green is dark green.
    mat->SetFloat(Material::kValueIndex, 0.5f);
    // The hue turn is still set, so only the brightness changes: 255 * 0.5 = 127.5, within the
    // tolerance of Near.
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, 0}), {0, 128, 0, 255})) << At({0, 0});
    // Without saturation the hue no longer matters, and the half value left from the step above
    // gives an even grey.
    mat->SetFloat(Material::kSaturationIndex, 0.f);
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, 0}), {128, 128, 128, 255})) << At({0, 0});
}

TEST_F(MediaTest, SharedMaterialRecoloursEachTextureOnceAndNothingOnSteadyFrames) {
    auto mat = Material::Clothing();
    Node* a = Place(canvas(), "A", {-200, 0}, {200, 200});
    Node* b = Place(canvas(), "B", {200, 0}, {200, 200});
    AddImage(*a, Solid({255, 0, 0, 255}))->material = mat;
    AddImage(*b, Solid({0, 0, 255, 255}))->material = mat;

    // The counter is shared by the whole program and other tests may have raised it, so only
    // differences from this reading count.
    int before = RecolourStats::recolours;
    ASSERT_TRUE(h().Capture());
    EXPECT_EQ(RecolourStats::recolours, before) << "the identity is drawn from the source texture";

    mat->SetFloat(Material::kHueIndex, 1.f / 3.f);
    ASSERT_TRUE(h().Capture());
    // One recolour for each of the two source textures, although both images share one material.
    EXPECT_EQ(RecolourStats::recolours, before + 2);
    EXPECT_TRUE(Near(At({-200, 0}), {0, 255, 0, 255})) << At({-200, 0});
    EXPECT_TRUE(Near(At({200, 0}), {255, 0, 0, 255})) << At({200, 0});  // blue + 1/3 turn

    for (int i = 0; i < 3; ++i) {
        h().Step(1);
        ASSERT_TRUE(h().Capture());
    }
    EXPECT_EQ(RecolourStats::recolours, before + 2) << "steady frames recolour nothing";

    // Back at the identity the source picture is drawn again, without recolouring.
    mat->SetFloat(Material::kHueIndex, 0.f);
    // The count below must stay at two more than the start: going back to a zero shift may not
    // cost another recolour.
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({-200, 0}), {255, 0, 0, 255}));
    EXPECT_EQ(RecolourStats::recolours, before + 2);
}

namespace {
/// Hue in degrees of a colour of bytes.
float HueOf(SDL_Color c) {
    Hsv<float> hsv = RgbToHsv(c.r / 255.f, c.g / 255.f, c.b / 255.f);
    float h = hsv.h * 360.f;
    return h < 0 ? h + 360.f : h;
}
}  // namespace

// The shine is a band of light that sweeps across the picture: inside the band each channel moves
// towards white by the same share, so the colour keeps its hue; outside it nothing changes, and a
// band that has not come in yet (or has gone past) changes no pixel at all.
TEST_F(MediaTest, TheGlintLightensOnlyItsBandAndKeepsTheHue) {
    auto mat = Material::Clothing();
    mat->SetFloat(Material::kHueIndex, 0.5f);
    Node* n = Place(canvas(), "Layer", {0, 0}, {200, 200});
    AddImage(*n, Solid({100, 60, 40, 255}))->material = mat;
    const Vec2 middle{0, 0}, corners[2] = {{-95, 95}, {-95, -95}};

    ASSERT_TRUE(h().Capture());
    const SDL_Color plain = At(middle), plainCorner[2] = {At(corners[0]), At(corners[1])};
    mat->EnableKeyword(Material::kShineKeyword);
    ASSERT_TRUE(mat->SetFloat("_ShinePhase", 0.5f));  // the band's middle across the picture's centre
    ASSERT_TRUE(h().Capture());
    const SDL_Color lit = At(middle);
    const float k = mat->shineStrength();
    for (auto [was, now] : {std::pair{plain.r, lit.r}, std::pair{plain.g, lit.g}, std::pair{plain.b, lit.b}})
        EXPECT_NEAR(now, was + k * (255 - was), 6) << "each channel moves the shine's share of the way to white";
    EXPECT_NEAR(HueOf(lit), HueOf(plain), 2.f) << lit << " against " << plain;
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Near(At(corners[i]), plainCorner[i], 1)) << "outside the band: " << At(corners[i]);

    for (float phase : {0.f, 1.f}) {
        mat->SetFloat("_ShinePhase", phase);
        ASSERT_TRUE(h().Capture());
        EXPECT_TRUE(Near(At(middle), plain, 1)) << "phase " << phase << ": the band is wholly off the picture";
    }
    mat->SetFloat("_ShinePhase", 0.5f);
    mat->DisableKeyword(Material::kShineKeyword);
    ASSERT_TRUE(h().Capture());
    const SDL_Color after = At(middle);
    EXPECT_EQ(after.r, plain.r);
    EXPECT_EQ(after.g, plain.g);
    EXPECT_EQ(after.b, plain.b);
}

TEST_F(MediaTest, ShineOnlyLightsTheOpaquePartOfThePicture) {
    auto mat = Material::Clothing();
    mat->EnableKeyword(Material::kShineKeyword);
    Node* n = Place(canvas(), "Layer", {0, 0}, {200, 200});
    AddImage(*n, Picture(16, 16, [](int x, int) { return x < 8 ? SDL_Color{0, 0, 80, 255} : SDL_Color{0, 0, 0, 0}; }))
        ->material = mat;
    // The band's middle over the opaque half, at a quarter of the width and half the height.
    mat->SetFloat("_ShinePhase", (Glint::Across(0.25f, 0.5f) + Glint::kHalfWidth) / (1 + 2 * Glint::kHalfWidth));
    ASSERT_TRUE(h().Capture());
    EXPECT_GT(At({-50, 0}).r, 150);
    EXPECT_TRUE(Near(At({50, 0}), {0, 0, 0, 255})) << At({50, 0});
}

TEST(Material, PropertiesByIndexAndNameWithOutOfRangeIgnored) {
    // The errors below are provoked on purpose. This switch outlives the test, so it is turned
    // back on at the end.
    Log::SetEcho(false);
    LogCapture log;
    auto mat = Material::Clothing();
    EXPECT_EQ(mat->GetPropertyName(Material::kHueIndex), "_HueShift");
    EXPECT_EQ(mat->GetPropertyName(Material::kSaturationIndex), "_Saturation");
    EXPECT_EQ(mat->GetPropertyName(Material::kValueIndex), "_Value");
    EXPECT_FLOAT_EQ(mat->saturation(), 1.f);
    EXPECT_FLOAT_EQ(mat->value(), 1.f);

    // The version must rise with a write that takes effect and stay put with one that is refused.
    uint64_t v = mat->version();
    EXPECT_TRUE(mat->SetFloat("_Saturation", 0.25f));
    EXPECT_FLOAT_EQ(mat->GetFloat(Material::kSaturationIndex), 0.25f);
    EXPECT_GT(mat->version(), v);
    EXPECT_TRUE(log.Lines().empty());

    v = mat->version();
    // One below the range, the first index past its end, and one far outside.
    for (int bad : {-1, mat->propertyCount(), 400}) {
        EXPECT_FALSE(mat->SetFloat(bad, 7.f));
        EXPECT_EQ(mat->GetPropertyName(bad), "");
        EXPECT_FLOAT_EQ(mat->GetFloat(bad), 0.f);
    }
    EXPECT_FALSE(mat->SetFloat("_NoSuchThing", 1.f));
    EXPECT_EQ(mat->version(), v) << "ignored writes change nothing";
    // Three bad indices with three calls each make nine errors, and the unknown name adds the
    // tenth.
    EXPECT_EQ(log.Count(LogLevel::Error), 10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "property index 400 out of range"));

    // A clone shares nothing with its original: each character owns its materials.
    auto copy = mat->Clone();
    copy->SetFloat(Material::kHueIndex, 0.5f);
    copy->EnableKeyword(Material::kShineKeyword);
    EXPECT_FLOAT_EQ(mat->hueShift(), 0.f);
    EXPECT_FALSE(mat->shineOn());
    EXPECT_TRUE(copy->recolours());
    Log::SetEcho(true);
}

TEST(Recolour, FastPathMatchesTheScalarReference) {
    // A fixed seed gives the same pixels on each run, so a reported mismatch can be reproduced.
    Random::Seed(7);
    std::vector<uint8_t> src;
    // Edge colours first: transparent, greys, primaries, a premultiplied half-alpha pixel.
    const uint8_t fixed[][4] = {{0, 0, 0, 0},     {255, 255, 255, 255}, {128, 128, 128, 255}, {255, 0, 0, 255},
                                {0, 255, 0, 255}, {0, 0, 255, 255},     {64, 32, 0, 128},     {1, 1, 1, 1},
                                {255, 0, 255, 255}, {10, 200, 90, 200}};
    for (auto& p : fixed) src.insert(src.end(), p, p + 4);
    for (int i = 0; i < 4093; ++i) {  // an odd count, so the tail is taken too
        int a = Random::Range(0, 256);
        // No colour channel is drawn above the alpha, because a premultiplied pixel cannot hold
        // more colour than its coverage.
        src.push_back(uint8_t(Random::Range(0, a + 1)));
        src.push_back(uint8_t(Random::Range(0, a + 1)));
        src.push_back(uint8_t(Random::Range(0, a + 1)));
        src.push_back(uint8_t(a));
    }
    // The 10 fixed pixels and 4093 random ones make 4103, which leaves 3 over in groups of four
    // and 7 in groups of eight.
    const size_t n = src.size() / 4;
    // These include a negative turn, one of more than two full turns, saturation and value above
    // 1, and no saturation at all.
    const HsvShift shifts[] = {{1.f / 3, 1, 1}, {-0.25f, 1, 1}, {0.5f, 0.3f, 1.2f}, {0.9f, 1.5f, 0.5f}, {2.1f, 0, 1}};
    for (const HsvShift& s : shifts) {
        std::vector<uint8_t> fast(src.size()), ref(src.size());
        RecolourPixels(src.data(), fast.data(), n, s);
        RecolourPixelsScalar(src.data(), ref.data(), n, s);
        int worst = 0;
        size_t worstAt = 0;
        for (size_t i = 0; i < src.size(); ++i) {
            int d = std::abs(int(fast[i]) - int(ref[i]));
            if (d > worst) worst = d, worstAt = i;
        }
        // The two versions may round differently, so one step per channel is allowed. The worst
        // index counts bytes, hence the division by four.
        EXPECT_LE(worst, 1) << "hue " << s.hue << " at pixel " << worstAt / 4;
        // Alpha gets no such tolerance: it is every fourth byte from index 3 and must equal the
        // source exactly.
        for (size_t i = 3; i < src.size(); i += 4) ASSERT_EQ(fast[i], src[i]) << "alpha is kept";
    }
    // Red a third of the way round is green, premultiplied by its alpha.
    uint8_t red[4] = {128, 0, 0, 128}, out[4];
    // With its alpha divided out the pixel is full red, so the turn moves the whole 128 from red
    // to green.
    RecolourPixels(red, out, 1, {1.f / 3, 1, 1});
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 128);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 128);
}
