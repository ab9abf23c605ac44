#include "tests/support/LoopbackHttpServer.hpp"

#include <fmt/format.h>

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

void LoopbackHttpServer::Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
}

void LoopbackHttpServer::Stop() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", port_, path);
}
