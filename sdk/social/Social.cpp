/*
 * Keeps the social layer in use, creating the desktop one on demand, and runs the answers the
 * layers queue.
 */
#include "sdk/social/Social.hpp"

#include "sdk/social/DesktopSocial.hpp"

namespace sdk {

namespace {
std::unique_ptr<Social>& Slot() {
    static std::unique_ptr<Social> slot;
    return slot;
}
}  // namespace

void Social::Poll() {
    std::deque<std::function<void()>> due;
    // Emptying the queue first lets an answer call Later without changing the list being walked;
    // what it adds waits for the next Poll.
    due.swap(queue_);
    for (auto& answer : due)
        if (answer) answer();
}

Social& Social::Get() {
    if (!Slot()) Slot() = std::make_unique<DesktopSocial>();
    return *Slot();
}
void Social::Install(std::unique_ptr<Social> layer) { Slot() = std::move(layer); }
void Social::Reset() { Slot().reset(); }

std::string Social::LoggableLink(std::string_view url) {
    auto cut = url.find_first_of("?#");
    std::string_view kept = url.substr(0, cut);
    auto scheme = kept.find("://");
    if (scheme == std::string_view::npos) {
        // Not an address we understand: say only that there is one.
        return url.empty() ? "" : "(a link without a scheme)";
    }
    // Credentials before the host never reach the log.
    std::string_view rest = kept.substr(scheme + 3);
    auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string out(kept.substr(0, scheme + 3));
    out += authority;
    if (slash != std::string_view::npos) out += rest.substr(slash);
    return out;
}

}  // namespace sdk
