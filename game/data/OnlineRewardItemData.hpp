#pragma once
#include "game/data/ViewData.hpp"

#include <cstdint>
#include <functional>
#include <string>

/// Progress of one online reward set; also the argument of its cell.
class OnlineRewardItemData final : public ViewData {
public:
    std::int32_t ActID = 0;
    /// Seconds since 1970-01-01 UTC when the countdown started; -1: not started.
    std::int64_t UnlockTime = -1;
    /// Recomputed from the reward chain on every read; the stored flag is never read back.
    bool IsUnlock = false;
    std::function<void(std::int32_t)> ItemCallBack;

    /// ActID _ UnlockTime _ True/False.
    std::string ToJson() const;
};
