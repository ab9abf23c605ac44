#pragma once
#include <cstdint>

/// Outcome of an interstitial request.
enum class IvPlayEvent : std::int32_t {
    InTheClearance = 0,  // refused: the pacing interval has not passed
    FailedLoading = 1,   // no interstitial ready, or it failed to display
    succeed = 2,         // shown and closed
    IvToRv = 3,          // an interstitial shown in place of a rewarded ad was closed
};
