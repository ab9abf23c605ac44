/*
 * Pins down when ad notices arrive and in what order, using a scripted network and a clock that
 * moves only through Poll. Load and Show record a request; the notices come out of a later Poll
 * whose time has reached them. The fixture turns each notice into a short string such as "Loaded
 * rv", so that a whole sequence can be compared at once. Answers are queued per unit before the
 * call that uses them.
 */
#include "engine/core/Log.hpp"
#include "sdk/ads/ScriptedAdNetwork.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sdk::AdFormat;
using sdk::AdNotice;
using sdk::AdNoticeKind;
using Net = sdk::ScriptedAdNetwork;

/// The scripted network driven by hand: Poll(t) is a frame at time t.
class MediationTest : public ::testing::Test {
protected:
    // Some tests provoke warnings, so the log's echo is off during each test and TearDown turns it
    // on again. A notice without a unit, such as Initialised, is recorded as the bare kind with no
    // trailing space.
    void SetUp() override {
        eng::Log::SetEcho(false);
        net_.Subscribe([this](const AdNotice& n) {
            seen_.push_back(std::string(sdk::AdNoticeKindName(n.kind)) + (n.unitId.empty() ? "" : " " + n.unitId));
        });
    }
    void TearDown() override { eng::Log::SetEcho(true); }
    // Empties the record as it returns it, so each check sees only the notices since the one
    // before.
    std::vector<std::string> Take() { return std::exchange(seen_, {}); }

    Net net_;
    std::vector<std::string> seen_;
};

TEST_F(MediationTest, NoNotificationArrivesInsideTheCallThatCausedIt) {
    net_.QueueLoad("rv", {});
    net_.QueueShow("rv", {Net::ShowOutcome::Completes, 0});
    net_.Initialise();
    EXPECT_TRUE(Take().empty());
    net_.Poll(0);
    EXPECT_EQ(Take(), std::vector<std::string>{"Initialised"});
    net_.Load(AdFormat::Rewarded, "rv");
    EXPECT_TRUE(Take().empty()) << "a load answered at once still waits for the next frame";
    net_.Poll(0);
    EXPECT_EQ(Take(), std::vector<std::string>{"Loaded rv"});
    net_.Show(AdFormat::Rewarded, "rv");
    // "iv" was never loaded, so its show must fail. That failure still waits for the next Poll,
    // and it comes between the display of "rv" and its reward.
    net_.Show(AdFormat::Interstitial, "iv");
    EXPECT_TRUE(Take().empty());
    net_.Poll(0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Displayed rv", "DisplayFailed iv", "Rewarded rv", "Hidden rv"}))
        << "the reward strictly before hidden, even when both are due on the same frame";
}

// The two scripted answers differ so that it shows which one was used: a failure first, then a
// success, each after one second. Had the repeated call taken an answer, the success would be gone
// before the third call.
TEST_F(MediationTest, ALoadWhileLoadingOrLoadedIsIgnored) {
    net_.QueueLoad("iv", Net::LoadStep{false, 1});
    net_.QueueLoad("iv", Net::LoadStep{true, 1});
    net_.Load(AdFormat::Interstitial, "iv");
    net_.Load(AdFormat::Interstitial, "iv");
    net_.Poll(1);
    EXPECT_EQ(Take(), std::vector<std::string>{"LoadFailed iv"}) << "the second load used no scripted answer";
    // After a failure the unit may load again. This call is made at time 1 and its answer is due
    // at 1 + 1 = 2.
    net_.Load(AdFormat::Interstitial, "iv");
    net_.Poll(2);
    EXPECT_EQ(Take(), std::vector<std::string>{"Loaded iv"});
    EXPECT_TRUE(net_.IsReady(AdFormat::Interstitial, "iv"));
    EXPECT_FALSE(net_.IsReady(AdFormat::Rewarded, "iv")) << "a unit is ready only for its own format";
    // The unit is loaded and not yet shown, so this call must bring no notice, though it still
    // counts as the fourth.
    net_.Load(AdFormat::Interstitial, "iv");
    net_.Poll(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(net_.Count("Load", "iv"), 4) << "every call is recorded, ignored ones too";
}

TEST_F(MediationTest, ShowOutcomesFollowTheScriptOnTheClock) {
    struct Case {
        const char* name;
        AdFormat format;
        Net::ShowStep step;
        std::vector<std::string> atShow, atClose;
    };
    // A reward needs both the rewarded format and a completed show. In the failure case the 5
    // seconds play no part: the failure comes with the first Poll and nothing follows at 5.
    const Case cases[] = {
        {"rewarded completes", AdFormat::Rewarded, {Net::ShowOutcome::Completes, 5}, {"Displayed u"}, {"Rewarded u", "Hidden u"}},
        {"rewarded closed early", AdFormat::Rewarded, {Net::ShowOutcome::ClosedEarly, 5}, {"Displayed u"}, {"Hidden u"}},
        {"interstitial completes", AdFormat::Interstitial, {Net::ShowOutcome::Completes, 5}, {"Displayed u"}, {"Hidden u"}},
        {"display failure, no hidden after it", AdFormat::Rewarded, {Net::ShowOutcome::FailsToDisplay, 5}, {"DisplayFailed u"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new network for each case starts the clock at 0 again and leaves no answers queued
        // from the case before.
        Net net;
        std::vector<std::string> seen;
        net.Subscribe([&](const AdNotice& n) { seen.push_back(std::string(sdk::AdNoticeKindName(n.kind)) + " " + n.unitId); });
        net.QueueLoad("u", {});
        net.QueueShow("u", c.step);
        net.Load(c.format, "u");
        net.Poll(0);
        // Drops the notice of the load, so that only those of the show are compared.
        seen.clear();
        net.Show(c.format, "u");
        net.Poll(0);
        EXPECT_EQ(std::exchange(seen, {}), c.atShow);
        // Just short of the 5 seconds nothing may arrive; the closing notices are due exactly at
        // 5, and the Poll at 20 shows that they are not repeated.
        net.Poll(4.9);
        EXPECT_TRUE(seen.empty());
        net.Poll(5);
        EXPECT_EQ(std::exchange(seen, {}), c.atClose);
        net.Poll(20);
        EXPECT_TRUE(seen.empty());
        EXPECT_FALSE(net.IsShowing());
    }
}

TEST_F(MediationTest, ReportsForUnknownUnitsAreDroppedWithOneLine) {
    // Reports straight from the network side, without any Load before it, so the base class has no
    // record of the unit.
    struct Rogue : sdk::AdMediation {
        void StartLoad(AdFormat, const std::string&) override {}
        void StartShow(AdFormat, const std::string&) override {}
        void Fire() {
            ReportLoaded("never-asked-1234");
            ReportHidden("never-asked-1234");
        }
    } rogue;
    int notices = 0;
    rogue.Subscribe([&](const AdNotice&) { ++notices; });
    eng::LogCapture log;
    rogue.Fire();
    rogue.Poll(0);
    EXPECT_EQ(notices, 0);
    // One warning for each of the two reports. The log shows only the masked end of the id, which
    // the next two checks confirm.
    EXPECT_EQ(log.Count(eng::LogLevel::Warn), 2);
    EXPECT_TRUE(log.Contains("unknown unit …1234"));
    EXPECT_FALSE(log.Contains("never-asked"));
}

// An id of four characters shows just three, so that it does not appear in full. A single
// character is still shown behind the mark, and an empty id gets no mark.
TEST(MaskId, KeepsAtMostTheLastFourCharacters) {
    EXPECT_EQ(sdk::MaskId("house-rewarded"), "…rded");
    EXPECT_EQ(sdk::MaskId("abcd"), "…bcd");
    EXPECT_EQ(sdk::MaskId("a"), "…a");
    EXPECT_EQ(sdk::MaskId(""), "");
}

}  // namespace
