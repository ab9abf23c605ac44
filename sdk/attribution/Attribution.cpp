/*
 * Holds the one attribution layer in use and the parts its implementations share: the queue of
 * result notices, the log filter and the check of collector addresses. Notify only queues; Poll
 * later picks the matching callback from the configuration and calls it.
 */
#include "sdk/attribution/Attribution.hpp"

#include "sdk/attribution/DesktopAttribution.hpp"

#include <algorithm>
#include <cctype>

namespace sdk {

namespace {
std::unique_ptr<Attribution>& Slot() {
    static std::unique_ptr<Attribution> slot;
    return slot;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}
}  // namespace

void Attribution::Poll() {
    std::deque<std::pair<Result, std::string>> due;
    // Swapped out first, so a notice queued by a callback waits for the next Poll instead of
    // lengthening this loop.
    due.swap(notices_);
    for (auto& [kind, message] : due) {
        const auto& cb = kind == Result::EventSuccess     ? config_.eventSuccess
                         : kind == Result::EventFailure   ? config_.eventFailure
                         : kind == Result::SessionSuccess ? config_.sessionSuccess
                                                          : config_.sessionFailure;
        if (cb) cb(message);
    }
}

void Attribution::Notify(Result kind, std::string message) { notices_.emplace_back(kind, std::move(message)); }

void Attribution::LogLine(AttributionLogLevel level, const std::string& line) {
    // Levels rise from Verbose to Suppress: with logLevel Warn, an Info line is dropped and an
    // Error line passes.
    if (config_.logDelegate && level >= config_.logLevel && config_.logLevel != AttributionLogLevel::Suppress)
        config_.logDelegate(line);
}

bool Attribution::IsSafeCollectorUrl(std::string_view url) {
    const std::string lower = Lower(url);
    std::string_view rest;
    bool https = false;
    if (lower.rfind("https://", 0) == 0) {
        https = true;
        rest = std::string_view(lower).substr(8);
    } else if (lower.rfind("http://", 0) == 0) {
        rest = std::string_view(lower).substr(7);
    } else {
        return false;
    }
    // No white space or control characters anywhere: they could split what the server reads.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    // The authority ends at the first slash, question mark or hash, so text in the path or query
    // can't pass for the host.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty()) return false;
    if (authority.find('@') != std::string_view::npos) return false;  // no credentials in the address
    if (https) return true;
    std::string_view host = authority;
    if (host.front() == '[') {
        auto close = host.find(']');
        if (close == std::string_view::npos) return false;
        host = host.substr(0, close + 1);
    } else {
        // Cuts the port: "localhost:8080" is compared as "localhost".
        host = host.substr(0, host.find(':'));
    }
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

Attribution& Attribution::Get() {
    // Built on first use, and again after Reset or after a null layer is installed.
    if (!Slot()) Slot() = std::make_unique<DesktopAttribution>();
    return *Slot();
}
// Destroys the former layer, so a reference taken earlier from Get must not be used afterwards.
void Attribution::Install(std::unique_ptr<Attribution> layer) { Slot() = std::move(layer); }
void Attribution::Reset() { Slot().reset(); }

}  // namespace sdk
