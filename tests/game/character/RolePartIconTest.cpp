// The part icon: one item on its own, in its category's holder, clipped once every picture is in.
#include "tests/game/character/CharacterFixture.hpp"

using chartest::CharacterTest;

namespace {

using Pics = std::vector<std::string>;

// One icon is kept for the whole test and shown several items in turn, so leftovers of an earlier
// item can be caught.
class PartIconTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        // The shared tables are copied as text and the extra rows go in just before the last "]}",
        // the end of the row list. Each row starts with a comma because it follows existing ones.
        std::string dresses(chartest::kDresses), pieces(chartest::kPieces);
        // 460: a remote top with pieces at positions 0 and 2; 910: a foreground item (no holder).
        dresses.insert(dresses.rfind("]}"),
                       R"(,{"ID":460,"GoodsTy":4,"IsLocalRes":false,"ContainPieceID":[4601,0,4603],"ListHueVal":[0.4,1,1]})"
                       R"(,{"ID":910,"GoodsTy":21,"ContainPieceID":[4001]})");
        pieces.insert(pieces.rfind("]}"),
                      R"(,{"ID":4601,"ImgName":"Doll/Top/tank_0"},{"ID":4603,"ImgName":"Doll/Top/tank_2"})");
        // The tables are loaded with the added rows before the icon is made, so items 460 and 910
        // can be looked up.
        LoadTables(chartest::kTypes, dresses, pieces);
        icon_ = MakeIcon();
        ASSERT_NE(icon_, nullptr);
    }
    void ShowItem(std::int32_t id) { icon_->ReView(std::make_shared<RolePartIconData>(id)); }
    // A missing mask reads the same as one that is switched off.
    bool Masked() const { return icon_->ItemMask && icon_->ItemMask->enabled(); }
    // Names the active direct children in child order; an empty result means that no holder is
    // visible.
    std::vector<std::string> ShownHolders() const {
        std::vector<std::string> out;
        for (const auto& child : icon_->node().children())
            if (child->activeSelf()) out.push_back(child->name());
        return out;
    }
    // Reads the first Top image whether or not the Top holder is showing, which lets a test check
    // that a hidden holder was left uncoloured.
    float Hue() const {
        return icon_->ImagesOf(GoodsType::Top)->at(0)->material->GetFloat(eng::Material::kHueIndex);
    }

    RolePartIcon* icon_ = nullptr;
};

}  // namespace

TEST_F(PartIconTest, ASingleSlotHolderShowsTheExtraIconAndClipsAtOnce) {
    ShowItem(100);
    EXPECT_EQ(ShownHolders(), (Pics{"BackGround"}));
    EXPECT_EQ(Pictures(*icon_, GoodsType::BackGround), (Pics{"ItemIcon/BackGround/10100011"}));
    EXPECT_TRUE(Masked());
    EXPECT_FLOAT_EQ(icon_->ImagesOf(GoodsType::BackGround)->at(0)->material->GetFloat(eng::Material::kHueIndex), 0.2f);
}

TEST_F(PartIconTest, PiecesGoIntoTheHolderPlacedByTheItemsIconSettings) {
    ShowItem(400);
    EXPECT_EQ(ShownHolders(), (Pics{"Top"}));
    EXPECT_EQ(Pictures(*icon_, GoodsType::Top), (Pics{"Doll/Top/tee_0", "Doll/Top/tee_1", "Doll/Top/tee_2"}));
    const eng::Node* holder = icon_->HolderOf(GoodsType::Top);
    // The holder itself is scaled and moved, so its pieces keep their places relative to each
    // other.
    EXPECT_FLOAT_EQ(holder->rect.localScale.x, 0.2f);
    EXPECT_FLOAT_EQ(holder->rect.localScale.y, 0.2f);
    // The settings are measured on the doll canvas, y down: 80 down there is 80 up here.
    EXPECT_FLOAT_EQ(holder->rect.anchoredPosition.x, 30.f);
    EXPECT_FLOAT_EQ(holder->rect.anchoredPosition.y, -80.f);
    EXPECT_TRUE(Masked());
    EXPECT_FLOAT_EQ(Hue(), 0.5f) << "coloured like the character's clothes";

    // The next item hides the first one's holder, and one without colour values wears its own.
    ShowItem(402);
    // 402 is a top as well, so the holder stays the same and the hue is what must change: the 0.5
    // left by item 400 has to go back to 0.
    EXPECT_EQ(ShownHolders(), (Pics{"Top"}));
    EXPECT_FLOAT_EQ(Hue(), 0.f);
    ShowItem(1000);
    EXPECT_EQ(ShownHolders(), (Pics{"Shoes"}));
}

TEST_F(PartIconTest, TheFrameClipsOnlyOnceBothRemotePiecesAreIn) {
    PictureServer server;
    server.ServeFile("Doll/Top/tank_0.png", "Doll/Top/tank_0.png");
    server.ServeFile("Doll/Top/tank_2.png", "Doll/Top/tank_2.png");
    // Only the second picture is held back, which makes the half-loaded state last long enough to
    // be checked.
    server.Hold("Doll/Top/tank_2.png");
    // The address has to be set before the item is shown, since showing it starts the downloads.
    Global::ResBaseUrl = server.BaseUrl();
    ShowItem(460);
    EXPECT_FALSE(Masked()) << "position 1 is empty and counts at once, the other two are on their way";
    ASSERT_TRUE(PumpUntil([&] { return Pictures(*icon_, GoodsType::Top)[0] == "Doll/Top/tank_0"; }));
    // Two of three positions are in now, the empty one and tank_0, so the clip must still wait.
    EXPECT_FALSE(Masked());
    server.Release("Doll/Top/tank_2.png");
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Masked());
    // The empty position keeps its place in the list, so tank_2 stays at position 2 and does not
    // move up.
    EXPECT_EQ(Pictures(*icon_, GoodsType::Top), (Pics{"Doll/Top/tank_0", "", "Doll/Top/tank_2"}));
    EXPECT_FLOAT_EQ(Hue(), 0.4f);
}

TEST_F(PartIconTest, APictureOfTheItemShownBeforeIsIgnored) {
    PictureServer server;
    server.ServeFile("Doll/Top/tank_0.png", "Doll/Top/tank_0.png");
    server.ServeFile("Doll/Top/tank_2.png", "Doll/Top/tank_2.png");
    // Both pictures are held so that neither can arrive before the icon has moved on to item 1000.
    server.Hold("Doll/Top/tank_0.png");
    server.Hold("Doll/Top/tank_2.png");
    Global::ResBaseUrl = server.BaseUrl();
    ShowItem(460);
    ShowItem(1000);
    server.Release("Doll/Top/tank_0.png");
    server.Release("Doll/Top/tank_2.png");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ShownHolders(), (Pics{"Shoes"}));
    // The pictures came in after the switch, and not even the hidden Top images may take them.
    EXPECT_EQ(Pictures(*icon_, GoodsType::Top), (Pics{"", "", ""}));
    EXPECT_FLOAT_EQ(Hue(), 0.f) << "the late pictures neither colour nor count";
    // The clip belongs to the shoes now showing, not to the late arrivals.
    EXPECT_TRUE(Masked());
}

TEST_F(PartIconTest, AnItemWithoutHolderOrRowLeavesTheIconEmpty) {
    // A valid item goes first, so there is a visible holder that the failing items have to hide.
    ShowItem(400);
    struct Case {
        std::int32_t id;
        const char* logged;
    };
    // The first ID has no row at all; the second has one, but its category 21 has no holder.
    for (const Case& c : {Case{424242, "424242 is not in the item table"}, Case{910, "no holder or no images"}}) {
        // A new capture for each case keeps the first message from satisfying the second check.
        eng::LogCapture log;
        ShowItem(c.id);
        EXPECT_TRUE(ShownHolders().empty()) << c.id;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.logged)) << c.id;
    }
    // Another record type is no item at all.
    eng::LogCapture log;
    // Nothing is visible before this call either, so the log line is what shows that the record
    // was turned down.
    icon_->ReView(std::make_shared<ViewData>());
    EXPECT_TRUE(ShownHolders().empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "no item to show"));
}
