/*
 * Counts each call at once but leaves the answer to Poll.
 */
#include "sdk/social/FakeSocial.hpp"

namespace sdk {

void FakeSocial::Initialise(const SocialSettings&, std::function<void()> done) {
    ++initialiseCalls;
    Later([this, done = std::move(done)] {
        // A failed initialisation is silent: done never runs. The flag is read during Poll, so a
        // test may set it after the call.
        if (failInitialise) return;
        initialised_ = true;
        if (done) done();
    });
}

void FakeSocial::FetchDeferredAppLink(std::function<void(const AppLinkResult&)> done) {
    ++fetchCalls;
    Later([this, done = std::move(done)] {
        if (done) done(AppLinkResult{deferredLink, ""});
    });
}

}  // namespace sdk
