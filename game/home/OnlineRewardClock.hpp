#pragma once
#include <cstdint>
#include <string>

/// Time arithmetic of the online reward countdowns, shared by the menu frame's button and the
/// online reward screen so both always agree on what is ready.
class OnlineRewardClock final {
public:
    OnlineRewardClock() = delete;

    /// Seconds since the countdown of set `setId` started, never negative. A start stored later
    /// than now (the device clock was set back) is moved to now and stored: otherwise the wait
    /// would grow by however far the clock went back. A set never started counts as long ago.
    static std::int64_t ElapsedSinceUnlock(std::int32_t setId);
    /// Seconds left of a wait of `wait` seconds after `elapsed` seconds; 0 once it has passed.
    static std::int64_t Remaining(std::int64_t elapsed, std::int64_t wait);
    /// The first set, in table order, whose items are not all unlocked; 0 when every set is
    /// complete or the table is empty.
    static std::int32_t FirstIncompleteSet();
    /// What the menu's countdown label says for set `setId`: the remaining wait as a clock text, or
    /// the claim label once it is ready. Sets `ready`.
    static std::string CountdownText(std::int32_t setId, bool& ready);
};
