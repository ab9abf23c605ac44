/*
 * Boots the whole game once, steps it 59 frames, then checks what the run left behind: the first
 * record in the attribution events file and the captured log.
 */
#include "engine/core/Log.hpp"
#include "engine/io/Files.hpp"
#include "sdk/attribution/DesktopAttribution.hpp"
#include "tests/support/GameFixture.hpp"

#include <nlohmann/json.hpp>

namespace {

class FirstRun : public GameTest {};

// What the headless door shows on a fresh data folder: the desktop SDK layers as a player gets them.
TEST_F(FirstRun, SixtyFramesStoreOpenFirstStartTheSocialPluginAndLogNoFullUnitId) {
    // The capture starts before Boot, so that messages logged during start-up are in it too.
    eng::LogCapture log;
    Boot();
    h().Step(59);
    const auto lines = eng::Files::ReadLines(sdk::DesktopAttribution::kEventsFile);
    ASSERT_FALSE(lines.empty());
    const auto open = nlohmann::ordered_json::parse(lines.front());
    EXPECT_EQ(open["seq"], 1);
    EXPECT_EQ(open["event"], "open");
    std::vector<std::string> keys;
    for (const auto& pair : open["params"]) keys.push_back(pair[0]);
    EXPECT_EQ(keys, (std::vector<std::string>{"g_total_coin", "g_total_diamond", "value", "install_version"}));
    EXPECT_TRUE(log.Contains("MFBPlugin:OnInit"));
    EXPECT_TRUE(log.Contains("MFBPlugin:FB->Init"));
    EXPECT_FALSE(log.Contains("AdvertView界面没有注册"));
    EXPECT_TRUE(log.Contains("MAX_RV_ID:…rded"));
    // The log may carry a unit id only in shortened form: house-rewarded appears above as an
    // ellipsis and its last four letters, rded. The full ids and the token must be in no line.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.message.find("house-rewarded"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("house-interstitial"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("atelier-local"), std::string::npos) << "the app token: " << line.message;
    }
}

}  // namespace
