#pragma once
#include <httplib.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

/// An HTTP server on 127.0.0.1 at a free port, listening in a thread of its own: routes and options
/// go on server() before Start. A test server that owns one calls Stop in its own destructor, after
/// letting go of any handler that waits, so no handler outlives the state it reads.
class LoopbackHttpServer final {
public:
    LoopbackHttpServer() = default;
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    httplib::Server& server() { return server_; }
    /// Binds a free port and starts listening; returns once the server is listening, so a Stop
    /// right after it always ends the server.
    void Start();
    /// Stops listening and waits until the requests being answered are done; later requests are
    /// refused. Does nothing once stopped.
    void Stop();
    /// "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(std::string_view path) const;

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Set by the listening thread when its loop has returned (Start waits for the loop to run).
    std::atomic<bool> listenEnded_ = false;
};
