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

// A freshly dressed garment shines for a second: white is added where it is opaque, so for that
// second it looks paler than its colour. Once the shine is over, the pixels are the garment's own
// colour, recoloured by its colour values.
TEST_F(GarmentColourTest, AGarmentLooksPaleOnlyWhileItShinesThenShowsItsOwnColour) {
    ASSERT_TRUE(OpenCard());
    // Every category dressed on opening shines: half a second in, the hair is at its brightest.
    h().StepSeconds(0.5f);
    const float k = Shine(GoodsType::Hair);
    ASSERT_GT(k, 0.2f);
    const SDL_Color shining = Probe(kHairX, kHairY);
    SettleShine();
    EXPECT_EQ(Shine(GoodsType::Hair), 0.f);
    const SDL_Color hair = Probe(kHairX, kHairY);
    const int added = int(k * 255.f + 0.5f);
    const SDL_Color expected{eng::RoundByte(float(hair.r + added)), eng::RoundByte(float(hair.g + added)),
                             eng::RoundByte(float(hair.b + added)), 255};
    EXPECT_TRUE(Near(shining, expected, 2)) << Show(shining) << " is not " << Show(hair) << " plus the shine " << k;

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
