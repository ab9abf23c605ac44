#pragma once
#include "engine/ui/Button.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/ads/AdGate.hpp"
#include "game/home/MenuView.hpp"
#include "tests/game/home/HomeFixture.hpp"

#include <nlohmann/json.hpp>

#include <deque>
#include <string>
#include <utility>
#include <vector>

/// The home screen with the real reward screens (sign-in, reward bag, online rewards); the editor,
/// gallery and photo studio are stand-ins. Videos answer from `videoAnswers` (refused when it is
/// empty); every video asked, interstitial asked and event sent is recorded.
class RewardsTest : public HomeTest {
protected:
    RewardsTest() {
        std::vector<std::pair<std::string, std::string>> layouts;
        for (const char* name : {"DressUpView", "GalleryView", "PhotoView"})
            layouts.emplace_back(name, fmt::format(R"({{"name":"{0}","rect":{{"stretch":true}},"components":[{{"type":"Canvas"}},)"
                                                   R"({{"type":"CanvasScaler"}},{{"type":"StandInView","className":"{0}"}}],)"
                                                   R"("children":[{{"name":"BtnOnlineGiftPos","rect":{{"pos":[380,-300]}}}}]}})",
                                                   name));
        options_.assetRoot = AssetRootWith("rewards-standins", layouts);
    }

    void SetUp() override {
        HomeTest::SetUp();
        InstallHooks();
    }
    /// The hooks are statics the fixture resets on a relaunch: install them again after one.
    void InstallHooks() {
        AdGate::rewardHook = [this](AdGate::RewardCallback cb, const std::string& des) {
            videosAsked.push_back(des);
            const bool ok = !videoAnswers.empty() && videoAnswers.front();
            if (!videoAnswers.empty()) videoAnswers.pop_front();
            for (int i = 0; i < videoRepeats; ++i)
                if (cb) cb(ok);
        };
        AdGate::interstitialHook = [this](AdDes des, int type) {
            interstitials.push_back(fmt::format("{}:{}", static_cast<int>(des), type));
        };
        AdGate::eventHook = [this](const std::string& name, const AdGate::Pairs& pairs) { events.push_back({name, pairs}); };
    }
    /// Home with nothing over it, today being day `day` of the calendar.
    void BootOnDay(int day) {
        QuietHome();
        Boot();
        Storage::FirstLoginTime(Utils::FormatDateTime(Utils::GetCurDateTimep() - std::int64_t(day - 1) * 86400));
    }
    /// Replaces the loaded online reward table with three sets made of the first items of the
    /// game's own sets: A (4 items, 300 s), B (5 items, 600 s), C (4 items, 900 s), ids 1 to 3.
    /// `shortImages`: B lists only its first three pictures.
    void UseSetTable(bool shortImages = false, bool keepProgress = false, std::vector<int> waitsOf = {300, 600, 900}) {
        auto real = OnlineRewardConfig::Load();
        ASSERT_TRUE(real && real->data_cache.size() >= 3);
        nlohmann::json rows = nlohmann::json::array();
        const int counts[3] = {4, 5, 4};
        const std::vector<int>& waits = waitsOf;
        for (int s = 0; s < 3; ++s) {
            const auto& src = real->data_cache[size_t(s)];
            ASSERT_GE(int(src.ListContainID.size()), counts[s]);
            std::vector<std::int32_t> ids(src.ListContainID.begin(), src.ListContainID.begin() + counts[s]);
            std::vector<std::string> images(src.ItemImages.begin(), src.ItemImages.begin() + counts[s]);
            if (shortImages && s == 1) images.resize(3);
            rows.push_back({{"ID", s + 1}, {"ListContainID", ids}, {"EachCountDownTime", waits[size_t(s)]}, {"EachGetCount", 2},
                            {"RoleModelImgName", src.RoleModelImgName}, {"ItemImages", images}});
            sets[s] = ids;
        }
        auto table = OnlineRewardConfig::FromText(nlohmann::json{{"data_cache", rows}}.dump(), "test sets");
        ASSERT_TRUE(table);
        for (auto& entry : Global::config_datas)
            if (dynamic_cast<OnlineRewardConfig*>(entry.get())) entry = std::move(table);
        // Progress stored for the game's own sets before the swap means nothing for these.
        if (!keepProgress)
            for (int id = 1; id <= 5; ++id) eng::Prefs::DeleteKey(Storage::Key(fmt::format("online_reward_item{}", id)));
    }
    /// The stored start of set `id`'s countdown; -1 when none is stored.
    static std::int64_t StoredStart(std::int32_t id) { return Storage::GetOnlineReward(id)->UnlockTime; }
    static void Own(const std::vector<std::int32_t>& ids, size_t count) {
        for (size_t i = 0; i < count && i < ids.size(); ++i) Storage::SetItemUnlockForever(ids[i]);
    }
    static void StartAt(std::int32_t id, std::int64_t start) {
        OnlineRewardItemData record;
        record.ActID = id;
        record.UnlockTime = start;
        Storage::SetOnlineReward(record);
    }
    std::vector<std::int32_t> sets[3];

    /// The value of `key` in the event's pairs, "" when absent.
    static std::string Pair(const AdGate::Pairs& pairs, const std::string& key) {
        for (const auto& [k, v] : pairs)
            if (k == key) return v;
        return "";
    }
    int EventsNamed(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.first == name;
        return n;
    }
    /// Closes the pop-ups a claim leaves open (bag, guide) and the screen itself.
    void CloseRewardScreens() {
        for (const char* name : {"RewardBagView", "GuideView", "SignInView", "NoticesView", "OnlineRewardView"})
            if (IsOpen(name)) Global::VM->CloseView(name);
        h().Step();
    }

    std::deque<bool> videoAnswers;
    int videoRepeats = 1;
    std::vector<std::string> videosAsked;
    std::vector<std::string> interstitials;
    std::vector<std::pair<std::string, AdGate::Pairs>> events;
};
