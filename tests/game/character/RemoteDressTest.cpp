// Items whose pictures come from the remote picture server: late, failed or superseded pictures.
#include "tests/game/character/CharacterFixture.hpp"

using chartest::CharacterTest;

namespace {

using Pics = std::vector<std::string>;

/// Remote items: 750 the mermaid dress and 751 a second dress (the gown's pictures), 450 a top,
/// 451 a top whose picture the server does not have.
constexpr std::string_view kRemoteItems =
    R"(,{"ID":750,"GoodsTy":7,"SellType":1,"IsLocalRes":false,"ContainPieceID":[7501,7502],"ImgMask":"Doll/Dress/mermaid_mask","EffIndex":1,"ListHueVal":[0.1,1,1]})"
    R"(,{"ID":751,"GoodsTy":7,"SellType":1,"IsLocalRes":false,"ContainPieceID":[7511,7512],"ImgMask":"Doll/Dress/gown_mask","EffIndex":1,"ListHueVal":[0.3,1,1]})"
    R"(,{"ID":450,"GoodsTy":4,"SellType":1,"IsLocalRes":false,"ContainPieceID":[4501,0,4503],"ImgMask":"Doll/Top/tee_mask","EffIndex":2,"ListHueVal":[0.7,1,1]})"
    R"(,{"ID":451,"GoodsTy":4,"SellType":1,"IsLocalRes":false,"ContainPieceID":[4511,0,0],"EffIndex":0})";
// These rows belong to the items above. Item 450 lists [4501,0,4503], so its middle layer has no
// row here and is emptied. Both blocks open with a comma because they are spliced in behind a
// table's last row.
constexpr std::string_view kRemotePieces =
    R"(,{"ID":7501,"ImgName":"Doll/Dress/mermaid_0"},{"ID":7502,"ImgName":"Doll/Dress/mermaid_1"})"
    R"(,{"ID":7511,"ImgName":"Doll/Dress/gown_0"},{"ID":7512,"ImgName":"Doll/Dress/gown_1"})"
    R"(,{"ID":4501,"ImgName":"Doll/Top/tee_0"},{"ID":4503,"ImgName":"Doll/Top/tee_2"})"
    R"(,{"ID":4511,"ImgName":"Doll/Top/not_on_the_server"})";

// Adds the remote items to the tables and starts a picture server for each test, so a test can
// hold a picture back, change what is worn and then let the picture arrive late.
class RemoteDressTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        std::string dresses(chartest::kDresses), pieces(chartest::kPieces);
        // rfind finds the last "]}", the end of the item array, so the new rows land inside it and
        // the text stays valid JSON.
        dresses.insert(dresses.rfind("]}"), kRemoteItems);
        pieces.insert(pieces.rfind("]}"), kRemotePieces);
        LoadTables(chartest::kTypes, dresses, pieces);
        server_ = std::make_unique<PictureServer>();
        server_->ServeFile("Doll/Dress/mermaid_0.png", "remote/Doll/Dress/mermaid_0.png");
        server_->ServeFile("Doll/Dress/mermaid_1.png", "remote/Doll/Dress/mermaid_1.png");
        for (const char* name : {"Doll/Dress/gown_0", "Doll/Dress/gown_1", "Doll/Top/tee_0", "Doll/Top/tee_2"})
            server_->ServeFile(std::string(name) + ".png", std::string(name) + ".png");
        // The address comes from the running server, so the server must exist first, and it is set
        // before any test puts a remote item on.
        Global::ResBaseUrl = server_->BaseUrl();
        body_ = MakeBody();
        ASSERT_NE(body_, nullptr);
        data_ = Show(*body_);
    }
    void TearDown() override {
        server_.reset();
        CharacterTest::TearDown();
    }
    // Reading layer 0 is enough, because the layers of a clothing category share one material.
    float DressHue() const { return Layer(*body_, GoodsType::Dress, 0)->material->GetFloat(eng::Material::kHueIndex); }
    // A disabled mask and an enabled one without a sprite both give "", so an empty result means
    // that no named picture shapes the underwear. The first mask speaks for the list.
    std::string UnderwearMask() const {
        const eng::Image* shape = body_->ListMaskUnderwear[0]->graphic();
        return body_->ListMaskUnderwear[0]->enabled() && shape->sprite ? shape->sprite->name : "";
    }

    std::unique_ptr<PictureServer> server_;
    RoleBody* body_ = nullptr;
    std::shared_ptr<RoleBodyData> data_;
};

}  // namespace

TEST_F(RemoteDressTest, QuickTapsThroughRemoteItemsEndOnTheLastOne) {
    // Both mermaid pictures are held before the first tap, so the requests of 750 are still open
    // when 751 takes over the same two layers.
    server_->Hold("Doll/Dress/mermaid_0.png");
    server_->Hold("Doll/Dress/mermaid_1.png");
    body_->SetDress(750);
    body_->SetDress(751);
    // The two pieces download separately and may arrive in either order: wait for the item's own
    // requests to finish, then check what the layers show.
    ASSERT_TRUE(PumpUntil([&] { return TextureTool::getInstance().PendingRequestFor(Layer(*body_, GoodsType::Dress, 0)) == 0 &&
                                       TextureTool::getInstance().PendingRequestFor(Layer(*body_, GoodsType::Dress, 1)) == 0; }));
    EXPECT_EQ(Pictures(*body_, GoodsType::Dress), (Pics{"Doll/Dress/gown_0", "Doll/Dress/gown_1"}));
    // 0.3 is the first ListHueVal of 751; 0.1 would mean that the colour of 750 had been applied.
    EXPECT_FLOAT_EQ(DressHue(), 0.3f);
    EXPECT_EQ(UnderwearMask(), "Doll/Dress/gown_mask") << "the masks follow once the pictures are in";

    // Capturing begins once the gown is complete, so the line found below was logged while the
    // held pictures of 750 came in.
    eng::LogCapture log;
    server_->Release("Doll/Dress/mermaid_0.png");
    server_->Release("Doll/Dress/mermaid_1.png");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Pictures(*body_, GoodsType::Dress), (Pics{"Doll/Dress/gown_0", "Doll/Dress/gown_1"}))
        << "the late pictures of the first dress are dropped";
    EXPECT_FLOAT_EQ(DressHue(), 0.3f) << "and do not recolour the dress worn now";
    EXPECT_EQ(UnderwearMask(), "Doll/Dress/gown_mask");
    EXPECT_TRUE(log.Contains("dropped"));
    EXPECT_EQ(data_->dicBodyID.Get(GoodsType::Dress), 751);
}

TEST_F(RemoteDressTest, ARemotePictureArrivingAfterItsCategoryWasClearedIsDropped) {
    // Item 450 has pictures for layers 0 and 2 only, so these two holds keep the whole top
    // waiting.
    server_->Hold("Doll/Top/tee_0.png");
    server_->Hold("Doll/Top/tee_2.png");
    body_->SetDress(450);
    body_->SetDress(700);  // a packed dress takes the top off at once
    server_->Release("Doll/Top/tee_0.png");
    server_->Release("Doll/Top/tee_2.png");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Pictures(*body_, GoodsType::Top), (Pics{"", "", ""}));
    EXPECT_EQ(Pictures(*body_, GoodsType::Dress), (Pics{"Doll/Dress/sundress_0", "Doll/Dress/sundress_1"}));
    EXPECT_EQ(UnderwearMask(), "Doll/Dress/sundress_mask");
    EXPECT_FALSE(Layer(*body_, GoodsType::Top, 0)->material->shineOn()) << "no shine for an item taken off";
}

TEST_F(RemoteDressTest, AFailedDownloadKeepsThePreviousPicture) {
    // Item 400 first fills all three layers with the tee, which gives the failed download
    // something to keep.
    body_->SetDress(400);
    eng::LogCapture log;
    body_->SetDress(451);
    ASSERT_TRUE(Settle());
    // Piece 4511 cannot be fetched, so layer 0 keeps tee_0 from item 400, while the zeros in
    // [4511,0,0] empty layers 1 and 2. The record still moves on to 451.
    EXPECT_EQ(Pictures(*body_, GoodsType::Top), (Pics{"Doll/Top/tee_0", "", ""}));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "keeps its previous picture"));
    EXPECT_EQ(data_->dicBodyID.Get(GoodsType::Top), 451);
}

TEST_F(RemoteDressTest, ALayerDestroyedBeforeItsPictureArrivesIsLeftAloneAndStillCounts) {
    // Only gown_1 is held: gown_0 can arrive as usual, and the item stays incomplete until the
    // delivery for layer 1 is counted.
    server_->Hold("Doll/Dress/gown_1.png");
    body_->SetDress(751);
    eng::Node::Destroy(&Layer(*body_, GoodsType::Dress, 1)->node());
    // The null check comes after a step, which gives the engine a frame to carry out the
    // destruction.
    h().Step();
    ASSERT_EQ(Layer(*body_, GoodsType::Dress, 1), nullptr);
    server_->Release("Doll/Dress/gown_1.png");
    ASSERT_TRUE(Settle());
    // "-" stands for a layer that no longer exists, as opposed to "" for a layer showing the empty
    // picture.
    EXPECT_EQ(Pictures(*body_, GoodsType::Dress), (Pics{"Doll/Dress/gown_0", "-"}));
    EXPECT_EQ(UnderwearMask(), "Doll/Dress/gown_mask") << "the lost layer's delivery still completes the item";
    // Later dressing and drawing skip the missing layer.
    body_->SetDress(700);
    body_->OnFreshDress();
    EXPECT_EQ(Pictures(*body_, GoodsType::Dress), (Pics{"Doll/Dress/sundress_0", "-"}));
}
