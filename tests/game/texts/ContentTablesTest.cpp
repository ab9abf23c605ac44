/*
 * Checks the shipped data tables and interface drawings against what the game expects of them,
 * without starting the game. Tables are read as JSON from the asset directory, while pictures are
 * looked up as SVG drawings in the source tree. The tests join the two: sprite names found in a
 * table, or listed here because code builds them, must have a drawing, and text codes must have a
 * row in the language table. Names are also measured and checked for glyphs with the game's font
 * chain.
 */
#include "tests/game/texts/FontChain.hpp"
#include "tests/game/texts/TextChecker.hpp"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

nlohmann::json LoadData(const std::string& name) {
    std::ifstream in(std::string(ATELIER_ASSET_DIR) + "/Data/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON gives a discarded value. A missing file ends the same way,
    // since its text is empty, so callers test is_discarded before reading rows.
    return nlohmann::json::parse(text.str(), nullptr, false);
}

// An interface sprite "Folder/name" is drawn as assets/art/ui/Folder/name.svg.
bool UiSpriteExists(const std::string& sprite) {
    // Sprite names in the tables carry no extension; it is added here.
    return std::filesystem::exists(std::string(ATELIER_SOURCE_DIR) + "/assets/art/ui/" + sprite + ".svg");
}

// The settings name field strips every character that is neither a word character nor a space, so a
// drawn name must consist of letters, marks and single spaces only, or it would change on first edit.
bool SurvivesNameFilter(const std::string& name) {
    for (char32_t c : DecodeUtf8(name)) {
        const auto cat = utf8proc_category(static_cast<utf8proc_int32_t>(c));
        // The utf8proc categories from LU to ME are consecutive and cover the letters and the
        // combining marks. Marks are needed for scripts that write vowels as separate signs.
        // Digits and punctuation fall outside the range and are refused.
        const bool letter = cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_ME;
        if (!letter && c != U' ') return false;
    }
    // An empty name passes the loop untouched, so it has to be refused here.
    return !name.empty();
}

}  // namespace

TEST(GirlNames, TwoRowsOfDistinctNamesThatTheNameFieldKeepsAndTheFontsDraw) {
    const auto table = LoadData("GirlNameConfig");
    ASSERT_FALSE(table.is_discarded());
    // Stops the test here, because both rows are indexed right below.
    ASSERT_EQ(table["data_cache"].size(), 2u);
    const auto first = table["data_cache"][0]["strcache"].get<std::vector<std::string>>();
    const auto second = table["data_cache"][1]["strcache"].get<std::vector<std::string>>();
    EXPECT_GE(first.size(), 40u);
    EXPECT_GE(second.size(), 30u);
    FontChain fonts(ATELIER_ASSET_DIR, 48);
    ASSERT_TRUE(fonts.Ok()) << fonts.Error();
    for (const auto* list : {&first, &second}) {
        // A set drops repeats, so a smaller set means a repeated name. Each list is checked by
        // itself; the same name may stand in both.
        EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), list->size()) << "a name appears twice";
        for (const auto& name : *list) {
            EXPECT_TRUE(SurvivesNameFilter(name)) << name;
            // Zero means every character has a glyph somewhere in the font chain.
            EXPECT_EQ(fonts.MissingGlyph(name), 0u) << name;
        }
    }
    // The longest full name still fits the name box of the settings screen on one line.
    size_t longestFirst = 0, longestSecond = 0;
    for (const auto& n : first) longestFirst = std::max(longestFirst, static_cast<size_t>(fonts.Width(n)));
    for (const auto& n : second) longestSecond = std::max(longestSecond, static_cast<size_t>(fonts.Width(n)));
    // A full name is one entry of each list with a space between. Adding the two widest entries
    // bounds all the pairs without trying them one by one.
    EXPECT_LE(longestFirst + longestSecond + static_cast<size_t>(fonts.Width(" ")), 600u);
}

TEST(ItemTable, EveryCurrencyOfTheBarsHasARowWithItsIconAndName) {
    const auto items = LoadData("ItemConfig");
    const auto texts = LoadData("LanguageConfig");
    ASSERT_FALSE(items.is_discarded());
    ASSERT_FALSE(texts.is_discarded());
    std::set<std::string> codes;
    // Gathered first, so each item row below needs only a lookup to show that its name has a text.
    for (const auto& row : texts["data_cache"]) codes.insert(row["code"].get<std::string>());
    std::set<int> ids;
    for (const auto& row : items["data_cache"]) {
        const int id = row["_itemId"].get<int>();
        // Puts the item id into the message of any check that fails within this round.
        SCOPED_TRACE(id);
        ids.insert(id);
        // Applies to every row of the table, not just to the three currencies asked for after the
        // loop.
        EXPECT_TRUE(UiSpriteExists(row["_itemSprite"].get<std::string>())) << row["_itemSprite"];
        EXPECT_TRUE(codes.count(row["_itemLangId"].get<std::string>())) << row["_itemLangId"];
    }
    for (int currency : {11, 17, 18}) EXPECT_TRUE(ids.count(currency)) << "ItemID " << currency;  // Gold, Star, GateTicket
}

TEST(SdkSettings, EveryEventSentHasATokenAndNoSecretIsShipped) {
    const auto config = LoadData("JsonDataConfig");
    ASSERT_FALSE(config.is_discarded());
    const auto& data = config["_jsondata"];
    std::set<std::string> keys;
    for (const auto& e : data["_adjustData"]["events"]) {
        EXPECT_FALSE(e["Value"].get<std::string>().empty()) << e["Key"];
        // insert reports false when the key is already present, which is how a second token for
        // one event is found.
        EXPECT_TRUE(keys.insert(e["Key"].get<std::string>()).second) << "two tokens for " << e["Key"];
    }
    // The list is kept by hand: an event newly sent by the game needs a line here as well as a
    // token in the table.
    for (const char* sent : {"ActivityGet", "ad", "ad_analysis", "noads", "open", "randomSuit", "takePhoto", "ui_click",
                             "unlockAlbum", "unlockItem"})
        EXPECT_TRUE(keys.count(sent)) << "no token for the event " << sent;
    // Keys are deployment settings: the repository ships them empty.
    EXPECT_EQ(data["_maxData"]["SdkKey"], "");
    EXPECT_EQ(data["_facebookData"]["Token"], "");
    const auto& basic = data["_basicData"];
    const std::string store = basic["StorePagePrefix"];
    // The prefix must end right where the id follows, so text added after "?id=" would break the
    // finished address.
    EXPECT_EQ(store.substr(store.size() - 4), "?id=");
    const std::string site = basic["PolicySite"];
    EXPECT_EQ(site.back(), '/') << "policy.html and terms.html are appended to it";
    const auto& house = data["_houseAdData"];
    // The rate is a share above 0 and up to 1: zero is refused, a full 1 is allowed.
    EXPECT_GT(house["FillRate"].get<double>(), 0.0);
    EXPECT_LE(house["FillRate"].get<double>(), 1.0);
    EXPECT_GT(house["RewardedAdSeconds"].get<double>(), 0.0);
    EXPECT_EQ(house["Creatives"].size(), 3u);
    for (const auto& c : house["Creatives"]) EXPECT_TRUE(UiSpriteExists(c.get<std::string>())) << c;
    EXPECT_TRUE(UiSpriteExists(house["CountdownRing"].get<std::string>()));
    EXPECT_TRUE(UiSpriteExists(house["CloseButton"].get<std::string>()));
}

// These names are put together in code and stand in no table, so the table checks cannot notice
// when a drawing is missing or renamed.
TEST(InterfaceKit, CarriesThePicturesTheGameNamesInCode) {
    std::vector<std::string> sprites = {"Button/按钮红1", "Button/按钮绿", "Button/按钮蓝1"};
    // Both ends are included, which makes 19 heads.
    for (int h = 1000; h <= 1018; ++h) sprites.push_back("Head/head_" + std::to_string(h));
    for (const char* type : {"BackGround", "Light", "Body", "Top", "Pants", "Skirts", "Dress", "Socks", "Gloves", "Shoes", "Hair",
                             "Glasses", "Necklace", "Earrings", "Bracelet", "Bag", "Prop", "Hat", "Belt", "Wing", "ForeGround",
                             "Underwear", "Oversleeve", "Blusher", "Eyes", "Eyeshadow", "Eyeliner", "Eyebrow", "Eyelash",
                             "Lipstick", "Sticker"})
        sprites.push_back(std::string("TypeIcon/") + type);
    for (const auto& s : sprites) EXPECT_TRUE(UiSpriteExists(s)) << s;
}

// Nine-slice borders must leave a centre to stretch, or the panel cannot grow.
TEST(InterfaceKit, NineSliceBordersFitInsideTheirPictures) {
    const std::filesystem::path root = std::string(ATELIER_SOURCE_DIR) + "/assets/art/ui";
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Each JSON file below the interface folder is taken for a border sidecar, so a file of
        // another kind put there fails the test.
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const auto sidecar = nlohmann::json::parse(text.str(), nullptr, false);
        ASSERT_TRUE(sidecar.contains("border") && sidecar["border"].size() == 4u);
        const auto border = sidecar["border"].get<std::vector<int>>();
        // The picture sits beside its sidecar under the same name: panel.json belongs to
        // panel.svg.
        std::ifstream svgIn(std::filesystem::path(entry.path()).replace_extension(".svg"));
        ASSERT_TRUE(svgIn.good()) << "sidecar without picture";
        std::string head;
        // Only the first line is read, so a drawing with a sidecar must carry width and height
        // there, side by side and in that order, as whole numbers.
        std::getline(svgIn, head);
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(head.c_str() + head.find("width=\""), "width=\"%d\" height=\"%d\"", &w, &h), 2) << head;
        // Entries 0 and 2 share the width, 1 and 3 the height. The comparison is strict: borders
        // of 10 and 10 in a picture 20 wide would leave no centre at all.
        EXPECT_LT(border[0] + border[2], w);
        EXPECT_LT(border[1] + border[3], h);
        ++checked;
    }
    // Guards against an empty pass, for instance when the sidecars have moved and the loop finds
    // none.
    EXPECT_GT(checked, 0);
}
