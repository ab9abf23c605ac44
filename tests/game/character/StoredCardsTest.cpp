// Characters stored before the wardrobe grew and was redrawn: every one must come back dressed in
// exactly what it wore, from the tables the game bakes now.
#include "tests/game/character/CharacterFixture.hpp"

#include "game/data/PlayerPrefsHelper.hpp"

#include <fstream>

using chartest::CharacterTest;

namespace {

// Reads one card per line and skips blank lines and those starting with '#'. A file that cannot be
// opened gives an empty list, which the count check in the test turns into a failure.
std::vector<std::string> StoredCards() {
    std::ifstream in(std::string(ATELIER_SOURCE_DIR) + "/tests/game/character/fixtures/stored_cards.txt");
    std::vector<std::string> cards;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') cards.push_back(line);
    return cards;
}

// An unreadable table gives an empty string.
std::string Text(const char* table) {
    const auto text = eng::Resources::ReadFile(std::string("Data/") + table + ".json");
    return text ? std::string(*text) : std::string();
}

}  // namespace

TEST_F(CharacterTest, EveryStoredCardComesBackInEveryPieceItWore) {
    // The real tables replace whatever was loaded before, so the cards are checked against the
    // game's own data and not the small fixture tables.
    Global::config_datas.clear();
    Global::config_datas.push_back(TypeConfig::FromText(Text("TypeConfig")));
    Global::config_datas.push_back(PieceConfig::FromText(Text("PieceConfig")));
    Global::config_datas.push_back(DressConfig::FromText(Text("DressConfig")));
    const auto* dress = Global::GetData<DressConfig>();
    const auto* pieces = Global::GetData<PieceConfig>();
    ASSERT_TRUE(dress && pieces);
    // Pictures the remote server would serve come from the baked remote folder.
    Global::ResBaseUrl = "file://" + std::string(ATELIER_ASSET_DIR) + "/remote/";

    const auto cards = StoredCards();
    ASSERT_GT(cards.size(), 50u) << "the fixture of stored cards is missing";
    RoleBody* body = MakeBody();
    ASSERT_NE(body, nullptr);
    std::set<std::int32_t> worn;
    for (const std::string& text : cards) {
        // A new capture for each card ties every logged line to the card that caused it.
        eng::LogCapture log;
        const auto card = PlayerPrefsHelper::GetRoleEditDataByJson(text);
        ASSERT_TRUE(card && card->RoleData) << text;
        body->ReView(card->RoleData);
        // The pictures must have finished loading before they are compared, since some come
        // through the remote address.
        ASSERT_TRUE(Settle()) << "card " << card->ID;
        for (const auto& [gty, id] : card->RoleData->dicBodyID) {
            if (id == 0) continue;  // nothing worn in that category
            const DressData* item = dress->GetDataByID(id);
            ASSERT_NE(item, nullptr) << "card " << card->ID << " wears " << id << ", which the tables no longer have";
            // A set counts an item once however many cards wear it, so the total at the end
            // measures how much of the wardrobe is covered.
            worn.insert(id);
            // The background belongs to the screen, not to the character's layers.
            if (!body->GetImgList(gty)) continue;
            const auto shown = Pictures(*body, gty);
            // A piece's position in the item's list is also the index of the layer that shows it.
            // For example, the third piece must appear in shown[2], and the size check below
            // guards that access.
            for (size_t layer = 0; layer < item->ContainPieceID.size(); ++layer) {
                const std::int32_t pieceId = item->ContainPieceID[layer];
                // Piece 0 names no picture, so there is nothing to look up for this layer.
                if (pieceId == 0) continue;
                const PieceData* piece = pieces->GetDataByID(pieceId);
                ASSERT_NE(piece, nullptr) << "item " << id << " names piece " << pieceId;
                ASSERT_LT(layer, shown.size()) << "item " << id;
                EXPECT_EQ(shown[layer], piece->ImgName) << "card " << card->ID << ", item " << id << ", layer " << layer;
            }
        }
        // Anything logged while a card is drawn fails the test, even if all its pictures match.
        for (const auto& line : log.Lines())
            ADD_FAILURE() << "card " << card->ID << " logged: [" << line.tag << "] " << line.message;
    }
    EXPECT_GT(worn.size(), 350u) << "the cards together wear the whole old wardrobe";
}
