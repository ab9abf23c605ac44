/*
 * Stores each tracked event as one JSON line in a local file and, when the collector address is
 * accepted, POSTs the stored lines in batches. Open reads back what earlier runs left unsent,
 * TrackEvent appends, and Poll starts one request at a time, whose answer ends in OnAnswer. The
 * cursor file holds the last sequence number the collector accepted, which tells a later run where
 * to resume. Configure has to come before TrackEvent, because events tracked while sending is off
 * are stored but not queued for this run.
 */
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

/// Appends `text` as a JSON string. Broken UTF-8 becomes U+FFFD, so every stored line reads back.
void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out.push_back('\\');
                out.push_back(char(c));
            } else if (c < 0x20) {
                out += fmt::format("\\u{:04x}", c);
            } else {
                out.push_back(char(c));
            }
            ++i;
            continue;
        }
        // Length and lowest value of a well-formed sequence starting with this byte.
        std::size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        // Bytes from 0xF5 up fall into the three-byte case above, so they are ruled out here.
        if (c >= 0xF5) len = 0;
        bool ok = len != 0 && i + len <= n;
        // Keeps the payload bits of the first byte; each following byte adds six more. C3 A9 gives
        // 3, then 3 * 64 + 0x29 = 0xE9.
        std::uint32_t cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Refuses overlong forms (E0 80 80 would decode to 0), surrogates, and values past
        // U+10FFFF such as F4 90 80 80. Overlong two-byte forms are already out, since their first
        // byte is below 0xC2.
        if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            ok = false;
        if (ok) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Skips one byte only, so a good character right after a broken start survives: E2 41
            // becomes U+FFFD and then "A".
            ++i;
        }
    }
    out.push_back('"');
}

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
    // The search starts behind "://", whose own slashes would otherwise end it. With no path or
    // query the whole URL is returned.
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
    // The flag is cleared before this, so an answer that still arrives finds it false and leaves
    // the object alone.
    if (inFlight_) eng::WebClient::Cancel(inFlight_);
}

double DesktopAttribution::Now() const { return now_ ? now_() : eng::Time::realtimeSinceStartup(); }

void DesktopAttribution::Configure(AttributionConfig config) {
    Attribution::Configure(std::move(config));
    // Off until the new address passes, so configuring again with an empty or refused one stops
    // sending.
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
    // Start and TrackEvent both come through here, so an event tracked before Start still
    // continues the numbering found in the file.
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
        // With exceptions turned off, a broken line parses to a discarded value, which the
        // is_object test rejects.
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
    // Written by hand rather than through a JSON tree: this runs for every event, next to a sync.
    std::string line;
    line.reserve(96 + 32 * event.parameters.size());
    line += "{\"seq\":";
    line += std::to_string(seq);
    line += ",\"time\":\"";
    line += UtcText(unixSeconds);
    line += "\",\"event\":";
    AppendJsonString(line, event.label);
    // Parameters are written as an array of pairs rather than an object, which keeps their order
    // and any repeated keys.
    line += ",\"params\":[";
    for (std::size_t i = 0; i < event.parameters.size(); ++i) {
        if (i) line += ',';
        line += '[';
        AppendJsonString(line, event.parameters[i].first);
        line += ',';
        AppendJsonString(line, event.parameters[i].second);
        line += ']';
    }
    line += "]}";
    return line;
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
    // Advances only after the append succeeded; a failed one leaves its number to the next event.
    lastSeq_ = seq;
    LogLine(AttributionLogLevel::Verbose, fmt::format("event {} stored as #{}", event.label, seq));
    // With a collector, success is announced once the batch is accepted; without one, being stored
    // is the success.
    if (collectorOn_)
        unsent_.push_back({seq, event.label, std::move(line)});
    else
        Notify(Result::EventSuccess, event.label + ": stored");
}

void DesktopAttribution::Poll() {
    Attribution::Poll();
    // One request at a time: OnAnswer removes events from the front of the queue by count, which a
    // second request in flight would upset.
    if (!collectorOn_ || inFlight_ || unsent_.empty()) return;
    if (Now() < nextAttempt_) return;
    SendBatch();
}

void DesktopAttribution::SendBatch() {
    // Needs a non-empty queue, which Poll checks, because the last entry of the batch is read
    // below.
    const std::size_t count = std::min(kBatchSize, unsent_.size());
    std::string body = "{\"events\":[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) body += ',';
        // Each stored line is already a complete JSON object, so joining them with commas forms
        // the array.
        body += unsent_[i].line;
    }
    body += "]}";
    const std::int64_t lastSeq = unsent_[count - 1].seq;
    // The callback holds only a weak reference, so it can tell that the object is gone before
    // touching `this`.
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
    // Cleared on success and failure alike; otherwise Poll would never send again.
    inFlight_ = 0;
    if (!ok) {
        ++attempts_;
        // Waits 2, 4, 8 seconds and so on, up to 64 from the sixth failure in a row.
        const double wait = std::pow(2.0, std::min(6, attempts_));
        nextAttempt_ = Now() + wait;
        LogLine(AttributionLogLevel::Warn, fmt::format("{} events not sent ({}); again in {} s", count, why, wait));
        // The events stay queued, so one event can report several failures before its success.
        for (std::size_t i = 0; i < count && i < unsent_.size(); ++i)
            Notify(Result::EventFailure, unsent_[i].label + ": not sent yet");
        return;
    }
    // The cursor is on disk before the lines leave memory: a crash now resends nothing twice.
    if (!eng::Files::WriteText(kCursorFile, std::to_string(lastSeq)))
        eng::Log::Warn(kTag, "the send cursor could not be written; these events may be sent again after a restart");
    // Moves even when the file could not be written, since the collector has these events and this
    // run drops them from the queue.
    cursor_ = lastSeq;
    attempts_ = 0;
    nextAttempt_ = 0;
    // Events tracked during the request were added at the back, so the first `count` entries are
    // still the ones sent.
    for (std::size_t i = 0; i < count && !unsent_.empty(); ++i) {
        Notify(Result::EventSuccess, unsent_.front().label + ": sent");
        unsent_.pop_front();
    }
    LogLine(AttributionLogLevel::Info, fmt::format("{} events sent", count));
}

}  // namespace sdk
