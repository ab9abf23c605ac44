// The clip-mask rules, the tuck switch and the display modes.
#include "tests/game/character/CharacterFixture.hpp"

using chartest::CharacterTest;

namespace {

/// What a driven mask looks like: enabled or not, and its picture ("" for the empty picture,
/// "none" for no picture at all).
struct MaskState {
    bool enabled;
    std::string picture;
    // Lets the tests compare a mask's two properties in one EXPECT_EQ, and whole vectors of masks
    // as well.
    bool operator==(const MaskState&) const = default;
};

// GoogleTest prints a failed comparison through this operator, for example as enabled
// 'Doll/Hat/beret_mask'.
std::ostream& operator<<(std::ostream& os, const MaskState& m) {
    return os << (m.enabled ? "enabled" : "disabled") << " '" << m.picture << "'";
}

// A missing mask gives "-", which differs from every state the tests expect. The shared empty
// sprite is recognised by its pointer before the name is read, so it is reported as "" whatever it
// is called.
MaskState StateOf(const RoleBody& body, const eng::Mask* mask) {
    if (!mask) return {false, "-"};
    const eng::Image* img = mask->graphic();
    std::string picture = !img || !img->sprite ? "none" : img->sprite == body.SprSpace ? "" : img->sprite->name;
    return {mask->enabled(), picture};
}

class MaskTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        LoadTables();
        body_ = MakeBody();
        ASSERT_NE(body_, nullptr);
        data_ = Show(*body_);
    }
    /// Wears exactly these items in these categories (others as the record has them), then runs
    /// the rules, as they run after every change of dress.
    void Wear(std::initializer_list<std::pair<GoodsType, std::int32_t>> items) {
        // The ids go straight into the record, without SetDress, so no exclusion clears anything.
        // That makes combinations possible that dressing would undo, such as a top together with a
        // dress.
        for (auto [gty, id] : items) data_->dicBodyID[gty] = id;
        // One call for Top is enough for the whole suite: the pants and underwear masks checked
        // after Wear are brought up to date by it too.
        body_->OnAdaptPart(GoodsType::Top, 1, true);
    }
    // Each of these two helpers reads the one position that its rule drives: the last of the three
    // top masks, and the second pants mask.
    MaskState Top() const { return StateOf(*body_, body_->ListMaskTop[2].Get()); }
    MaskState Pants() const { return StateOf(*body_, body_->ListMaskPants[1].Get()); }
    // Keeps the order of the list, and a lost mask still takes its place in the result as "-".
    std::vector<MaskState> All(const RoleBody::MaskList& list) const {
        std::vector<MaskState> out;
        for (const auto& ref : list) out.push_back(StateOf(*body_, ref.Get()));
        return out;
    }

    RoleBody* body_ = nullptr;
    std::shared_ptr<RoleBodyData> data_;
};

}  // namespace

TEST_F(MaskTest, TheTopMaskFollowsTheTuckSwitchAndWhatIsWornBelow) {
    struct Case {
        const char* what;
        std::int32_t top, skirt, pants;
        bool tuck;
        MaskState mask;
        bool tuckAfter;
    };
    // The first row wears both lower items, and the skirt's pleats_mask wins over jeans_mask. A
    // skirt without a mask picture still leaves the mask enabled with no sprite, which is not the
    // same as the released state {false, ""}.
    const Case cases[] = {
        {"skirt and pants: the skirt shapes the top", 400, 600, 500, true, {true, "Doll/Skirts/pleats_mask"}, true},
        {"pants only", 400, 0, 500, true, {true, "Doll/Pants/jeans_mask"}, true},
        {"nothing below: released, switch kept", 400, 0, 0, true, {false, ""}, true},
        {"a skirt without a mask picture", 400, 601, 0, true, {true, "none"}, true},
        {"switch off", 400, 600, 0, false, {false, ""}, false},
        {"a top that cannot be tucked turns the switch off", 401, 600, 0, true, {false, ""}, false},
        {"no top", 0, 600, 0, true, {false, ""}, false},
    };
    for (const Case& c : cases) {
        // The switch is written again for every row because the rules can turn it off in the
        // record, as they do for item 401 and for no top at all.
        data_->dicMaskSwitch[GoodsType::Top] = c.tuck;
        Wear({{GoodsType::Top, c.top}, {GoodsType::Skirts, c.skirt}, {GoodsType::Pants, c.pants}});
        EXPECT_EQ(Top(), c.mask) << c.what;
        EXPECT_EQ(data_->dicMaskSwitch.Get(GoodsType::Top), c.tuckAfter) << c.what;
        // Only position 2 is ever driven.
        EXPECT_FALSE(body_->ListMaskTop[0]->enabled()) << c.what;
        EXPECT_FALSE(body_->ListMaskTop[1]->enabled()) << c.what;
    }
}

TEST_F(MaskTest, TheTuckSwitchListensOnlyToAWornTop) {
    // No top has been put on yet, so the request must be refused and not saved for a later top.
    body_->SetMaskSwitch(GoodsType::Top, true);
    EXPECT_FALSE(data_->dicMaskSwitch.Get(GoodsType::Top)) << "an empty top has no switch";
    // The skirt supplies the mask picture used below. With the switch still off, wearing 600 and
    // 400 together does not tuck the top by itself.
    body_->SetDress(600);
    body_->SetDress(400);
    // Only Top has a switch: asking for Skirts neither stores a value nor tucks the top.
    body_->SetMaskSwitch(GoodsType::Skirts, true);
    EXPECT_FALSE(data_->dicMaskSwitch.Get(GoodsType::Skirts));
    EXPECT_EQ(Top(), (MaskState{false, ""}));
    body_->SetMaskSwitch(GoodsType::Top, true);
    EXPECT_TRUE(data_->dicMaskSwitch.Get(GoodsType::Top));
    EXPECT_EQ(Top(), (MaskState{true, "Doll/Skirts/pleats_mask"}));
    body_->SetMaskSwitch(GoodsType::Top, false);
    EXPECT_EQ(Top(), (MaskState{false, ""}));
    // Putting on a top that does not tuck turns the saved switch off.
    body_->SetMaskSwitch(GoodsType::Top, true);
    // 401 replaces 400 while the switch is on, so the switch must be cleared by the change of item
    // and not by a call to SetMaskSwitch.
    body_->SetDress(401);
    EXPECT_FALSE(data_->dicMaskSwitch.Get(GoodsType::Top));
    EXPECT_EQ(Top(), (MaskState{false, ""}));
}

TEST_F(MaskTest, BootsCutThePantsOnlyWhenBothHaveALowerPieceAndTheBootsAMask) {
    struct Case {
        const char* what;
        std::int32_t pants, shoes;
        MaskState mask;
    };
    // Only the first row meets every condition. Each later row takes away one of them, so a rule
    // that forgot a condition would leave the mask enabled there.
    const Case cases[] = {
        {"jeans and knee boots", 500, 1000, {true, "Doll/Shoes/kneeboots_mask"}},
        {"shoes without a mask picture", 500, 1001, {false, ""}},
        {"shoes without a lower piece", 500, 1002, {false, ""}},
        {"no pants", 0, 1000, {false, ""}},
        {"no shoes", 500, 0, {false, ""}},
    };
    for (const Case& c : cases) {
        Wear({{GoodsType::Pants, c.pants}, {GoodsType::Shoes, c.shoes}});
        EXPECT_EQ(Pants(), c.mask) << c.what;
        EXPECT_FALSE(body_->ListMaskPants[0]->enabled()) << c.what;
    }
}

TEST_F(MaskTest, AHatWithAMaskPressesTheHairAndTakingItOffReleasesIt) {
    const MaskState pressed{true, "Doll/Hat/beret_mask"}, free{false, ""};
    body_->SetDress(1800);
    EXPECT_EQ(All(body_->ListMaskHair), (std::vector<MaskState>{pressed, pressed}));
    // 1801 goes on directly over 1800, so the hair has to be released by the rule for the new hat,
    // with no clearing in between.
    body_->SetDress(1801);
    EXPECT_EQ(All(body_->ListMaskHair), (std::vector<MaskState>{free, free})) << "a hat without a mask picture";
    // The hair is pressed again first; otherwise the released state left by 1801 would make the
    // next check pass without any work.
    body_->SetDress(1800);
    body_->OnClearDressOnPart(GoodsType::Hat);
    EXPECT_EQ(All(body_->ListMaskHair), (std::vector<MaskState>{free, free})) << "the hat taken off";
}

TEST_F(MaskTest, TheUnderwearIsShapedByTheDressBeforeTheTop) {
    struct Case {
        const char* what;
        std::int32_t underwear, top, dress;
        MaskState mask;
    };
    // In the second row both garments have a mask picture, tee_mask and sundress_mask, and the
    // dress decides. Without underwear the masks are released even though both garments are worn.
    const Case cases[] = {
        {"a top", 2200, 400, 0, {true, "Doll/Top/tee_mask"}},
        {"a top and a dress: the dress wins", 2200, 400, 700, {true, "Doll/Dress/sundress_mask"}},
        {"a dress", 2200, 0, 701, {true, "Doll/Dress/gown_mask"}},
        {"no underwear", 0, 400, 700, {false, ""}},
        {"nothing over it", 2200, 0, 0, {false, ""}},
    };
    for (const Case& c : cases) {
        Wear({{GoodsType::Underwear, c.underwear}, {GoodsType::Top, c.top}, {GoodsType::Dress, c.dress}});
        // The expected list takes its length from the character's own list, so every underwear
        // mask must show the same state.
        EXPECT_EQ(All(body_->ListMaskUnderwear), std::vector<MaskState>(body_->ListMaskUnderwear.size(), c.mask))
            << c.what;
    }
}

TEST_F(MaskTest, BlusherOpacitySuitsTheSkinTone) {
    body_->SetDress(2400);  // ListAlpha [1, 0.5]
    struct Case {
        std::int32_t body;
        float alpha;
    };
    // The blusher is not put on again: changing the body alone must recompute its opacity. Body
    // 301 takes the second value, 0.5, and 302 lies past the two values and gets 1.
    for (const Case& c : {Case{300, 1.f}, Case{301, 0.5f}, Case{302, 1.f}}) {
        body_->SetDress(c.body);
        EXPECT_FLOAT_EQ(Layer(*body_, GoodsType::Blusher, 0)->color.a, c.alpha) << "body " << c.body;
    }
    // Without a Body item the rule leaves the blusher alone.
    Wear({{GoodsType::Body, 0}});
    EXPECT_FLOAT_EQ(Layer(*body_, GoodsType::Blusher, 0)->color.a, 1.f);
}

TEST_F(MaskTest, PantsOrSkirtIdPrefersPants) {
    struct Case {
        std::int32_t pants, skirt, expected;
    };
    // Ids of zero or less count as not worn, so pants -3 with skirt 600 gives 600.
    for (const Case& c : {Case{500, 600, 500}, Case{0, 600, 600}, Case{-3, 600, 600}, Case{0, 0, 0}}) {
        data_->dicBodyID[GoodsType::Pants] = c.pants;
        data_->dicBodyID[GoodsType::Skirts] = c.skirt;
        EXPECT_EQ(body_->GetPantsOrSkirtID(), c.expected) << c.pants << "/" << c.skirt;
    }
    data_->dicBodyID.Remove(GoodsType::Pants);
    data_->dicBodyID.Remove(GoodsType::Skirts);
    EXPECT_EQ(body_->GetPantsOrSkirtID(), 0) << "entries missing from the record";
}

TEST_F(MaskTest, MakeUpModeHidesWhatCoversTheFaceAndShowsTheExtraBodyLayers) {
    body_->SetDress(400);
    body_->SetDress(1800);
    body_->SetDress(1000);
    // Light is hidden by hand before any change of mode, so that the later check can tell whether
    // ShowMode wrongly brings it back.
    body_->HidePart(GoodsType::Light);
    const GoodsType hidden[] = {GoodsType::Hair,  GoodsType::Hat,      GoodsType::Top,     GoodsType::Underwear,
                                GoodsType::Dress, GoodsType::Necklace, GoodsType::Earrings};
    auto active = [&](GoodsType gty, size_t i) { return Layer(*body_, gty, i)->node().activeSelf(); };
    // Dress-up mode: the two make-up layers of the body are out of sight.
    EXPECT_FALSE(active(GoodsType::Body, 2));
    EXPECT_FALSE(active(GoodsType::Body, 3));

    body_->ShowMode(PrimpType::MakeUp);
    EXPECT_EQ(data_->primpType, PrimpType::MakeUp);
    for (GoodsType gty : hidden)
        for (size_t i = 0; i < body_->GetImgList(gty)->size(); ++i) EXPECT_FALSE(active(gty, i)) << int(gty) << "/" << i;
    EXPECT_TRUE(active(GoodsType::Body, 2));
    EXPECT_TRUE(active(GoodsType::Body, 3));
    EXPECT_TRUE(active(GoodsType::Body, 0));
    EXPECT_TRUE(active(GoodsType::Shoes, 0));

    // Each round enters make-up mode again, so both DressUp and Album are tested as a return from
    // the close-up.
    for (PrimpType back : {PrimpType::DressUp, PrimpType::Album}) {
        body_->ShowMode(PrimpType::MakeUp);
        body_->ShowMode(back);
        for (GoodsType gty : hidden)
            for (size_t i = 0; i < body_->GetImgList(gty)->size(); ++i) EXPECT_TRUE(active(gty, i)) << int(gty) << "/" << i;
        EXPECT_FALSE(active(GoodsType::Body, 2));
        EXPECT_FALSE(active(GoodsType::Light, 0)) << "layers outside the rule keep their state";
        EXPECT_TRUE(active(GoodsType::Shoes, 1));
    }

    // A record opened in make-up mode is shown in it.
    auto closeUp = std::make_shared<RoleBodyData>();
    // The mode is set before ReView, with no ShowMode call, so the layers can only take it from
    // the record.
    closeUp->primpType = PrimpType::MakeUp;
    body_->ReView(closeUp);
    EXPECT_FALSE(active(GoodsType::Hair, 0));
    EXPECT_TRUE(active(GoodsType::Body, 3));
}
