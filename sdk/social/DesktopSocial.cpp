/*
 * Queues each answer through Later, so Poll delivers them in the order asked, and initialised_ is
 * already true when done runs.
 */
#include "sdk/social/DesktopSocial.hpp"

namespace sdk {

void DesktopSocial::Initialise(const SocialSettings& settings, std::function<void()> done) {
    settings_ = settings;
    Later([this, done = std::move(done)] {
        initialised_ = true;
        if (done) done();
    });
}

void DesktopSocial::FetchDeferredAppLink(std::function<void(const AppLinkResult&)> done) {
    Later([this, done = std::move(done)] {
        if (done) done(AppLinkResult{settings_.deferredLink, ""});
    });
}

}  // namespace sdk
