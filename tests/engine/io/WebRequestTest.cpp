/*
 * Exercises the web client through its public calls: a request is built, handed to Send with a
 * callback, and a later Poll delivers the result. Fetch wraps that sequence for one request, and
 * PumpUntil does the polling. Both fixtures reset the client around each test and give it a clock
 * that reads now_, so client time stands still until a test moves it. File URLs and refused
 * requests are tested without a server; the other tests talk to a loopback server whose handlers
 * share flags with the test under one mutex, and they are built only where that server can be
 * used.
 */
#include "engine/io/WebRequest.hpp"

#include "engine/core/Log.hpp"
#include "tests/engine/io/IoTestSupport.hpp"
#include "tests/support/RefusingPort.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

// Debian's cpp-httplib is a compiled library whose classes depend on the options its pkg-config
// flags define; those flags come with linking it, so they tell whether the server can be used.
#if defined(CPPHTTPLIB_OPENSSL_SUPPORT)
#define ATELIER_HAVE_LOOPBACK_SERVER 1
#include "tests/support/LoopbackHttpServer.hpp"
#endif

namespace {

using eng::WebClient;
using eng::WebRequest;
using eng::WebResult;

// Eight signature bytes and 5000 generated ones, 5008 in all. Since 31 is odd, i * 31 runs through
// all 256 byte values, zero and line breaks among them, so a path that stops at a zero byte or
// translates line ends fails the comparison.
std::string PictureBytes() {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 5000; ++i) bytes += char(i * 31);
    return bytes;
}

/// Drives the client as frames would until `done`; the real-time bound only stops a broken test.
bool PumpUntil(const std::function<bool()>& done) {
    // Measured on the real clock: nothing in this loop advances now_, so a limit on client time
    // would not be reached.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        WebClient::Poll();
        WebClient::Wait(20);
    }
    return true;
}

// Runs one request from Send to its callback. Delivery has to come from a later Poll, so the
// result must still be empty when Send returns. The checks are EXPECT because ASSERT's bare return
// does not compile in a function with a return value; after a failed wait, value_or yields a
// default result instead of reading an empty optional.
WebResult Fetch(WebRequest request) {
    std::optional<WebResult> result;
    WebClient::Send(std::move(request), [&](WebResult r) { result = std::move(r); });
    EXPECT_FALSE(result) << "delivered inside Send";
    EXPECT_TRUE(PumpUntil([&] { return result.has_value(); }));
    return result.value_or(WebResult{});
}

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebClient::Reset();
        // The lambda reads now_ through the fixture at each call, so a test moves client time just
        // by assigning to it.
        WebClient::SetClock([this] { return now_; });
    }
    void TearDown() override { WebClient::Reset(); }
    double now_ = 0;
};

TEST_F(WebClientTest, FileUrlsReadLocalFiles) {
    TempFolder dir;
    ASSERT_TRUE(eng::Files::WriteAt(dir.Path("Pics/DressUp-Dress-dress_1_1_1.png"), PictureBytes().data(),
                                    PictureBytes().size()));
    WebResult result = Fetch(WebRequest::Get("file://" + dir.Path("Pics/DressUp-Dress-dress_1_1_1.png")));
    EXPECT_TRUE(result.ok) << result.error;
    // No HTTP exchange takes place for a file, so the status stays 0 even on success; ok is what
    // tells success here.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.Text(), PictureBytes());
    // The size limit holds for local files too: 5008 bytes against a limit of 100 is a failure,
    // not a shortened result.
    EXPECT_FALSE(Fetch(WebRequest::Get("file://" + dir.Path("Pics/DressUp-Dress-dress_1_1_1.png")).MaxBytes(100)).ok);
}

TEST_F(WebClientTest, RequestsThatCannotBeMadeFailWithAnErrorText) {
    RefusingPort refusing;
    ASSERT_TRUE(refusing.ok());
    const std::string refusedUrl = refusing.Url("/pics/dress.png");

    // One refused connection, two schemes the client must reject, a malformed host, an empty URL
    // and a missing file. Each must still reach its callback, with an error text and no bytes.
    const std::string urls[] = {refusedUrl, "gopher://127.0.0.1/", "http://[::1", "", "file:///no/such/file.png",
                                "ftp://127.0.0.1/x"};
    for (const auto& url : urls) {
        WebResult result = Fetch(WebRequest::Get(url));
        EXPECT_FALSE(result.ok) << url;
        EXPECT_NE(result.error, "") << url;
        EXPECT_TRUE(result.bytes.empty()) << url;
    }
    // Leaving out the first letter lets the check match both "Connect" and "connect".
    EXPECT_NE(Fetch(WebRequest::Get(refusedUrl)).error.find("onnect"), std::string::npos);
    EXPECT_EQ(WebClient::InFlight(), 0);
}

#ifdef ATELIER_HAVE_LOOPBACK_SERVER

/// The routes these tests fetch, on a loopback server.
class LoopbackServer final {
public:
    // Routes are registered before Start, so no request can arrive ahead of its handler.
    LoopbackServer() {
        httplib::Server& server = http_.server();
        server.Get("/pics/dress.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(PictureBytes(), "image/png");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            slowArrived_ = true;
            changed_.notify_all();
            // Waiting gives up the mutex, so SlowArrived and the other handlers can still take it
            // while this one is held. Only the destructor sets released_, so the answer cannot
            // come during a test.
            changed_.wait(lock, [this] { return released_; });
            res.set_content("late", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // The body is 1,048,576 bytes and its length is known up front, so the response
            // announces it and a client can refuse before reading the body.
            res.set_content(std::string(1 << 20, 'b'), "application/octet-stream");
        });
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                // The provider is called again with a growing offset: 64 chunks of 16384 bytes
                // make 1,048,576, and the next call ends the body. No total length is announced,
                // so the client can notice the excess only while receiving.
                if (offset >= (1u << 20)) {
                    sink.done();
                    return true;
                }
                std::string chunk(16384, 'c');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // /a answers only once /b has arrived: both must be in flight at the same time.
        server.Get("/a", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // Gives up after 20 s, inside PumpUntil's 30 s, so a client that runs requests one at
            // a time fails with a readable body rather than a stalled pump. The predicate also
            // covers /b arriving first, when its notification has already passed.
            bool both = changed_.wait_for(lock, std::chrono::seconds(20), [this] { return bArrived_ || released_; });
            res.set_content(both && bArrived_ ? "A" : "b never came", "text/plain");
        });
        server.Get("/b", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            bArrived_ = true;
            changed_.notify_all();
            res.set_content("B", "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Game") + "|" + req.get_header_value("Content-Type") + "|" + req.body,
                            "text/plain");
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        http_.Start();
    }
    // Handlers held in /slow or /a must be released before the server stops, as nothing else would
    // wake /slow. The inner scope frees the mutex first, because a woken handler has to take it
    // again before it can return.
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
            changed_.notify_all();
        }
        http_.Stop();
    }

    std::string Url(const std::string& path) const { return http_.Url(path); }
    bool SlowArrived() {
        std::lock_guard lock(mutex_);
        return slowArrived_;
    }

private:
    // Declared first and so destroyed last, after the mutex and condition its handlers use. The
    // destructor body therefore has to stop the server itself.
    LoopbackHttpServer http_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool slowArrived_ = false;
    bool bArrived_ = false;
    bool released_ = false;
};

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebClient::Reset();
        WebClient::SetClock([this] { return now_; });
    }
    // Runs before the fixture's members are destroyed, so the client is reset while server_ and
    // now_ still exist.
    void TearDown() override { WebClient::Reset(); }

    LoopbackServer server_;
    double now_ = 0;
};

TEST_F(WebRequestTest, APictureDownloadArrivesWhole) {
    WebResult result = Fetch(WebRequest::Get(server_.Url("/pics/dress.png")));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.Text(), PictureBytes());
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(WebClient::InFlight(), 0);
}

TEST_F(WebRequestTest, ServerFailuresComeBackAsResultsWithAnErrorText) {
    struct Case {
        const char* name;
        WebRequest request;
        // Zero means the status is not checked for that row.
        int status;
        const char* error;  // part of the error text
    };
    const Case cases[] = {
        {"not found", WebRequest::Get(server_.Url("/pics/missing.png")), 404, "HTTP 404"},
        {"too large, announced", WebRequest::Get(server_.Url("/big")).MaxBytes(64 * 1024), 0,
         "response larger than 65536 bytes"},
        {"too large, chunked", WebRequest::Get(server_.Url("/big-chunked")).MaxBytes(64 * 1024), 200,
         "response larger than 65536 bytes"},
        {"redirect to a file", WebRequest::Get(server_.Url("/to-file")), 302, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebResult result = Fetch(c.request);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error, "");
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        if (c.status != 0) {
            EXPECT_EQ(result.status, c.status);
        }
        // rfind with position 0 is a prefix test, so both "too large" rows match; neither may hand
        // over the part received before the limit.
        if (std::string(c.name).rfind("too large", 0) == 0) {
            EXPECT_TRUE(result.bytes.empty());
        }
    }
}

TEST_F(WebRequestTest, ARequestTimesOutOnTheClientsClock) {
    std::optional<WebResult> result;
    WebClient::Send(WebRequest::Get(server_.Url("/slow")).Timeout(5), [&](WebResult r) { result = std::move(r); });
    // Time moves only once the server holds the request, so the timeout hits one that is truly
    // under way.
    ASSERT_TRUE(PumpUntil([&] { return server_.SlowArrived(); }));
    now_ = 4.9;
    WebClient::Poll();
    EXPECT_FALSE(result);
    // The request was sent at 0 with a limit of 5, so 4.9 is still in time and exactly 5.0 is
    // already too late. One Poll is enough to deliver the failure.
    now_ = 5.0;
    WebClient::Poll();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->error, "timed out after 5 s");
    EXPECT_EQ(WebClient::InFlight(), 0);
}

// /a is sent first but answers only after /b arrives, so the pair finishes only if the client
// keeps both open. The different bodies show that neither callback got the other's result.
TEST_F(WebRequestTest, TwoDownloadsInFlightReachTheirOwnCallbacks) {
    std::optional<WebResult> a, b;
    WebClient::Send(WebRequest::Get(server_.Url("/a")), [&](WebResult r) { a = std::move(r); });
    WebClient::Send(WebRequest::Get(server_.Url("/b")), [&](WebResult r) { b = std::move(r); });
    EXPECT_EQ(WebClient::InFlight(), 2);
    ASSERT_TRUE(PumpUntil([&] { return a && b; }));
    EXPECT_EQ(a->Text(), "A");
    EXPECT_EQ(b->Text(), "B");
    EXPECT_TRUE(a->ok && b->ok);
}

// The second header's value holds a line break that would start a new X-Game line on the wire. The
// client drops that header and logs it, yet still sends the request; the echo also shows that Post
// supplied the JSON content type by itself.
TEST_F(WebRequestTest, PostSendsBodyAndHeadersButNoInjectedHeader) {
    eng::LogCapture log;
    WebRequest request = WebRequest::Post(server_.Url("/echo"), R"({"event":"unlockItem"})")
                             .Header("X-Game", "atelier")
                             .Header("X-Evil", "1\r\nX-Game: injected");
    WebResult result = Fetch(std::move(request));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.Text(), R"(atelier|application/json|{"event":"unlockItem"})");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "dropped a header with a line break"));
}

TEST_F(WebRequestTest, CancelledRequestsNeverCallBackAndCallbacksMaySendAgain) {
    int cancelledCalls = 0;
    auto id = WebClient::Send(WebRequest::Get(server_.Url("/slow")), [&](WebResult) { ++cancelledCalls; });
    EXPECT_TRUE(WebClient::Cancel(id));
    // The id is spent after the first Cancel, so a second one reports false.
    EXPECT_FALSE(WebClient::Cancel(id));

    std::optional<WebResult> second;
    WebClient::Send(WebRequest::Get(server_.Url("/pics/missing.png")), [&](WebResult) {
        // Sends from inside a running callback, so the client must accept a new request while it
        // is delivering a result.
        WebClient::Send(WebRequest::Get(server_.Url("/pics/dress.png")), [&](WebResult r) { second = std::move(r); });
    });
    ASSERT_TRUE(PumpUntil([&] { return second.has_value(); }));
    EXPECT_TRUE(second->ok);
    // Checked after two further round trips, which gave a stray callback time to show up.
    EXPECT_EQ(cancelledCalls, 0);
}

// A test server stopped as soon as it started (a test that fails at once) must still end: the
// server's own stop() does nothing until its listening loop runs, so Stop then waited forever.
TEST_F(WebClientTest, ALoopbackServerStoppedRightAfterItStartsEndsAndRefusesRequests) {
    // Whether Stop comes before the listening loop depends on thread timing, so 20 rounds give the
    // early case more chances to occur.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        LoopbackHttpServer http;
        http.server().Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
        http.Start();
        // Taken while the server is up, so the fetch below aims at a port that was really in use.
        const std::string url = http.Url("/x");
        http.Stop();
        WebResult result = Fetch(WebRequest::Get(url));
        EXPECT_FALSE(result.ok) << url;
        EXPECT_NE(result.error.find("onnect"), std::string::npos) << result.error;
    }
}

#else

// Shares its suite name with the fixture above, which works because the two are never built
// together; GoogleTest rejects a suite that mixes TEST and TEST_F.
TEST(WebRequestTest, LoopbackServerTestsNeedCppHttplib) {
    GTEST_SKIP() << "link cpp-httplib (pkg-config module cpp-httplib) into the tests to run the loopback server tests";
}

#endif

}  // namespace
