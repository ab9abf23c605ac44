/*
 * Supplies calendar time from one of two sources, chosen by a flag that this file's functions
 * share: the system clock and time zone, or a frozen instant and offset. NowUnix builds on
 * NowUnixMillis, and ToLocalCivil adds the offset before splitting seconds into fields, so
 * freezing the clock changes them all together. Divisions round down, which keeps instants before
 * 1970 correct.
 */
#include "engine/core/WallClock.hpp"

#include <chrono>
#include <ctime>

namespace eng {
namespace {
bool fixed = false;
int64_t fixedMillis = 0;
int64_t fixedOffset = 0;

// Days from civil date, after Howard Hinnant's algorithm; avoids the C library's time-zone state.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    // Counts from 1 March of year 0, so a leap day falls at the end of a counted year. Day 0 gives
    // era 4, yoe 369, doy 306 and mp 10, hence 1 January; January and February then add one to
    // 1969.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}
}  // namespace

int64_t WallClock::NowUnixMillis() {
    if (fixed) return fixedMillis;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t WallClock::NowUnix() {
    int64_t ms = NowUnixMillis();
    // Plain division rounds towards zero; -1 ms must give second -1, not 0.
    return ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
}

int64_t WallClock::LocalOffsetSeconds() {
    if (fixed) return fixedOffset;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

WallClock::Civil WallClock::ToLocalCivil(int64_t unix) {
    int64_t local = unix + LocalOffsetSeconds();
    int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    int64_t secs = local - days * 86400;
    Civil c{};
    CivilFromDays(days, c.year, c.month, c.day);
    c.hour = int(secs / 3600);
    c.minute = int(secs / 60 % 60);
    c.second = int(secs % 60);
    // The remainder may be negative, so 11 (4 + 7) keeps the sum positive: day -1 gives 10 % 7 =
    // 3, Wednesday.
    c.weekday = int((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
    return c;
}

void WallClock::SetFixed(int64_t unixMillis, int64_t localOffsetSeconds) {
    fixed = true;
    fixedMillis = unixMillis;
    fixedOffset = localOffsetSeconds;
}

void WallClock::AdvanceSeconds(double seconds) {
    if (!fixed) SetFixed(NowUnixMillis(), LocalOffsetSeconds());
    fixedMillis += int64_t(seconds * 1000.0);
}

void WallClock::UseSystem() { fixed = false; }
bool WallClock::IsFixed() { return fixed; }

}  // namespace eng
