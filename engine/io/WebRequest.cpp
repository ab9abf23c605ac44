/*
 * Runs web and file requests in the background on one libcurl multi handle, with libcurl itself
 * loaded at the first request. Send registers a transfer and returns its id; Poll, called
 * regularly, moves the data, applies the time limits and runs the callbacks, so no callback runs
 * inside Send. Cancel and Reset drop transfers without calling back. All of it shares one state
 * without a lock, so the calls belong on one thread.
 */
#include "engine/io/WebRequest.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SharedLibrary.hpp"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <map>
#include <memory>

namespace eng {
namespace {

constexpr const char* kTag = "Web";

/// curl, opened on the first request: its TLS, name-lookup and authentication libraries are many,
/// and loading them at start-up would delay the first frame for requests made much later.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_strequal) strequal = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
};

/// The functions once curl is open; null when it cannot be (every request then fails to start).
const CurlApi* Curl() {
    // The static initializer runs once, so a failure to open the library or bind a function is
    // remembered and not tried again in this process. The table is static as well, because the
    // returned pointer refers to it.
    static const CurlApi* api = []() -> const CurlApi* {
        static SharedLibrary library("the web client (libcurl)", {"libcurl.so.4", "libcurl-gnutls.so.4"});
        static CurlApi table;
        if (!library.Open()) return nullptr;
        bool ok = library.Bind(table.global_init, "curl_global_init") &&
                  library.Bind(table.easy_init, "curl_easy_init") &&
                  library.Bind(table.easy_cleanup, "curl_easy_cleanup") &&
                  library.Bind(table.easy_setopt, "curl_easy_setopt") &&
                  library.Bind(table.easy_getinfo, "curl_easy_getinfo") &&
                  library.Bind(table.easy_strerror, "curl_easy_strerror") &&
                  library.Bind(table.strequal, "curl_strequal") &&
                  library.Bind(table.slist_append, "curl_slist_append") &&
                  library.Bind(table.slist_free_all, "curl_slist_free_all") &&
                  library.Bind(table.multi_init, "curl_multi_init") &&
                  library.Bind(table.multi_cleanup, "curl_multi_cleanup") &&
                  library.Bind(table.multi_add_handle, "curl_multi_add_handle") &&
                  library.Bind(table.multi_remove_handle, "curl_multi_remove_handle") &&
                  library.Bind(table.multi_perform, "curl_multi_perform") &&
                  library.Bind(table.multi_info_read, "curl_multi_info_read") &&
                  library.Bind(table.multi_poll, "curl_multi_poll");
        return ok ? &table : nullptr;
    }();
    return api;
}

// One request from Send to its callback. curl holds raw pointers to this object, its error buffer
// and the request's body, so it lives on the heap and must not move while the easy handle exists.
struct Transfer {
    WebClient::Id id = 0;
    WebRequest request;
    WebCallback done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    Bytes bytes;
    double started = 0;
    bool tooLarge = false;
    bool finished = false;
    bool timedOut = false;
    CURLcode code = CURLE_OK;

    // The easy handle goes first because it still refers to the header list. It must already be
    // out of the multi handle, which Poll, Cancel and Reset see to before they destroy a transfer.
    ~Transfer() {
        // Both exist only once curl is open.
        if (easy) Curl()->easy_cleanup(easy);
        if (headers) Curl()->slist_free_all(headers);
    }
};

struct State {
    CURLM* multi = nullptr;
    std::map<WebClient::Id, std::unique_ptr<Transfer>> transfers;
    // Ids in the order their outcomes became known, which is the order of the callbacks. A
    // cancelled id may remain here; Poll skips it because its transfer is gone.
    std::vector<WebClient::Id> finishedOrder;
    // Reset does not restart the count, so an old id never matches a later request. The value 0 is
    // never handed out.
    WebClient::Id nextId = 1;
    std::function<double()> clock;
    bool polling = false;
    // Raised by each Reset, so that a Poll in the middle of its callbacks can tell that its list
    // is out of date.
    std::uint64_t generation = 0;
};

State& S() {
    static State state;
    return state;
}

// Start times and time limits both use this clock, so a replacement should be set before the
// requests it is to measure. The default is the steady clock, which changes to the system time do
// not affect.
double Now() {
    auto& s = S();
    if (s.clock) return s.clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool EnsureCurl() {
    auto& s = S();
    if (s.multi) return true;
    const CurlApi* curl = Curl();
    if (!curl) return false;
    // Global initialization happens once per process, while the multi handle is made anew after a
    // Reset. A failure here is permanent, as the static keeps the result.
    static bool globalReady = curl->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!globalReady) return false;
    s.multi = curl->multi_init();
    return s.multi != nullptr;
}

size_t OnBytes(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t n = size * count;
    // The limit is inclusive: with maxBytes 1000 and 900 bytes held, 100 more are taken and 101
    // stop the transfer. This counts the bytes that really arrive, so it also holds when the
    // server announces no length.
    if (transfer->bytes.size() + n > transfer->request.maxBytes) {
        transfer->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    transfer->bytes.insert(transfer->bytes.end(), reinterpret_cast<std::uint8_t*>(data),
                           reinterpret_cast<std::uint8_t*>(data) + n);
    return n;
}

/// The URL without its query and fragment, which may carry tokens.
std::string ForLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

WebResult ResultOf(Transfer& t) {
    WebResult result;
    const CurlApi& curl = *Curl();
    // curl writes a long through this pointer, so the variable must be a long and is narrowed
    // afterwards.
    long status = 0;
    curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = int(status);
    char* scheme = nullptr;
    curl.easy_getinfo(t.easy, CURLINFO_SCHEME, &scheme);
    bool isFile = scheme && curl.strequal(scheme, "file");
    // The order matters: stopping an oversized body also makes curl report a write error, and the
    // size message has to win over that one.
    if (t.timedOut) {
        result.error = fmt::format("timed out after {} s", t.request.timeoutSeconds);
    } else if (t.tooLarge || t.code == CURLE_FILESIZE_EXCEEDED) {
        result.error = fmt::format("response larger than {} bytes", t.request.maxBytes);
    } else if (t.code != CURLE_OK) {
        result.error = t.errorText[0] ? t.errorText : curl.easy_strerror(t.code);
    } else if (!isFile && (status < 200 || status > 299)) {
        result.error = fmt::format("HTTP {}", status);
    } else {
        result.ok = true;
    }
    // A failed answer's body still comes along (a server's error page), but never a partial one.
    if (!t.tooLarge && !t.timedOut && t.code == CURLE_OK) result.bytes = std::move(t.bytes);
    return result;
}

}  // namespace

WebRequest WebRequest::Get(std::string url) {
    WebRequest request;
    request.url = std::move(url);
    return request;
}

// With no content type given, no header is added here and curl sends its own default for a POST,
// the form encoding.
WebRequest WebRequest::Post(std::string url, std::string body, std::string_view contentType) {
    WebRequest request;
    request.url = std::move(url);
    request.method = Method::Post;
    request.body = std::move(body);
    if (!contentType.empty()) request.Header("Content-Type", contentType);
    return request;
}

// Adds a line and replaces nothing, so the same name given twice is sent twice. Returning the
// request itself allows calls to be chained.
WebRequest& WebRequest::Header(std::string_view name, std::string_view value) {
    headers.push_back(fmt::format("{}: {}", name, value));
    return *this;
}

// Zero or a negative value means no time limit, as Poll skips such requests.
WebRequest& WebRequest::Timeout(double seconds) {
    timeoutSeconds = seconds;
    return *this;
}

WebRequest& WebRequest::MaxBytes(std::size_t bytes) {
    maxBytes = bytes;
    return *this;
}

WebClient::Id WebClient::Send(WebRequest request, WebCallback done) {
    auto& s = S();
    auto transfer = std::make_unique<Transfer>();
    transfer->id = s.nextId++;
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    transfer->started = Now();
    Transfer& t = *transfer;
    Id id = t.id;

    if (!EnsureCurl() || !(t.easy = Curl()->easy_init())) {
        // Delivered from the next Poll like every other outcome, so callers see one order of events.
        t.finished = true;
        t.code = CURLE_FAILED_INIT;
        std::snprintf(t.errorText, sizeof t.errorText, "the web client could not start");
        s.finishedOrder.push_back(id);
        s.transfers.emplace(id, std::move(transfer));
        return id;
    }
    const WebRequest& r = t.request;
    const CurlApi& curl = *Curl();
    curl.easy_setopt(t.easy, CURLOPT_URL, r.url.c_str());
    // Poll reads this pointer back to get from a finished curl handle to its transfer.
    curl.easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
    curl.easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl.easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, OnBytes);
    curl.easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
    // Keeps curl from using signals for its timeouts, which would affect the whole process. The L
    // suffix matters in these calls: the function is variadic and reads a long.
    curl.easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server must not redirect us to a local file.
    curl.easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(t.easy, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(t.easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.maxBytes));
    curl.easy_setopt(t.easy, CURLOPT_ACCEPT_ENCODING, "");
    curl.easy_setopt(t.easy, CURLOPT_USERAGENT, "Atelier");
    if (r.method == WebRequest::Method::Post) {
        curl.easy_setopt(t.easy, CURLOPT_POST, 1L);
        // curl does not copy the body, it reads it from the transfer's own request while sending.
        // The explicit size lets the body contain zero bytes.
        curl.easy_setopt(t.easy, CURLOPT_POSTFIELDS, r.body.data());
        curl.easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
    }
    for (const auto& header : r.headers) {
        // A line break would split one header into several lines of the request. Only that header
        // is left out; the request still goes ahead.
        if (header.find_first_of("\r\n") != std::string::npos) {
            Log::Error(kTag, fmt::format("dropped a header with a line break for {}", ForLog(r.url)));
            continue;
        }
        t.headers = curl.slist_append(t.headers, header.c_str());
    }
    if (t.headers) curl.easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);

    if (curl.multi_add_handle(s.multi, t.easy) != CURLM_OK) {
        // Marked finished because the handle never joined the multi handle, so Cancel, Reset and
        // the time limit must not try to remove it.
        t.finished = true;
        t.code = CURLE_FAILED_INIT;
        std::snprintf(t.errorText, sizeof t.errorText, "the web client could not start the request");
        s.finishedOrder.push_back(id);
    }
    s.transfers.emplace(id, std::move(transfer));
    return id;
}

// Returns false when the id is unknown or its outcome was already handed over. A request that
// finished but still waits for its callback can be cancelled, and the callback then does not run.
bool WebClient::Cancel(Id id) {
    auto& s = S();
    auto it = s.transfers.find(id);
    if (it == s.transfers.end()) return false;
    if (!it->second->finished && s.multi) Curl()->multi_remove_handle(s.multi, it->second->easy);
    s.transfers.erase(it);
    return true;
}

void WebClient::Poll() {
    auto& s = S();
    // A callback that calls Poll returns here at once, so deliveries never nest.
    if (s.polling || s.transfers.empty()) return;
    s.polling = true;
    if (s.multi) {
        const CurlApi& curl = *Curl();
        int running = 0;
        curl.multi_perform(s.multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl.multi_info_read(s.multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // The result is copied out first, because removing the handle makes the message
            // invalid.
            CURLcode code = msg->data.result;
            curl.multi_remove_handle(s.multi, msg->easy_handle);
            if (!t) continue;
            t->finished = true;
            t->code = code;
            s.finishedOrder.push_back(t->id);
        }
    }
    double now = Now();
    for (auto& [id, t] : s.transfers) {
        // The limit counts from Send and is reached at equality: started at 10 with a limit of 5,
        // a request ends at 15. One that completed in this same Poll is already marked finished
        // and keeps its real result.
        if (t->finished || t->request.timeoutSeconds <= 0 || now - t->started < t->request.timeoutSeconds) continue;
        if (s.multi) Curl()->multi_remove_handle(s.multi, t->easy);
        t->finished = true;
        t->timedOut = true;
        s.finishedOrder.push_back(id);
    }

    std::vector<Id> ready;
    // Taking the list leaves an empty one for the callbacks: a request that fails to start inside
    // a callback is queued there and delivered by the next Poll.
    ready.swap(s.finishedOrder);
    std::uint64_t generation = s.generation;
    for (Id id : ready) {
        // A callback may cancel a request that finished in the same frame, or reset the client.
        if (s.generation != generation) break;
        auto it = s.transfers.find(id);
        if (it == s.transfers.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        // The transfer leaves the map, and below is destroyed, before its callback runs. The
        // callback may therefore send, cancel or reset freely, and InFlight no longer counts this
        // request.
        s.transfers.erase(it);
        WebResult result = ResultOf(*t);
        if (!result.ok) {
            const char* method = t->request.method == WebRequest::Method::Post ? "POST" : "GET";
            Log::Info(kTag, fmt::format("{} {} failed: {}", method, ForLog(t->request.url), result.error));
        }
        WebCallback done = std::move(t->done);
        t.reset();
        if (done) done(std::move(result));
    }
    s.polling = false;
}

// Also counts requests that have finished but whose callback has not run yet.
int WebClient::InFlight() { return int(S().transfers.size()); }

// Sleeps until there is network activity or the time is up, and returns at once when there is
// nothing to wait for. It completes no request itself; Poll must follow.
void WebClient::Wait(int milliseconds) {
    auto& s = S();
    if (!s.multi || s.transfers.empty()) return;
    Curl()->multi_poll(s.multi, nullptr, 0, milliseconds, nullptr);
}

void WebClient::SetClock(std::function<double()> nowSeconds) { S().clock = std::move(nowSeconds); }

// Handles leave the multi handle first, then the transfers are destroyed, then the multi handle is
// closed, as curl requires of its easy handles. The clock returns to the default, and the next
// Send opens a new multi handle.
void WebClient::Reset() {
    auto& s = S();
    for (auto& [id, t] : s.transfers)
        if (!t->finished && s.multi) Curl()->multi_remove_handle(s.multi, t->easy);
    s.transfers.clear();
    s.finishedOrder.clear();
    if (s.multi) Curl()->multi_cleanup(s.multi);
    s.multi = nullptr;
    s.clock = nullptr;
    ++s.generation;
}

// Works byte by byte and keeps slashes, so a whole path can be passed: "a b/c" becomes "a%20b/c".
// The percent sign is encoded too, so a path must be encoded only once; a second pass would give
// "a%2520b/c".
std::string EncodeUrlPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 positive, which isalnum and the two hex digits need:
    // byte 0xC3 gives "%C3".
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace eng
