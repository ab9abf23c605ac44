/*
 * Checks how the SDK configuration is put together: a packed asset supplies the records, and an
 * optional text in the store is laid over it. ConfigManager loads on getInstance and keeps the
 * result, so the order is Reset, store the override, then getInstance. Text that cannot be used
 * leaves the packed values standing and is logged, but its content must not reach the log.
 */
#include "game/data/ConfigManager.hpp"
#include "tests/game/data/DataTestSupport.hpp"

namespace {

// Runs against the real packed asset. The root is set after the base SetUp so that it is the one
// in force during the test.
class SdkConfigTest : public datatest::StoreTest {
protected:
    void SetUp() override {
        datatest::StoreTest::SetUp();
        eng::Resources::SetRoot(ATELIER_ASSET_DIR);
    }
    void TearDown() override {
        // The loaded configuration outlives the test; without this the next test would get it back
        // instead of loading its own.
        ConfigManager::Reset();
        datatest::StoreTest::TearDown();
    }
    void SetOverride(const std::string& text) { eng::Prefs::SetString(Storage::Key("_jsonconfig"), text); }
};

TEST_F(SdkConfigTest, ThePackedAssetCarriesEveryRecordAndTheTokens) {
    ConfigManager& config = ConfigManager::getInstance();
    EXPECT_TRUE(config.Adjust().Vaild);
    EXPECT_EQ(config.ApplovinMax().RewardedAdUnitId, "house-rewarded");
    EXPECT_EQ(config._jsonConfig.GetAdjustEvent(AdjustEventType::unlockItem), "ev_unlockitem");
    // An unknown type gives nullopt, so a caller can tell a missing token from an empty one.
    EXPECT_EQ(config._jsonConfig.GetAdjustEvent(AdjustEventType::voteCount), std::nullopt) << "a type the game never sends";
    EXPECT_TRUE(config._jsonConfig.HouseAd().Vaild);
    EXPECT_EQ(config._jsonConfig.HouseAd().Creatives.size(), 3u);
    EXPECT_EQ(config.Basic().StorePagePrefix, "https://play.google.com/store/apps/details?id=");
    EXPECT_EQ(&config, &ConfigManager::getInstance()) << "loaded once";
}

TEST_F(SdkConfigTest, AnOverrideReplacesOnlyWhatItNames) {
    struct Case {
        const char* name;
        const char* text;
        std::function<void(JsonDataConfig&)> check;
        const char* logLine;  // expected in the log, "" for none
    };
    // Records are merged member by member, but a list inside a record is replaced as a whole.
    const Case cases[] = {
        {"only _maxData",
         R"({"_maxData":{"Vaild":true,"SdkKey":"sdk-SECRET-1","RewardedAdUnitId":"rv-override-9f3a"}})",
         [](JsonDataConfig& c) {
             EXPECT_EQ(c.ApplovinMax().RewardedAdUnitId, "rv-override-9f3a");
             EXPECT_EQ(c.ApplovinMax().InterstitialAdUnitId, "house-interstitial") << "members it does not name stay";
             EXPECT_TRUE(c.Adjust().Vaild) << "records it does not name stay";
             EXPECT_EQ(c.Adjust().AppID, "atelier-local");
             EXPECT_TRUE(c.HouseAd().Vaild);
             EXPECT_EQ(c.Basic().PolicySite, "https://example.com/atelier/");
         },
         ""},
        {"duplicate key",
         R"({"_adjustData":{"events":[{"Key":"open","Value":"first"},{"Key":"open","Value":"second"}]}})",
         [](JsonDataConfig& c) {
             // Of two entries with the same key the first one counts.
             EXPECT_EQ(c.GetAdjustEvent(AdjustEventType::open), "first");
             EXPECT_EQ(c.GetAdjustEvent(AdjustEventType::ad), std::nullopt) << "a list is replaced whole";
             EXPECT_EQ(c.Adjust().AppID, "atelier-local");
         },
         ""},
        {"not JSON", R"({"_maxData":{"SdkKey":"sdk-SECRET-2")",
         [](JsonDataConfig& c) {
             // The text breaks off after a valid start. Nothing of it is applied, because it has
             // to parse as a whole before any record is read.
             EXPECT_EQ(c.ApplovinMax().RewardedAdUnitId, "house-rewarded");
             EXPECT_EQ(c.ApplovinMax().SdkKey, "");
         },
         "is not a JSON object; the packed configuration is used"},
        {"not an object", R"(["sdk-SECRET-3"])",
         [](JsonDataConfig& c) { EXPECT_TRUE(c.Adjust().Vaild); }, "is not a JSON object"},
        {"wrong type",
         R"({"_maxData":{"SdkKey":5,"RewardedAdUnitId":"rv-typed-77aa"},"_adjustData":"sdk-SECRET-4"})",
         [](JsonDataConfig& c) {
             // Here the text does parse, so faults are handled per member and per record: the
             // numeric SdkKey is skipped, the ad unit beside it is taken.
             EXPECT_EQ(c.ApplovinMax().SdkKey, "") << "a member of the wrong kind keeps its value";
             EXPECT_EQ(c.ApplovinMax().RewardedAdUnitId, "rv-typed-77aa") << "its neighbours are still read";
             EXPECT_EQ(c.Adjust().AppID, "atelier-local") << "a record of the wrong kind is skipped";
         },
         "_adjustData is a string, not a record"},
        {"empty", "", [](JsonDataConfig& c) { EXPECT_EQ(c.ApplovinMax().RewardedAdUnitId, "house-rewarded"); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the configuration of the case before. The override must be in the store before
        // getInstance runs, since later changes to it are not picked up by a loaded manager.
        ConfigManager::Reset();
        SetOverride(c.text);
        eng::LogCapture log;
        ConfigManager& config = ConfigManager::getInstance();
        c.check(config._jsonConfig);
        if (*c.logLine) {
            EXPECT_TRUE(log.Contains(c.logLine));
        }
        // Texts that are rejected carry the marker SECRET in their values. An error line may name
        // the record and the kind of value it found, but must not quote the value.
        for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find("SECRET"), std::string::npos) << line.message;
    }
}

TEST_F(SdkConfigTest, AMissingAssetGivesEmptyRecordsAndOneErrorLine) {
    eng::LogCapture log;
    // Calls the loader directly, so neither the manager nor a stored override plays a part.
    JsonDataConfig config = JsonDataConfig::FromAsset("Data/NoSuchConfig");
    EXPECT_FALSE(config.Adjust().Vaild);
    EXPECT_EQ(config.ApplovinMax().RewardedAdUnitId, "");
    EXPECT_FALSE(config.HouseAd().Vaild);
    EXPECT_EQ(config.GetAdjustEvent(AdjustEventType::open), std::nullopt);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "could not be read; every service is off"));

    // The records sit inside an outer _jsondata member. A number in its place gives empty records
    // and a message of its own.
    JsonDataConfig shapeless = JsonDataConfig::FromJson(eng::OrderedJson::parse(R"({"_jsondata":3})"));
    EXPECT_FALSE(shapeless.ApplovinMax().Vaild);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "has no _jsondata record"));
}

}  // namespace
