// Dressing the character: defaults, exclusions, opacity by body, colour values, effects and bad
// catalogue data.
#include "tests/game/character/CharacterFixture.hpp"

#include <algorithm>

using chartest::CharacterTest;

namespace {

using Pics = std::vector<std::string>;

}  // namespace

// Show hands back the record it drew, so the test compares both the pointer and the pictures.
// Pictures gives one entry per layer in layer order, with "" for a layer that shows nothing, so
// the list lengths also fix how many layers each category has.
TEST_F(CharacterTest, OpenDrawsTheRecordAndLeavesEmptyCategoriesEmpty) {
    LoadTables();
    RoleBody* body = MakeBody();
    ASSERT_NE(body, nullptr);
    auto data = Show(*body, 0.9f);

    EXPECT_EQ(body->Data(), data) << "the character draws the caller's record itself";
    EXPECT_FLOAT_EQ(body->node().rect.localScale.x, 0.9f);
    EXPECT_FLOAT_EQ(body->node().rect.localScale.y, 0.9f);
    EXPECT_EQ(Pictures(*body, GoodsType::Body),
              (Pics{"Doll/Body/fair_0", "Doll/Body/fair_1", "Doll/Body/makeup_2", "Doll/Body/makeup_3", "Doll/Body/makeup_4"}));
    EXPECT_EQ(Pictures(*body, GoodsType::Hair), (Pics{"Doll/Hair/long_0", "Doll/Hair/long_1"}));
    EXPECT_EQ(Pictures(*body, GoodsType::Underwear), (Pics{"Doll/Underwear/cami_0", "Doll/Underwear/cami_1"}));
    EXPECT_EQ(Pictures(*body, GoodsType::Eyes), (Pics{"Doll/Eyes/hazel_0"}));
    // Light's entry is 0: every Light layer shows the empty picture.
    EXPECT_EQ(Pictures(*body, GoodsType::Light), (Pics{"", ""}));
    // Top and Sticker wear nothing in a new record, yet their layers still exist and must show the
    // empty picture.
    EXPECT_EQ(Pictures(*body, GoodsType::Top), (Pics{"", "", ""}));
    EXPECT_EQ(Pictures(*body, GoodsType::Sticker), (Pics{""}));
    // Touches pass through the character.
    EXPECT_FALSE(Layer(*body, GoodsType::Body, 0)->raycastTarget);
    // Drawing the whole character plays no make-up effect, and the screen's later changes do.
    EXPECT_FALSE(body->goMakeUpEffect->activeSelf());
    // The flag says that effects may play from now on, while the node checked above says that none
    // has been started by the drawing itself.
    EXPECT_TRUE(body->Is_Show_MakeUp_Effect());
}

TEST_F(CharacterTest, PuttingOnAnItemClearsWhatItExcludesToDefaultsOrNothing) {
    // Pants here default to the jeans and exclude nothing, so clearing them puts the jeans back on.
    std::string types(chartest::kTypes);
    // This text must match the fixture's table character for character. If it does not, find
    // returns npos and replace throws, so the test cannot go on with an unchanged table.
    const std::string pants = R"({"ID":5,"PrimpTy":0,"IsOpen":true,"DefID":0,"ListExclusion":[7,6]})";
    types.replace(types.find(pants), pants.size(), R"({"ID":5,"PrimpTy":0,"IsOpen":true,"DefID":500})");
    LoadTables(types);
    RoleBody* body = MakeBody();
    auto data = Show(*body);
    // Top and Skirts go on first and are both confirmed as worn, so the zeros checked after the
    // dress goes on can only come from the dress's own exclusions.
    body->SetDress(400);
    body->SetDress(600);
    ASSERT_EQ(data->dicBodyID.Get(GoodsType::Top), 400);
    ASSERT_EQ(data->dicBodyID.Get(GoodsType::Skirts), 600);

    // The sundress clears three categories, each to its own default: Top and Skirts have 0 and
    // become empty, Pants has 500 and ends up in the jeans. The jeans stay only because this table
    // gives Pants no exclusions; with the fixture's [7,6] they would clear Dress (7) again.
    body->SetDress(700);
    EXPECT_EQ(data->dicBodyID.Get(GoodsType::Dress), 700);
    EXPECT_EQ(data->dicBodyID.Get(GoodsType::Top), 0);
    EXPECT_EQ(data->dicBodyID.Get(GoodsType::Skirts), 0);
    EXPECT_EQ(data->dicBodyID.Get(GoodsType::Pants), 500) << "a category with a default item goes back to it";
    // The pictures are checked as well as the record, because clearing has to change both; a
    // record at 0 with the old sprites still on the layers would pass the checks above.
    EXPECT_EQ(Pictures(*body, GoodsType::Top), (Pics{"", "", ""}));
    EXPECT_EQ(Pictures(*body, GoodsType::Skirts), (Pics{"", ""}));
    EXPECT_EQ(Pictures(*body, GoodsType::Pants), (Pics{"Doll/Pants/jeans_0", "Doll/Pants/jeans_1"}));
    EXPECT_EQ(Pictures(*body, GoodsType::Dress), (Pics{"Doll/Dress/sundress_0", "Doll/Dress/sundress_1"}));

    // Clearing a category whose default is 0 empties it; a background cannot be cleared.
    body->OnClearDressOnPart(GoodsType::Dress);
    EXPECT_EQ(data->dicBodyID.Get(GoodsType::Dress), 0);
    EXPECT_EQ(Pictures(*body, GoodsType::Dress), (Pics{"", ""}));
    // The value goes straight into the record, not through SetDress, because the test only needs a
    // number that is not 0 and can be seen to survive the clear.
    data->dicBodyID[GoodsType::BackGround] = 7;
    body->OnClearDressOnPart(GoodsType::BackGround);
    EXPECT_EQ(data->dicBodyID.Get(GoodsType::BackGround), 7);
}

// An item's opacity list is indexed by the position of the worn body among the bodies, and a
// position without an entry means fully opaque. The same item goes on again for each body, so
// SetDress must work out the opacity afresh even when the item id has not changed.
TEST_F(CharacterTest, OpacityFollowsTheBodyVariant) {
    LoadTables();
    RoleBody* body = MakeBody();
    auto data = Show(*body);
    struct Case {
        std::int32_t bodyId;  // 0: no body worn
        float alpha;
    };
    // Item 402 carries [1, 0.5]: the second body (301) gets 0.5, the third (302) is past the list.
    for (const Case& c : {Case{300, 1.f}, Case{301, 0.5f}, Case{302, 1.f}, Case{0, 1.f}}) {
        // The body is written directly to the record, so the SetDress that follows is the only
        // step that can apply it. The order of the cases matters: 301 leaves the layers at 0.5,
        // and 302 must then bring them back to 1 instead of leaving the old value.
        data->dicBodyID[GoodsType::Body] = c.bodyId;
        body->SetDress(402);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(Layer(*body, GoodsType::Top, i)->color.a, c.alpha) << "body " << c.bodyId << " layer " << i;
            EXPECT_FLOAT_EQ(Layer(*body, GoodsType::Top, i)->color.r, 1.f) << "only the opacity changes";
        }
    }
}

// The layers of one clothing category share one material, so a colour change made through one
// layer recolours the whole garment. The pointer from layer 0 therefore serves to read back what
// is set through layer 2.
TEST_F(CharacterTest, ColourValuesGoToTheCategorysSharedMaterialOnly) {
    LoadTables();
    RoleBody* body = MakeBody();
    Show(*body);
    body->SetDress(400);  // ListHueVal 0.5, 1, 1
    eng::Material* top = Layer(*body, GoodsType::Top, 0)->material.get();
    ASSERT_NE(top, nullptr);
    for (size_t i = 1; i < 3; ++i) EXPECT_EQ(Layer(*body, GoodsType::Top, i)->material.get(), top);
    EXPECT_FLOAT_EQ(top->GetFloat(eng::Material::kHueIndex), 0.5f);

    // Each character owns its materials.
    RoleBody* other = MakeBody();
    Show(*other);
    // If two characters shared a material, dyeing the top of one would also dye the top of the
    // other.
    EXPECT_NE(Layer(*other, GoodsType::Top, 0)->material.get(), top);

    // The three values are hue, saturation and value, in that order. They all differ, so a
    // mixed-up order would show in the checks below.
    const std::vector<float> shift{0.25f, 0.5f, 2.f};
    const std::vector<float> shortList{0.1f, 0.2f};
    body->OnFreshShaderProperty(GoodsType::Top, Layer(*body, GoodsType::Top, 2), &shift);
    EXPECT_FLOAT_EQ(top->GetFloat(eng::Material::kHueIndex), 0.25f);
    EXPECT_FLOAT_EQ(top->GetFloat(eng::Material::kSaturationIndex), 0.5f);
    EXPECT_FLOAT_EQ(top->GetFloat(eng::Material::kValueIndex), 2.f);
    // The short list begins with 0.1, so applying even its first value would move the hue away
    // from 0.25. A null list must likewise leave the material as it was.
    body->OnFreshShaderProperty(GoodsType::Top, Layer(*body, GoodsType::Top, 2), &shortList);
    body->OnFreshShaderProperty(GoodsType::Top, Layer(*body, GoodsType::Top, 2), nullptr);
    EXPECT_FLOAT_EQ(top->GetFloat(eng::Material::kHueIndex), 0.25f) << "fewer than three values are ignored";
    // Socks keep the plain image material, and a clothing material is not touched for a category
    // that is not clothing.
    EXPECT_EQ(Layer(*body, GoodsType::Socks, 0)->material, nullptr);
    body->OnFreshShaderProperty(GoodsType::Socks, Layer(*body, GoodsType::Top, 0), &shift);
    body->OnFreshShaderProperty(GoodsType::Socks, Layer(*body, GoodsType::Socks, 0), &shift);
    EXPECT_FLOAT_EQ(top->GetFloat(eng::Material::kHueIndex), 0.25f);
}

// The Light category has two layers, and item 200 fills both. Hiding works on the layers' nodes,
// so it must leave the nodes of other categories active.
TEST_F(CharacterTest, ALightItemFillsItsLayersInOrderAndHidePartHidesThem) {
    LoadTables();
    RoleBody* body = MakeBody();
    auto data = Show(*body);
    // The id is set in the record and ReView then draws the whole character from it, which is the
    // path that does not go through SetDress.
    data->dicBodyID[GoodsType::Light] = 200;
    body->ReView(data);
    EXPECT_EQ(Pictures(*body, GoodsType::Light), (Pics{"Doll/Light/sparkle_0", "Doll/Light/sparkle_1"}));
    body->HidePart(GoodsType::Light);
    EXPECT_FALSE(Layer(*body, GoodsType::Light, 0)->node().activeSelf());
    EXPECT_FALSE(Layer(*body, GoodsType::Light, 1)->node().activeSelf());
    body->HidePart(GoodsType::BackGround);  // no layers: nothing happens
    body->HidePart(GoodsType::ForeGround);
    EXPECT_TRUE(Layer(*body, GoodsType::Body, 0)->node().activeSelf());
}

TEST_F(CharacterTest, MakeUpEffectsPlayOnlyWhenTheScreenPutsMakeUpOn) {
    LoadTables();
    RoleBody* body = MakeBody();
    auto data = Show(*body);
    // Wearing lipstick in the record is not enough to start its effect; only the SetDress calls in
    // the loop below may do that.
    data->dicBodyID[GoodsType::Lipstick] = 3000;
    body->ReView(data);
    EXPECT_FALSE(body->goMakeUpEffect->activeSelf()) << "drawing a whole character plays nothing";
    EXPECT_FALSE(body->parKouHong->isPlaying());

    // A null effect stands for a make-up item that switches the effect node on but plays none of
    // the four particle systems, as 2501 does.
    struct Case {
        std::int32_t item;
        eng::ParticleSystem* effect;
    };
    for (const Case& c : {Case{3000, body->parKouHong.Get()}, Case{2400, body->parShuaZi.Get()},
                          Case{2700, body->parMeiBi.Get()}, Case{2900, body->parJieMao.Get()}, Case{2501, nullptr}}) {
        // Without this reset, the node or the particles left on by the previous case could satisfy
        // the checks for this one.
        body->HideMakeUpEffect();
        body->SetDress(c.item);
        EXPECT_TRUE(body->goMakeUpEffect->activeSelf()) << c.item;
        // All four systems are checked for each item, so one that wrongly keeps playing beside the
        // right one fails too. For a null effect the comparison is false for all four, so none may
        // play.
        for (eng::ParticleSystem* p : {body->parKouHong.Get(), body->parShuaZi.Get(), body->parMeiBi.Get(),
                                       body->parJieMao.Get()})
            EXPECT_EQ(p->node().activeSelf() && p->isPlaying(), p == c.effect) << c.item << " " << p->node().name();
    }
}

TEST_F(CharacterTest, ADressUpItemShinesForOneRealSecondThenSparklesAndMakeUpNeverShines) {
    LoadTables();
    RoleBody* body = MakeBody();
    Show(*body);
    eng::Material* top = Layer(*body, GoodsType::Top, 0)->material.get();

    // The make-up item goes on first, while nothing has shone yet, so a shine or sparkle seen here
    // could only come from it.
    body->SetDress(3000);
    EXPECT_FALSE(body->ParLight->node().activeSelf());
    EXPECT_FALSE(Layer(*body, GoodsType::Top, 0)->material->shineOn());

    // With the time scale at 0 a timer that counts game time would never advance, and the shine
    // would never end.
    eng::Time::SetTimeScale(0);  // the effect runs in real time
    body->SetDress(400);
    EXPECT_TRUE(top->shineOn());
    // The steps add up from the moment the tee goes on: at 0.5 s the shine is half-way, at 1.05 s
    // it has ended and the sparkle runs, and at 2.10 s the sparkle has gone too. The extra 0.05 s
    // in the later steps carries the clock just past each end.
    h().StepSeconds(0.5f);
    EXPECT_GT(body->ShineLevel(GoodsType::Top), 0.2f) << "the highlight is at its peak half-way";
    EXPECT_FALSE(body->ParLight->node().activeSelf());
    h().StepSeconds(0.55f);
    EXPECT_FALSE(top->shineOn());
    ASSERT_TRUE(body->ParLight->node().activeSelf()) << "the sparkle follows the shine";
    EXPECT_TRUE(body->ParLight->isPlaying());
    EXPECT_EQ(body->ParLight->shape.sprite, Layer(*body, GoodsType::Top, 2)->sprite) << "over the layer EffIndex names";
    h().StepSeconds(1.05f);
    EXPECT_FALSE(body->ParLight->node().activeSelf());
}

// Catalogue data that breaks the rules changes nothing it should not, says so, and never crashes.
TEST_F(CharacterTest, BadCatalogueDataKeepsWhatIsShownAndIsLogged) {
    std::string dresses(chartest::kDresses);
    // The new items go in just before the last "]}" of the text, which closes the item list. The
    // inserted text therefore starts with a comma, and the items join the existing ones.
    dresses.insert(dresses.rfind("]}"),
                   R"(,{"ID":900,"GoodsTy":4,"ContainPieceID":[4001,4002,4003,4004]},)"
                   R"({"ID":901,"GoodsTy":4,"ContainPieceID":[4001,99999,4003]},)"
                   R"({"ID":902,"GoodsTy":4,"ContainPieceID":[4001,0,4099]},)"
                   R"({"ID":903,"GoodsTy":5,"ContainPieceID":[5001]})");
    std::string pieces(chartest::kPieces);
    // Piece 4099 is in the piece table but its picture is not on disk, which is a different
    // failure from piece 99999, which has no table entry at all.
    pieces.insert(pieces.rfind("]}"), R"(,{"ID":4099,"ImgName":"Doll/Top/no_such_picture"})");
    LoadTables(chartest::kTypes, dresses, pieces);
    RoleBody* body = MakeBody();
    auto data = Show(*body);
    body->SetDress(400);
    const Pics tee{"Doll/Top/tee_0", "Doll/Top/tee_1", "Doll/Top/tee_2"};

    // Each case gives the id to put on, the pictures Top must show afterwards and a part of the
    // error that must be logged.
    struct Case {
        std::int32_t id;
        Pics top;
        std::string logged;
    };
    // Item 902 shows the difference between an empty piece and a failed one: piece 4001 draws
    // tee_0, piece 0 empties the second layer, and 4099 fails to load, so the third layer keeps
    // tee_2.
    const Case cases[] = {
        {12345, tee, "12345 is not in the item table"},
        // Four pieces for three layers: nothing is loaded.
        {900, tee, "has 4 pieces but its category has 3 layers"},
        // A piece the table lacks leaves that layer's picture.
        {901, {"Doll/Top/tee_0", "Doll/Top/tee_1", "Doll/Top/tee_2"}, "piece 99999 of item 901"},
        // A picture that does not exist leaves the layer's picture too.
        {902, {"Doll/Top/tee_0", "", "Doll/Top/tee_2"}, "keeps its previous picture"},
    };
    for (const Case& c : cases) {
        // The tee goes back on before the log capture starts, so every case begins with the same
        // three pictures and the log holds only what the bad item caused.
        body->SetDress(400);
        eng::LogCapture log;
        body->SetDress(c.id);
        EXPECT_EQ(Pictures(*body, GoodsType::Top), c.top) << c.id;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.logged)) << c.id;
    }
    // An item that is in the table is recorded even when one of its pictures cannot be loaded.
    EXPECT_EQ(data->dicBodyID.Get(GoodsType::Top), 902) << "an unknown id never reaches the record";

    // A piece list shorter than the category's layers empties the layers it does not name.
    body->SetDress(500);
    body->SetDress(903);
    EXPECT_EQ(Pictures(*body, GoodsType::Pants), (Pics{"Doll/Pants/jeans_0", ""}));
}

TEST_F(CharacterTest, ADefaultItemMissingFromTheTableEmptiesTheCategory) {
    std::string types(chartest::kTypes);
    // Only the default of Hair changes, from 1100 to an id that no item has; hair 1100 itself
    // stays in the table and can still be worn.
    const std::string hair = R"("ID":11,"PrimpTy":0,"IsOpen":true,"DefID":1100)";
    types.replace(types.find(hair), hair.size(), R"("ID":11,"PrimpTy":0,"IsOpen":true,"DefID":4242)");
    LoadTables(types);
    RoleBody* body = MakeBody();
    auto data = std::make_shared<RoleBodyData>();
    // The hair is set by hand because the default can no longer supply it, and the clear below
    // needs a picture to remove.
    data->dicBodyID[GoodsType::Hair] = 1100;
    body->ReView(data);
    ASSERT_EQ(Pictures(*body, GoodsType::Hair), (Pics{"Doll/Hair/long_0", "Doll/Hair/long_1"}));

    eng::LogCapture log;
    body->OnClearDressOnPart(GoodsType::Hair);
    EXPECT_EQ(Pictures(*body, GoodsType::Hair), (Pics{"", ""})) << "the old hair must not stay on screen";
    // The record must fall to 0 and not take 4242, or it would name an item that cannot be drawn.
    EXPECT_EQ(data->dicBodyID.Get(GoodsType::Hair), 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "default item 4242"));
}

TEST_F(CharacterTest, DefaultItemsThatExcludeEachOtherDoNotLoopForever) {
    // Top defaults to the tee and Dress to the sundress, and each excludes the other.
    std::string types(chartest::kTypes);
    // Changes the first match in the table text and throws if there is none, so a changed fixture
    // cannot quietly leave a default at 0.
    auto setDefault = [&](const std::string& from, const std::string& to) { types.replace(types.find(from), from.size(), to); };
    setDefault(R"("ID":4,"PrimpTy":0,"IsOpen":true,"DefID":0)", R"("ID":4,"PrimpTy":0,"IsOpen":true,"DefID":400)");
    setDefault(R"("ID":7,"PrimpTy":0,"IsOpen":true,"DefID":0)", R"("ID":7,"PrimpTy":0,"IsOpen":true,"DefID":700)");
    LoadTables(types);
    RoleBody* body = MakeBody();
    eng::LogCapture log;
    // The capture is already open here, so the error counts whether the first drawing or the clear
    // below reports it.
    auto data = Show(*body);
    // Clearing Top puts its default tee back, which clears Dress, which puts the sundress back,
    // which clears Top again. The chain has to be cut somewhere, and the test does not fix which
    // of the two items remains.
    body->OnClearDressOnPart(GoodsType::Top);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "exclude each other"));
    // Whatever is worn, the record and the pictures agree.
    const bool top = data->dicBodyID.Get(GoodsType::Top) > 0, dress = data->dicBodyID.Get(GoodsType::Dress) > 0;
    // The last layer of each category stands for the whole: index 2 of Top's three layers and
    // index 1 of Dress's two. It must be empty exactly when the record says nothing is worn.
    EXPECT_EQ(Pictures(*body, GoodsType::Top)[2].empty(), !top);
    EXPECT_EQ(Pictures(*body, GoodsType::Dress)[1].empty(), !dress);
}

TEST_F(CharacterTest, ResetGivesANewDefaultRecordOfTheSameScale) {
    LoadTables();
    RoleBody* body = MakeBody();
    auto data = Show(*body, 0.9f);
    body->SetDress(700);
    body->SetDress(1000);
    body->OnResetDress();
    ASSERT_NE(body->Data(), data) << "the caller keeps its own record";
    EXPECT_EQ(data->dicBodyID.Get(GoodsType::Dress), 700);
    EXPECT_FLOAT_EQ(body->Data()->scale, 0.9f);
    EXPECT_EQ(body->Data()->dicBodyID.Get(GoodsType::Dress), 0);
    EXPECT_EQ(Pictures(*body, GoodsType::Dress), (Pics{"", ""}));
    EXPECT_EQ(Pictures(*body, GoodsType::Shoes), (Pics{"", ""}));
    EXPECT_EQ(Pictures(*body, GoodsType::Body)[0], "Doll/Body/fair_0");
    EXPECT_TRUE(body->Is_Show_MakeUp_Effect());
}

TEST_F(CharacterTest, OpeningWithAnotherRecordTypeDrawsNothingAndSaysSo) {
    LoadTables();
    RoleBody* body = MakeBody();
    eng::LogCapture log;
    // ViewData is not a character record, so Data() must stay null. The calls below would each
    // need a record, and must return without drawing or crashing.
    body->ReView(std::make_shared<ViewData>());
    EXPECT_EQ(body->Data(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "without a character record"));
    body->SetDress(400);  // no record: nothing to dress
    body->OnFreshDress();
    body->OnRandomDressUp(false);
    EXPECT_EQ(Pictures(*body, GoodsType::Top), (Pics{"", "", ""}));
}

// The close-up's own body layers show only in make-up mode and the face-covering categories only
// outside it; a first showing in one mode waits only for what that mode shows. On the CPU path
// a hidden layer's picture is decoded when it is first drawn, and then draws as on the GPU path.
TEST_F(CharacterTest, LayersHiddenInAModeAreNotDecodedUntilTheyShow) {
    LoadTables();
    // Only body, hair and lipstick are set here.
    RoleBodyData record;
    record.dicBodyID[GoodsType::Body] = 300;
    record.dicBodyID[GoodsType::Hair] = 1100;
    record.dicBodyID[GoodsType::Lipstick] = 3000;
    // With the record's default eyes and underwear.
    const Pics everyMode{"Doll/Body/fair_0", "Doll/Body/fair_1", "Doll/Eyes/hazel_0", "Doll/Lipstick/natural_0"};
    const Pics closeUp{"Doll/Body/makeup_2", "Doll/Body/makeup_3", "Doll/Body/makeup_4"};
    const Pics faceCovering{"Doll/Hair/long_0", "Doll/Hair/long_1", "Doll/Underwear/cami_0", "Doll/Underwear/cami_1"};
    // Sorting makes the comparison independent of the order in which the pictures are listed,
    // while a missing or repeated picture still fails it.
    auto join = [](std::initializer_list<Pics> parts) {
        Pics out;
        for (const Pics& p : parts) out.insert(out.end(), p.begin(), p.end());
        std::sort(out.begin(), out.end());
        return out;
    };
    auto sorted = [](Pics p) {
        std::sort(p.begin(), p.end());
        return p;
    };
    // The three groups have 4, 3 and 4 pictures: 11 for the whole record, 8 in dress-up mode
    // without the close-up, and 7 in make-up mode without hair and underwear.
    EXPECT_EQ(sorted(RoleBody::PicturesOf(record)), join({everyMode, closeUp, faceCovering}));
    EXPECT_EQ(sorted(RoleBody::PicturesShownIn(record, PrimpType::DressUp)), join({everyMode, faceCovering}));
    EXPECT_EQ(sorted(RoleBody::PicturesShownIn(record, PrimpType::MakeUp)), join({everyMode, closeUp}));

    RoleBody* body = MakeBody();
    ASSERT_NE(body, nullptr);
    Show(*body);
    // A frame is really drawn in dress-up mode before the texture is examined, so anything that
    // this mode draws has had its chance to be decoded.
    ASSERT_TRUE(h().Capture());
    EXPECT_EQ(Pictures(*body, GoodsType::Body),
              (Pics{"Doll/Body/fair_0", "Doll/Body/fair_1", "Doll/Body/makeup_2", "Doll/Body/makeup_3", "Doll/Body/makeup_4"}));
    // Layer 2 is the first of the close-up layers. Its sprite and texture already exist, which is
    // why Pictures can name it while its pixels have not been read.
    const std::shared_ptr<eng::Texture> hidden = Layer(*body, GoodsType::Body, 2)->sprite->texture;
    ASSERT_TRUE(hidden);
    // The check applies only while uploads are deferred.
    if (eng::Texture::deferUploads)
        EXPECT_FALSE(hidden->cpuPixels() || hidden->uploaded()) << "hidden in dress-up mode: not decoded";
    // Now the close-up layers show, and the next capture is the first to draw them. At most 0.1%
    // of the pixels may differ between the two paths, so a layer left blank after its late
    // decoding would stand out.
    body->ShowMode(PrimpType::MakeUp);
    h().Step();
    ASSERT_TRUE(h().Capture());
    EXPECT_LE(ShareOfPixelsDifferingBetweenPaths(h()), 0.001) << "the close-up draws as the GL driver draws it";
}
