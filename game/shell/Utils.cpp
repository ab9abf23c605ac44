/*
 * Turns times and dates into text and back, counts sign-in days, raises item refresh requests and
 * runs the storage permission flow, with two logging shortcuts besides. Dates share one text form:
 * FormatDateTime and TodayAtMidnight write it, ParseDate reads its date part, and the sign-in day
 * is the difference of two DaysFromCivil results. The one piece of state kept here is the notice
 * opener, which SetNoticeOpener fills and a final permission refusal reads. IsFirstLoginToday
 * stores today's date as it answers, so calling it changes what the next call returns.
 */
#include "game/shell/Utils.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/tween/Tween.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "sdk/device/Device.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {
constexpr const char* kTag = "Utils";
constexpr const char* kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";

// A function-local static is built on first use, so SetNoticeOpener may run during another file's
// static initialisation. Until then the function is empty, which RequestPermission tests for.
Utils::NoticeOpener& Opener() {
    static Utils::NoticeOpener opener;
    return opener;
}

/// Appends a field of at least two digits followed by `sep`.
void AppendField(std::string& out, std::int64_t value, const char* sep) {
    // FormatTimep passes values above 0 only, so one leading zero is enough: 7 gives "07", while
    // 123 days stay "123".
    if (value < 10) out += '0';
    out += std::to_string(value);
    out += sep;
}
}  // namespace

void Utils::Print(std::string_view message) { eng::Log::Info("Game", message); }

void Utils::Error(std::string_view message) { eng::Log::Error("Game", message); }

std::int64_t Utils::GetCurDateTimep() { return eng::WallClock::NowUnix(); }

std::int64_t Utils::GetLeftTimeSinceTimep(std::int64_t timep) { return GetCurDateTimep() - timep; }

// Each remainder is taken from the full time, not from the previous field. 90061 gives 1 day;
// 90061 % 86400 = 3661 gives 1 hour; 90061 % 3600 = 61 gives 1 minute and 1 second: "01:01:01:01".
// A negative time has remainders of 0 or below, fails each test and ends as "00:00".
std::string Utils::FormatTimep(std::int64_t t) {
    std::string out;
    if (t >= 86400) AppendField(out, t / 86400, ":");
    std::int64_t r = t % 86400;
    if (r >= 3600) AppendField(out, r / 3600, ":");
    std::int64_t q = t % 3600;
    if (q >= 60)
        AppendField(out, q / 60, ":");
    else
        out += "00:";
    std::int64_t s = q % 60;
    if (s > 0)
        AppendField(out, s, "");
    else
        out += "00";
    return out;
}

void Utils::SetAllChildVisible(eng::Node* parent, bool visible) {
    if (!parent) return;
    // The test lowers i before the body runs, so i goes from count - 1 down to 0 and a node
    // without children skips the loop.
    for (size_t i = parent->childCount(); i-- > 0;)
        if (eng::Node* child = parent->child(i)) child->SetActive(visible);
}

std::string Utils::FormatDateTime(std::int64_t unixSeconds) {
    eng::WallClock::Civil c = eng::WallClock::ToLocalCivil(unixSeconds);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

std::string Utils::TodayAtMidnight() {
    eng::WallClock::Civil c = eng::WallClock::NowLocalCivil();
    return fmt::format("{:04}-{:02}-{:02} 00:00:00", c.year, c.month, c.day);
}

bool Utils::ParseDate(std::string_view text, int& year, int& month, int& day) {
    // sscanf needs a terminated string, which a string_view does not promise.
    std::string s(text);
    int y = 0, m = 0, d = 0, consumed = 0;
    // The 3 counts the numbers read; %n adds nothing to it but stores how many characters were
    // used. Asking for 10 demands the full "2024-03-05" width, so "2024-3-5" (8 characters) fails,
    // while a time after the date is ignored.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &consumed) != 3 || consumed != 10) return false;
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    // The outputs are written only once the checks have passed, so a failed call leaves the
    // caller's values alone.
    year = y;
    month = m;
    day = d;
    return true;
}

// Counts in years that begin in March, so a leap day is the last day of its year and needs no
// special case. 2024-03-05 gives era 5, year of era 24 and day of year 4, so doe = 8760 + 6 - 0 +
// 4 = 8770, and 5 * 146097 + 8770 - 719468 = 19787.
std::int64_t Utils::DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted by 399 first to round down;
    // yoe then stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

std::string Utils::LastLoginDateKey() { return Storage::Key("LastLoginDate"); }

// Counts calendar dates, not spans of 24 hours: a first login on 2024-03-05 at 23:59 makes
// 2024-03-06 day 2, even a minute later.
std::int32_t Utils::GetCurrSignInDayIndex() {
    std::string first = Storage::FirstLoginTime();
    int y = 0, m = 0, d = 0;
    if (!ParseDate(first, y, m, d)) {
        eng::Log::Error(kTag, fmt::format("the first login time '{}' is not a date; no sign-in day yet", first));
        return 0;
    }
    eng::WallClock::Civil today = eng::WallClock::NowLocalCivil();
    const std::int64_t days = DaysFromCivil(today.year, today.month, today.day) - DaysFromCivil(y, m, d);
    if (days < 0) {
        // A first run dated after today comes from a clock that was set ahead on that run: the
        // player is here now, so today is their first day rather than a day before the calendar.
        eng::Log::Warn(kTag, fmt::format("the first login time '{}' is after today; today counts as sign-in day 1", first));
        return 1;
    }
    // The limit is applied in 64 bits before the cast, so a huge span cannot wrap to a negative
    // day.
    return std::int32_t(std::min<std::int64_t>(days + 1, std::numeric_limits<std::int32_t>::max()));
}

bool Utils::IsFirstLoginToday() {
    const std::string key = LastLoginDateKey();
    const std::string today = TodayAtMidnight();
    std::string stored = eng::Prefs::GetString(key, "");
    if (stored.empty()) {
        // The date is stored before returning true, which is what makes the next call on the same
        // day return false.
        eng::Prefs::SetString(key, today);
        return true;
    }
    int y = 0, m = 0, d = 0;
    if (!ParseDate(stored, y, m, d)) {
        eng::Log::Error(kTag, fmt::format("the stored last login date '{}' is not a date; today counts as a new day", stored));
        eng::Prefs::SetString(key, today);
        return true;
    }
    eng::WallClock::Civil now = eng::WallClock::NowLocalCivil();
    if (y == now.year && m == now.month && d == now.day) return false;
    // Earlier or later: a date in the future comes from a clock that was set ahead and back again,
    // and must not hold back today's login until that date arrives.
    eng::Prefs::SetString(key, today);
    return true;
}

void Utils::RefreshTheCustomItemOrTgItem(std::int32_t id1, std::int32_t id2) {
    // The ids are recorded even when no item screen is in front; only the flag depends on the
    // screen.
    Storage::refreshCustomItemOrTgItemId1 = id1;
    Storage::refreshCustomItemOrTgItemId2 = id2;
    if (!Global::VM) return;
    ViewBase* front = Global::VM->GetCurShowView();
    if (!front) return;
    // CreateView names a screen's root node after its registration, so these are registered screen
    // names.
    const std::string& name = front->node().name();
    bool itemScreen = name == "SignInView" || name == "RewardBagView" || name == "OnlineRewardView" ||
                      name == "PhotoView" || name == "DressUpView";
    if (!itemScreen) return;
    Storage::isRefreshCustomItemOrTgItem = true;
    // Every cell of the two items refreshes while the flag is up; the end of the request clears the
    // ids too, so a later flag cannot refresh them again.
    eng::Tween::DelayedCall(0.1f, [] {
        Storage::isRefreshCustomItemOrTgItem = false;
        Storage::refreshCustomItemOrTgItemId1 = -1;
        Storage::refreshCustomItemOrTgItemId2 = -1;
    }, true);
}

void Utils::RequestPermission(std::function<void()> successcall) {
    // The callback is moved into the handler because the answer may come after this function has
    // returned.
    sdk::Device::Get().RequestStoragePermission([successcall = std::move(successcall)](sdk::PermissionResult result) {
        const std::string name = kStoragePermission;
        switch (result) {
            case sdk::PermissionResult::Exist: eng::Log::Info(kTag, "已经有这个权限了: " + name); break;
            case sdk::PermissionResult::Granted: eng::Log::Info(kTag, name + " 选择了允许"); break;
            case sdk::PermissionResult::Denied: eng::Log::Info(kTag, name + " 选择了拒绝"); break;
            case sdk::PermissionResult::DeniedAndNeverAgain:
                eng::Log::Info(kTag, name + " 选择了拒绝和不再询问");
                break;
        }
        // Exist, Granted and Denied all go on to the callback, so a callback that needs the
        // storage itself cannot take its own run as proof of the permission.
        if (result != sdk::PermissionResult::DeniedAndNeverAgain) {
            if (successcall) successcall();
            return;
        }
        // Refused for good: only the system settings can grant it now, and the notice says so.
        const std::string message = LanguageConfig::GetTextOrEmpty("10079");
        // The opener is looked up when the answer arrives, so one installed after the request
        // still counts.
        if (const NoticeOpener& open = Opener())
            open(message, LanguageConfig::GetTextOrEmpty("10058"));
        else
            eng::Log::Error(kTag, "no dialog to show the storage permission notice: " + message);
    });
}

void Utils::SetNoticeOpener(NoticeOpener opener) { Opener() = std::move(opener); }
