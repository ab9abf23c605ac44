#pragma once
#include <cstdint>
#include <string>

namespace eng {

/// Calendar time: the system clock, or a fixed instant a test sets and moves ("launch tomorrow").
class WallClock final {
public:
    /// Seconds since 1970-01-01 UTC.
    static int64_t NowUnix();
    /// Milliseconds since 1970-01-01 UTC (the photo file names need sub-second precision).
    static int64_t NowUnixMillis();
    /// Offset of local time from UTC, in seconds (system time zone unless set).
    static int64_t LocalOffsetSeconds();
    static int64_t NowLocalSeconds() { return NowUnix() + LocalOffsetSeconds(); }

    struct Civil {
        int year, month, day, hour, minute, second, weekday;  // weekday: 0 = Sunday
    };
    /// Local calendar fields of `unix` (seconds), using the current local offset.
    static Civil ToLocalCivil(int64_t unix);
    static Civil NowLocalCivil() { return ToLocalCivil(NowUnix()); }

    /// Freezes the clock at `unixMillis` with the given local offset; it moves only by Advance.
    static void SetFixed(int64_t unixMillis, int64_t localOffsetSeconds);
    static void AdvanceSeconds(double seconds);
    /// Back to the system clock and time zone.
    static void UseSystem();
    static bool IsFixed();
};

}  // namespace eng
