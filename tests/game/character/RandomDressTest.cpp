// Random dressing: what every random outfit keeps to, over many seeds.
#include "tests/game/character/CharacterFixture.hpp"

using chartest::CharacterTest;

namespace {

// Dresses one character over many fixed seeds and reads the result from the record it was shown
// with. Each seed repeats the same draw on each run, so a failure can be replayed from its seed.
class RandomDressTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        LoadTables();
        body_ = MakeBody();
        ASSERT_NE(body_, nullptr);
        data_ = Show(*body_);
    }
    // The body writes its changes into the record that data_ shares, so this reads the current
    // outfit; 0 means that nothing is worn in the category.
    std::int32_t Worn(GoodsType gty) const { return data_->dicBodyID.Get(gty); }
    bool OfCategory(std::int32_t id, GoodsType gty) const {
        const DressData* d = Global::GetData<DressConfig>()->GetDataByID(id);
        return d && d->GoodsTy == gty;
    }

    RoleBody* body_ = nullptr;
    std::shared_ptr<RoleBodyData> data_;
};

}  // namespace

TEST_F(RandomDressTest, EveryOutfitIsADressOrATopWithExactlyOneOfSkirtAndPants) {
    // 2501 is not the default for eyes (2500 is), so a random outfit that reset the make-up would
    // be noticed.
    data_->dicBodyID[GoodsType::Eyes] = 2501;
    data_->dicMaskSwitch[GoodsType::Top] = true;
    const auto masksBefore = data_->dicMaskSwitch;
    int dresses = 0, skirts = 0, pants = 0, socks = 0, bareFeetOfSocks = 0;
    for (std::uint64_t seed = 1; seed <= 120; ++seed) {
        eng::Random::Seed(seed);
        // Clears an effect left from before, so that the check further down speaks of this draw
        // alone.
        body_->HideMakeUpEffect();
        body_->OnRandomDressUp(false);
        SCOPED_TRACE(::testing::Message() << "seed " << seed);

        const bool dress = Worn(GoodsType::Dress) > 0;
        if (dress) {
            ++dresses;
            EXPECT_TRUE(OfCategory(Worn(GoodsType::Dress), GoodsType::Dress));
            EXPECT_EQ(Worn(GoodsType::Top), 0);
            EXPECT_EQ(Worn(GoodsType::Pants), 0);
            EXPECT_EQ(Worn(GoodsType::Skirts), 0);
        } else {
            EXPECT_TRUE(OfCategory(Worn(GoodsType::Top), GoodsType::Top));
            // Comparing the two booleans with not-equal works as an exclusive or: both worn fails,
            // and so does neither.
            EXPECT_NE(Worn(GoodsType::Pants) > 0, Worn(GoodsType::Skirts) > 0) << "exactly one of them";
            skirts += Worn(GoodsType::Skirts) > 0;
            pants += Worn(GoodsType::Pants) > 0;
        }
        for (GoodsType gty : {GoodsType::Shoes, GoodsType::Body, GoodsType::Hair})
            EXPECT_TRUE(OfCategory(Worn(gty), gty)) << "always drawn: " << int(gty);
        // A lost coin toss shows the default item: the underwear (default 2200) is never bare.
        EXPECT_EQ(Worn(GoodsType::Underwear), 2200);
        socks += Worn(GoodsType::Socks) > 0;
        bareFeetOfSocks += Worn(GoodsType::Socks) == 0;
        // No drawn item is locked.
        for (const auto& [gty, id] : data_->dicBodyID)
            if (id > 0) {
                EXPECT_TRUE(Storage::GetIsItemUnlock(id)) << "item " << id;
            }
        // Make-up, masks and the pictures agree with the record; no make-up effect was played.
        EXPECT_EQ(Worn(GoodsType::Eyes), 2501);
        EXPECT_EQ(data_->dicMaskSwitch.size(), masksBefore.size());
        EXPECT_FALSE(body_->goMakeUpEffect->activeSelf());
        // Both dresses in the catalogue have a piece at position 1, so that layer is empty exactly
        // when no dress is worn.
        EXPECT_EQ(Pictures(*body_, GoodsType::Dress)[1].empty(), !dress);
        EXPECT_TRUE(body_->Is_Show_MakeUp_Effect());
    }
    // Both sides of every coin come up.
    EXPECT_GT(dresses, 20);
    // The lower bounds are far below what 120 seeds give on fair tosses; they only catch a branch
    // that is hardly ever taken.
    EXPECT_GT(skirts, 10);
    EXPECT_GT(pants, 10);
    EXPECT_GT(socks, 10);
    EXPECT_GT(bareFeetOfSocks, 10);
}

TEST_F(RandomDressTest, OwnedItemsOnlyUnlessAskedForAny) {
    // The ad top 403, the ad pants 501 and the ad lipstick 3001 are locked.
    bool sawLocked = false;
    // Stops at the first locked item, since one is enough to show that isany lets them in.
    for (std::uint64_t seed = 1; seed <= 80 && !sawLocked; ++seed) {
        eng::Random::Seed(seed);
        body_->OnRandomDressUp(true);
        sawLocked = Worn(GoodsType::Top) == 403 || Worn(GoodsType::Pants) == 501;
    }
    EXPECT_TRUE(sawLocked) << "with isany every item is a candidate";
    Storage::SetItemUnlockForever(403);
    bool sawUnlocked = false;
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
        eng::Random::Seed(seed);
        body_->OnRandomDressUp(false);
        // Only the top was unlocked, so the ad pants must still stay out of the draw.
        EXPECT_NE(Worn(GoodsType::Pants), 501);
        sawUnlocked |= Worn(GoodsType::Top) == 403;
    }
    EXPECT_TRUE(sawUnlocked) << "an item unlocked for good joins the draw";
}

TEST_F(RandomDressTest, ACategoryWithNothingOwnedGetsItsDefault) {
    // Every body is locked here: the draw has no candidate and falls back to the default item.
    std::string dresses(chartest::kDresses);
    for (const char* id : {R"("ID":300,"GoodsTy":3,"SellType":0)", R"("ID":301,"GoodsTy":3,"SellType":1)",
                           R"("ID":302,"GoodsTy":3,"SellType":1)"}) {
        std::string from(id), to(id);
        // Replaces the digit after the last colon, which is the SellType: "SellType":0 becomes
        // "SellType":3, the value the locked items of the catalogue have.
        to.replace(to.rfind(':') + 1, 1, "3");
        dresses.replace(dresses.find(from), from.size(), to);
    }
    LoadTables(chartest::kTypes, dresses);
    // A new character and record are made after the tables change, so nothing from the one built
    // in SetUp is carried over.
    body_ = MakeBody();
    data_ = Show(*body_);
    // Starts from the cocoa body, so that ending on 300 proves the fallback put the default on and
    // did not just leave the old body in place.
    body_->SetDress(302);
    eng::LogCapture log;
    eng::Random::Seed(3);
    body_->OnRandomDressUp(false);
    EXPECT_EQ(Worn(GoodsType::Body), 300);
    EXPECT_EQ(Pictures(*body_, GoodsType::Body)[0], "Doll/Body/fair_0");
    EXPECT_TRUE(log.Contains("category 3 has no item to draw from"));
}

TEST_F(RandomDressTest, RandomMakeUpChangesOnlyMakeUpAndPlaysNoEffect) {
    body_->SetDress(400);
    body_->SetDress(600);
    // This copy is taken once, after the top and skirt are put on, and each of the 40 draws is
    // compared with it, not with the draw before.
    const auto before = data_->dicBodyID;
    int changed = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        eng::Random::Seed(seed);
        body_->HideMakeUpEffect();
        body_->OnRandomMakeUp(false);
        EXPECT_FALSE(body_->goMakeUpEffect->activeSelf());
        for (const auto& [gty, id] : data_->dicBodyID) {
            // Categories 24 to 30 are the make-up ones, such as Blusher 24 and Lipstick 30; the
            // rest of the record has to stay as it was.
            const bool makeUp = int(gty) >= 24 && int(gty) <= 30;
            if (!makeUp) {
                EXPECT_EQ(id, before.Get(gty)) << int(gty);
            }
            if (makeUp && id != before.Get(gty)) {
                ++changed;
                EXPECT_TRUE(Storage::GetIsItemUnlock(id)) << id;
            }
        }
    }
    // Counts category changes over all seeds, so one draw can add several; it shows that the loop
    // did not pass merely because nothing was drawn.
    EXPECT_GT(changed, 10);
    EXPECT_NE(Worn(GoodsType::Lipstick), 3001);
}
