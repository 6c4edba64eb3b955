// The calendar dialog: the month grid for every month it can show, the clamped selection, the
// up-down's bounds and the packed date it returns.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include "actions_clock.h"
#include "support/actions_modal.h"
#include "page_fixture.h"
#include "settings/actions.h"
#include "tools/screenshot/screen_capture.h"

static std::string MonthName(int month)
{
    return TableString(IDS_MONTH_BASE + month);
}

// The header text the tests expect: a two-digit day, the month's name and a four-digit year, so 1
// April 2029 starts with "01 " and ends with " 2029".
static std::string DateText(int day, int month, int year)
{
    char dd[8], yyyy[8];
    wsprintfA(dd, "%02d", day);
    wsprintfA(yyyy, "%04d", year);
    return std::string(dd) + " " + MonthName(month) + " " + yyyy;
}

// Runs the calendar with `script` and returns its result.
static DWORD RunCalendarWith(std::function<void(HWND)> script)
{
    // The script is registered before RunCalendar, which returns only once the dialog has closed.
    // Each script therefore ends with a click on OK or Cancel.
    ModalScript modal;
    modal.Expect("Calendar", script);
    DWORD r = RunCalendar(NULL);
    // Expectations inside a script count only if it ran, so a dialog that never opened must fail
    // here.
    EXPECT_TRUE(modal.AllRan());
    EXPECT_EQ(0, modal.Unexpected);
    return r;
}

static HWND Cell(HWND d, int k)
{
    return GetDlgItem(d, CALENDAR_CELL_ID(k));
}

// Clicks a day in the month already shown. Year and month only serve to find the cell and do not
// move the dialog, so SpinTo comes first.
static void ClickDay(HWND d, int year, int month, int day)
{
    // The weekday is turned until Monday is 0 and Sunday 6. 1 April 2029 is a Sunday, so first is
    // 6 and day 1 sits in cell 6.
    int first = (ReferenceWeekday(year, month, 1) + 6) % 7;
    ClickIn(d, CALENDAR_CELL_ID(first + day - 1));
}

// Day 10 exists in every month, so the selection is never clamped and the same day must stay
// checked through all 120 steps.
TEST(CalendarDialog, GridOfEveryMonthItCanShow)
{
    FixedClock clock(2027, 1, 10, 9, 0);   // 2027 begins on a Friday
    bool mondayStart = false, sundayStart31 = false, leapFebruary = false, commonFebruary = false;
    RunCalendarWith([&](HWND d) {
        EXPECT_EQ(DateText(10, 1, 2027), TextOf(d, IDC_CALENDAR_HEADER));
        for (int p = 1; p <= 120; p++) {
            SpinTo(d, IDC_CALENDAR_SPIN, p);
            // Position 1 is January of the clock's year: 13 gives January 2028 and 120 gives
            // December 2036.
            int year = 2027 + (p - 1) / 12, month = (p - 1) % 12 + 1;
            int first = (ReferenceWeekday(year, month, 1) + 6) % 7, length = ReferenceDays(year, month);
            for (int k = 0; k < CALENDAR_CELLS; k++) {
                int day = k - first + 1;
                bool shown = day >= 1 && day <= length;
                ASSERT_EQ(shown, IsWindowVisible(Cell(d, k)) != FALSE) << year << "-" << month << " cell " << k;
                if (shown) {
                    ASSERT_EQ(std::to_string(day), TextOf(d, CALENDAR_CELL_ID(k)));
                    ASSERT_EQ(day == 10 ? BST_CHECKED : BST_UNCHECKED, SendMessageA(Cell(d, k), BM_GETCHECK, 0, 0))
                        << year << "-" << month << " cell " << k;
                } else {
                    // The same cells serve every month, so a check mark left behind on a cell that
                    // is now hidden fails here.
                    ASSERT_EQ(BST_UNCHECKED, SendMessageA(Cell(d, k), BM_GETCHECK, 0, 0));
                }
            }
            ASSERT_EQ(DateText(10, month, year), TextOf(d, IDC_CALENDAR_HEADER));
            mondayStart |= first == 0;
            sundayStart31 |= first == 6 && length == 31;   // cells 6-36: the sixth row
            leapFebruary |= month == 2 && length == 29;
            commonFebruary |= month == 2 && length == 28;
        }
        ClickIn(d, IDCANCEL);
    });
    // Proves that the loop met the extreme layouts. February 2027 covers two of them: it begins on
    // a Monday and has 28 days, exactly four rows.
    EXPECT_TRUE(mondayStart && sundayStart31 && leapFebruary && commonFebruary);
}

TEST(CalendarDialog, UpDownStaysWithinTheTenYears)
{
    FixedClock clock(2027, 6, 15, 9, 0);
    RunCalendarWith([&](HWND d) {
        HWND spin = GetDlgItem(d, IDC_CALENDAR_SPIN);
        int low = 0, high = 0;
        SendMessageA(spin, UDM_GETRANGE32, (WPARAM)&low, (LPARAM)&high);
        EXPECT_EQ(1, low);
        EXPECT_EQ(120, high);
        // The range starts at January of the clock's year, not at the opening month, so June opens
        // at position 6.
        EXPECT_EQ(6, (int)SendMessageA(spin, UDM_GETPOS32, 0, 0));
        SpinTo(d, IDC_CALENDAR_SPIN, 12);
        EXPECT_EQ(DateText(15, 12, 2027), TextOf(d, IDC_CALENDAR_HEADER));
        SpinTo(d, IDC_CALENDAR_SPIN, 13);
        EXPECT_EQ(DateText(15, 1, 2028), TextOf(d, IDC_CALENDAR_HEADER));
        SpinTo(d, IDC_CALENDAR_SPIN, 121);
        EXPECT_EQ(DateText(15, 12, 2036), TextOf(d, IDC_CALENDAR_HEADER));
        SpinTo(d, IDC_CALENDAR_SPIN, 0);
        EXPECT_EQ(DateText(15, 1, 2027), TextOf(d, IDC_CALENDAR_HEADER));
        // A scroll code other than a position is ignored.
        SendMessageA(d, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 40), (LPARAM)spin);
        // Position 40 would have been April 2030, so the unchanged header shows that the message
        // had no effect.
        EXPECT_EQ(DateText(15, 1, 2027), TextOf(d, IDC_CALENDAR_HEADER));
        ClickIn(d, IDCANCEL);
    });
}

TEST(CalendarDialog, ReturnsTheChosenDateWithItsOwnWeekday)
{
    FixedClock clock(2027, 3, 31, 9, 0);   // a Wednesday
    // 31 March moved to April becomes 30 April (a Friday).
    DWORD r = RunCalendarWith([&](HWND d) {
        SpinTo(d, IDC_CALENDAR_SPIN, 4);
        EXPECT_EQ(DateText(30, 4, 2027), TextOf(d, IDC_CALENDAR_HEADER));
        // April 2027 begins on a Thursday, cell 3, so the 30th is 29 cells further on, in cell 32.
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, CALENDAR_CELL_ID(3 + 29)));
        ClickIn(d, IDOK);
    });
    EXPECT_EQ(PackTimerDate(30, 4, 2027, 5), r);

    // A Sunday picked two years on: weekday 7, not the opening day's.
    r = RunCalendarWith([&](HWND d) {
        SpinTo(d, IDC_CALENDAR_SPIN, 28);   // April 2029
        ClickDay(d, 2029, 4, 1);
        EXPECT_EQ(DateText(1, 4, 2029), TextOf(d, IDC_CALENDAR_HEADER));
        ClickIn(d, IDOK);
    });
    // The day fills the low byte, the month the next one, the year 12 bits and the weekday the top
    // four, from Monday as 1 to Sunday as 7.
    EXPECT_EQ(1u, r & 0xFF);
    EXPECT_EQ(4u, (r >> 8) & 0xFF);
    EXPECT_EQ(2029u, (r >> 16) & 0xFFF);
    EXPECT_EQ(7u, r >> 28);

    // Cancel gives 0, which no date can pack to because its day is at least 1.
    EXPECT_EQ(0u, RunCalendarWith([&](HWND d) { ClickIn(d, IDCANCEL); }));
}

TEST(CalendarDialog, Screenshot)
{
    FixedClock clock(2027, 8, 17, 9, 0);   // August 2027 begins on a Sunday: six rows
    RunCalendarWith([&](HWND d) {
        // Paints the dialog and its children at once, so that the capture does not depend on paint
        // messages still waiting.
        RedrawWindow(d, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(CaptureWindow(d, ArtifactFolder() + "\\settings-actions-calendar.bmp"));
        ClickIn(d, IDCANCEL);
    });
}
