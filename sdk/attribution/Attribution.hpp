#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk {

enum class AttributionLogLevel { Verbose, Info, Warn, Error, Suppress };

/// What the game sets before Start. Texts passed to the callbacks name the event and the outcome
/// only; none ever holds the app token or an event token.
struct AttributionConfig {
    std::string appToken;
    std::string environment = "production";
    bool sendInBackground = true;
    bool eventBuffering = true;
    bool launchDeferredDeeplink = true;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    /// Where events are POSTed: https, or http to this machine only; "" keeps them local.
    std::string collectorUrl;
    /// The layer's own log lines, at or above logLevel.
    std::function<void(const std::string&)> logDelegate;
    std::function<void(const std::string&)> eventSuccess, eventFailure, sessionSuccess, sessionFailure;
};

/// One event: the name the game gives it, the service's token and the callback parameters in order.
struct AttributionEvent {
    std::string label;
    std::string token;
    std::vector<std::pair<std::string, std::string>> parameters;
    void AddCallbackParameter(std::string key, std::string value) { parameters.emplace_back(std::move(key), std::move(value)); }
};

/// The attribution layer the game's event tracking talks to. Calls and notifications run on the
/// main loop: result notifications are queued and delivered by Poll, which the game calls once a
/// frame, never inside the call that caused them.
class Attribution {
public:
    virtual ~Attribution() = default;

    virtual void Configure(AttributionConfig config) { config_ = std::move(config); }
    virtual void Start() = 0;
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    /// Delivers queued notifications, then moves sending on.
    virtual void Poll();

    const AttributionConfig& config() const { return config_; }

    /// The layer in use: the one installed, else the desktop one.
    static Attribution& Get();
    static void Install(std::unique_ptr<Attribution> layer);
    static void Reset();

    /// Whether `url` may receive events: https anywhere, http only to 127.0.0.1, ::1 or localhost.
    static bool IsSafeCollectorUrl(std::string_view url);

protected:
    enum class Result { EventSuccess, EventFailure, SessionSuccess, SessionFailure };
    void Notify(Result kind, std::string message);
    void LogLine(AttributionLogLevel level, const std::string& line);

    AttributionConfig config_;

private:
    std::deque<std::pair<Result, std::string>> notices_;
};

}  // namespace sdk
