#include "engine/core/Hsv.hpp"
#include "engine/render/RecolourMath.hpp"
#include "tests/game/dressup/StudioFixture.hpp"

#include <cstdlib>

namespace studiotest {
namespace {

constexpr std::int32_t kTeeShop = 10400010, kTeePlain = 10400011, kTeeBlue = 10400012;

// Window pixels (1080x1920, y down) inside the hair beside the face and inside the tee's chest,
// where both pictures are opaque and of one flat colour.
constexpr int kHairX = 200, kHairY = 700;
constexpr int kTeeX = 340, kTeeY = 880;

bool Near(SDL_Color a, SDL_Color b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Show(SDL_Color c) { return fmt::format("({}, {}, {})", c.r, c.g, c.b); }

class GarmentColourTest : public StudioTest {
protected:
    SDL_Color Probe(int x, int y) {
        EXPECT_TRUE(h().Capture());
        return h().PixelAt(x, y);
    }
    float Shine(GoodsType gty) { return studio()->_roleBody->ShineLevel(gty); }
    /// Lets every shine started so far run out (it lasts one second), and the sparkle that
    /// follows it over the garment (one more second): its specks are white and land at random.
    void SettleShine() {
        h().StepSeconds(2.2f);
        EXPECT_FALSE(studio()->_roleBody->ParLight->node().activeSelf()) << "the sparkle is still over the garment";
    }
};

// A freshly dressed garment shines for a second: a band of light sweeps across it, lightening
// each channel by the same share, so the garment keeps its hue the whole time and is never paler
// than its colour outside the band. Once the shine is over, the pixels are the garment's own
// colour, recoloured by its colour values.
TEST_F(GarmentColourTest, AGarmentKeepsItsHueWhileItShinesThenShowsItsOwnColour) {
    ASSERT_TRUE(OpenCard());
    // Every category dressed on opening shines; the band passes the probe somewhere in its second.
    std::vector<SDL_Color> shining;
    for (int i = 0; i < 10; ++i) {
        ASSERT_GT(Shine(GoodsType::Hair), 0.2f) << "sample " << i;
        shining.push_back(Probe(kHairX, kHairY));
        h().StepSeconds(0.09f);
    }
    SettleShine();
    EXPECT_EQ(Shine(GoodsType::Hair), 0.f);
    const SDL_Color hair = Probe(kHairX, kHairY);
    auto hue = [](SDL_Color c) { return eng::RgbToHsv(c.r / 255.f, c.g / 255.f, c.b / 255.f).h * 360.f; };
    int brightest = 0;
    for (const SDL_Color& c : shining) {
        EXPECT_TRUE(c.r + 1 >= hair.r && c.g + 1 >= hair.g && c.b + 1 >= hair.b) << Show(c) << " is darker than " << Show(hair);
        EXPECT_NEAR(hue(c), hue(hair), 3.f) << Show(c) << " has left the hue of " << Show(hair);
        brightest = std::max(brightest, (c.r + c.g + c.b) - (hair.r + hair.g + hair.b));
    }
    EXPECT_GT(brightest, 60) << "the band of light passed over the hair";

    // The plain tee, then the same pieces in blue: after its shine, the blue tee is exactly the
    // plain tee's pixel recoloured by the blue item's values.
    ASSERT_TRUE(TapCell("type_4"));
    ASSERT_TRUE(TapCell(fmt::format("shop_{}", kTeeShop)));
    SettleLoads(h());
    SettleShine();
    ASSERT_EQ(WornIn(GoodsType::Top), kTeePlain);
    const SDL_Color plain = Probe(kTeeX, kTeeY);
    ASSERT_TRUE(TapCell(fmt::format("color_{}", kTeeBlue)));
    SettleLoads(h());
    SettleShine();
    ASSERT_EQ(WornIn(GoodsType::Top), kTeeBlue);
    EXPECT_EQ(Shine(GoodsType::Top), 0.f);
    const SDL_Color blue = Probe(kTeeX, kTeeY);
    uint8_t r = plain.r, g = plain.g, b = plain.b;
    eng::RecolourPremultiplied(r, g, b, 255, 0.5556f, 0.8f, 1.0f);
    EXPECT_TRUE(Near(blue, SDL_Color{r, g, b, 255}, 2))
        << Show(blue) << " is not " << Show(plain) << " recoloured, " << Show(SDL_Color{r, g, b, 255});
    EXPECT_FALSE(Near(blue, plain, 8)) << "the probe must sit on a colour the values change";
    // The hair was left alone by all this.
    EXPECT_TRUE(Near(Probe(kHairX, kHairY), hair, 1));
    EXPECT_EQ(Problems(), 0) << ProblemLines();
}

}  // namespace
}  // namespace studiotest
