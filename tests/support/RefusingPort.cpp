/*
 * Reserves a loopback port by binding a socket and never calling listen.
 */
#include "tests/support/RefusingPort.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

RefusingPort::RefusingPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 from the zeroed address lets the system pick a free one, which getsockname then reads
    // back.
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    socklen_t length = sizeof address;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    // Also closes a socket whose bind failed, where port_ stayed 0.
    if (socket_ >= 0) ::close(socket_);
}

std::string RefusingPort::Url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", port_, path);
}
