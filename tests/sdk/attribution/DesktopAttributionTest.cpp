#include "engine/core/Log.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/WebRequest.hpp"
#include "sdk/attribution/DesktopAttribution.hpp"
#include "tests/support/CollectorServer.hpp"
#include "tests/support/RefusingPort.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using sdk::AttributionEvent;
using sdk::DesktopAttribution;

class AttributionTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        ASSERT_FALSE(folder_.Path().empty());
        eng::Files::SetDataFolder(folder_.Path());
        eng::WebClient::Reset();
        eng::WebClient::SetClock([this] { return now_; });
        eng::WallClock::SetFixed(int64_t(1798145621) * 1000, 0);  // 2026-12-24T20:53:41Z
    }
    void TearDown() override {
        layer_.reset();
        eng::WebClient::Reset();
        eng::WebClient::SetClock({});
        eng::WallClock::UseSystem();
        eng::Files::Reset();
        eng::Log::SetEcho(true);
    }

    /// A fresh layer on the same data folder, as after a restart.
    DesktopAttribution& Launch(std::string collector) {
        layer_.reset();
        layer_ = std::make_unique<DesktopAttribution>([this] { return now_; });
        sdk::AttributionConfig config;
        config.appToken = "app-token-SECRET";
        config.collectorUrl = std::move(collector);
        config.logDelegate = [this](const std::string& line) { layerLog_.push_back(line); };
        config.eventSuccess = [this](const std::string& m) { results_.push_back("ok " + m); };
        config.eventFailure = [this](const std::string& m) { results_.push_back("fail " + m); };
        config.sessionSuccess = [this](const std::string& m) { results_.push_back("session " + m); };
        layer_->Configure(std::move(config));
        layer_->Start();
        return *layer_;
    }
    static AttributionEvent Event(const std::string& label, int n = 0) {
        AttributionEvent e;
        e.label = label;
        e.token = "tok-SECRET-" + label;
        e.AddCallbackParameter("g_total_coin", std::to_string(n));
        e.AddCallbackParameter("install_version", "1.0.0");
        return e;
    }
    /// Frames until the layer has no request in flight; each frame polls the web client and waits
    /// briefly for the loopback server (bounded, so a broken test ends).
    void SettleRequest() {
        layer_->Poll();
        const auto start = std::chrono::steady_clock::now();
        while (layer_->Sending() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            eng::WebClient::Wait(20);
            eng::WebClient::Poll();
        }
        layer_->Poll();
    }
    std::vector<std::string> FileLines() { return eng::Files::ReadLines(DesktopAttribution::kEventsFile); }

    TempFolder folder_;
    double now_ = 0;
    std::unique_ptr<DesktopAttribution> layer_;
    std::vector<std::string> layerLog_;
    std::vector<std::string> results_;
};

TEST_F(AttributionTest, EachEventIsOneDurableLineWithSequenceTimeLabelAndOrderedPairsButNoToken) {
    eng::LogCapture log;
    auto& layer = Launch("");
    layer.TrackEvent(Event("open", 12));
    layer.TrackEvent(Event("ad", 3));
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"seq":1,"time":"2026-12-24T20:53:41Z","event":"open","params":[["g_total_coin","12"],["install_version","1.0.0"]]})");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["seq"], 2);
    for (const auto& line : lines) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    for (const auto& l : log.Lines()) EXPECT_EQ(l.message.find("SECRET"), std::string::npos) << l.message;

    // A restart continues the numbering.
    Launch("").TrackEvent(Event("noads"));
    EXPECT_EQ(nlohmann::json::parse(FileLines().back())["seq"], 3);

    // An event without a token is still kept, with one line that says so.
    AttributionEvent untokened = Event("takePhoto");
    untokened.token.clear();
    layer_->TrackEvent(untokened);
    EXPECT_EQ(nlohmann::json::parse(FileLines().back())["event"], "takePhoto");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warn, "takePhoto has no event token"));
}

TEST_F(AttributionTest, ResultsArriveOnTheNextPollNeverInsideTheCall) {
    auto& layer = Launch("");
    layer.TrackEvent(Event("open"));
    EXPECT_TRUE(results_.empty()) << "nothing inside Start or TrackEvent";
    layer.Poll();
    EXPECT_EQ(results_, (std::vector<std::string>{"session session started", "ok open: stored"}));
}

TEST_F(AttributionTest, OnlyHttpsOrLoopbackHttpCollectorsAreUsed) {
    struct Case {
        const char* url;
        bool safe;
    };
    const Case cases[] = {
        {"https://collect.example.com/v1/events", true},
        {"HTTPS://collect.example.com", true},
        {"http://127.0.0.1:8080/collect", true},
        {"http://localhost/collect", true},
        {"http://[::1]:9000/c", true},
        {"http://collect.example.com/collect", false},
        {"http://127.0.0.1.example.com/collect", false},
        {"http://localhost.example.com/", false},
        {"https://user:pass@collect.example.com/", false},
        {"http://user@127.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https://collect.example.com/a b", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(sdk::Attribution::IsSafeCollectorUrl(c.url), c.safe) << c.url;

    eng::LogCapture log;
    auto& layer = Launch("http://collect.example.com/key=SECRET");
    layer.TrackEvent(Event("open"));
    layer.Poll();
    EXPECT_FALSE(layer.Sending());
    EXPECT_EQ(FileLines().size(), 1u) << "the event is kept locally all the same";
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "collector address is refused"));
    for (const auto& l : log.Lines()) EXPECT_EQ(l.message.find("SECRET"), std::string::npos) << l.message;
}

TEST_F(AttributionTest, AFailedPostIsRetriedWithBackOffAndTheCursorMovesOnlyOnSuccess) {
    CollectorServer server;
    server.AnswerNext(500);
    auto& layer = Launch(server.Url());
    layer.TrackEvent(Event("open"));
    layer.TrackEvent(Event("ad"));
    SettleRequest();
    ASSERT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(layer.Unsent(), 2u);
    EXPECT_FALSE(eng::Files::Exists(DesktopAttribution::kCursorFile));
    EXPECT_DOUBLE_EQ(layer.NextAttempt(), 2.0);
    EXPECT_NE(std::find(results_.begin(), results_.end(), "fail open: not sent yet"), results_.end());

    now_ = 1.9;
    layer.Poll();
    EXPECT_FALSE(layer.Sending()) << "not before the back-off has passed";
    now_ = 2.0;
    SettleRequest();
    EXPECT_EQ(server.RequestCount(), 2);
    EXPECT_EQ(layer.Unsent(), 0u);
    EXPECT_EQ(eng::Files::ReadText(DesktopAttribution::kCursorFile).value_or(""), "2");
    EXPECT_EQ(server.AcceptedLines(), FileLines()) << "one batch, the lines exactly as stored";
    EXPECT_EQ(layer.Attempts(), 0) << "a success resets the back-off";
}

TEST_F(AttributionTest, BackOffDoublesUpTo64SecondsWhileTheCollectorRefuses) {
    RefusingPort port;
    ASSERT_TRUE(port.ok());
    auto& layer = Launch(port.Url("/collect"));
    layer.TrackEvent(Event("open"));
    std::vector<double> waits;
    for (int i = 0; i < 8; ++i) {
        now_ = std::max(now_, layer.NextAttempt());
        SettleRequest();
        waits.push_back(layer.NextAttempt() - now_);
    }
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64}));
    EXPECT_EQ(FileLines().size(), 1u);
}

TEST_F(AttributionTest, ACollectorThatNeverAnswersTimesOutAndIsTriedAgain) {
    CollectorServer server;
    server.Hold();
    auto& layer = Launch(server.Url());
    layer.TrackEvent(Event("open"));
    layer.Poll();
    ASSERT_TRUE(layer.Sending());
    for (int i = 0; i < 5; ++i) {
        eng::WebClient::Wait(10);
        eng::WebClient::Poll();
    }
    EXPECT_TRUE(layer.Sending()) << "still waiting before the time-out";
    now_ = DesktopAttribution::kTimeoutSeconds + 0.1;
    eng::WebClient::Poll();
    EXPECT_FALSE(layer.Sending());
    EXPECT_EQ(layer.Attempts(), 1);
    EXPECT_TRUE(std::any_of(layerLog_.begin(), layerLog_.end(),
                            [](const std::string& l) { return l.find("timed out") != std::string::npos; }));
    server.Release();
    now_ = layer.NextAttempt();
    SettleRequest();
    EXPECT_EQ(layer.Unsent(), 0u);
}

TEST_F(AttributionTest, UnsentLinesAreSentAfterARestartAndAcknowledgedOnesNeverAgain) {
    {
        RefusingPort down;
        auto& layer = Launch(down.Url("/collect"));
        layer.TrackEvent(Event("open", 1));
        layer.TrackEvent(Event("ad", 2));
        SettleRequest();
        EXPECT_EQ(layer.Unsent(), 2u);
    }
    CollectorServer server;
    now_ = 0;
    auto& layer = Launch(server.Url());
    EXPECT_EQ(layer.Unsent(), 2u) << "read back from the file";
    layer.TrackEvent(Event("noads", 3));
    SettleRequest();
    EXPECT_EQ(server.AcceptedLines(), FileLines());
    EXPECT_EQ(FileLines().size(), 3u);

    auto& again = Launch(server.Url());
    EXPECT_EQ(again.Unsent(), 0u);
    SettleRequest();
    EXPECT_EQ(server.RequestCount(), 1) << "nothing is sent twice";
}

}  // namespace

namespace {

TEST(AttributionLine, EveryTextIsEscapedAndBrokenUtf8BecomesAReplacementCharacter) {
    struct Case {
        std::string text;
        bool broken;
    };
    const Case cases[] = {{"plain", false},
                          {"解锁服饰:Dress", false},
                          {"quote \" and back\\slash", false},
                          {"tab\tnew\nline\x01", false},
                          {"emoji \xF0\x9F\x8C\xB8", false},
                          {"broken \xC3 end", true},
                          {"stray \x80\xBF", true},
                          {"overlong \xC0\xAF", true},
                          {"surrogate \xED\xA0\x80", true},
                          {"cut \xE6\x97", true}};
    for (const auto& c : cases) {
        sdk::AttributionEvent e;
        e.label = "ui_click";
        e.AddCallbackParameter("id", c.text);
        const std::string line = sdk::DesktopAttribution::LineFor(5, 0, e);
        const auto parsed = nlohmann::ordered_json::parse(line, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << line;
        const std::string back = parsed["params"][0][1];
        if (c.broken)
            EXPECT_NE(back.find("\xEF\xBF\xBD"), std::string::npos) << line;
        else
            EXPECT_EQ(back, c.text) << line;
    }
}

}  // namespace
