#pragma once
#include "sdk/social/Social.hpp"

namespace sdk {

/// The desktop layer: initialises at once (answered on the next Poll) and answers the deferred link
/// from its settings.
class DesktopSocial final : public Social {
public:
    void Initialise(const SocialSettings& settings, std::function<void()> done) override;
    bool IsInitialised() const override { return initialised_; }
    void FetchDeferredAppLink(std::function<void(const AppLinkResult&)> done) override;

private:
    SocialSettings settings_;
    bool initialised_ = false;
};

}  // namespace sdk
