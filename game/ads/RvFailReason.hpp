#pragma once
#include <cstdint>

/// Why a rewarded request ended without its reward, for the message the player gets.
enum class RvFailReason : std::int32_t { None = 0, ClosedEarly = 1, NoAd = 2, ShowFailed = 3 };
