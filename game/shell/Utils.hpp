#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eng {
class Node;
}

/// Small static helpers many screens share: logging, times and dates, the countdown text, the
/// storage permission request and the refresh request for item cells.
class Utils final {
public:
    Utils() = delete;

    static void Print(std::string_view message);
    static void Error(std::string_view message);

    /// Now, in whole seconds since 1970-01-01 UTC (the wall clock, which tests may set).
    static std::int64_t GetCurDateTimep();
    /// Seconds from `timep` to now; negative for a time in the future. 64-bit: a stored time may
    /// lie thousands of years away (stored numbers clamp to the end of year 9999).
    static std::int64_t GetLeftTimeSinceTimep(std::int64_t timep);
    /// Countdown text: [dd:][hh:]mm:ss, each field two digits at least ("00:59", "01:01:01:01"); the
    /// hour field is left out when the hours are 0, even with days shown. 0 and negatives: "00:00".
    static std::string FormatTimep(std::int64_t seconds);

    /// Shows or hides every direct child of `parent`, the last child first.
    static void SetAllChildVisible(eng::Node* parent, bool visible);

    /// Sign-in day number: calendar days from the date of Storage's FirstLoginTime to today (local),
    /// plus 1. 0 (logged) when FirstLoginTime cannot be read (nothing stored yet); 1 (logged) when
    /// it lies after today.
    static std::int32_t GetCurrSignInDayIndex();
    /// True on the first call of each calendar day (local). Any stored date other than today counts
    /// as a new day, so a clock set ahead and then back does not block the login of today.
    static bool IsFirstLoginToday();

    /// Records the two items whose cells should refresh and, when one of the item screens is in
    /// front, raises the refresh flag of Storage for 0.1 s of real time.
    static void RefreshTheCustomItemOrTgItem(std::int32_t id1, std::int32_t id2);

    /// Asks for the external storage permission. Runs `successcall` when the permission exists or
    /// was granted, and also after a plain denial; after a denial with "never ask again" it offers
    /// the settings hint instead, through the notice opener.
    static void RequestPermission(std::function<void()> successcall);

    /// Shows the player a message with one button that only closes it.
    using NoticeOpener = std::function<void(const std::string& message, const std::string& button)>;
    /// The confirmation dialog installs itself here when it is registered, so the shell asks for a
    /// notice without knowing the widget. Without one, a notice is only logged.
    static void SetNoticeOpener(NoticeOpener opener);

    /// The date-time text form the game stores ("2024-03-05 14:07:09", local time), shared by
    /// FirstLoginTime and LastLoginDate so writer and reader agree: whoever stores FirstLoginTime
    /// writes FormatDateTime(GetCurDateTimep()).
    static std::string FormatDateTime(std::int64_t unixSeconds);
    /// Today's local date at midnight in the same form.
    static std::string TodayAtMidnight();
    /// Reads the date of a text written by FormatDateTime; false when the text is not one.
    static bool ParseDate(std::string_view text, int& year, int& month, int& day);
    /// Days since 1970-01-01 of a civil date (proleptic Gregorian).
    static std::int64_t DaysFromCivil(int year, int month, int day);
    /// The preference key of the last login date (product name + "LastLoginDate").
    static std::string LastLoginDateKey();
};
