/*
 * Pins the shell helpers for countdown texts, daily logins, sign-in days, child visibility,
 * refresh requests and the storage permission. Dates come from a wall clock the tests set by hand,
 * given in local time with an optional offset from UTC in seconds. Results are kept in Prefs and
 * Storage, so the order of calls within a test matters: an earlier call often leaves the date or
 * id that a later one is compared with. Timers run on stepped frames, and permission answers come
 * from the fake device.
 */
#include "engine/core/Time.hpp"
#include "game/shell/Utils.hpp"
#include "tests/game/shell/ShellFixture.hpp"

namespace {

using UtilsTest = ShellTest;

// Parts have two digits, and minutes are shown even when zero: 9 gives 00:09. Hours join from 3600
// s on. 90061 is 86400 + 3600 + 60 + 1, one of each unit, hence 01:01:01:01. Negative input reads
// as 00:00, so an expired countdown never shows a minus sign.
TEST(FormatTimep, CountdownTexts) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {59, "00:59"},          {605, "10:05"},       {3661, "01:01:01"}, {90061, "01:01:01:01"},
        {86400, "01:00:00"},    {0, "00:00"},         {-5, "00:00"},      {-90061, "00:00"},
        {3600, "01:00:00"},     {60, "01:00"},        {9, "00:09"},       {36000, "10:00:00"},
        {86399, "23:59:59"},    {864000, "10:00:00"}, {954061, "11:01:01:01"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::FormatTimep(c.seconds), c.text) << c.seconds;
}

TEST_F(UtilsTest, FirstLoginOfTheDayAcrossMidnight) {
    // At UTC+8 this is 15:59 UTC. Two minutes later it is the 6th locally but still the 5th in
    // UTC, so the test fails if the day is taken from UTC.
    eng::Harness::SetWallClock(2024, 3, 5, 23, 59, 0, 8 * 3600);
    EXPECT_TRUE(Utils::IsFirstLoginToday());
    // The first call has stored today's date, so asking is not free of side effects: only one
    // caller a day gets true.
    EXPECT_FALSE(Utils::IsFirstLoginToday());
    EXPECT_EQ(eng::Prefs::GetString("AtelierLastLoginDate"), "2024-03-05 00:00:00");
    eng::WallClock::AdvanceSeconds(120);  // 00:01 on the 6th, local time
    EXPECT_TRUE(Utils::IsFirstLoginToday());
    EXPECT_FALSE(Utils::IsFirstLoginToday());
    EXPECT_EQ(eng::Prefs::GetString("AtelierLastLoginDate"), "2024-03-06 00:00:00");
}

TEST_F(UtilsTest, AStoredDateInTheFutureDoesNotHoldBackToday) {
    eng::Harness::SetWallClock(2024, 3, 10, 9, 0, 0);
    // Leaves the 10th in the store, which lies in the future once the clock is set back. A day
    // counts as new when its date differs from the stored one, not only when it is later.
    EXPECT_TRUE(Utils::IsFirstLoginToday());
    // The clock was ahead and is set back: the 6th is a new day all the same.
    eng::Harness::SetWallClock(2024, 3, 6, 9, 0, 0);
    EXPECT_TRUE(Utils::IsFirstLoginToday());
    EXPECT_FALSE(Utils::IsFirstLoginToday());
    eng::Harness::SetWallClock(2024, 3, 7, 9, 0, 0);
    EXPECT_TRUE(Utils::IsFirstLoginToday());
}

TEST_F(UtilsTest, ACorruptStoredDateCountsAsANewDay) {
    eng::Harness::SetWallClock(2024, 3, 10, 9, 0, 0);
    eng::Prefs::SetString("AtelierLastLoginDate", "yesterday-ish");
    eng::LogCapture log;
    EXPECT_TRUE(Utils::IsFirstLoginToday());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "yesterday-ish"));
    // The call above replaced the unreadable text with today's date, so the bad value costs one
    // error and does not make each login the first.
    EXPECT_FALSE(Utils::IsFirstLoginToday());
}

TEST_F(UtilsTest, TimesAndSignInDays) {
    eng::Harness::SetWallClock(2024, 3, 5, 22, 0, 0, 3600);
    std::int64_t now = Utils::GetCurDateTimep();
    // The clock was set to 22:00 at UTC+1, and the stamp is in UTC, hence 21:00.
    EXPECT_EQ(now, eng::UnixFromCivil(2024, 3, 5, 21, 0, 0));
    // The result is now minus the stamp: positive for a past moment, negative for one still to
    // come.
    EXPECT_EQ(Utils::GetLeftTimeSinceTimep(now - 90), 90);
    EXPECT_EQ(Utils::GetLeftTimeSinceTimep(now + 30), -30);

    {
        eng::LogCapture log;
        // Day numbers start at 1, which leaves 0 to mean that no first login is known.
        EXPECT_EQ(Utils::GetCurrSignInDayIndex(), 0) << "nothing stored yet";
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "first login time"));
    }
    // With an argument the call stores, without one it reads. The text is in local time, so it
    // shows 22:00 and not 21:00.
    Storage::FirstLoginTime(Utils::FormatDateTime(now));
    EXPECT_EQ(Storage::FirstLoginTime(), "2024-03-05 22:00:00");
    EXPECT_EQ(Utils::GetCurrSignInDayIndex(), 1);
    // Only two hours and a second have passed, yet the day goes from 1 to 2: calendar dates are
    // counted, not spans of 24 hours.
    eng::WallClock::AdvanceSeconds(2 * 3600 + 1);  // just past local midnight
    EXPECT_EQ(Utils::GetCurrSignInDayIndex(), 2);
    eng::WallClock::AdvanceSeconds(30 * 86400);  // over the end of the month
    // The date is now 5 April, 31 days after 5 March, and the first day itself counts as 1.
    EXPECT_EQ(Utils::GetCurrSignInDayIndex(), 32);
}

TEST_F(UtilsTest, TimesFarAwayKeepTheirSign) {
    eng::Harness::SetWallClock(2026, 3, 5, 10, 0, 0);
    const std::int64_t now = Utils::GetCurDateTimep();
    // The end of year 9999, where stored numbers clamp: far in the future, never a time long past.
    EXPECT_EQ(Utils::GetLeftTimeSinceTimep(253402300799), now - 253402300799);
    EXPECT_LT(Utils::GetLeftTimeSinceTimep(253402300799), 0);
    EXPECT_GT(Utils::GetLeftTimeSinceTimep(-253402300799), 0);

    // A first run dated after today (a clock set ahead on that run) makes today day 1.
    for (const char* first : {"9999-12-31 00:00:00", "2026-03-06 00:00:00"}) {
        Storage::FirstLoginTime(first);
        eng::LogCapture log;
        EXPECT_EQ(Utils::GetCurrSignInDayIndex(), 1) << first;
        // Exactly one warning: the odd date is reported, but the day still comes out as 1 instead
        // of zero or a negative number.
        EXPECT_EQ(log.Count(eng::LogLevel::Warn), 1) << first;
    }
    Storage::FirstLoginTime("0001-01-01 00:00:00");
    // From 1 January of year 1 to 5 March 2026 there are 739679 days, plus one for the first day.
    EXPECT_EQ(Utils::GetCurrSignInDayIndex(), 739680);
}

TEST_F(UtilsTest, SetAllChildVisibleGoesLastChildFirst) {
    // Shared: the scene outlives this test body and disables the recorders once more when it ends.
    struct Recorder final : eng::Component {
        std::shared_ptr<std::vector<std::string>> order;
        // Notes the order in which the nodes are switched off, which the final state alone would
        // not show.
        void OnDisable() override { order->push_back(node().name()); }
    };
    auto order = std::make_shared<std::vector<std::string>>();
    eng::Node* parent = scene().CreateNode("parent");
    for (const char* name : {"a", "b", "c"}) parent->AddChild(name)->AddComponent<Recorder>()->order = order;
    Utils::SetAllChildVisible(parent, false);
    EXPECT_EQ(*order, (std::vector<std::string>{"c", "b", "a"}));
    Utils::SetAllChildVisible(parent, true);
    for (const auto& child : parent->children()) EXPECT_TRUE(child->activeSelf());
    // A null parent has to be accepted without a crash.
    Utils::SetAllChildVisible(nullptr, true);
}

TEST_F(UtilsTest, RefreshRequestRaisesTheFlagOnlyBehindAnItemScreen) {
    // No screen manager yet: only the ids are recorded.
    Utils::RefreshTheCustomItemOrTgItem(3, 4);
    EXPECT_EQ(Storage::refreshCustomItemOrTgItemId1, 3);
    EXPECT_EQ(Storage::refreshCustomItemOrTgItemId2, 4);
    EXPECT_FALSE(Storage::isRefreshCustomItemOrTgItem);

    MakeHub({{"PopA", ViewDepth::PopUI}, {"DressUpView", ViewDepth::NormalUI}});
    Global::VM = &ViewManager::Instance();
    Global::VM->OpenView("DressUpView");
    // With scaled time frozen, the flag can only fall if its timer runs on real time.
    eng::Time::SetTimeScale(0);  // the 0.1 s are real time
    Utils::RefreshTheCustomItemOrTgItem(5, -1);
    EXPECT_EQ(Storage::refreshCustomItemOrTgItemId1, 5);
    EXPECT_EQ(Storage::refreshCustomItemOrTgItemId2, -1);
    EXPECT_TRUE(Storage::isRefreshCustomItemOrTgItem);
    // Five frames are 0.083 s, short of 0.1 s; the two after the next check make 0.117 s.
    h().Step(5);
    EXPECT_TRUE(Storage::isRefreshCustomItemOrTgItem);
    h().Step(2);
    EXPECT_FALSE(Storage::isRefreshCustomItemOrTgItem);
    // The scale is global, so it must be restored before the rest of the test and later tests run.
    eng::Time::SetTimeScale(1);

    // A pop-up in front that is not an item screen.
    Global::VM->OpenView("PopA");
    // The ids are recorded whatever is in front; only the flag depends on the front screen.
    Utils::RefreshTheCustomItemOrTgItem(7, 8);
    EXPECT_EQ(Storage::refreshCustomItemOrTgItemId1, 7);
    EXPECT_FALSE(Storage::isRefreshCustomItemOrTgItem);
}

TEST_F(UtilsTest, StoragePermissionOutcomes) {
    struct Case {
        sdk::PermissionResult answer;
        const char* line;
        // A plain refusal still lets the caller go on; only a refusal for good stops it.
        bool proceeds;
    };
    const std::string perm = "android.permission.WRITE_EXTERNAL_STORAGE";
    const Case cases[] = {
        {sdk::PermissionResult::Exist, "已经有这个权限了: android.permission.WRITE_EXTERNAL_STORAGE", true},
        {sdk::PermissionResult::Granted, "android.permission.WRITE_EXTERNAL_STORAGE 选择了允许", true},
        {sdk::PermissionResult::Denied, "android.permission.WRITE_EXTERNAL_STORAGE 选择了拒绝", true},
        {sdk::PermissionResult::DeniedAndNeverAgain, "android.permission.WRITE_EXTERNAL_STORAGE 选择了拒绝和不再询问",
         false},
    };
    for (const auto& c : cases) {
        // With no answer prepared the request stays open until AnswerPermission is called, so the
        // test can check that nothing runs in between.
        device_->permissionAnswer.reset();
        int ran = 0;
        eng::LogCapture log;
        Utils::RequestPermission([&] { ++ran; });
        EXPECT_EQ(ran, 0) << "nothing before the player answers";
        // Also fails if no request is waiting, which would make the checks after it meaningless.
        ASSERT_TRUE(device_->AnswerPermission(c.answer));
        EXPECT_EQ(ran, c.proceeds ? 1 : 0) << c.line;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Info, c.line)) << c.line;
    }
    // No callback given: the outcome is still handled.
    device_->permissionAnswer = sdk::PermissionResult::Granted;
    Utils::RequestPermission(nullptr);

    // Refused for good: the prompt tells the player where to grant it.
    MakeHub({{"PromptBoxView", ViewDepth::PopUI}});
    Global::VM = &ViewManager::Instance();
    // An answer set in advance is given during the request itself, so the results can be checked
    // right after the call.
    device_->permissionAnswer = sdk::PermissionResult::DeniedAndNeverAgain;
    int ran = 0;
    Utils::RequestPermission([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    ViewBase* prompt = Global::VM->GetView("PromptBoxView");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->GetStatu(), ViewStatu::开启);

    // With no dialog to show it in, the notice is still reported.
    Utils::SetNoticeOpener(nullptr);
    eng::LogCapture log;
    // The refusal for good set above still applies; only the way to show the notice is gone. The
    // callback must stay unrun here too.
    Utils::RequestPermission([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "no dialog to show the storage permission notice"));
}

}  // namespace
