#pragma once
#include "engine/io/Files.hpp"
#include "sdk/attribution/Attribution.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace sdk {

/// The attribution layer of the desktop build. Every event becomes one durable JSON line in
/// <data>/attribution/events.jsonl before TrackEvent returns:
///     {"seq":7,"time":"2026-12-24T20:33:41Z","event":"open","params":[["g_total_coin","0"],...]}
/// When a collector URL is configured (and safe), unsent lines are POSTed in batches, one request
/// at a time, as {"events":[line,...]}; a 2xx answer moves the cursor (<data>/attribution/cursor,
/// written atomically) past the batch, anything else retries after 2, 4 ... 64 s. After a restart
/// the lines past the cursor are sent again, so none is lost and none is sent twice once
/// acknowledged. Tokens never reach the file or the log.
class DesktopAttribution final : public Attribution {
public:
    static constexpr const char* kEventsFile = "attribution/events.jsonl";
    static constexpr const char* kCursorFile = "attribution/cursor";
    static constexpr std::size_t kBatchSize = 50;
    static constexpr double kTimeoutSeconds = 10;

    /// `now` gives real seconds for the retry back-off; empty: the engine's real time since start-up.
    explicit DesktopAttribution(std::function<double()> now = {});
    ~DesktopAttribution() override;

    void Configure(AttributionConfig config) override;
    void Start() override;
    void TrackEvent(const AttributionEvent& event) override;
    void Poll() override;

    /// Lines written but not yet acknowledged by the collector.
    std::size_t Unsent() const { return unsent_.size(); }
    bool Sending() const { return inFlight_ != 0; }
    /// The next retry time (real seconds), 0 when none waits.
    double NextAttempt() const { return nextAttempt_; }
    int Attempts() const { return attempts_; }
    /// One event as its file line (shared with the benchmarks).
    static std::string LineFor(std::int64_t seq, std::int64_t unixSeconds, const AttributionEvent& event);

private:
    struct Pending {
        std::int64_t seq = 0;
        std::string label;
        std::string line;
    };
    void Open();
    void SendBatch();
    void OnAnswer(std::size_t count, std::int64_t lastSeq, bool ok, const std::string& why);
    double Now() const;

    std::function<double()> now_;
    std::unique_ptr<eng::AppendFile> file_;
    bool opened_ = false;
    bool collectorOn_ = false;
    std::int64_t lastSeq_ = 0;
    std::int64_t cursor_ = 0;
    std::deque<Pending> unsent_;
    std::uint64_t inFlight_ = 0;
    int attempts_ = 0;
    double nextAttempt_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace sdk
