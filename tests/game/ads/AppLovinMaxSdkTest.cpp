/*
 * Runs the booted game against a scripted ad network and checks when ads load and show, how
 * requests end and what is reported. A test queues load and show outcomes per ad unit, launches,
 * moves the manual clock with StepTo and asks for an ad through Global::AD or the wrapper. Results
 * are read from the callbacks, the attribution layer's event list, the network's call times and
 * the log. Saved preferences outlive a launch while the statics are reset, so values a launch
 * should read have to be stored before it.
 */
#include "engine/io/Prefs.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/widgets/ToastTip.hpp"
#include "tests/game/ads/AdsFixture.hpp"

#include <optional>

namespace {

using Show = sdk::ScriptedAdNetwork::ShowStep;
using Outcome = sdk::ScriptedAdNetwork::ShowOutcome;
using Load = sdk::ScriptedAdNetwork::LoadStep;

// The unit ids the wrapper asks for unless a saved _jsonconfig names others. A script queued under
// a different id would go unused.
constexpr const char* kRv = "house-rewarded";
constexpr const char* kIv = "house-interstitial";

// Each row is one way a rewarded request can end. An ad that is ready plays at once; otherwise the
// request waits, and after six seconds it turns to an interstitial as substitute or gives up.
TEST_F(AdsTest, RewardedRequestsEndOnceWithTheRightCallbackEventsAndCount) {
    struct Case {
        const char* name;
        std::function<void(Net&)> script;
        // Must be set in each row, since the checks below dereference it directly.
        std::optional<bool> result;  // the callback's value
        // Waiting plus playing time. In "ready at 3.5 s" the load takes 4.5 s from launch and the
        // request comes at 1 s; the ad is shown at the 4 s poll and runs 5 s, so it ends at 9.
        double endsAt;               // seconds after the request, within one frame
        std::vector<std::string> events;
        // Apart from the result on purpose: a closed substitute reports success to the caller but
        // adds nothing to the count.
        float playCount;  // rewards counted by this request
        const char* message;  // the text the player is told when nothing is granted
    };
    const Case cases[] = {
        {"ready", [](Net& n) { n.QueueLoad(kRv, {}); n.QueueShow(kRv, {Outcome::Completes, 5}); },
         true, 5, {"ad:1", "ad_analysis:RV:0"}, 1, nullptr},
        {"ready at 3.5 s", [](Net& n) { n.QueueLoad(kRv, Load{true, 0, 4.5}); n.QueueShow(kRv, {Outcome::Completes, 5}); },
         true, 4 + 5, {"ad:1", "ad_analysis:RV:0"}, 1, nullptr},
        {"substitute closed", [](Net& n) { n.QueueLoad(kIv, {}); n.QueueShow(kIv, {Outcome::Completes, 4}); },
         true, 6 + 4, {"ad_analysis:replaceRv:0", "ad:0"}, 0, nullptr},
        {"substitute failing", [](Net& n) { n.QueueLoad(kIv, {}); n.QueueShow(kIv, {Outcome::FailsToDisplay, 0}); },
         false, 6, {"noads:0"}, 0, AdvertView::kNoVideoText},
        {"nothing", {}, false, 6, {"ad_analysis:NoRv:0", "noads:1"}, 0, AdvertView::kNoVideoText},
        {"closed early", [](Net& n) { n.QueueLoad(kRv, {}); n.QueueShow(kRv, {Outcome::ClosedEarly, 2}); },
         false, 2, {"noads:1"}, 0, AdvertView::kClosedEarlyText},
        {"display failure", [](Net& n) { n.QueueLoad(kRv, {}); n.QueueShow(kRv, {Outcome::FailsToDisplay, 0}); },
         false, 0, {"noads:1"}, 0, AdvertView::kNoVideoText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch(c.script);
        StepTo(1.0);
        // Drops the events of the launch, so that the later call returns just those of this
        // request.
        TakeEvents();
        const float countBefore = wrapper()->TotalVideoPlayCount();  // the store outlives the launches
        std::vector<std::pair<bool, double>> results;
        // A marker that differs from each expected text, so a callback that never ran cannot pass
        // for an empty message.
        std::string told = "<not asked>";
        Global::AD->ShowReward(
            [&](bool ok) {
                results.emplace_back(ok, Now());
                // Read inside the callback, so the toast has to be up before the callback runs.
                told = ToastTip::Current() ? ToastTip::Current()->Shown() : "<no toast>";
            },
            "解锁相册");
        const double start = Now();
        EXPECT_TRUE(results.empty()) << "never inside the request";
        EXPECT_TRUE(Global::AD->MaskShown());
        // The slowest row ends after 10 s. The extra time would expose a second callback.
        StepTo(start + 15);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].first, *c.result);
        EXPECT_GE(results[0].second - start, c.endsAt);
        EXPECT_LT(results[0].second - start, c.endsAt + 0.1);
        EXPECT_FALSE(Global::AD->MaskShown());
        EXPECT_EQ(TakeEvents(), c.events);
        EXPECT_FLOAT_EQ(wrapper()->TotalVideoPlayCount() - countBefore, c.playCount);
        // A granted request expects a toast object with empty text; with no such object the value
        // would be "<no toast>" and the check would fail.
        EXPECT_EQ(told, c.message ? LanguageConfig::GetTextOrEmpty(c.message) : "") << "what the player is told";
        // A missing translation would make both sides above empty and equal, so the text is also
        // required to exist.
        if (c.message) {
            EXPECT_FALSE(told.empty());
        }
        if (*c.result) {
            // The tolerance of 0.02 s is a little over one frame of 1/60 s.
            EXPECT_NEAR(wrapper()->ivLastPlayTime, results[0].second, 0.02) << "pacing starts again";
        }
    }
}

TEST_F(AdsTest, TheRewardedAdWaitingForALoadIsShownAtTheFourSecondPoll) {
    Launch([](Net& n) { n.QueueLoad(kRv, Load{true, 0, 4.5}); });
    StepTo(1.0);
    Global::AD->ShowReward({}, "随机装扮");
    StepTo(8);
    const auto shows = net_->TimesOf("Show", kRv);
    ASSERT_EQ(shows.size(), 1u);
    // Asked at 1 s and loaded at 4.5 s, the ad still waits for the poll four seconds after the
    // request, at 5 s.
    EXPECT_GE(shows[0], 5.0);
    EXPECT_LT(shows[0], 5.1);
}

TEST_F(AdsTest, AnAdEventCarriesTheBalancesVersionReasonAndKindInOrder) {
    // Stored before the launch because the "open" event, which already carries the balances, is
    // sent during it.
    eng::Prefs::SetInt(Storage::Key("Gold"), 12);
    eng::Prefs::SetFloat(Storage::Key("Cash"), 0.5f);
    Launch([](Net& n) { n.QueueLoad(kRv, {}); n.QueueShow(kRv, {Outcome::Completes, 1}); });
    ASSERT_FALSE(attribution_->tracked.empty());
    const auto& open = attribution_->tracked.front();
    EXPECT_EQ(open.label, "open") << "the first event of every run";
    EXPECT_EQ(open.token, "ev_open");
    using P = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(open.parameters, (P{{"g_total_coin", "12"}, {"g_total_diamond", "0.5"}, {"value", "0"}, {"install_version", "1.0.0"}}));
    Global::AD->ShowReward({}, "解锁相册");
    StepTo(Now() + 2);
    ASSERT_GE(attribution_->tracked.size(), 3u);
    // A reward sends "ad" and then "ad_analysis", so the former is next to last.
    const auto& ad = attribution_->tracked[attribution_->tracked.size() - 2];
    EXPECT_EQ(ad.label, "ad");
    EXPECT_EQ(ad.parameters, (P{{"g_total_coin", "12"}, {"g_total_diamond", "0.5"}, {"value", "0"}, {"install_version", "1.0.0"},
                                {"id", "解锁相册"}, {"type", "1"}}));
    const auto& analysis = attribution_->tracked.back();
    EXPECT_EQ(analysis.parameters.back(), (std::pair<std::string, std::string>{"type", "0"}));
    // Read by position: the name sits at index 5 and the type comes last. A parameter inserted
    // ahead of the name breaks this check.
    EXPECT_EQ(analysis.parameters[5], (std::pair<std::string, std::string>{"name", "RV"}));
}

TEST_F(AdsTest, TheVideoCountSurvivesARelaunch) {
    auto script = [](Net& n) {
        // Two pairs, because each show uses up a loaded ad and the second reward needs another.
        n.QueueLoad(kRv, {});
        n.QueueShow(kRv, {Outcome::Completes, 1});
        n.QueueLoad(kRv, {});
        n.QueueShow(kRv, {Outcome::Completes, 1});
    };
    Launch(script);
    for (int i = 0; i < 2; ++i) {
        Global::AD->ShowReward({}, "随机装扮");
        StepTo(Now() + 2);
    }
    // Launched without a script, so no reward is played here and a count of 2 can come from the
    // stored value alone.
    Launch();
    EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("GameData_TotalVideoPlayCount"), 2);
    EXPECT_FLOAT_EQ(wrapper()->TotalVideoPlayCount(), 2);
}

TEST_F(AdsTest, InterstitialsArePacedSixtySecondsAfterLaunchAndAfterAReward) {
    struct Case {
        const char* name;
        bool rewardFirst;
        double requestAfter;  // seconds after launch, or after the reward T
        IvPlayEvent expected;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"launch, t < 60", false, 10, IvPlayEvent::InTheClearance, {"noads:0", "ad_analysis:Ivincd:1"}},
        {"T + 59", true, 59, IvPlayEvent::InTheClearance, {"noads:0", "ad_analysis:Ivincd:1"}},
        {"T + 60", true, 60, IvPlayEvent::succeed, {"ad_analysis:Iv:1", "ad:0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch([](Net& n) {
            n.QueueLoad(kRv, {});
            n.QueueShow(kRv, {Outcome::Completes, 1});
            n.QueueLoad(kIv, {});
            n.QueueShow(kIv, {Outcome::Completes, 3});
        });
        double from = 0;
        if (c.rewardFirst) {
            // By 61 s the pause after launch is over. The reward ends near 62 s, so a refusal at T
            // + 59, about 121 s, can only stem from the reward.
            StepTo(61);
            Global::AD->ShowReward({}, "随机装扮");
            StepTo(Now() + 2);
            // Takes T from the wrapper itself, so that the 59 and 60 seconds are measured from the
            // moment pacing restarted and not from the request.
            from = wrapper()->ivLastPlayTime;
        }
        StepTo(from + c.requestAfter);
        TakeEvents();
        std::vector<IvPlayEvent> outcomes;
        Global::AD->ShowInterstitial([&](IvPlayEvent e) { outcomes.push_back(e); }, AdDes::换装界面返回主界面, 1);
        // A refusal is settled before ShowInterstitial returns, so these checks need no frame in
        // between.
        if (c.expected == IvPlayEvent::InTheClearance) {
            EXPECT_FALSE(Global::AD->MaskShown()) << "a refusal hides the mask at once";
            EXPECT_EQ(net_->Count("Show", kIv), 0);
        }
        // One second more than the 3 s the scripted interstitial plays.
        StepTo(Now() + 4);
        EXPECT_EQ(outcomes, std::vector<IvPlayEvent>{c.expected});
        EXPECT_EQ(TakeEvents(), c.events);
    }
}

// The wait doubles with each failure in a row and stops growing at 64 s. Seven failures take 2 + 4
// + 8 + 16 + 32 + 64 + 64 = 190 s, so the eighth load has succeeded when the ad is requested at
// 200 s.
TEST_F(AdsTest, FailedLoadsBackOffTwoToSixtyFourSecondsAndASuccessStartsAgain) {
    Launch([](Net& n) {
        for (int i = 0; i < 7; ++i) n.QueueLoad(kIv, Load{false});
        n.QueueLoad(kIv, Load{true});
        // The failing show uses up the loaded ad and triggers load nine. That one fails too, which
        // reveals whether the wait starts from 2 s again or from 64 s.
        n.QueueShow(kIv, {Outcome::FailsToDisplay, 0});
        n.QueueLoad(kIv, Load{false});
        n.QueueLoad(kIv, Load{true});
    });
    StepTo(200);
    Global::AD->ShowInterstitial({}, AdDes::拍立得返回主界面, 1);
    StepTo(210);
    const auto loads = net_->TimesOf("Load", kIv);
    // Eight loads up to the first success, one after the failed show and one retry. Index 8 below
    // is therefore the load at 200 s.
    ASSERT_EQ(loads.size(), 10u);
    std::vector<int> waits;
    // Rounding to whole seconds absorbs the frame by which a retry can come late.
    for (size_t i = 1; i < 8; ++i) waits.push_back(int(std::lround(loads[i] - loads[i - 1])));
    EXPECT_EQ(waits, (std::vector<int>{2, 4, 8, 16, 32, 64, 64}));
    EXPECT_NEAR(loads[8], 200, 0.05) << "a display failure loads the next ad at once";
    EXPECT_NEAR(loads[9] - loads[8], 2, 0.05) << "the success reset the count";
    EXPECT_EQ(wrapper()->ivListener->retryAttempt, 0);
}

TEST_F(AdsTest, NoKeyOrFullUnitIdReachesTheLog) {
    // Saved ahead of the launch, which reads it and uses these ids in place of the built-in ones.
    // The marker word in each value makes a leak easy to search for.
    eng::Prefs::SetString(Storage::Key("_jsonconfig"),
                          R"({"_maxData":{"SdkKey":"sk-SECRET-0123456789","RewardedAdUnitId":"rv-SECRET-unit-7c1d",)"
                          R"("InterstitialAdUnitId":"iv-SECRET-unit-9e2f"},"_adjustData":{"AppID":"app-SECRET-token"}})");
    // Opened before the launch so that the lines written while the network starts are searched as
    // well.
    eng::LogCapture log;
    Launch([](Net& n) {
        n.QueueLoad("rv-SECRET-unit-7c1d", {});
        n.QueueShow("rv-SECRET-unit-7c1d", {Outcome::Completes, 1});
        n.QueueLoad("iv-SECRET-unit-9e2f", Load{false});
    });
    Global::AD->ShowReward({}, "随机装扮");
    StepTo(Now() + 4);
    // Comes within the first sixty seconds, so what a refused interstitial logs is covered too.
    Global::AD->ShowInterstitial({}, AdDes::换装界面返回主界面, 1);
    h().Step(2);
    EXPECT_EQ(net_->key(), "sk-SECRET-0123456789") << "the key went to the network";
    for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find("SECRET"), std::string::npos) << line.message;
    // Ids appear shortened to their last four characters. Finding them also proves that the lines
    // were written, so the search above did not pass on a silent log.
    EXPECT_TRUE(log.Contains("MAX_RV_ID:…7c1d"));
    EXPECT_TRUE(log.Contains("adUnitId:…7c1d"));
    for (const auto& e : attribution_->tracked)
        for (const auto& [k, v] : e.parameters) EXPECT_EQ(v.find("SECRET"), std::string::npos) << e.label;
}

TEST_F(AdsTest, TheSocialPluginStartsWithTheWrapperAndLogsOnlyTheLinkPath) {
    eng::LogCapture log;
    Launch();
    EXPECT_TRUE(log.Contains("MFBPlugin:OnInit"));
    EXPECT_TRUE(log.Contains("MFBPlugin:FB->Init"));
    EXPECT_TRUE(FacebookPlugin::Instance().IsInitialized);
    EXPECT_EQ(FacebookPlugin::Instance().TargetUrl, "") << "no deferred link";

    deferredLink_ = "atelier://open/dress?campaign=SECRET#x";
    // Removes the first launch's lines, so that the checks below see the second launch alone.
    log.Clear();
    Launch();
    EXPECT_EQ(FacebookPlugin::Instance().TargetUrl, deferredLink_);
    EXPECT_TRUE(log.Contains("MFBPlugin:FB->FetchDeferredAppLinkData:atelier://open/dress"));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find("SECRET"), std::string::npos) << line.message;
}

TEST_F(AdsTest, AnUnknownEventNameIsLoggedAndNothingIsSent) {
    Launch();
    eng::LogCapture log;
    const size_t before = attribution_->tracked.size();
    Global::AJ->AdjustEvent("unlockEverything", AdjustArgs{{"id", "x"}});
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "枚举AdjustEventType不存在unlockEverything"));
    Global::AJ->AdjustEvent("unlockAlbum", AdJustManagerExtent::BalancesAndVersion());
    // Counted from before both calls: one new event means the unknown name sent nothing and the
    // known one was sent once.
    ASSERT_EQ(attribution_->tracked.size(), before + 1);
    EXPECT_EQ(attribution_->tracked.back().token, "ev_unlockalbum");
}

}  // namespace

namespace {

// With no ad available a request fails after six seconds. The first would end 3 s after the second
// is made, the second 6 s after, and stepping on for 10 s passes both moments. One failure and one
// pair of events show that the old wait was replaced and not merely left to run alongside.
TEST_F(AdsTest, ANewRewardedRequestTakesOverTheWaitOfTheOldOne) {
    Launch();
    TakeEvents();
    std::vector<std::string> calls;
    wrapper()->PlayRv([&] { calls.push_back("first ok"); }, [&] { calls.push_back("first fail"); }, "a");
    StepTo(Now() + 3);
    const double second = Now();
    wrapper()->PlayRv([&] { calls.push_back("second ok"); }, [&] { calls.push_back("second fail"); }, "b");
    StepTo(second + 10);
    EXPECT_EQ(calls, std::vector<std::string>{"second fail"}) << "one end, for the request that owns the callbacks";
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"ad_analysis:NoRv:0", "noads:1"}));
}

}  // namespace
