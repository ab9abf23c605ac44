#include "tests/support/LoopbackHttpServer.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

void LoopbackHttpServer::Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        ADD_FAILURE() << "the loopback server found no free port on 127.0.0.1";
        return;
    }
    listenEnded_ = false;
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        listenEnded_ = true;
    });
    // The server's stop() only ends a server whose listening loop has begun: one called before
    // that does nothing, and the loop then waits for connections forever, so Stop's join never
    // returns (a test that starts a server and fails at once hung until its time-out). Start
    // returns only once the loop runs, or has already ended on its own.
    while (!server_.is_running() && !listenEnded_) std::this_thread::yield();
}

void LoopbackHttpServer::Stop() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", port_, path);
}
