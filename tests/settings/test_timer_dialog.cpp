// The timer dialog driven from the actions page: the record it appends for every kind, its
// number edits, the date from the calendar kept across kinds, and the once-timer whose minute
// has passed.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <memory>
#include <stdio.h>
#include "actions_clock.h"
#include "support/actions_modal.h"
#include "page_fixture.h"
#include "settings/actions.h"
#include "tools/screenshot/screen_capture.h"

// Milliseconds since midnight, the unit of TimerTime: HM(7, 30) is 27000000. The u suffixes keep
// the result unsigned, like the DWORD fields it is compared with.
#define HM(h, m) ((h) * 3600000u + (m) * 60000u)

// #32770 is the window class of every standard dialog, so this finds the child dialog holding the
// fields of the chosen kind. Call it again after clicking another kind: the fields differ between
// kinds, and a handle taken earlier may no longer be the current page.
static HWND SubPage(HWND dialog)
{
    return FindWindowExA(dialog, NULL, "#32770", NULL);
}

// CB_SETCURSEL sends the parent no notification, so the CBN_SELCHANGE that a user's choice would
// cause is sent by hand. The index counts from Monday as 0.
static void ChooseWeekday(HWND sub, int index)
{
    SendDlgItemMessageA(sub, IDC_WEEKDAY_LIST, CB_SETCURSEL, index, 0);
    SendMessageA(sub, WM_COMMAND, MAKEWPARAM(IDC_WEEKDAY_LIST, CBN_SELCHANGE),
                 (LPARAM)GetDlgItem(sub, IDC_WEEKDAY_LIST));
}

// Each test starts on the actions page, switched to its timers, with one entry. Count and Last
// read list 0, and FixedClock sets the time the tests reckon with.
class TimerDialogTest : public ::testing::Test {
protected:
    PageFixture F;
    FixedClock Clock{2027, 3, 31, 10, 0, 30};   // a Wednesday, 30 s into 10:00

    void SetUp() override
    {
        F.Main.AddEntry("Alpha");
        F.Open(ActionsPage);
        ClickIn(F.Page, IDC_TIMERS_RADIO);
    }
    // DynItemSize is taken as a size in bytes, hence the division by the record size.
    DWORD Count() { return DynItemSize(&TimerLists, 0) / sizeof(TimerRecord); }
    // An empty list gives an all-zero record, so Count() - 1 is never used as an index when it
    // would wrap.
    TimerRecord Last()
    {
        TimerRecord r = {};
        if (Count())
            r = ((const TimerRecord*)DynGet(&TimerLists, 0))[Count() - 1];
        return r;
    }
    // Runs the dialog from "Add new..." with `script`, then any further expected dialogs.
    void AddTimer(std::function<void(HWND)> script, ModalScript* modal = NULL)
    {
        // A ModalScript is created here only when the caller passes none. A caller that passes its
        // own may already have queued its dialogs and then gives a null script.
        std::unique_ptr<ModalScript> own(modal ? NULL : new ModalScript);
        ModalScript& m = modal ? *modal : *own;
        if (script)
            m.Expect("Add a new timer", script);
        // The expectations must be queued before this click, because the scripts run while it is
        // being handled. Each script passed here has to end by closing its dialog with IDOK or
        // IDCANCEL.
        F.Click(IDC_ACTIONS_ADD);
        EXPECT_TRUE(m.AllRan());
        EXPECT_EQ(0, m.Unexpected);
    }
};

TEST_F(TimerDialogTest, RecordOfEveryKind)
{
    struct Case {
        const char* Name;
        int Year, Month, Day;   // the clock when the dialog opens
        std::function<void(HWND)> Script;
        TimerRecord Expected;
    };
    // The arguments follow the field order of TimerRecord. The mask is written twice because the
    // dialog stores the same value in WeekdayMask and Reserved2, while Reserved1 stays 0.
    auto rec = [](DWORD date, DWORD time, DWORD disc, DWORD tryc, DWORD flags, DWORD mask) {
        TimerRecord r = {date, time, disc, tryc, flags, 0, mask, mask};
        return r;
    };
    const Case cases[] = {
        {"once at the next minute", 2027, 3, 31, [](HWND d) {
             // The dialog opens at 10:00:30 showing 10:00, which has already passed for a
             // once-timer. Typing minute 01 gives 10:01, the first minute still ahead.
             TypeIn(SubPage(d), IDC_MINUTE_EDIT, "01");
             ClickIn(d, IDOK);
         }, rec(PackTimerDate(31, 3, 2027, 3), HM(10, 1), 0, 0, TF_ONCE | TF_CONNECT, 0)},
        {"hourly at 45, whatever hour was shown", 2027, 3, 31, [](HWND d) {
             // The hour typed on the Once page must not leak into the hourly record: only 45 *
             // 60000 = 2700000 is expected, with no date.
             TypeIn(SubPage(d), IDC_HOUR_EDIT, "13");
             ClickIn(d, IDC_KIND_HOURLY);
             EXPECT_TRUE(GetDlgItem(SubPage(d), IDC_HOUR_EDIT) == NULL);
             TypeIn(SubPage(d), IDC_MINUTE_EDIT, "45");
             ClickIn(d, IDOK);
         }, rec(0, 2700000, 0, 0, TF_HOURLY | TF_CONNECT, 0)},
        {"daily connect with both limits", 2027, 3, 31, [](HWND d) {
             ClickIn(d, IDC_KIND_DAILY);
             TypeIn(SubPage(d), IDC_HOUR_EDIT, "07");
             TypeIn(SubPage(d), IDC_MINUTE_EDIT, "30");
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_DISCONNECT_SPIN)));
             ClickIn(d, IDC_DISCONNECT_CHECK);
             EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_DISCONNECT_SPIN)));
             SpinTo(d, IDC_DISCONNECT_SPIN, 30);
             ClickIn(d, IDC_TRY_CHECK);
             // Limits are entered in minutes and stored in milliseconds: 30 becomes 1800000, and
             // 99, held at 60, becomes 3600000. The mask 0x7F has all seven day bits set, which is
             // what a daily timer gets when no days are selected.
             SpinTo(d, IDC_TRY_SPIN, 99);   // clamped at 60
             ClickIn(d, IDOK);
         }, rec(0, HM(7, 30), 1800000, 3600000, TF_DAILY | TF_CONNECT, 0x7F)},
        {"daily disconnect never carries limits", 2027, 3, 31, [](HWND d) {
             ClickIn(d, IDC_KIND_DAILY);
             // A disconnect timer is one without TF_CONNECT. Both limits must stay 0 in its record
             // even though their boxes are clicked and a value is set.
             ClickIn(d, IDC_TIMER_DISCONNECT);
             ClickIn(d, IDC_DISCONNECT_CHECK);
             ClickIn(d, IDC_TRY_CHECK);
             SpinTo(d, IDC_DISCONNECT_SPIN, 30);
             ClickIn(d, IDOK);
         }, rec(0, HM(10, 0), 0, 0, TF_DAILY, 0x7F)},
        {"daily on selected days, none checked", 2027, 3, 31, [](HWND d) {
             ClickIn(d, IDC_KIND_DAILY);
             HWND sub = SubPage(d);
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sub, IDC_DAY_MON)));
             ClickIn(sub, IDC_SELECTED_DAYS);
             EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sub, IDC_DAY_MON)));
             // The day boxes start checked, so one click on each clears them all and the mask
             // becomes 0. The dialog accepts that and still appends the record.
             for (int box : {IDC_DAY_MON, IDC_DAY_TUE, IDC_DAY_WED, IDC_DAY_THU, IDC_DAY_FRI, IDC_DAY_SAT, IDC_DAY_SUN})
                 ClickIn(sub, box);
             ClickIn(d, IDOK);
         }, rec(0, HM(10, 0), 0, 0, TF_DAILY | TF_CONNECT, 0)},
        {"daily on Monday and Sunday", 2027, 3, 31, [](HWND d) {
             ClickIn(d, IDC_KIND_DAILY);
             HWND sub = SubPage(d);
             ClickIn(sub, IDC_SELECTED_DAYS);
             // Five boxes are cleared, leaving Monday in bit 0 and Sunday in bit 6: 0x01 + 0x40 =
             // 0x41.
             for (int box : {IDC_DAY_TUE, IDC_DAY_WED, IDC_DAY_THU, IDC_DAY_FRI, IDC_DAY_SAT})
                 ClickIn(sub, box);
             ClickIn(d, IDOK);
         }, rec(0, HM(10, 0), 0, 0, TF_DAILY | TF_CONNECT, 0x41)},
        {"weekly preselects today, Friday chosen", 2027, 3, 31, [](HWND d) {
             ClickIn(d, IDC_KIND_WEEKLY);
             // The list index is zero-based, so Wednesday is 2, but the record counts from Monday
             // as 1 in the bits from 28 up. Index 4, Friday, is therefore stored as 5u << 28.
             EXPECT_EQ(2, (int)SendDlgItemMessageA(SubPage(d), IDC_WEEKDAY_LIST, CB_GETCURSEL, 0, 0));
             ChooseWeekday(SubPage(d), 4);
             ClickIn(d, IDOK);
         }, rec(5u << 28, HM(10, 0), 0, 0, TF_WEEKLY | TF_CONNECT, 0)},
        {"weekly opened on a Sunday", 2027, 4, 4, [](HWND d) {
             // Sunday is the end of the range and must be stored as 7, not 0.
             ClickIn(d, IDC_KIND_WEEKLY);
             char text[64] = "";
             GetDlgItemTextA(SubPage(d), IDC_WEEKDAY_LIST, text, sizeof text);
             EXPECT_STREQ("Sunday", text);
             ClickIn(d, IDOK);
         }, rec(7u << 28, HM(10, 0), 0, 0, TF_WEEKLY | TF_CONNECT, 0)},
        {"monthly on the 15th", 2027, 3, 31, [](HWND d) {
             ClickIn(d, IDC_KIND_MONTHLY);
             // The page starts with the clock's day, 31. Only the day is replaced, so the date
             // keeps March in the bits from 8 up, with 15 in the low byte.
             EXPECT_EQ("31", TextOf(SubPage(d), IDC_DAY_EDIT));
             TypeIn(SubPage(d), IDC_DAY_EDIT, "15");
             ClickIn(d, IDOK);
         }, rec(3u << 8 | 15, HM(10, 0), 0, 0, TF_MONTHLY | TF_CONNECT, 0)},
        {"periodic 0:00", 2027, 3, 31, [](HWND d) {
             ClickIn(d, IDC_KIND_PERIODIC);
             TypeIn(SubPage(d), IDC_HOUR_EDIT, "0");
             // An empty minute edit counts as 0, and an interval of zero is accepted without a
             // message.
             TypeIn(SubPage(d), IDC_MINUTE_EDIT, "");
             ClickIn(d, IDOK);
         }, rec(0, 0, 0, 0, TF_PERIODIC | TF_CONNECT, 0)},
        {"periodic 2:30 by the arrows", 2027, 3, 31, [](HWND d) {
             ClickIn(d, IDC_KIND_PERIODIC);
             SpinTo(SubPage(d), IDC_HOUR_SPIN, 2);
             SpinTo(SubPage(d), IDC_MINUTE_SPIN, 30);
             EXPECT_EQ("02", TextOf(SubPage(d), IDC_HOUR_EDIT));
             ClickIn(d, IDOK);
         }, rec(0, HM(2, 30), 0, 0, TF_PERIODIC | TF_CONNECT, 0)},
    };
    DWORD n = 0;
    for (const Case& c : cases) {
        // The clock is set before the dialog opens, since the dialog takes its starting date and
        // time from it. All cases append to the same list, so the count must grow by exactly one
        // each time; otherwise Last() would return an earlier case's record.
        Clock.Set(c.Year, c.Month, c.Day, 10, 0, 30);
        AddTimer(c.Script);
        ASSERT_EQ(++n, Count()) << c.Name;
        TimerRecord got = Last();
        // The whole record is compared byte by byte, so the reserved fields must match too.
        EXPECT_EQ(0, memcmp(&c.Expected, &got, sizeof got))
            << c.Name << ": date " << std::hex << got.TimerDate << " time " << std::dec << got.TimerTime
            << " disc " << got.DisconnectAfter << " try " << got.TryToConnect << " flags " << got.TimerFlags
            << " mask " << got.WeekdayMask << "/" << got.Reserved2 << " reserved " << got.Reserved1;
    }
    EXPECT_TRUE(F.ApplyEnabled());
    EXPECT_EQ((int)n, (int)SendDlgItemMessageA(F.Page, IDC_ACTIONS_LIST, LVM_GETITEMCOUNT, 0, 0));
}

// A number above the range is pulled to its limit (25 to 23, 75 to 59, 40 to 31), while text that
// is no number brings back the last good value. The spin position must follow the edit. Cancelling
// then leaves the list empty and Apply disabled.
TEST_F(TimerDialogTest, NumberEditsClampAndUndo)
{
    AddTimer([](HWND d) {
        HWND sub = SubPage(d);
        EXPECT_EQ("10", TextOf(sub, IDC_HOUR_EDIT));
        EXPECT_EQ("00", TextOf(sub, IDC_MINUTE_EDIT));
        TypeIn(sub, IDC_HOUR_EDIT, "25");
        EXPECT_EQ("23", TextOf(sub, IDC_HOUR_EDIT));
        TypeIn(sub, IDC_MINUTE_EDIT, "75");
        EXPECT_EQ("59", TextOf(sub, IDC_MINUTE_EDIT));
        TypeIn(sub, IDC_MINUTE_EDIT, "x");
        EXPECT_EQ("59", TextOf(sub, IDC_MINUTE_EDIT));
        EXPECT_EQ(23, (int)SendDlgItemMessageA(sub, IDC_HOUR_SPIN, UDM_GETPOS32, 0, 0));
        ClickIn(d, IDC_KIND_MONTHLY);
        sub = SubPage(d);
        EXPECT_EQ("23", TextOf(sub, IDC_HOUR_EDIT));   // working values outlive the page
        TypeIn(sub, IDC_DAY_EDIT, "40");
        EXPECT_EQ("31", TextOf(sub, IDC_DAY_EDIT));
        EXPECT_EQ("10", TextOf(d, IDC_DISCONNECT_EDIT));
        ClickIn(d, IDCANCEL);
    });
    EXPECT_EQ(0u, Count());
    EXPECT_FALSE(F.ApplyEnabled());
}

TEST_F(TimerDialogTest, CalendarDateStaysAcrossKindsAndGivesTheWeekday)
{
    // The calendar opens from inside the timer dialog's script, so the timer dialog is queued
    // first and the calendar second. The button click returns once the calendar has closed, which
    // is why the date text can be checked on the next line.
    ModalScript modal;
    // 9 April 2028 is a Sunday.
    modal.Expect("Add a new timer", [&](HWND d) {
        ClickIn(SubPage(d), IDC_CALENDAR_BUTTON);
        EXPECT_EQ("09 " + TableString(IDS_MONTH_BASE + 4) + " 2028", TextOf(SubPage(d), IDC_DATE_TEXT));
        ClickIn(d, IDC_KIND_WEEKLY);
        EXPECT_EQ(6, (int)SendDlgItemMessageA(SubPage(d), IDC_WEEKDAY_LIST, CB_GETCURSEL, 0, 0));
        ClickIn(d, IDC_KIND_ONCE);
        EXPECT_EQ("09 " + TableString(IDS_MONTH_BASE + 4) + " 2028", TextOf(SubPage(d), IDC_DATE_TEXT));
        ClickIn(d, IDC_KIND_MONTHLY);
        EXPECT_EQ("09", TextOf(SubPage(d), IDC_DAY_EDIT));
        ClickIn(d, IDC_KIND_ONCE);
        ClickIn(d, IDOK);
    });
    modal.Expect("Calendar", [](HWND c) {
        // The spin counts months from January 2027 as 1, so April 2028 is 12 + 4 = 16.
        SpinTo(c, IDC_CALENDAR_SPIN, 16);   // April 2028
        // Cells run in weeks from Monday, starting at 0. 1 April 2028 is a Saturday, so it sits in
        // cell (6 + 6) % 7 = 5, and the 9th is eight cells on, in 13, the Sunday column.
        ClickIn(c, CALENDAR_CELL_ID((ReferenceWeekday(2028, 4, 1) + 6) % 7 + 8));
        ClickIn(c, IDOK);
    });
    AddTimer(NULL, &modal);
    ASSERT_EQ(1u, Count());
    // The weekday is packed with the date and must match the day picked in the calendar, not the
    // day the dialog opened: 7 for Sunday.
    EXPECT_EQ(PackTimerDate(9, 4, 2028, 7), Last().TimerDate);
    EXPECT_EQ((DWORD)(TF_ONCE | TF_CONNECT), Last().TimerFlags);
}

TEST_F(TimerDialogTest, OnceTimerAlreadyPastIsRefusedWithAMessage)
{
    // The answerer closes each message box with OK and records it. Without it the script would
    // wait inside the first refusal.
    MessageBoxAnswerer answerer(IDOK);
    ModalScript modal;
    bool stayedOpen = false;
    // Four OKs are clicked and the first three are refused: today at 10:00, then the earlier month
    // at 10:00 and again at 11:00. This shows that the date is weighed before the hour; a later
    // hour does not rescue a past day.
    modal.Expect("Add a new timer", [&](HWND d) {
        ClickIn(d, IDOK);   // today 10:00 while the clock shows 10:00:30
        stayedOpen = IsWindow(d) && SubPage(d) != NULL;
        ClickIn(SubPage(d), IDC_CALENDAR_BUTTON);
        ClickIn(d, IDOK);   // an earlier month
        TypeIn(SubPage(d), IDC_HOUR_EDIT, "11");
        ClickIn(d, IDOK);   // still that earlier month
        ClickIn(SubPage(d), IDC_CALENDAR_BUTTON);
        ClickIn(d, IDOK);   // today again, now at 11:00
    });
    // The two calendars are queued in the order they open: the first goes back to February 2027,
    // the second returns to March.
    modal.Expect("Calendar", [](HWND c) { SpinTo(c, IDC_CALENDAR_SPIN, 2); ClickIn(c, IDOK); });
    modal.Expect("Calendar", [](HWND c) { SpinTo(c, IDC_CALENDAR_SPIN, 3); ClickIn(c, IDOK); });
    AddTimer(NULL, &modal);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(3u, answerer.Boxes().size());
    EXPECT_EQ("Add a new timer", answerer.Boxes()[0].Caption);
    EXPECT_EQ(TableString(IDS_ONCE_TIMER_PAST), answerer.Boxes()[0].Text);
    ASSERT_EQ(1u, Count());
    EXPECT_EQ(PackTimerDate(31, 3, 2027, 3), Last().TimerDate);
    EXPECT_EQ(HM(11, 0), Last().TimerTime);
}

TEST_F(TimerDialogTest, ScreenshotsOfTwoKinds)
{
    AddTimer([](HWND d) {
        // The script runs inside one message, so the dialog is painted at once here; otherwise the
        // capture could show stale contents.
        RedrawWindow(d, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(CaptureWindow(d, ArtifactFolder() + "\\settings-actions-timer-once.bmp"));
        ClickIn(d, IDC_KIND_DAILY);
        ClickIn(SubPage(d), IDC_SELECTED_DAYS);
        ClickIn(SubPage(d), IDC_DAY_SAT);
        ClickIn(d, IDC_DISCONNECT_CHECK);
        RedrawWindow(d, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(CaptureWindow(d, ArtifactFolder() + "\\settings-actions-timer-daily.bmp"));
        ClickIn(d, IDCANCEL);
    });
}

// Time from "Add new..." to the timer dialog being activated with its first sub-page.
static LARGE_INTEGER s_activated;
// The code is tested first because wParam is a window handle only for some hook codes. Only the
// first activation since the last reset is timed, as a non-zero s_activated blocks later ones. The
// next hook's result is passed on, since a non-zero return would prevent the activation.
static LRESULT CALLBACK ActivationHook(int code, WPARAM wParam, LPARAM lParam)
{
    char caption[64] = "";
    if (code == HCBT_ACTIVATE && GetWindowTextA((HWND)wParam, caption, sizeof caption) &&
        lstrcmpA(caption, "Add a new timer") == 0 && !s_activated.QuadPart)
        QueryPerformanceCounter(&s_activated);
    return CallNextHookEx(NULL, code, wParam, lParam);
}

TEST_F(TimerDialogTest, TimeToOpen)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> ms;
    HHOOK hook = SetWindowsHookExA(WH_CBT, ActivationHook, NULL, GetCurrentThreadId());
    for (int i = 0; i < 5; i++) {
        // Zero re-arms the hook for this round and lets the assertion below tell whether the
        // dialog was activated at all.
        s_activated.QuadPart = 0;
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        AddTimer([](HWND d) {
            EXPECT_NE(nullptr, SubPage(d));
            ClickIn(d, IDCANCEL);
        });
        ASSERT_NE(0, s_activated.QuadPart);
        // Counter ticks become milliseconds: at 10000000 ticks a second, 500000 ticks are 50 ms.
        ms.push_back((s_activated.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart);
    }
    UnhookWindowsHookEx(hook);
    // After sorting five values, index 2 is the median and 0 and 4 are the extremes. Judging the
    // median keeps one slow opening from failing the test.
    std::sort(ms.begin(), ms.end());
    printf("[ FIGURE ] timer dialog open: median %.1f ms (of 5: %.1f .. %.1f)\n", ms[2], ms[0], ms[4]);
    EXPECT_LT(ms[2], 1000.0);
}

// A day typed on the monthly page stays when the kind becomes Once: 31 in February is refused
// on OK with a message, and the dialog stays open for another date.
TEST_F(TimerDialogTest, OnceTimerOnADayTheMonthLacksIsRefused)
{
    Clock.Set(2027, 2, 10, 10, 0);
    MessageBoxAnswerer answerer(IDOK);
    bool stayedOpen = false;
    AddTimer([&](HWND d) {
        ClickIn(d, IDC_KIND_MONTHLY);
        // The monthly page allows days up to 31 whatever the current month is, so the impossible
        // date arises only when the kind changes to Once.
        TypeIn(SubPage(d), IDC_DAY_EDIT, "31");
        ClickIn(d, IDC_KIND_ONCE);
        ClickIn(d, IDOK);
        stayedOpen = IsWindow(d) && SubPage(d) != NULL;
        ClickIn(d, IDCANCEL);
    });
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(1u, answerer.Boxes().size());
    // The text matters: the refusal must name the missing day, not report a time already past.
    EXPECT_EQ(TableString(IDS_NO_SUCH_DAY), answerer.Boxes()[0].Text);
    EXPECT_EQ(0u, Count());
}
