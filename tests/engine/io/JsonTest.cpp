/*
 * Checks the conversion between records and their JSON text. ENG_JSON_FIELDS names the members of
 * a record; ToText writes them in that order, and FromText fills them by name. The tests go from
 * exact round trips and number forms to input that fits only in part or not at all, where FromText
 * answers false and logs a line while the members that did not fit keep their values.
 */
#include "engine/io/Json.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>

namespace {

// Small stand-ins for the game's stored records, with the same member names, order and kinds.
enum class GoodsType : int { Body = 3, Top = 4, Sticker = 31 };

// Holds a map as two lists of equal length, where keys[i] belongs to values[i]. The pairing rests
// on position alone.
template <class K, class V>
struct MapWrapper {
    std::vector<K> keys;
    std::vector<V> values;
    ENG_JSON_FIELDS(keys, values)
};

// Puts the list inside an object, because a bare array is refused as the text of a record.
template <class T>
struct ListWrapper {
    std::vector<T> target;
    ENG_JSON_FIELDS(target)
};

// The initial values matter: a member absent from the text keeps them, so both scales stay 1
// rather than 0.
struct GoodsData {
    GoodsType goodsName{};
    int goodsValue = 0;
    eng::Vec3 goodsPos;
    eng::Vec3 goodsIconScale{1, 1, 1};
    float goodsItemScale = 1;
    float goodsRotate = 0;
    ENG_JSON_FIELDS(goodsName, goodsValue, goodsPos, goodsIconScale, goodsItemScale, goodsRotate)
};

struct PlayerInfoData {
    std::string playerName;
    int playIconID = 0;
    ENG_JSON_FIELDS(playerName, playIconID)
};

struct AdjustEventData {
    std::string Key;
    std::string Value;
    ENG_JSON_FIELDS(Key, Value)
};

// Member names are also the names in the text, Vaild included, so renaming one changes which
// stored text can be read.
struct AdjustData {
    bool Vaild = false;
    std::string AppID;
    std::vector<AdjustEventData> events;
    ENG_JSON_FIELDS(Vaild, AppID, events)
};

struct MaxData {
    bool Vaild = false;
    std::string SdkKey;
    ENG_JSON_FIELDS(Vaild, SdkKey)
};

struct JsonData {
    AdjustData _adjustData;
    MaxData _maxData;
    ENG_JSON_FIELDS(_adjustData, _maxData)
};

// Holds both widths side by side, as each has its own shortest form.
struct FloatRecord {
    float f = 0;
    double d = 0;
    ENG_JSON_FIELDS(f, d)
};

// T cannot be deduced and must be named in the call. The text has to be in the writer's own form
// already, with members in declared order, no spaces and ".0" on whole floats, or the comparison
// fails.
template <class T>
void ExpectRoundTrip(const std::string& text) {
    T record;
    ASSERT_TRUE(eng::Json::FromText(text, record)) << text;
    EXPECT_EQ(eng::Json::ToText(record), text);
}

TEST(Json, StoredRecordEncodingsRoundTripByteForByte) {
    // Watches all the round trips below: a good record must not cause a warning or an error.
    eng::LogCapture log;
    ExpectRoundTrip<MapWrapper<GoodsType, int>>(R"({"keys":[3,4],"values":[100,200]})");
    // A vector<bool> packs its elements and has no real bool references, so this pair exercises a
    // case the int lists do not.
    ExpectRoundTrip<MapWrapper<GoodsType, bool>>(R"({"keys":[3,4],"values":[false,false]})");
    ExpectRoundTrip<MapWrapper<GoodsType, int>>(R"({"keys":[3],"values":[100]})");
    ExpectRoundTrip<MapWrapper<GoodsType, bool>>(R"({"keys":[3],"values":[true]})");
    ExpectRoundTrip<MapWrapper<GoodsType, int>>(R"({"keys":[],"values":[]})");
    ExpectRoundTrip<ListWrapper<GoodsData>>(R"({"target":[]})");
    ExpectRoundTrip<ListWrapper<GoodsData>>(
        R"({"target":[{"goodsName":31,"goodsValue":20100031,"goodsPos":{"x":-152.5,"y":318.25,"z":0.0},)"
        R"("goodsIconScale":{"x":1.0,"y":1.0,"z":1.0},"goodsItemScale":1.3,"goodsRotate":-45.7}]})");
    // Covers the sign of -0.0, which must survive, and fractions that need up to eight digits.
    ExpectRoundTrip<ListWrapper<GoodsData>>(
        R"({"target":[{"goodsName":31,"goodsValue":1,"goodsPos":{"x":0.1,"y":-0.0,"z":12.0},)"
        R"("goodsIconScale":{"x":-1.0,"y":0.75,"z":1.0},"goodsItemScale":0.33333334,"goodsRotate":359.99}]})");
    ExpectRoundTrip<PlayerInfoData>(R"({"playerName":"Anna","playIconID":1005})");
    ExpectRoundTrip<PlayerInfoData>(R"({"playerName":"","playIconID":1000})");
    ExpectRoundTrip<PlayerInfoData>(R"({"playerName":"小红 Анна ✿","playIconID":1017})");
    // In the raw string the backslashes belong to the JSON, so the name itself holds a quote, a
    // backslash and a line break.
    ExpectRoundTrip<PlayerInfoData>(R"({"playerName":"a\"b\\c\nd","playIconID":-1})");
    EXPECT_EQ(log.Count(eng::LogLevel::Warn) + log.Count(eng::LogLevel::Error), 0);
}

TEST(Json, RecordsAreWrittenInDeclaredOrderWithoutWhiteSpace) {
    MapWrapper<GoodsType, int> body;
    body.keys = {GoodsType::Body, GoodsType::Top};
    body.values = {100, 200};
    EXPECT_EQ(eng::Json::ToText(body), R"({"keys":[3,4],"values":[100,200]})");

    ListWrapper<GoodsData> stickers;
    // goodsIconScale is never set here, so its initial 1, 1, 1 is what gets written.
    GoodsData sticker;
    sticker.goodsName = GoodsType::Sticker;
    sticker.goodsValue = 20100031;
    sticker.goodsPos = {-152.5f, 318.25f, 0};
    sticker.goodsItemScale = 1.3f;
    sticker.goodsRotate = -45.7f;
    stickers.target.push_back(sticker);
    EXPECT_EQ(eng::Json::ToText(stickers),
              R"({"target":[{"goodsName":31,"goodsValue":20100031,"goodsPos":{"x":-152.5,"y":318.25,"z":0.0},)"
              R"("goodsIconScale":{"x":1.0,"y":1.0,"z":1.0},"goodsItemScale":1.3,"goodsRotate":-45.7}]})");
}

TEST(Json, FloatsAreShortestAndReadBackToTheSameBits) {
    // Takes in the edges of float: the largest value, the smallest normal and subnormal ones, both
    // zeros, 2^24, where whole numbers begin to have gaps, and the next value above 1.
    const float cases[] = {0.1f,    1.f / 3.f, 16777216.f, FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(),
                           -0.0f,   0.0f,      123456.79f, 2.5e-7f, -1e30f,  1.00000012f};
    for (float f : cases) {
        FloatRecord in{f, double(f) * 3.0};
        FloatRecord out{};
        std::string text = eng::Json::ToText(in);
        ASSERT_TRUE(eng::Json::FromText(text, out)) << text;
        // Compares bits, since == would take -0.0 and 0.0 for the same value.
        EXPECT_EQ(std::memcmp(&in.f, &out.f, sizeof(float)), 0) << text;
        EXPECT_EQ(std::memcmp(&in.d, &out.d, sizeof(double)), 0) << text;
    }
    // The float's own shortest form, not that of its widened double (0.10000000149011612).
    EXPECT_EQ(eng::Json::ToText(FloatRecord{0.1f, 0.1}), R"({"f":0.1,"d":0.1})");
    EXPECT_EQ(eng::Json::ToText(FloatRecord{1.f / 3.f, 0}), R"({"f":0.33333334,"d":0.0})");
}

TEST(Json, ReaderFillsByNameIgnoresUnknownMembersAndKeepsAbsentOnes) {
    PlayerInfoData player;
    player.playIconID = 42;
    // Unknown members are skipped whatever they hold, be it a nested object or null. playIconID is
    // not in the text and keeps its 42.
    ASSERT_TRUE(eng::Json::FromText(R"({"extra":{"a":[1,2]},"playerName":"Zoe","more":null})", player));
    EXPECT_EQ(player.playerName, "Zoe");
    EXPECT_EQ(player.playIconID, 42);

    JsonData config;
    // _maxData comes first here although it is declared last: the order in the text does not
    // matter when reading.
    ASSERT_TRUE(eng::Json::FromText(
        R"({"_maxData":{"Vaild":true,"SdkKey":"k"},"_adjustData":{"Vaild":true,"AppID":"app",)"
        R"("events":[{"Key":"unlockItem","Value":"t1"},{"Key":"ad","Value":"t2","Note":1}]}})",
        config));
    EXPECT_TRUE(config._adjustData.Vaild);
    ASSERT_EQ(config._adjustData.events.size(), 2u);
    EXPECT_EQ(config._adjustData.events[1].Key, "ad");
    EXPECT_EQ(config._adjustData.events[1].Value, "t2");
    EXPECT_EQ(config._maxData.SdkKey, "k");
}

TEST(Json, MembersOfTheWrongKindKeepTheirValuesAndAreLogged) {
    struct Case {
        const char* text;
        const char* logged;  // member named in the warning
    };
    // The numbers refused for playIconID are 4294967296, which is 2^32 and too large for an int,
    // and 3.5, which is not whole.
    const Case cases[] = {
        {R"({"playerName":5,"playIconID":7})", "playerName"},
        {R"({"playerName":"Zoe","playIconID":"7"})", "playIconID"},
        {R"({"playerName":"Zoe","playIconID":4294967296})", "playIconID"},
        {R"({"playerName":"Zoe","playIconID":3.5})", "playIconID"},
        {R"({"playerName":null,"playIconID":true})", "playIconID"},
    };
    for (const auto& c : cases) {
        eng::LogCapture log;
        PlayerInfoData player{"Old", 1};
        // One misfit makes the result false even though the other member may have been read.
        EXPECT_FALSE(eng::Json::FromText(c.text, player)) << c.text;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warn, c.logged)) << c.text;
        // Whatever did fit is read; the rest keeps its value.
        EXPECT_TRUE(player.playerName == "Old" || player.playerName == "Zoe") << c.text;
        EXPECT_TRUE(player.playIconID == 1 || player.playIconID == 7) << c.text;
    }
    // A bad element keeps its place, so keys and values stay paired.
    MapWrapper<GoodsType, int> map;
    // The "x" cannot be a key, but the element stays in the list. Dropping it would move 5 to
    // index 1 and pair it with 2 instead of 3.
    EXPECT_FALSE(eng::Json::FromText(R"({"keys":[3,"x",5],"values":[1,2,3]})", map));
    EXPECT_EQ(map.keys.size(), 3u);
    EXPECT_EQ(map.keys[2], GoodsType(5));
    // A whole number written as a float is still an integer.
    PlayerInfoData player;
    EXPECT_TRUE(eng::Json::FromText(R"({"playIconID":1003.0})", player));
    EXPECT_EQ(player.playIconID, 1003);
}

TEST(Json, TextThatIsNotJsonFailsWithALogLineThatHidesTheText) {
    // The last three are valid JSON but not objects, so they cannot fill a record either.
    const char* cases[] = {"", "{", R"({"SdkKey":"secret-key-123")", "not json secret-key-123", "[1,2]", "null", "7"};
    for (const char* text : cases) {
        eng::LogCapture log;
        MaxData data{true, "kept"};
        EXPECT_FALSE(eng::Json::FromText(text, data)) << text;
        EXPECT_EQ(data.SdkKey, "kept");
        EXPECT_FALSE(log.Lines().empty()) << text;
        // Stored text can hold keys, so the message must not quote the input it could not read.
        EXPECT_FALSE(log.Contains("secret-key-123")) << text;
    }
    // Unreadable text comes back as a discarded value to be tested for, not as an exception.
    EXPECT_TRUE(eng::Json::Parse("{").is_discarded());
    EXPECT_EQ(eng::Json::Parse(R"({"a":1})")["a"], 1);
}

TEST(Json, UnwritableValuesNeverThrow) {
    eng::LogCapture log;
    // The bytes ff and fe never occur in UTF-8. Each is replaced by U+FFFD, the three bytes ef bf
    // bd, and the text around them is kept.
    PlayerInfoData player{std::string("bad \xff\xfe utf8"), 1};
    std::string text = eng::Json::ToText(player);
    EXPECT_EQ(text, "{\"playerName\":\"bad \xef\xbf\xbd\xef\xbf\xbd utf8\",\"playIconID\":1}");

    // JSON has no form for NaN or infinity, so both are written as null, with a warning.
    FloatRecord nan{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    EXPECT_EQ(eng::Json::ToText(nan), R"({"f":null,"d":null})");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warn, "not a finite number"));
}

}  // namespace
