#pragma once
#include "sdk/social/Social.hpp"

#include <string>

namespace sdk {

/// The layer of tests: answers like the desktop one, with the link set here, and counts calls.
class FakeSocial final : public Social {
public:
    std::string deferredLink;
    bool failInitialise = false;
    int initialiseCalls = 0;
    int fetchCalls = 0;

    void Initialise(const SocialSettings& settings, std::function<void()> done) override;
    bool IsInitialised() const override { return initialised_; }
    void FetchDeferredAppLink(std::function<void(const AppLinkResult&)> done) override;

private:
    bool initialised_ = false;
};

}  // namespace sdk
