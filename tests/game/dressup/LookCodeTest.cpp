#include "engine/core/Random.hpp"
#include "game/data/LookCode.hpp"
#include "tests/game/dressup/StudioFixture.hpp"

#include <random>

namespace studiotest {
namespace {

constexpr std::int32_t kTeeFree = 10400011;    // Top 1, free, tuckable
constexpr std::int32_t kTeeAd = 10400013;      // Top 1, by video
constexpr std::int32_t kPleatsFree = 10600011;  // Skirts 1, free
constexpr std::int32_t kBootsFree = 11000051;   // Shoes 5, free
constexpr std::int32_t kWandActivity = 11700033;  // Prop 3, activity only
constexpr std::int32_t kNightGold = 10100061;   // the night background, by video

/// Bits to code characters, for codes made by hand.
std::string Chars(const std::string& bits) {
    static const char* kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    std::string out;
    for (size_t i = 0; i < bits.size(); i += 5) {
        int v = 0;
        for (size_t k = 0; k < 5; ++k) v = v << 1 | (i + k < bits.size() && bits[i + k] == '1');
        out += kAlphabet[v];
    }
    return out;
}
std::string Bits(std::uint64_t value, int n) {
    std::string s;
    for (int i = n - 1; i >= 0; --i) s += ((value >> i) & 1) ? '1' : '0';
    return s;
}
/// A sealed version-1 code wearing one entry of category `category` given as raw entry bits.
std::string OneEntry(int category, const std::string& entry) {
    std::string bits = "0" + Bits(1ull << (30 - category), 30) + entry;
    return LookCode::Sealed("1" + Chars(bits));
}

/// The worn categories of a record as a code carries them.
OrderedMap<GoodsType, std::int32_t> WornItems(const RoleBodyData& r) {
    OrderedMap<GoodsType, std::int32_t> out;
    for (int c = 1; c <= 30; ++c)
        if (std::int32_t id = r.dicBodyID.Get(GoodsType(c), 0); id > 0) out[GoodsType(c)] = id;
    return out;
}

std::shared_ptr<RoleBodyData> Card(std::initializer_list<std::int32_t> ids, bool tucked = false) {
    auto r = std::make_shared<RoleBodyData>();
    auto* dress = Global::GetData<DressConfig>();
    for (std::int32_t id : ids)
        if (const DressData* d = dress->GetDataByID(id)) r->dicBodyID[d->GoodsTy] = id;
    r->dicMaskSwitch[GoodsType::Top] = tucked;
    return r;
}

class LookCodeTest : public StudioTest {
protected:
    /// The outfit and switches of the open card, to prove that nothing changed.
    std::string Snapshot() { return Worn() ? PlayerPrefsHelper::GetRoleBodyDataJson(*Worn()) : ""; }
    sdk::FakeDevice& Device() { return static_cast<sdk::FakeDevice&>(sdk::Device::Get()); }
    void Paste(const std::string& text) {
        Device().clipboard = text;
        ASSERT_TRUE(TapPath("goUI/goBtnList/btnLook"));
        ASSERT_TRUE(TapPath("goUI/goLookMenu/btnPasteLook"));
        h().Step();
    }
    bool Told(int id) { return log_->Contains("no toast to show: " + LanguageConfig::GetTextOrEmpty(std::to_string(id))); }
};

TEST_F(LookCodeTest, EveryCardOfTheFixtureComesBackFromItsCodeAndStaysShort) {
    auto* dress = Global::GetData<DressConfig>();
    std::vector<std::shared_ptr<RoleBodyData>> cards;
    cards.push_back(std::make_shared<RoleBodyData>());
    // The contact sheet's looks, tucked and not.
    for (bool tucked : {false, true}) {
        cards.push_back(Card({10400021, 10600011, 11000021, 10800031}, tucked));
        cards.push_back(Card({11100061, 10700021, 10900021, 11400031, 11300011, 10200021, 10100051}, tucked));
        cards.push_back(Card({20400031, 20500021, 20200011, 20300041, 20700021, 20800041, 20600031}, tucked));
    }
    // Every item of the catalogue, each on a card of its own.
    for (const DressData& d : dress->data_cache)
        if (static_cast<int>(d.GoodsTy) <= 30) cards.push_back(Card({d.ID}));
    // Every category at once, each with its last item: the longest real outfit.
    auto full = std::make_shared<RoleBodyData>();
    for (const DressData& d : dress->data_cache)
        if (static_cast<int>(d.GoodsTy) <= 30) full->dicBodyID[d.GoodsTy] = d.ID;
    full->dicMaskSwitch[GoodsType::Top] = true;
    cards.push_back(full);
    // Ids the wardrobe's numbering does not make, which a card may still hold.
    auto odd = std::make_shared<RoleBodyData>();
    odd->dicBodyID[GoodsType::Top] = 10499999;       // a design beyond 64
    odd->dicBodyID[GoodsType::Hat] = 7;              // no form at all
    odd->dicBodyID[GoodsType::Lipstick] = 2147483647;
    odd->dicBodyID[GoodsType::Sticker] = 13100011;   // not part of a look
    cards.push_back(odd);

    for (const auto& card : cards) {
        const std::string code = LookCode::Encode(*card);
        LookCode::Look look;
        ASSERT_EQ(LookCode::Decode(code, look), LookCode::Fault::None) << code;
        EXPECT_EQ(look.items, WornItems(*card)) << code;
        EXPECT_EQ(look.tucked, card->dicMaskSwitch.Get(GoodsType::Top, false)) << code;
        if (card != odd) EXPECT_LE(code.size(), 80u) << code;
        // Read back as a player may hand it on: lower case, grouped, with the line's end.
        std::string loose;
        for (size_t i = 0; i < code.size(); ++i) loose += (i && i % 5 == 0 ? "-" : "") + std::string(1, char(std::tolower(code[i])));
        LookCode::Look again;
        ASSERT_EQ(LookCode::Decode(" " + loose + "\r\n", again), LookCode::Fault::None) << loose;
        EXPECT_EQ(again.items, look.items);
    }
    EXPECT_LE(LookCode::Encode(*full).size(), 64u) << "the longest real outfit";
}

TEST_F(LookCodeTest, AHostileClipboardIsOneLineAndAMessageAndChangesNothing) {
    ASSERT_TRUE(OpenCard());
    const std::string good = LookCode::Encode(*Card({kTeeFree, kPleatsFree}));
    std::string flipped = good;
    flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string text;
        LookCode::Fault fault;
        int message;
    };
    const std::vector<Case> cases = {
        {"empty", "", LookCode::Fault::Empty, 10365},
        {"white space", " \t\r\n ", LookCode::Fault::Empty, 10365},
        {"a sentence", "Look at my new dress!", LookCode::Fault::NotACode, 10365},
        {"too long", std::string(301, '1'), LookCode::Fault::TooLong, 10365},
        {"one megabyte", std::string(1 << 20, 'A'), LookCode::Fault::TooLong, 10365},
        {"bad checksum", flipped, LookCode::Fault::BadChecksum, 10365},
        {"cut short", good.substr(0, good.size() - 1), LookCode::Fault::BadChecksum, 10365},
        {"newer version", LookCode::Sealed("2" + good.substr(1, good.size() - 5)), LookCode::Fault::NewerVersion, 10366},
        {"version 0", LookCode::Sealed("0" + good.substr(1, good.size() - 5)), LookCode::Fault::NotACode, 10365},
        {"id 0 of a category", OneEntry(4, "10" + Bits(0, 17)), LookCode::Fault::IdOutOfRange, 10365},
        {"id past its category", OneEntry(4, "10" + Bits(100000, 17)), LookCode::Fault::IdOutOfRange, 10365},
        {"negative id", OneEntry(4, "11" + Bits(0xFFFFFFFFu, 32)), LookCode::Fault::IdOutOfRange, 10365},
        {"entry cut short", OneEntry(4, "0101"), LookCode::Fault::Malformed, 10365},
        {"bits after the look", OneEntry(4, "0" + Bits(0, 8) + "11111"), LookCode::Fault::Malformed, 10365},
        {"control character", good.substr(0, 6) + "\x01" + good.substr(6), LookCode::Fault::BadCharacter, 10365},
        {"escape sequence", "\x1b[2J" + good, LookCode::Fault::BadCharacter, 10365},
        {"emoji", good + "\xF0\x9F\x92\x83", LookCode::Fault::BadCharacter, 10365},
        {"nul inside", good.substr(0, 3) + std::string(1, '\0') + good.substr(3), LookCode::Fault::BadCharacter, 10365},
    };
    for (const Case& c : cases) {
        LookCode::Look look;
        look.items[GoodsType::Hat] = 1;
        EXPECT_EQ(LookCode::Decode(c.text, look), c.fault) << c.name;
        EXPECT_EQ(look.items.Get(GoodsType::Hat), 1) << c.name << ": the look was touched";
        const std::string before = Snapshot(), cardBefore = CardText();
        log_->Clear();
        Paste(c.text);
        EXPECT_EQ(Snapshot(), before) << c.name;
        EXPECT_EQ(CardText(), cardBefore) << c.name;
        EXPECT_EQ(Problems(), 1) << c.name << ":" << ProblemLines();
        EXPECT_TRUE(log_->Contains(eng::LogLevel::Warn, LookCode::FaultName(c.fault))) << c.name;
        EXPECT_TRUE(Told(c.message)) << c.name;
        EXPECT_TRUE(rewardAsks.empty()) << c.name;
    }
}

TEST_F(LookCodeTest, CopyThenPasteOnAnotherCardDressesItAsTapsWould) {
    ASSERT_TRUE(OpenCard(1));
    TapCell("type_4");
    TapCell(fmt::format("shop_{}", 10400010));
    h().StepSeconds(0.6f);
    TapCell(fmt::format("color_{}", kTeeFree));
    TapCell("type_6");
    TapCell(fmt::format("shop_{}", 10600010));
    h().StepSeconds(0.6f);
    TapCell(fmt::format("color_{}", kPleatsFree));
    studio()->OnToggleMaskSwitch(true);
    ASSERT_EQ(WornIn(GoodsType::Top), kTeeFree);
    ASSERT_EQ(WornIn(GoodsType::Skirts), kPleatsFree);
    const auto first = WornItems(*Worn());
    ASSERT_TRUE(TapPath("goUI/goBtnList/btnLook"));
    Capture("studio_look_menu");  // for review: the look menu open beside the studio's buttons
    ASSERT_TRUE(TapPath("goUI/goLookMenu/btnCopyLook"));
    EXPECT_EQ(Device().clipboard, LookCode::Encode(*Worn()));
    EXPECT_TRUE(Told(10364));
    EXPECT_FALSE(At("goUI/goLookMenu")->activeSelf()) << "the menu closes once used";

    // Card 2 wears a dress; the look takes it off and puts the top and skirt on, tucked.
    vm_->CloseView("DressUpView");
    ASSERT_TRUE(OpenCard(2));
    studio()->OnRoleDressReset(10700011, true);
    ASSERT_EQ(WornIn(GoodsType::Dress), 10700011);
    Paste(Device().clipboard);
    EXPECT_EQ(WornItems(*Worn()), first);
    EXPECT_TRUE(Worn()->dicMaskSwitch.Get(GoodsType::Top, false));
    EXPECT_TRUE(studio()->toggleMaskSwitch->isOn());
    EXPECT_TRUE(Told(10367));
    // The bar shows what is worn, as after a tap.
    TapCell("type_4");
    if (TgItem* shop = Cell(fmt::format("shop_{}", 10400010))) EXPECT_TRUE(shop->tgItem->isOn());
    EXPECT_EQ(Problems(), 0) << ProblemLines();
}

TEST_F(LookCodeTest, LockedItemsStayLockedUntilTheirVideoAndUnknownIdsAreSkippedWithOneLine) {
    ASSERT_TRUE(OpenCard());
    ASSERT_FALSE(Storage::GetIsItemUnlock(kTeeAd));
    ASSERT_FALSE(Storage::GetIsItemUnlock(kNightGold));
    ASSERT_FALSE(Storage::GetIsItemUnlock(kWandActivity));
    const std::int32_t bgBefore = WornIn(GoodsType::BackGround);
    auto look = Card({kNightGold, kTeeAd, kPleatsFree, kBootsFree, kWandActivity});
    look->dicBodyID[GoodsType::Hat] = 11800091;  // a hat no catalogue of this version has
    const std::string code = LookCode::Encode(*look);

    // The first video is declined: the owned pieces are on, the locked ones off and locked.
    videoAnswers = {false};
    Paste(code);
    EXPECT_EQ(rewardAsks, (std::vector<std::string>{"解锁服饰BackGround"}));
    EXPECT_EQ(WornIn(GoodsType::Skirts), kPleatsFree);
    EXPECT_EQ(WornIn(GoodsType::Shoes), kBootsFree);
    EXPECT_EQ(WornIn(GoodsType::BackGround), bgBefore);
    EXPECT_NE(WornIn(GoodsType::Top), kTeeAd);
    EXPECT_NE(WornIn(GoodsType::Prop), kWandActivity);
    EXPECT_FALSE(Storage::GetIsItemUnlock(kTeeAd));
    EXPECT_FALSE(Storage::GetIsItemUnlock(kNightGold));
    EXPECT_TRUE(Told(10368));
    EXPECT_EQ(Problems(), 1) << ProblemLines();
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warn, "11800091"));

    // Pasted again with both videos watched: each unlocks its item for good and puts it on; the
    // activity item cannot be had from a video and is never offered.
    rewardAsks.clear();
    videoAnswers = {true, true};
    Paste(code);
    EXPECT_EQ(rewardAsks, (std::vector<std::string>{"解锁服饰BackGround", "解锁服饰Top"}));
    EXPECT_TRUE(Storage::GetIsItemUnlock(kTeeAd));
    EXPECT_TRUE(Storage::GetIsItemUnlock(kNightGold));
    EXPECT_EQ(WornIn(GoodsType::Top), kTeeAd);
    EXPECT_EQ(WornIn(GoodsType::BackGround), kNightGold);
    EXPECT_FALSE(Storage::GetIsItemUnlock(kWandActivity));
    EXPECT_NE(WornIn(GoodsType::Prop), kWandActivity);
    EXPECT_TRUE(IsOpen("RewardBagView"));
    vm_->CloseView("RewardBagView");
    TapCell("type_4");
    h().StepSeconds(0.6f);
    if (!Cell(fmt::format("color_{}", kTeeAd))) TapCell(fmt::format("shop_{}", 10400010));
    h().StepSeconds(0.6f);
    TgItem* tee = Cell(fmt::format("color_{}", kTeeAd));
    ASSERT_TRUE(tee);
    EXPECT_FALSE(tee->imgLockIcon->node().activeSelf());
    int unlockEvents = 0;
    for (const auto& [name, pairs] : events) unlockEvents += name == "unlockItem";
    EXPECT_EQ(unlockEvents, 2);
}

// Random texts of every kind, from junk to sealed codes of random bits: each read either fails
// with a fault and leaves the look alone, or gives a look whose own code reads back the same.
TEST(LookCodeFuzz, AHundredThousandRandomCodesAreReadSafely) {
    std::mt19937_64 rng(20270102);
    const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZabcdefghijklmnopqrstuvwxyzIiLlOoUu- \t\r\n";
    int read = 0;
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        const int kind = int(rng() % 4);
        if (kind == 2) {
            // A look of random ids of every form, its code perhaps mistyped in one place and sealed again.
            RoleBodyData record;
            record.dicBodyID.Clear();
            for (int c = 1; c <= 30; ++c) {
                if (rng() % 2) continue;
                const std::int64_t base = c >= 24 ? 20000000 + (c - 22) * 100000 : 10000000 + c * 100000;
                switch (rng() % 3) {
                    case 0: record.dicBodyID[GoodsType(c)] = std::int32_t(base + 10 * (1 + rng() % 64) + 1 + rng() % 4); break;
                    case 1: record.dicBodyID[GoodsType(c)] = std::int32_t(base + 1 + rng() % 99999); break;
                    default: record.dicBodyID[GoodsType(c)] = std::int32_t(std::uint32_t(rng())); break;
                }
            }
            record.dicMaskSwitch[GoodsType::Top] = rng() % 2;
            text = LookCode::Encode(record);
            if (rng() % 2) {
                text[1 + rng() % (text.size() - 5)] = alphabet[rng() % 32];
                text = LookCode::Sealed(text.substr(0, text.size() - 4));
            }
        } else {
            const size_t length = size_t(rng() % (kind == 3 ? 400 : 120));
            for (size_t k = 0; k < length; ++k) text += kind == 0 ? char(rng() & 0xFF) : alphabet[rng() % (kind == 1 ? alphabet.size() : 32)];
        }
        LookCode::Look look;
        look.items[GoodsType::Body] = -1;
        if (LookCode::Decode(text, look) != LookCode::Fault::None) {
            ASSERT_EQ(look.items.Get(GoodsType::Body), -1) << "a failed read changed the look";
            continue;
        }
        ++read;
        RoleBodyData record;
        record.dicBodyID.Clear();
        for (const auto& [gty, id] : look.items) {
            ASSERT_GT(id, 0);
            ASSERT_TRUE(static_cast<int>(gty) >= 1 && static_cast<int>(gty) <= 30);
            record.dicBodyID[gty] = id;
        }
        record.dicMaskSwitch[GoodsType::Top] = look.tucked;
        LookCode::Look again;
        ASSERT_EQ(LookCode::Decode(LookCode::Encode(record), again), LookCode::Fault::None);
        ASSERT_EQ(again.items, look.items);
        ASSERT_EQ(again.tucked, look.tucked);
    }
    EXPECT_GT(read, 10000) << "the random looks should mostly read";
}

}  // namespace
}  // namespace studiotest
