// The local clock and the calendar: time of day from the tick count, the midnight mark, date
// changes at start and at midnight, clock changes, the tick wrap and the counter roll-over.
#include "tariff_fixture.h"
#include "program/shell/shell_view.h"
#include "program/engine/date_change.h"
#include "program/shell/startup.h"
#include <cstdio>
#include <string.h>

namespace {

class Calendar : public TariffTest {};

// Converts a date to 100 ns units, 10000 to the millisecond, so that dates can be added to and
// compared as plain integers. It expects a real calendar date; wDayOfWeek is ignored by the
// conversion.
ULONGLONG FileUnits(const SYSTEMTIME& st)
{
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    // The cast comes before the shift: shifting the 32-bit high half by 32 without widening it
    // first would lose it.
    return (ULONGLONG)ft.dwHighDateTime << 32 | ft.dwLowDateTime;
}

// The inverse of FileUnits. It also works out wDayOfWeek, which Date relies on, and carries
// overflow into the next minute, day or month, so the tests can add elapsed time to a start date
// without calendar arithmetic.
SYSTEMTIME FromFileUnits(ULONGLONG units)
{
    FILETIME ft = {(DWORD)units, (DWORD)(units >> 32)};
    SYSTEMTIME st;
    FileTimeToSystemTime(&ft, &st);
    return st;
}

// The round trip through file units fills wDayOfWeek from the date: 5 March 2024 gets 2, a
// Tuesday. The week roll-over cases depend on it, so build valid dates here rather than by hand.
SYSTEMTIME Date(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0)
{
    SYSTEMTIME st = {};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    return FromFileUnits(FileUnits(st));   // with its day of the week
}

// Milliseconds since local midnight, the same measure TickToTimeOfDay returns: 12:34:56.789 gives
// 45,296,789. The largest value is 86,399,999, so a DWORD is ample.
DWORD TimeOfDayOf(const SYSTEMTIME& st)
{
    return ((st.wHour * 60u + st.wMinute) * 60u + st.wSecond) * 1000u + st.wMilliseconds;
}

// Takes one date message off the queue without dispatching it, so the roll-over does not run and
// the caller sees the bare change bits. The flag tells an empty queue from a message whose bits
// are 0.
DWORD TakePostedDate(HWND window, bool* posted)
{
    MSG msg;
    *posted = PeekMessageA(&msg, window, MSG_DATE_CHANGED, MSG_DATE_CHANGED, PM_REMOVE) != 0;
    return *posted ? (DWORD)msg.wParam : 0;
}

TEST_F(Calendar, TimeOfDayFollowsTheLocalClockWhateverTheTick)
{
    // The end values make the neighbouring ticks wrap: 0 - 1000 goes below zero and 0xFFFFFFF5 +
    // 1000 passes 2^32. The time of day must come from wrapping 32-bit differences and not from
    // comparing ticks.
    const DWORD ticks[] = {0, 999, 5000000, 86400000, 0x7FFFFFFF, 0xFFFFFFFF - 10};
    for (DWORD tick : ticks) {
        StartClock(2024, 3, 5, 12, 34, 56, 789, tick);
        EXPECT_EQ(Ms(12, 34, 56, 789), TimeOfDayAt(tick)) << tick;
        EXPECT_EQ(Ms(12, 34, 57, 789), TimeOfDayAt(tick + 1000)) << tick;
        EXPECT_EQ(Ms(12, 34, 55, 789), TimeOfDayAt(tick - 1000)) << "a tick before the sync";
        // Starts as TRUE so that the test notices a call that leaves the mark untouched instead of
        // clearing it.
        BOOL mark = TRUE;
        EXPECT_EQ(Ms(12, 34, 56, 789), TickToTimeOfDay(tick, &mark));
        EXPECT_FALSE(mark);
        EXPECT_EQ(5u, g_Options.CurrentDay);
        EXPECT_EQ(2u, g_Options.CurrentDayOfWeek);
        EXPECT_EQ(3u, g_Options.CurrentMonth);
        EXPECT_EQ(2024u, g_Options.CurrentYear);
    }
}

TEST_F(Calendar, TickBeforeTheSyncMayLieInTheDayBefore)
{
    // The sync is at 00:00:00.300, so one second earlier is 23:59:59.300. The result has to wrap
    // back by a day instead of going negative.
    StartClock(2024, 3, 5, 0, 0, 0, 300);
    EXPECT_EQ(Ms(23, 59, 59, 300), TimeOfDayAt(CurrentTick() - 1000));
}

TEST_F(Calendar, MidnightDuringACallIsCountedInTheOldDay)
{
    AddConnection("Line");
    StartClock(2024, 3, 5, 23, 59, 58, 500);
    Connect(0);
    // Keeps the date message waiting until PumpDateMessages below, so the test can look at the
    // counters between the date check and the roll-over.
    pumpDates = false;

    RunSeconds(1);
    EXPECT_TRUE(dateMessages.empty());
    BOOL mark = FALSE;
    AdvanceSimulatedClock(1000);   // 00:00:00.500 of the 6th
    DWORD t = TickToTimeOfDay(CurrentTick(), &mark);
    EXPECT_TRUE(mark) << "the first tick after midnight reports the mark";
    EXPECT_EQ(500u, t);
    // The kept date moves on at once, but the roll-over itself is only posted. That gap lets
    // AccountElapsed book the midnight second before the counters of the old day are cleared.
    CheckDateChange();
    EXPECT_EQ(6u, g_Options.CurrentDay);
    AccountElapsed(0, CurrentTick(), t);
    // Two steps of 1000 ms: 23:59:58.5 to 23:59:59.5, and from there to 00:00:00.5 of the next
    // day.
    EXPECT_EQ(2000u, EntryAt(0)->TodayDayCounter) << "the midnight second still counts as the 5th";

    PumpDateMessages();
    ASSERT_EQ(1u, dateMessages.size());
    EXPECT_EQ((DWORD)DATE_NEW_DAY, dateMessages[0]);
    // From Tuesday the 5th to Wednesday the 6th only the day changes, so today's counter is
    // cleared while the month's and the week's keep their 2000 ms.
    EXPECT_EQ(0u, EntryAt(0)->TodayDayCounter);
    EXPECT_EQ(2000u, EntryAt(0)->DayCounter);
    EXPECT_EQ(2000u, EntryAt(0)->WeekDayCounter);

    RunSeconds(1);
    // The mark is given once per midnight, and the pass at 00:00:00.5 already took it. The &&
    // makes sure that mark is read after the call has written it.
    EXPECT_FALSE(TickToTimeOfDay(CurrentTick(), &mark) && mark);
    EXPECT_EQ(1000u, EntryAt(0)->TodayDayCounter);
}

// A month of continuous connection at one-second steps from Friday 1 March 2024 00:00: the ends
// of the day interval count as night, Saturdays and Sundays as weekend, and the step that ends
// at midnight of 1 April still belongs to March.
TEST_F(Calendar, MonthOfContinuousConnectionSplitsIntoDayNightAndWeekend)
{
    ConnectionEntry* e = AddConnection("Line");
    ConnectionEntry* other = AddConnection("Other");
    // The bytes behind the terminator are filler that must not reach the saved record, where they
    // are expected as zeros. The other entry's symbol fills all 8 bytes with no terminator and
    // must be saved whole.
    memcpy(other->CurrencySymbol, "\xF0\xF3\xE1\0\x55\x55\x55\x55", 8);
    e->EnableNightRate = 1;
    e->EnableWeekendRate = 1;
    e->StartDayRate = Ms(8, 0);
    e->EndDayRate = Ms(20, 0);
    e->DayRate = 278;
    e->NightRate = 139;
    e->WeekendRate = 100;
    memcpy(e->CurrencySymbol, "ABCDEFGH", 8);
    StartClock(2024, 3, 1, 0, 0, 0);
    Connect(0);
    RunSeconds(31 * 86400);

    // March 2024 has 21 weekdays and 10 weekend days. Twelve hours are 43200 one-second steps;
    // with both ends of the interval counted as night, 43199 remain for the day and 86400 - 43199
    // = 43201 for the night. The three sums make 2,678,400,000 ms, exactly 31 days, and still fit
    // a DWORD.
    const DWORD day = 21u * 43199u * 1000u, night = 21u * 43201u * 1000u, weekend = 10u * 86400000u;
    // The count is asserted first because indexing with a missing key would add an empty record
    // and hide that none was saved.
    ASSERT_EQ(1u, g_Fake.PrevMonth.count(0));
    const PrevMonthStat& s = g_Fake.PrevMonth[0];
    EXPECT_EQ(day, s.PrevDayCounter);
    EXPECT_EQ(night, s.PrevNightCounter);
    EXPECT_EQ(weekend, s.PrevWeekendCounter);
    EXPECT_EQ(0u, s.PrevFreeTimeUsed);
    // The expected cost is whole seconds times the rate: 907,179 s at 278 for the day part. No
    // free time was used, so nothing is deducted.
    EXPECT_EQ(day / 1000 * 278, s.PrevDayCost);
    EXPECT_EQ(night / 1000 * 139, s.PrevNightCost);
    EXPECT_EQ(weekend / 1000 * 100, s.PrevWeekendCost);
    EXPECT_EQ(s.PrevDayCost + s.PrevNightCost + s.PrevWeekendCost, s.PrevMonthCost);
    EXPECT_EQ(0, memcmp(s.PrevCurrencySymbol, "ABCDEFGH", 8));
    const BYTE zero[16] = {};
    EXPECT_EQ(0, memcmp(s.Reserved, zero, 16));

    // The connection that was never online gets its record too, zero counters and symbol.
    ASSERT_EQ(1u, g_Fake.PrevMonth.count(1));
    const PrevMonthStat& o = g_Fake.PrevMonth[1];
    EXPECT_EQ(0u, o.PrevDayCounter + o.PrevNightCounter + o.PrevWeekendCounter + o.PrevMonthCost);
    EXPECT_EQ(0, memcmp(o.PrevCurrencySymbol, "\xF0\xF3\xE1\0\0\0\0\0", 8));

    ASSERT_EQ(31u, dateMessages.size());
    int weeks = 0, months = 0;
    for (DWORD bits : dateMessages) {
        EXPECT_TRUE(bits & DATE_NEW_DAY);
        weeks += (bits & DATE_NEW_WEEK) != 0;
        months += (bits & DATE_NEW_MONTH) != 0;
    }
    EXPECT_EQ(5, weeks) << "Mondays 4, 11, 18, 25 March and 1 April";
    EXPECT_EQ(1, months);
    // 1 April 2024 is a Monday, so the last midnight starts a day, a week and a month in one
    // message.
    EXPECT_EQ(DATE_NEW_DAY | DATE_NEW_WEEK | DATE_NEW_MONTH, (int)dateMessages.back());
    EXPECT_EQ(0u, e->DayCounter + e->NightCounter + e->WeekendCounter + e->MonthCost);
    EXPECT_EQ(0u, e->WeekDayCounter + e->WeekNightCounter + e->WeekWeekendCounter);
    EXPECT_EQ(1u, g_Options.CurrentDay);
    EXPECT_EQ(4u, g_Options.CurrentMonth);
}

// The figure of the report: accounted milliseconds against the simulated clock over 31 days of
// continuous connection with irregular steps, and the time of day against the local clock.
TEST_F(Calendar, AccountingErrorOverAMonthOfIrregularTicks)
{
    ConnectionEntry* e = AddConnection("Line");
    e->EnableNightRate = 1;
    e->StartDayRate = Ms(8, 0);
    e->EndDayRate = Ms(20, 0);
    e->EnableWeekendRate = 1;
    StartClock(2024, 3, 1, 0, 0, 0);
    Connect(0);
    const DWORD start = CurrentTick();
    const ULONGLONG localStart = FileUnits(LocalNow());
    // A fixed seed makes the steps the same in every run, so a failure can be repeated.
    DWORD seed = 12345, worstAccounting = 0, worstTimeOfDay = 0;
    ULONGLONG elapsed = 0;
    // Runs five seconds past the 31 days so that the last midnight is surely crossed. The total of
    // about 2,678,405,000 ms stays below 2^32, which the check against the 32-bit tick difference
    // after the loop needs.
    while (elapsed < 31ull * 86400000ull + 5000) {
        seed = seed * 1103515245u + 12345u;
        // Steps of 700 to 1300 ms, taken from the upper bits of the generator. With the 9000 ms
        // added below, a held-up step takes 9700 to 10300 ms.
        DWORD step = 700 + (seed >> 16) % 601;
        if ((seed >> 8) % 3600 == 0)
            step += 9000;   // a tick held up by a busy queue
        RunSeconds(1, step);
        elapsed += step;
        // The roll-over moves the month's counters into the saved record and clears them. Only the
        // live counters and the record together give the whole time online, so after 1 April both
        // are added.
        ULONGLONG accounted = (ULONGLONG)e->DayCounter + e->NightCounter + e->WeekendCounter;
        // Asks with count, because indexing would create the record and make this test true from
        // then on.
        if (g_Fake.PrevMonth.count(0)) {
            const PrevMonthStat& s = g_Fake.PrevMonth[0];
            accounted += (ULONGLONG)s.PrevDayCounter + s.PrevNightCounter + s.PrevWeekendCounter;
        }
        // The values are unsigned, so the smaller is taken from the larger; a plain difference
        // would wrap to a huge error.
        ULONGLONG diff = accounted > elapsed ? accounted - elapsed : elapsed - accounted;
        if (diff > worstAccounting)
            worstAccounting = (DWORD)diff;
        // The expected local time is built from the start and the elapsed milliseconds alone,
        // without the code under test.
        SYSTEMTIME local = FromFileUnits(localStart + elapsed * 10000);
        DWORD t = TimeOfDayAt(CurrentTick());
        // Two times on either side of midnight differ here by almost a day, so a mark set one step
        // too early or late shows up as a large error.
        DWORD dt = t > TimeOfDayOf(local) ? t - TimeOfDayOf(local) : TimeOfDayOf(local) - t;
        if (dt > worstTimeOfDay)
            worstTimeOfDay = dt;
    }
    EXPECT_EQ(elapsed, (ULONGLONG)(CurrentTick() - start));
    EXPECT_EQ(0u, worstAccounting);
    EXPECT_EQ(0u, worstTimeOfDay);
    EXPECT_EQ(31u, dateMessages.size());
    std::printf("[ figure ] 31 days, %llu ms online: largest accounting error %lu ms, largest time "
                "of day error %lu ms\n",
                elapsed, (unsigned long)worstAccounting, (unsigned long)worstTimeOfDay);
}

TEST_F(Calendar, TickWrapDuringACallChangesNothing)
{
    InstallShellView();   // the row's text is the shell's
    ConnectionEntry* e = AddConnection("Line");
    e->DayRate = 278;
    StartClock(2024, 3, 5, 23, 50, 0, 0, 0xFFFFFFFFu - Ms(0, 5));
    Connect(0);
    const ULONGLONG localStart = FileUnits(LocalNow());
    ULONGLONG elapsed = 0;
    int marks = 0, wrongTimes = 0;
    for (int s = 0; s < 2 * 86400; s++) {
        AdvanceSimulatedClock(1000);
        elapsed += 1000;
        BOOL mark = FALSE;
        DWORD t = TickToTimeOfDay(CurrentTick(), &mark);
        if (t != TimeOfDayOf(FromFileUnits(localStart + elapsed * 10000)))
            wrongTimes++;
        if (mark) {
            marks++;
            CheckDateChange();
        }
        AccountElapsed(0, CurrentTick(), t);
        g_View.ConnectionChanged(0, CHANGE_ELAPSED);
        if (mark)
            PumpDateMessages();
    }
    EXPECT_EQ(0, wrongTimes);
    EXPECT_EQ(2, marks);
    EXPECT_EQ(2u, dateMessages.size());
    EXPECT_EQ(7u, g_Options.CurrentDay);
    EXPECT_EQ((DWORD)elapsed, e->DayCounter);
    EXPECT_EQ((DWORD)elapsed, CurrentTick() - e->ConnectTick);
    EXPECT_EQ(Ms(23, 50), e->TodayDayCounter);
    EXPECT_STREQ("48:00:00", RowAt(0)->Value);
}

// 52 days of running from the sync: the local time since the aligned midnight would pass 2^32
// after 49.7 days without the realignment at each midnight.
TEST_F(Calendar, TimeOfDayStaysRightPastFortyNineDays)
{
    // 52 days are 4,492,800,000 ms, more than the 4,294,967,296 a DWORD can count. From the
    // starting tick 0x10000000 the tick count itself also wraps, after about 46.6 days, so both
    // limits are passed in one run.
    StartClock(2024, 3, 5, 0, 0, 0, 500, 0x10000000);
    DWORD local = 500;   // ms since midnight in the model
    int marks = 0, wrong = 0;
    for (DWORD s = 0; s < 52 * 86400; s++) {
        AdvanceSimulatedClock(1000);
        // The model is reduced by a day at each step and so never grows large enough to overflow.
        local = (local + 1000) % MS_PER_DAY;
        BOOL mark = FALSE;
        if (TickToTimeOfDay(CurrentTick(), &mark) != local)
            wrong++;
        if (mark) {
            marks++;
            CheckDateChange();
        }
    }
    EXPECT_EQ(0, wrong);
    EXPECT_EQ(52, marks);
    SYSTEMTIME end = LocalNow();
    EXPECT_EQ(end.wDay, g_Options.CurrentDay);
    EXPECT_EQ(4u, g_Options.CurrentMonth);
    // 5 March plus 26 days is 31 March, and the other 26 days lead to 26 April.
    EXPECT_EQ(26u, g_Options.CurrentDay);
}

// The tick count drifts against the local clock by seconds a day. The day change must neither
// be lost (fast ticks mark midnight before the date has turned) nor come late by the drift of
// many days (slow ticks).
TEST_F(Calendar, DriftingTickCountStillRollsOverEveryLocalMidnight)
{
    struct {
        const char* name;
        // One millisecond in 16 seconds makes 86400 / 16 = 5400 ms a day, or 54 seconds over the
        // ten days of a case.
        int msPerSixteenSeconds;   // local time gained (+) or lost (-) against the ticks
    } cases[] = {{"TicksFast", -1}, {"TicksSlow", +1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dateMessages.clear();
        StartClock(2024, 3, 5, 12, 0, 0);
        ULONGLONG local = FileUnits(LocalNow());
        int lateSeconds = 0;
        for (DWORD s = 0; s < 10 * 86400; s++) {
            AdvanceSimulatedClock(1000);
            local += 1000 * 10000ull;
            if (s % 16 == 0)
                local += (LONGLONG)c.msPerSixteenSeconds * 10000;
            SYSTEMTIME st = FromFileUnits(local);
            // The local clock is set on its own, apart from the ticks and without a WM_TIMECHANGE,
            // so OnceASecond has to cope with the drift unaided.
            SetSimulatedLocalTime(&st);
            size_t before = dateMessages.size();
            OnceASecond();
            // A longer list means that this pass rolled over. Hour and minute must then be 0,
            // which rules out a roll-over at 23:59, and the second shows how late it came.
            if (dateMessages.size() != before) {
                EXPECT_EQ(0, st.wHour);
                EXPECT_EQ(0, st.wMinute);
                if (st.wSecond > lateSeconds)
                    lateSeconds = st.wSecond;
            }
        }
        EXPECT_EQ(10u, dateMessages.size());
        EXPECT_EQ(15u, g_Options.CurrentDay);
        // One day's drift is 5.4 seconds, and a pass comes once a second, so 6 is the limit. If
        // the drift piled up from day to day, the slow case would reach almost a minute.
        EXPECT_LE(lateSeconds, 6);
    }
}

// The program runs for an hour up to "from", then the clock is set to "to". Posted bits mean that
// the kept date moves to the new one; with 0 the kept date stays as it was.
struct ClockChangeCase {
    const char* name;
    SYSTEMTIME from, to;
    DWORD posted;       // change bits the clock change posts, 0 for none
    // Where the clock went back over midnight, the first value is 0: with the 6th kept and the
    // clock at 23:30 on the 5th, the next midnight only reaches the 6th again. The one after it
    // starts the 7th and counts.
    size_t first, second;   // roll-overs at the next local midnight and at the one after it
};

// The clock changed by the user: midnight stays on the local clock, a later date rolls over at
// once as a date change does (31 March 23:59:58 set to 1 April closes March), and an earlier
// date rolls nothing over, not even when the kept date comes round again.
TEST_F(Calendar, ClockChangeRollsOverALaterDateOnceAndAnEarlierOneNever)
{
    const DWORD D = DATE_NEW_DAY, W = DATE_NEW_WEEK, M = DATE_NEW_MONTH;
    const ClockChangeCase cases[] = {
        {"HourForward", Date(2024, 3, 5, 10), Date(2024, 3, 5, 11), 0, 1, 1},
        {"TwoHoursBack", Date(2024, 3, 5, 10), Date(2024, 3, 5, 8), 0, 1, 1},
        {"ForwardAcrossMidnight", Date(2024, 3, 5, 23, 30), Date(2024, 3, 6, 0, 30), D, 1, 1},
        {"ForwardIntoANewMonth", Date(2024, 3, 31, 23, 59, 58), Date(2024, 4, 1, 0, 0, 1), D | W | M, 1, 1},
        {"TwoDaysForward", Date(2024, 3, 5, 10), Date(2024, 3, 7, 10), D, 1, 1},
        {"BackAcrossMidnight", Date(2024, 3, 6, 0, 30), Date(2024, 3, 5, 23, 30), 0, 0, 1},
        {"BackAfterTheMonthRolledOver", Date(2024, 4, 1, 0, 10), Date(2024, 3, 31, 23, 50), 0, 0, 1},
    };
    for (const ClockChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFakes();
        DynClear(&g_Connections);
        AddConnection("Line")->DayCounter = 5000;
        SYSTEMTIME start = FromFileUnits(FileUnits(c.from) - 3600 * 1000 * 10000ull);
        g_Options.CurrentDay = g_Options.CurrentMonth = g_Options.CurrentYear = 0;
        SimulateClock(7000000, &start);
        SyncLocalClock();
        RunSeconds(3600);   // an hour of running first
        const SYSTEMTIME kept = LocalNow();
        g_Fake.PrevMonth.clear();
        dateMessages.clear();

        SetSimulatedLocalTime(&c.to);
        ClockChanged();   // WM_TIMECHANGE
        EXPECT_EQ(TimeOfDayOf(c.to), TimeOfDayAt(CurrentTick()));
        bool posted = false;
        EXPECT_EQ(c.posted, TakePostedDate(g_App.MainWindow, &posted));
        EXPECT_EQ(c.posted != 0, posted);
        const SYSTEMTIME& day = c.posted ? c.to : kept;
        EXPECT_EQ(day.wDay, g_Options.CurrentDay) << "the later of the two dates is kept";
        EXPECT_EQ(day.wMonth, g_Options.CurrentMonth);
        if (c.posted) {
            RollOverCounters(c.posted);
            EXPECT_EQ((c.posted & M) ? 1u : 0u, g_Fake.PrevMonth.size());
            if (c.posted & M) {
                EXPECT_EQ(5000u, g_Fake.PrevMonth[0].PrevDayCounter) << "March is closed";
            }
        }

        // The next midnights come at the local midnights of the new clock.
        DWORD toMidnight = MS_PER_DAY - TimeOfDayOf(c.to);
        RunSeconds(toMidnight / 1000 - 1);
        EXPECT_TRUE(dateMessages.empty());
        RunSeconds(1);
        EXPECT_EQ(c.first, dateMessages.size()) << "first midnight";
        RunSeconds(86400);
        EXPECT_EQ(c.first + c.second, dateMessages.size()) << "second midnight";
        for (DWORD bits : dateMessages)
            EXPECT_EQ(0u, bits & M) << "no month is closed twice";
    }
}

// Overwrites the weekday without touching the date, which gives a record whose weekday contradicts
// it. Date cannot produce that, since it derives the weekday.
SYSTEMTIME WithWeekday(SYSTEMTIME st, WORD weekday)
{
    st.wDayOfWeek = weekday;
    return st;
}

// A stored date with one field damaged, as it is read from the registry (no date of the calendar).
SYSTEMTIME Damaged(WORD year, WORD month, WORD day)
{
    SYSTEMTIME st = {};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    return st;
}

struct DateChangeCase {
    const char* name;
    SYSTEMTIME stored, today;
    // Numbered like wDayOfWeek, 0 for Sunday and 1 for Monday. With a value outside the week, such
    // as 9, no new week is reported.
    DWORD firstWeekDay;
    DWORD bits;   // 0: nothing posted
};

TEST_F(Calendar, DateChangeAtStartComparesTheWholeDate)
{
    const DWORD D = DATE_NEW_DAY, W = DATE_NEW_WEEK, M = DATE_NEW_MONTH, Y = DATE_NEW_YEAR;
    // A new week is reported when its first day lies in the span, not just when today is that day:
    // Saturday the 9th to Tuesday the 12th passes Monday. The year counts too, so 10 January 2024
    // to 10 January 2025 changes everything although day and month agree.
    const DateChangeCase cases[] = {
        {"SameDay", Date(2024, 3, 7), Date(2024, 3, 7), 1, 0},
        {"FifthToSeventh", Date(2024, 3, 5), Date(2024, 3, 7), 1, D},
        {"IntoFirstDayOfWeek", Date(2024, 3, 9), Date(2024, 3, 11), 1, D | W},
        {"OverFirstDayOfWeek", Date(2024, 3, 9), Date(2024, 3, 12), 1, D | W},
        {"WeekStartsOnSunday", Date(2024, 3, 9), Date(2024, 3, 10), 0, D | W},
        {"MondayWithSundayStart", Date(2024, 3, 10), Date(2024, 3, 11), 0, D},
        {"NewMonthSameWeek", Date(2024, 4, 30), Date(2024, 5, 1), 1, D | M},
        {"FifthMarchToFifthApril", Date(2024, 3, 5), Date(2024, 4, 5), 1, D | W | M},
        {"JanuaryToJanuary", Date(2024, 1, 10), Date(2025, 1, 20), 1, D | W | M | Y},
        {"SameDayNextYear", Date(2024, 1, 10), Date(2025, 1, 10), 1, D | W | M | Y},
        {"NewYearsEve", Date(2024, 12, 31), Date(2025, 1, 1), 1, D | M | Y},
        {"WeekdayOutOfRange", Date(2024, 3, 9), Date(2024, 3, 12), 9, D},
        {"StoredDateUnreadable", {}, Date(2024, 3, 11), 1, D | W | M | Y},
        // No date at all, though it would sort after today: it keeps nothing and rolls over.
        {"StoredMonthOutOfRange", Damaged(2024, 34, 5), Date(2024, 3, 11), 1, D | W | M},
        {"StoredDayOutOfRange", Damaged(2024, 3, 40), Date(2024, 3, 11), 1, D | W},
        {"SameDayWrongWeekday", WithWeekday(Date(2024, 3, 7), 34), Date(2024, 3, 7), 1, 0},
    };
    for (const DateChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimulateClock(5000000, &c.today);
        SyncLocalClock();
        // The options read at start put the date of the last run in place of today's.
        g_Options.CurrentDay = c.stored.wDay;
        g_Options.CurrentDayOfWeek = c.stored.wDayOfWeek;
        g_Options.CurrentMonth = c.stored.wMonth;
        g_Options.CurrentYear = c.stored.wYear;
        g_Options.FirstWeekDay = c.firstWeekDay;
        CheckDateChange();
        bool posted = false;
        DWORD bits = TakePostedDate(g_App.MainWindow, &posted);
        // Checked apart from the bits, because a message posted with no bits would look the same
        // as no message.
        EXPECT_EQ(c.bits != 0, posted);
        EXPECT_EQ(c.bits, bits);
        EXPECT_EQ(c.today.wDay, g_Options.CurrentDay);
        // The kept weekday is put right even when nothing is posted: 7 March 2024 stored with
        // weekday 34 ends up as 4, Thursday.
        EXPECT_EQ(c.today.wDayOfWeek, g_Options.CurrentDayOfWeek);
        EXPECT_EQ(c.today.wMonth, g_Options.CurrentMonth);
        EXPECT_EQ(c.today.wYear, g_Options.CurrentYear);
    }
}

// Two date changes before the posted roll-over has run (midnight, then the clock set on by two
// days): the counters still belong to the first change's old day, which a shutdown keeps, so
// that the next start closes that month.
TEST_F(Calendar, ASecondDateChangeBeforeTheRollOverKeepsTheCountersDate)
{
    StartCountersRollOver();   // no roll-over left waiting by an earlier test
    StartClock(2024, 4, 1, 0, 0, 1);
    g_Options.CurrentDay = 31;
    g_Options.CurrentDayOfWeek = 0;
    g_Options.CurrentMonth = 3;
    g_Options.CurrentYear = 2024;
    EXPECT_NE(0u, TakeDateChange() & DATE_NEW_MONTH);
    SYSTEMTIME later = Date(2024, 4, 3, 10);
    SetSimulatedLocalTime(&later);
    EXPECT_EQ((DWORD)DATE_NEW_DAY, TakeDateChange());
    EXPECT_EQ(3u, g_Options.CurrentDay);
    DWORD month = 0, year = 0;
    CountersMonth(&month, &year);
    EXPECT_EQ(3u, month);
    EXPECT_EQ(2024u, year);
    KeepCountersDate();
    EXPECT_EQ(31u, g_Options.CurrentDay);
    EXPECT_EQ(3u, g_Options.CurrentMonth);
    EXPECT_EQ(2024u, g_Options.CurrentYear);
}

// Calls RollOverCounters directly with chosen bits on three filled entries, just after a midnight
// that starts a month. Each test then checks what was cleared, what was kept and what was saved.
class RollOver : public TariffTest {
protected:
    void SetUp() override
    {
        TariffTest::SetUp();
        StartClock(2024, 4, 1, 0, 0, 1);
        for (int i = 0; i < 3; i++) {
            ConnectionEntry* e = AddConnection(i == 0 ? "A" : i == 1 ? "B" : "C");
            e->TodayDayCounter = 1 + i;
            e->TodayNightCounter = 2;
            e->TodayWeekendCounter = 3;
            e->WeekDayCounter = 10;
            e->WeekNightCounter = 11;
            e->WeekWeekendCounter = 12;
            // 100000, 200000 and 300000 ms for the three entries, so a record saved under the
            // wrong index is noticed.
            e->DayCounter = 100000 * (i + 1);
            e->NightCounter = 200000;
            e->WeekendCounter = 300000;
            // Covers the three cases of free time: part of the day time, none of the night and all
            // of the weekend. The weekend therefore costs nothing despite its rate of 1000.
            e->DayFreeHours = 50000;
            e->NightFreeHours = 0;
            e->WeekendFreeHours = 300000;
            e->DayRate = 278;
            e->NightRate = 139;
            e->WeekendRate = 1000;
            // Deliberately not the sum of the period costs, so the saved month cost must be a copy
            // of this field and not a new calculation.
            e->MonthCost = 777;
        }
    }
};

TEST_F(RollOver, NewDayClearsOnlyTodayAndStoresAtOnce)
{
    RollOverCounters(DATE_NEW_DAY);
    for (LONG i = 0; i < 3; i++) {
        ConnectionEntry* e = EntryAt(i);
        EXPECT_EQ(0u, e->TodayDayCounter + e->TodayNightCounter + e->TodayWeekendCounter);
        EXPECT_EQ(33u, e->WeekDayCounter + e->WeekNightCounter + e->WeekWeekendCounter);
        EXPECT_EQ(100000u * (i + 1), e->DayCounter);
        EXPECT_EQ(777u, e->MonthCost);
    }
    EXPECT_TRUE(g_Fake.PrevMonth.empty());
    EXPECT_TRUE(yearMessages.empty());
    ASSERT_EQ(3u, g_Fake.Saves.size());
    // The saved copy already holds zero, so clearing comes before storing. In the other order the
    // old day's time would be back after a restart.
    EXPECT_EQ(0u, g_Fake.Saves[0].TodayDayCounter) << "stored after clearing";
    EXPECT_EQ(1, g_Fake.GlobalSaves) << "with the new date";
    EXPECT_EQ(1, g_Fake.GlobalSavedDate.wDay);
}

TEST_F(RollOver, NewWeekClearsTheWeek)
{
    RollOverCounters(DATE_NEW_DAY | DATE_NEW_WEEK);
    for (LONG i = 0; i < 3; i++) {
        ConnectionEntry* e = EntryAt(i);
        EXPECT_EQ(0u, e->WeekDayCounter + e->WeekNightCounter + e->WeekWeekendCounter);
        // The month's counters do not belong to the week and stay as they are.
        EXPECT_EQ(200000u, e->NightCounter);
    }
}

TEST_F(RollOver, NewMonthSavesThePreviousMonthOfEveryConnection)
{
    RollOverCounters(DATE_NEW_DAY | DATE_NEW_MONTH);
    ASSERT_EQ(3u, g_Fake.PrevMonth.size());
    for (LONG i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const PrevMonthStat& s = g_Fake.PrevMonth[i];
        EXPECT_EQ(100000u * (i + 1), s.PrevDayCounter);
        EXPECT_EQ(200000u, s.PrevNightCounter);
        EXPECT_EQ(300000u, s.PrevWeekendCounter);
        EXPECT_EQ(350000u, s.PrevFreeTimeUsed);
        EXPECT_EQ(777u, s.PrevMonthCost);
        // Only the time beyond the free part is charged, per second: (100 - 50) * 278 = 13,900 for
        // the first entry and (200 - 50) * 278 = 41,700 for the second.
        EXPECT_EQ((100u * (i + 1) - 50u) * 278u, s.PrevDayCost);
        EXPECT_EQ(200u * 139u, s.PrevNightCost);
        EXPECT_EQ(0u, s.PrevWeekendCost);
        ConnectionEntry* e = EntryAt(i);
        EXPECT_EQ(0u, e->DayCounter + e->NightCounter + e->WeekendCounter + e->MonthCost);
        EXPECT_EQ(0u, e->DayFreeHours + e->NightFreeHours + e->WeekendFreeHours);
        // 10 + 11 + 12: a month that begins in the middle of a week leaves the week's counters
        // running.
        EXPECT_EQ(33u, e->WeekDayCounter + e->WeekNightCounter + e->WeekWeekendCounter);
    }
}

TEST_F(RollOver, NewYearShowsTheMessageOnceAfterEveryConnection)
{
    ASSERT_TRUE(LoadProgramTexts("orvstr.dll"));
    RollOverCounters(DATE_NEW_DAY | DATE_NEW_MONTH | DATE_NEW_YEAR);
    ASSERT_EQ(1u, yearMessages.size());
    EXPECT_TRUE(yearMessages[0].AllRolledOver);
    EXPECT_EQ(NOTICE_YEAR_CHANGED, yearMessages[0].Kind);
    EXPECT_EQ(-1, yearMessages[0].Index) << "no connection's";
    EXPECT_EQ(std::string(Text(44)), yearMessages[0].Text);
    EXPECT_FALSE(yearMessages[0].Text.empty());
    EXPECT_EQ(3u, g_Fake.PrevMonth.size());
}

}  // namespace
