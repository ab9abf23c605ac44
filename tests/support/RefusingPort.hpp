#pragma once
#include <string>
#include <string_view>

/// A loopback port that is bound but never listens, for as long as this lives: connecting to it is
/// refused at once, so a test sees an unreachable server without waiting for a timeout.
class RefusingPort final {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    bool ok() const { return port_ > 0; }
    /// "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(std::string_view path) const;

private:
    int socket_ = -1;
    int port_ = 0;
};
