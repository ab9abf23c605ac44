#pragma once
#include "engine/io/Files.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

struct WebResult {
    bool ok = false;
    /// HTTP status; 0 for file URLs and when no answer came.
    int status = 0;
    Bytes bytes;
    /// Why it failed ("HTTP 404", "timed out after 5 s", curl's text); "" when ok.
    std::string error;

    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

/// One GET or POST for an http, https or file URL. Other schemes, and redirects to anything but
/// http and https, fail.
struct WebRequest {
    enum class Method { Get, Post };

    std::string url;
    Method method = Method::Get;
    std::string body;
    /// "Name: value" lines; one holding a line break is dropped (logged), so text from outside
    /// cannot add headers of its own.
    std::vector<std::string> headers;
    /// Measured on WebClient's clock from Send; the request fails with "timed out" after it. 0: none.
    double timeoutSeconds = 30;
    /// A longer answer fails with "response larger than N bytes".
    std::size_t maxBytes = std::size_t(32) << 20;

    static WebRequest Get(std::string url);
    static WebRequest Post(std::string url, std::string body, std::string_view contentType = "application/json");
    WebRequest& Header(std::string_view name, std::string_view value);
    WebRequest& Timeout(double seconds);
    WebRequest& MaxBytes(std::size_t bytes);
};

using WebCallback = std::function<void(WebResult)>;

/// Requests in flight on curl's multi interface. The main loop calls Poll once a frame; Poll never
/// blocks, and every callback runs inside it, on the main loop's thread. A callback that may outlive
/// its target holds a weak Ref and checks it.
class WebClient final {
public:
    using Id = std::uint64_t;

    /// Starts the request. `done` runs exactly once, from a later Poll (never from inside Send),
    /// unless the request is cancelled. Returns the id for Cancel (never 0).
    static Id Send(WebRequest request, WebCallback done);
    /// Stops a request; its callback never runs. False when it is not in flight.
    static bool Cancel(Id id);
    /// Moves every transfer forward and delivers what finished or timed out.
    static void Poll();
    static int InFlight();
    /// Blocks until some transfer has news or `milliseconds` pass: for tests and tools, which have no
    /// frames to wait for. The main loop never calls it.
    static void Wait(int milliseconds);
    /// Time-outs are measured on this clock (seconds); tests set a manual one. Empty: the steady clock.
    static void SetClock(std::function<double()> nowSeconds);
    /// Drops every request without running callbacks and releases curl's handles (test fixtures).
    static void Reset();
};

/// `path` with everything but unreserved characters and "/" percent-encoded, so names with
/// spaces or CJK characters make valid URLs (curl decodes them again for file:// URLs).
std::string EncodeUrlPath(const std::string& path);

}  // namespace eng
