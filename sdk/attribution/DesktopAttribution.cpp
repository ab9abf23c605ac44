#include "sdk/attribution/DesktopAttribution.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/WebRequest.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

namespace sdk {

namespace {

constexpr const char* kTag = "Attribution";

std::string UtcText(std::int64_t unix) {
    std::time_t t = std::time_t(unix);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

/// The scheme and host of a URL, for log lines (the path and query may carry keys).
std::string Origin(const std::string& url) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return "?";
    auto end = url.find_first_of("/?#", scheme + 3);
    return url.substr(0, end);
}

/// Why a request failed, in words that hold nothing from the answer or the address.
std::string Reason(const eng::WebResult& r) {
    if (r.status != 0) return fmt::format("HTTP {}", r.status);
    if (r.error.find("timed out") != std::string::npos) return "timed out";
    return "no answer";
}

}  // namespace

DesktopAttribution::DesktopAttribution(std::function<double()> now)
    : now_(std::move(now)), alive_(std::make_shared<bool>(true)) {}

DesktopAttribution::~DesktopAttribution() {
    *alive_ = false;
    if (inFlight_) eng::WebClient::Cancel(inFlight_);
}

double DesktopAttribution::Now() const { return now_ ? now_() : eng::Time::realtimeSinceStartup(); }

void DesktopAttribution::Configure(AttributionConfig config) {
    Attribution::Configure(std::move(config));
    collectorOn_ = false;
    if (config_.collectorUrl.empty()) return;
    if (!IsSafeCollectorUrl(config_.collectorUrl)) {
        // The address itself is not logged: it may carry a key.
        eng::Log::Error(kTag, "the collector address is refused (only https, or http to this machine); events stay in the local file");
        return;
    }
    collectorOn_ = true;
}

void DesktopAttribution::Open() {
    if (opened_) return;
    opened_ = true;
    if (auto text = eng::Files::ReadText(kCursorFile)) {
        std::int64_t value = 0;
        auto [p, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (ec == std::errc() && value >= 0)
            cursor_ = value;
        else
            eng::Log::Warn(kTag, "the send cursor is unreadable; every stored event will be sent again");
    }
    for (const std::string& line : eng::Files::ReadLines(kEventsFile)) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("seq") || !j["seq"].is_number_integer()) {
            eng::Log::Warn(kTag, "a stored event line is not an event; it is skipped");
            continue;
        }
        const std::int64_t seq = j["seq"].get<std::int64_t>();
        lastSeq_ = std::max(lastSeq_, seq);
        if (seq > cursor_) {
            std::string label = j.contains("event") && j["event"].is_string() ? j["event"].get<std::string>() : "";
            unsent_.push_back({seq, std::move(label), line});
        }
    }
    file_ = std::make_unique<eng::AppendFile>(kEventsFile);
}

void DesktopAttribution::Start() {
    Open();
    LogLine(AttributionLogLevel::Info,
            collectorOn_ ? fmt::format("started; events go to the local file and to {}", Origin(config_.collectorUrl))
                         : std::string("started; events go to the local file"));
    if (!unsent_.empty() && collectorOn_)
        LogLine(AttributionLogLevel::Info, fmt::format("{} stored events wait for the collector", unsent_.size()));
    Notify(Result::SessionSuccess, "session started");
}

std::string DesktopAttribution::LineFor(std::int64_t seq, std::int64_t unixSeconds, const AttributionEvent& event) {
    nlohmann::ordered_json j;
    j["seq"] = seq;
    j["time"] = UtcText(unixSeconds);
    j["event"] = event.label;
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const auto& [k, v] : event.parameters) params.push_back({k, v});
    j["params"] = std::move(params);
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void DesktopAttribution::TrackEvent(const AttributionEvent& event) {
    Open();
    if (event.token.empty())
        eng::Log::Warn(kTag, fmt::format("{} has no event token; it is kept with its name only", event.label));
    const std::int64_t seq = lastSeq_ + 1;
    std::string line = LineFor(seq, eng::WallClock::NowUnix(), event);
    if (!file_->Append(line)) {
        Notify(Result::EventFailure, event.label + ": not stored");
        return;
    }
    lastSeq_ = seq;
    LogLine(AttributionLogLevel::Verbose, fmt::format("event {} stored as #{}", event.label, seq));
    if (collectorOn_)
        unsent_.push_back({seq, event.label, std::move(line)});
    else
        Notify(Result::EventSuccess, event.label + ": stored");
}

void DesktopAttribution::Poll() {
    Attribution::Poll();
    if (!collectorOn_ || inFlight_ || unsent_.empty()) return;
    if (Now() < nextAttempt_) return;
    SendBatch();
}

void DesktopAttribution::SendBatch() {
    const std::size_t count = std::min(kBatchSize, unsent_.size());
    std::string body = "{\"events\":[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) body += ',';
        body += unsent_[i].line;
    }
    body += "]}";
    const std::int64_t lastSeq = unsent_[count - 1].seq;
    std::weak_ptr<bool> alive = alive_;
    inFlight_ = eng::WebClient::Send(eng::WebRequest::Post(config_.collectorUrl, std::move(body)).Timeout(kTimeoutSeconds),
                                     [this, alive, count, lastSeq](eng::WebResult r) {
                                         auto live = alive.lock();
                                         if (!live || !*live) return;
                                         const bool ok = r.ok && r.status >= 200 && r.status < 300;
                                         OnAnswer(count, lastSeq, ok, ok ? "" : Reason(r));
                                     });
}

void DesktopAttribution::OnAnswer(std::size_t count, std::int64_t lastSeq, bool ok, const std::string& why) {
    inFlight_ = 0;
    if (!ok) {
        ++attempts_;
        const double wait = std::pow(2.0, std::min(6, attempts_));
        nextAttempt_ = Now() + wait;
        LogLine(AttributionLogLevel::Warn, fmt::format("{} events not sent ({}); again in {} s", count, why, wait));
        for (std::size_t i = 0; i < count && i < unsent_.size(); ++i)
            Notify(Result::EventFailure, unsent_[i].label + ": not sent yet");
        return;
    }
    // The cursor is on disk before the lines leave memory: a crash now resends nothing twice.
    if (!eng::Files::WriteText(kCursorFile, std::to_string(lastSeq)))
        eng::Log::Warn(kTag, "the send cursor could not be written; these events may be sent again after a restart");
    cursor_ = lastSeq;
    attempts_ = 0;
    nextAttempt_ = 0;
    for (std::size_t i = 0; i < count && !unsent_.empty(); ++i) {
        Notify(Result::EventSuccess, unsent_.front().label + ": sent");
        unsent_.pop_front();
    }
    LogLine(AttributionLogLevel::Info, fmt::format("{} events sent", count));
}

}  // namespace sdk
