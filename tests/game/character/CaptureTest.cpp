// Pictures for review, drawn from the real wardrobe: each test saves a capture into the build
// folder and checks a few pixels that tell the rule worked.
#include "game/data/GameTables.hpp"
#include "tests/game/character/CharacterFixture.hpp"

#include "engine/render/Recolour.hpp"
#include "engine/ui/Image.hpp"

using chartest::CharacterTest;

namespace {

class CaptureTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        GameTables::LoadAll(Global::config_datas);
        // A soft backdrop, so that the character's edges show.
        eng::Node* bg = canvas_->AddChild("Backdrop");
        bg->rect.Stretch();
        bg->AddComponent<eng::Image>()->color = eng::Color::Bytes(236, 230, 244, 255);
    }
    /// A character at `scale` with its centre at `pos` (units from the canvas centre), wearing the
    /// default outfit and then `items`.
    RoleBody* Place(eng::Vec2 pos, float scale, std::initializer_list<std::int32_t> items = {}) {
        RoleBody* body = MakeBody();
        if (!body) return nullptr;
        body->node().rect.anchoredPosition = pos;
        Show(*body, scale);
        for (std::int32_t id : items) body->SetDress(id);
        return body;
    }
    /// Settles every effect (shine, sparkle) before the capture, unless asked not to.
    void Save(const std::string& name, bool settle = true) {
        if (settle) h().StepSeconds(2.2f);
        ASSERT_TRUE(h().CaptureTo(CapturePath(name))) << name;
    }
    /// A window pixel of a doll-canvas point (units, y down) of a character placed by Place.
    eng::Vec2 PixelOfDoll(const RoleBody& body, eng::Vec2 doll) const {
        const eng::Vec2 local{doll.x - 500, 900 - doll.y};
        const eng::Vec2 world = body.node().LocalToWorld().Apply(local);
        return {world.x, 1920 - world.y};
    }
    SDL_Color At(const RoleBody& body, eng::Vec2 doll) {
        eng::Vec2 p = PixelOfDoll(body, doll);
        return h().PixelAt(int(p.x), int(p.y));
    }
    /// The frame composited on the CPU matches the GL driver's within 8 levels on all but 0.1 %
    /// of the pixels (soft edges round differently).
    void ExpectPathsAgree(const std::string& name) {
        double share = ShareOfPixelsDifferingBetweenPaths(h(), 8, name);
        EXPECT_LE(share, 0.001) << name << ": " << share * 100 << " % of the pixels differ";
    }
    static bool Same(SDL_Color a, SDL_Color b, int tolerance = 6) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
};

const SDL_Color kBackdrop{236, 230, 244, 255};

}  // namespace

TEST_F(CaptureTest, DefaultCharacter) {
    RoleBody* body = Place({0, 0}, 0.9f);
    ASSERT_NE(body, nullptr);
    Save("character_default.png");
    EXPECT_FALSE(Same(At(*body, {500, 300}), kBackdrop)) << "the face is drawn";
    EXPECT_FALSE(Same(At(*body, {440, 1100}), kBackdrop)) << "the legs are drawn";
    EXPECT_TRUE(Same(At(*body, {60, 900}), kBackdrop)) << "no layer draws a box around the character";
    ExpectPathsAgree("paths_character_default");
}

TEST_F(CaptureTest, TenRandomOutfits) {
    std::vector<RoleBody*> bodies;
    for (int i = 0; i < 10; ++i) {
        const float x = -432 + 216 * float(i % 5), y = i < 5 ? 470 : -470;
        RoleBody* body = Place({x, y}, 0.5f);
        ASSERT_NE(body, nullptr);
        eng::Random::Seed(100 + std::uint64_t(i));
        body->OnRandomDressUp(false);
        bodies.push_back(body);
    }
    Save("character_random_outfits.png");
    for (RoleBody* body : bodies) EXPECT_FALSE(Same(At(*body, {500, 300}), kBackdrop));
}

TEST_F(CaptureTest, TuckedTopOverASkirtAndOverPants) {
    // Left untucked, right tucked; the sailor top over the pleated skirt, then over jeans.
    for (auto [bottom, file] : {std::pair{10600011, "character_tuck_skirt.png"}, {10500011, "character_tuck_pants.png"}}) {
        for (int i = canvas_->childCount() - 1; i >= 1; --i) eng::Node::Destroy(canvas_->child(size_t(i)));
        h().Step();
        RoleBody* loose = Place({-270, 0}, 0.54f, {10400031, bottom});
        RoleBody* tucked = Place({270, 0}, 0.54f, {10400031, bottom});
        ASSERT_TRUE(loose && tucked);
        tucked->SetMaskSwitch(GoodsType::Top, true);
        ASSERT_TRUE(tucked->ListMaskTop[2]->enabled());
        Save(file);
        // Just below the waistband the loose top still covers the skirt or pants; tucked, it does not.
        EXPECT_FALSE(Same(At(*loose, {440, 840}), At(*tucked, {440, 840}))) << file;
    }
}

TEST_F(CaptureTest, BootsCutThePants) {
    RoleBody* sneakers = Place({-270, 0}, 0.54f, {10500011, 11000011});
    RoleBody* boots = Place({270, 0}, 0.54f, {10500011, 11000051});
    ASSERT_TRUE(sneakers && boots);
    ASSERT_TRUE(boots->ListMaskPants[1]->enabled());
    Save("character_boots.png");
    ExpectPathsAgree("paths_character_boots");
}

TEST_F(CaptureTest, AHatPressesTheHair) {
    RoleBody* bare = Place({-270, 0}, 0.54f, {11100051});
    RoleBody* hatted = Place({270, 0}, 0.54f, {11100051, 11800031});
    ASSERT_TRUE(bare && hatted);
    ASSERT_TRUE(hatted->ListMaskHair[0]->enabled());
    Save("character_hat.png");
}

TEST_F(CaptureTest, UnderwearHiddenByADress) {
    RoleBody* bare = Place({-270, 0}, 0.54f);
    RoleBody* dressed = Place({270, 0}, 0.54f, {10700011});
    ASSERT_TRUE(bare && dressed);
    ASSERT_TRUE(dressed->ListMaskUnderwear[0]->enabled());
    Save("character_underwear_dress.png");
}

TEST_F(CaptureTest, BlusherOpacityOnTwoSkinTones) {
    // Face close-ups, one above the other: the fair body (first Body item) and the cocoa one
    // (third) with the same blusher.
    RoleBody* fair = Place({0, -480}, 1.6f, {20200011});
    RoleBody* cocoa = Place({0, -1440}, 1.6f, {10300031, 20200011});
    ASSERT_TRUE(fair && cocoa);
    const auto* blusher = Global::GetData<DressConfig>()->GetDataByID(20200011);
    ASSERT_GE(blusher->ListAlpha.size(), 3u);
    EXPECT_FLOAT_EQ(Layer(*fair, GoodsType::Blusher, 0)->color.a, blusher->ListAlpha[0]);
    EXPECT_FLOAT_EQ(Layer(*cocoa, GoodsType::Blusher, 0)->color.a, blusher->ListAlpha[2]);
    Save("character_blusher_skin_tones.png");
}

TEST_F(CaptureTest, MakeUpModeAtCloseUp) {
    RoleBody* body = Place({0, -2250}, 3.75f, {10700011, 11800031});
    ASSERT_NE(body, nullptr);
    body->ShowMode(PrimpType::MakeUp);
    for (std::int32_t id : {20400031, 20500021, 20200011, 20800041}) body->SetDress(id);
    Save("character_makeup_mode.png");
    EXPECT_FALSE(Layer(*body, GoodsType::Hat, 1)->node().activeSelf());
    EXPECT_TRUE(Layer(*body, GoodsType::Body, 2)->node().activeSelf());
    ExpectPathsAgree("paths_character_makeup");
}

TEST_F(CaptureTest, TheCloseUpHairTakesTheWornHairsColourUnderAPinkBand) {
    // Points of the doll canvas where the pulled-back hair shows: above the band on the crown and
    // the side lock below it; and one on the band itself.
    const eng::Vec2 kHair[] = {{470, 96}, {600, 112}, {655, 282}};
    const eng::Vec2 kBand = {450, 152};
    struct Case {
        const char* name;
        std::int32_t hair;
    };
    const Case cases[] = {
        {"brown", 11100011},   // the default, as drawn
        {"blonde", 11100012},  // hue +10, s x0.55, v x1.65
        {"pink", 11100014},    // hue -30, s x0.55, v x1.55
        {"blue", 11100023},    // hue +190, s x0.5, v x1.3
        {"violet", 11100034},  // hue +240, s x0.45, v x1.35
    };
    const DressConfig* dress = Global::GetData<DressConfig>();
    ASSERT_NE(dress, nullptr);
    std::vector<SDL_Color> drawn;  // the default brown at each point
    SDL_Color band{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DressData* item = dress->GetDataByID(c.hair);
        ASSERT_TRUE(item && item->ListHueVal.size() >= 3);
        RoleBody* body = Place({0, -2250}, 3.75f, {c.hair});
        ASSERT_NE(body, nullptr);
        body->ShowMode(PrimpType::MakeUp);
        Save(std::string("character_makeup_hair_") + c.name + ".png");
        const eng::HsvShift shift{item->ListHueVal[0], item->ListHueVal[1], item->ListHueVal[2]};
        if (drawn.empty()) {
            ASSERT_TRUE(shift.IsIdentity()) << "the first case is the hair as drawn";
            for (eng::Vec2 p : kHair) drawn.push_back(At(*body, p));
            band = At(*body, kBand);
            for (const SDL_Color& px : drawn) EXPECT_FALSE(Same(px, kBackdrop)) << "the hair shows at every probe";
        }
        for (size_t i = 0; i < drawn.size(); ++i) {
            std::uint8_t src[4] = {drawn[i].r, drawn[i].g, drawn[i].b, 255}, want[4];
            eng::RecolourPixelsScalar(src, want, 1, shift);
            const SDL_Color got = At(*body, kHair[i]);
            EXPECT_TRUE(Same(got, SDL_Color{want[0], want[1], want[2], 255}, 8))
                << "point " << i << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " want "
                << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
        }
        EXPECT_TRUE(Same(At(*body, kBand), band)) << "the band keeps its pink";
        eng::Node::Destroy(&body->node());
        h().Step();
    }
}

TEST_F(CaptureTest, TheShineAtItsPeak) {
    // Both wear the sundress; once the shine of dressing them has passed, the right one puts it on
    // again.
    RoleBody* calm = Place({-270, 0}, 0.54f, {10700011});
    RoleBody* shining = Place({270, 0}, 0.54f, {10700011});
    ASSERT_TRUE(calm && shining);
    h().StepSeconds(2.2f);
    shining->SetDress(10700011);
    h().StepSeconds(0.5f);
    EXPECT_GT(shining->ShineLevel(GoodsType::Dress), 0.3f);
    Save("character_shine_peak.png", false);
    const SDL_Color a = At(*calm, {500, 900}), b = At(*shining, {500, 900});
    EXPECT_GT(b.r + b.g + b.b, a.r + a.g + a.b + 30) << "the shining dress is brighter";
    ExpectPathsAgree("paths_character_shine");
    // Then the sparkle plays over the layer the dress names.
    h().StepSeconds(0.8f);
    ASSERT_TRUE(shining->ParLight->node().activeSelf());
    EXPECT_GT(shining->ParLight->particleCount(), 0);
    Save("character_sparkle.png", false);
}

TEST_F(CaptureTest, PartIconsOfASingleSlotItemAndOfAThreePieceItem) {
    // Left column: a background (single slot: its extra icon) and the sailor top (three pieces);
    // then a dress, knee boots, a hat and a blusher for comparison.
    const std::int32_t items[] = {10100011, 10400031, 10700011, 11000051, 11800031, 20200011};
    std::vector<RolePartIcon*> icons;
    for (int i = 0; i < 6; ++i) {
        eng::Node* frame = canvas_->AddChild(fmt::format("Frame{}", i));
        frame->rect.sizeDelta = {200, 200};
        frame->rect.localScale = {2.4f, 2.4f, 1};
        frame->rect.anchoredPosition = {i % 2 == 0 ? -270.f : 270.f, 600.f - 600.f * float(i / 2)};
        auto* slot = frame->AddComponent<eng::Image>();
        slot->SetSpriteByName("Panel/slot");
        slot->color = eng::Color::Bytes(255, 240, 246, 255);
        RolePartIcon* icon = nullptr;
        if (eng::Node* n = eng::Templates::InstantiateUnder("RolePartIcon", *frame)) icon = n->GetComponent<RolePartIcon>();
        ASSERT_NE(icon, nullptr);
        icon->ReView(std::make_shared<RolePartIconData>(items[i]));
        icons.push_back(icon);
    }
    Save("part_icons.png");
    EXPECT_EQ(icons[0]->node().Find("BackGround")->childCount(), 1u);
    EXPECT_EQ(Pictures(*icons[1], GoodsType::Top).size(), 3u);
    for (RolePartIcon* icon : icons) EXPECT_TRUE(icon->ItemMask->enabled());
}
