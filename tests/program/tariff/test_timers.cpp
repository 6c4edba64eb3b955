// Stored timers planned into today's events: every timer kind, the removal of past once-timers
// from the stored list, re-planning at the day change and after a clock change.
#include "tariff_fixture.h"
#include "program/shell/shell_view.h"
#include "program/engine/scheduler.h"
#include "program/shell/window_proc.h"

namespace {

// One DWORD holds the day in bits 0-7, the month in 8-15, the year from bit 16 and the weekday
// from bit 28: 5 March 2024 gives 0x07E80305, and with weekday 7 it gives 0x77E80305. Nothing is
// masked, so a year of 4096 or more would run into the weekday.
DWORD PackDate(DWORD year, DWORD month, DWORD day, DWORD weekday = 0)
{
    return day | month << 8 | year << 16 | weekday << 28;
}

// The mask goes into both WeekdayMask and Reserved2, so a test can look for one value in the
// event's WeekdayMask and Reserved.
TimerRecord Timer(DWORD flags, DWORD date, DWORD time, DWORD mask = 0)
{
    // Fields not set below stay zero; a timer has no DisconnectAfter or TryToConnect until a test
    // fills them in.
    TimerRecord r = {};
    r.TimerFlags = flags;
    r.TimerDate = date;
    r.TimerTime = time;
    r.WeekdayMask = mask;
    r.Reserved2 = mask;
    return r;
}

struct Notice {
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};
// Global because the window procedure is a plain function that cannot reach the fixture; SetUp
// empties it so no notice carries over between tests.
std::vector<Notice> g_notices;

// Keeps a copy of each list notice and still passes everything on, since window creation depends
// on the default answers to its messages.
LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MSG_LIST_CHANGED)
        g_notices.push_back({message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each test starts with one entry, index 0, and no dialog; only a test that calls OpenDialog has a
// window to be notified.
class Timers : public TariffTest {
protected:
    HWND dialog = NULL;
    void SetUp() override
    {
        TariffTest::SetUp();
        InstallShellView();   // an open settings dialog hears of the lists the engine changed
        g_notices.clear();
        AddConnection("Line");
    }
    // SettingsDialog is global and outlives the fixture, so it is reset along with the window;
    // otherwise the next test would start with the handle of a destroyed one.
    void TearDown() override
    {
        if (dialog)
            DestroyWindow(dialog);
        g_App.SettingsDialog = NULL;
        TariffTest::TearDown();
    }
    void OpenDialog()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DialogProc;
        wc.lpszClassName = "TariffTestDialog";
        // The result is not checked: if an earlier test in the same process registered the class,
        // this call fails and that registration serves.
        RegisterClassA(&wc);
        // A message-only window is enough, because it is never shown and only has to receive what
        // is sent to its handle.
        dialog = CreateWindowExA(0, "TariffTestDialog", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
        ASSERT_TRUE(dialog != NULL);
        g_App.SettingsDialog = dialog;
    }
    // Splits milliseconds since midnight into clock fields: 36330000 gives hour 10, minute 605 %
    // 60 = 5, second 36330 % 60 = 30 and no milliseconds.
    void At(WORD year, WORD month, WORD day, DWORD timeOfDay)
    {
        StartClock(year, month, day, (WORD)(timeOfDay / 3600000), (WORD)(timeOfDay / 60000 % 60),
                   (WORD)(timeOfDay / 1000 % 60), (WORD)(timeOfDay % 1000));
    }
};

// Zero cannot mean "no event", as it is a valid delay for a timer due at once; this value lies far
// above the 86400000 ms of a day.
const DWORD kNone = 0xFFFFFFFF;

struct PlanCase {
    const char* name;
    WORD year, month, day;
    DWORD now;          // time of day of the planning
    TimerRecord timer;
    DWORD dueAfter;     // ms after the planning, or kNone for no event
    bool kept;          // still stored afterwards
};

// Each row is a planning from scratch with a single stored timer, checked on both sides: the event
// it yields and whether the timer stays stored. A timer without an event today is still kept
// unless it is a once-timer whose moment has passed.
TEST_F(Timers, EveryKindPlansTodaysEvent)
{
    const DWORD C = TF_CONNECT;
    // The dates matter: 5 March 2024 is a Tuesday, the 9th a Saturday, the 10th a Sunday and the
    // 11th a Monday. In the mask bit 0 is Monday and 0x40 Sunday, and mask 0 means every day; in a
    // packed date Monday is 1 and Sunday 7. An hourly timer uses only the minutes: at 10:25 minute
    // 20 is gone, so the next is 11:20, 55 minutes on. With several kind bits set, once wins over
    // daily and hourly over periodic.
    const PlanCase cases[] = {
        {"OnceLaterToday", 2024, 3, 5, Ms(9, 0), Timer(C | TF_ONCE, PackDate(2024, 3, 5), Ms(10, 0)), Ms(1, 0), true},
        {"OnceExactlyNow", 2024, 3, 5, Ms(10, 0), Timer(C | TF_ONCE, PackDate(2024, 3, 5), Ms(10, 0)), 0, true},
        {"OncePastToday", 2024, 3, 5, Ms(10, 30), Timer(C | TF_ONCE, PackDate(2024, 3, 5), Ms(10, 0)), kNone, false},
        {"OnceEarlierDay", 2024, 3, 5, Ms(9, 0), Timer(C | TF_ONCE, PackDate(2024, 3, 4), Ms(23, 0)), kNone, false},
        {"OnceEarlierYear", 2024, 3, 5, Ms(9, 0), Timer(C | TF_ONCE, PackDate(2023, 12, 31), Ms(23, 0)), kNone, false},
        {"OnceLaterDay", 2024, 3, 5, Ms(9, 0), Timer(C | TF_ONCE, PackDate(2024, 3, 6), Ms(8, 0)), kNone, true},
        {"OnceLaterYear", 2024, 3, 5, Ms(9, 0), Timer(C | TF_ONCE, PackDate(2025, 1, 1), Ms(8, 0)), kNone, true},
        {"OnceWeekdayBitsIgnored", 2024, 3, 5, Ms(9, 0), Timer(C | TF_ONCE, PackDate(2024, 3, 5, 7), Ms(10, 0)), Ms(1, 0), true},
        {"HourlyLaterThisHour", 2024, 3, 5, Ms(10, 5, 30), Timer(C | TF_HOURLY, 0, Ms(0, 20)), Ms(0, 14, 30), true},
        {"HourlyNextHour", 2024, 3, 5, Ms(10, 25), Timer(C | TF_HOURLY, 0, Ms(0, 20)), Ms(0, 55), true},
        {"HourlyExactlyNow", 2024, 3, 5, Ms(10, 20), Timer(C | TF_HOURLY, 0, Ms(0, 20)), 0, true},
        {"DailyEveryDay", 2024, 3, 5, Ms(9, 0), Timer(C | TF_DAILY, 0, Ms(10, 0)), Ms(1, 0), true},
        {"DailyPast", 2024, 3, 5, Ms(9, 0), Timer(C | TF_DAILY, 0, Ms(8, 0)), kNone, true},
        {"DailySundaysOnSunday", 2024, 3, 10, Ms(9, 0), Timer(C | TF_DAILY, 0, Ms(10, 0), 0x40), Ms(1, 0), true},
        {"DailySundaysOnSaturday", 2024, 3, 9, Ms(9, 0), Timer(C | TF_DAILY, 0, Ms(10, 0), 0x40), kNone, true},
        {"DailyMondaysOnMonday", 2024, 3, 11, Ms(9, 0), Timer(TF_DAILY, 0, Ms(10, 0), 0x01), Ms(1, 0), true},
        {"DailyWorkdaysOnTuesday", 2024, 3, 5, Ms(9, 0), Timer(TF_DAILY, 0, Ms(10, 0), 0x1F), Ms(1, 0), true},
        {"WeeklySundayOnSunday", 2024, 3, 10, Ms(9, 0), Timer(C | TF_WEEKLY, PackDate(2024, 2, 4, 7), Ms(10, 0)), Ms(1, 0), true},
        {"WeeklySundayOnMonday", 2024, 3, 11, Ms(9, 0), Timer(C | TF_WEEKLY, PackDate(2024, 2, 4, 7), Ms(10, 0)), kNone, true},
        {"WeeklyMondayOnMonday", 2024, 3, 11, Ms(9, 0), Timer(C | TF_WEEKLY, 1u << 28, Ms(10, 0)), Ms(1, 0), true},
        {"WeeklyPast", 2024, 3, 11, Ms(11, 0), Timer(C | TF_WEEKLY, 1u << 28, Ms(10, 0)), kNone, true},
        {"MonthlyOnItsDay", 2024, 3, 15, Ms(9, 0), Timer(C | TF_MONTHLY, PackDate(2023, 7, 15), Ms(10, 0)), Ms(1, 0), true},
        {"MonthlyOtherDay", 2024, 3, 14, Ms(9, 0), Timer(C | TF_MONTHLY, PackDate(2023, 7, 15), Ms(10, 0)), kNone, true},
        {"Monthly31stIn30DayMonth", 2024, 4, 30, Ms(9, 0), Timer(C | TF_MONTHLY, PackDate(2024, 3, 31), Ms(10, 0)), kNone, true},
        {"PeriodicTwoAndAHalfHours", 2024, 3, 5, Ms(9, 7), Timer(C | TF_PERIODIC, 0, Ms(2, 30)), Ms(2, 30), true},
        {"PeriodicZero", 2024, 3, 5, Ms(9, 7), Timer(C | TF_PERIODIC, 0, 0), 0, true},
        {"OnceBitDecides", 2024, 3, 5, Ms(9, 0), Timer(C | TF_ONCE | TF_DAILY, PackDate(2024, 3, 4), Ms(10, 0)), kNone, false},
        {"HourlyBeforePeriodic", 2024, 3, 5, Ms(10, 25), Timer(C | TF_HOURLY | TF_PERIODIC, 0, Ms(0, 20)), Ms(0, 55), true},
        {"NoKindBit", 2024, 3, 5, Ms(9, 0), Timer(C, 0, Ms(10, 0)), kNone, true},
        {"EngineBitNeverPlanned", 2024, 3, 5, Ms(9, 0), Timer(EV_INTERNAL | C | TF_DAILY, 0, Ms(10, 0)), kNone, true},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Events of the previous row would otherwise be counted with this one's. The fakes are
        // reset too, because the TimerClears check below expects a count for this row alone.
        DynClear(&g_Events);
        ResetFakes();
        At(c.year, c.month, c.day, c.now);
        g_Fake.Timers[0] = {c.timer};
        ExpandTimers(0);
        std::vector<ScheduledEvent> events = EventsOf(0);
        if (c.dueAfter == kNone) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(1u, events.size());
            // The due time is a tick, not a time of day: the delay from the table is added to the
            // tick at which the planning ran.
            EXPECT_EQ(CurrentTick() + c.dueAfter, events[0].DueTick);
            EXPECT_EQ(c.timer.TimerFlags, events[0].EventFlags);
            // Period has two meanings. Without any calendar bit it is the repeat interval, 9000000
            // for two and a half hours; with one it is the timer's packed date. The row with both
            // hourly and periodic bits therefore expects the date, 0.
            bool periodic = (c.timer.TimerFlags & (TF_ONCE | TF_HOURLY | TF_DAILY | TF_WEEKLY | TF_MONTHLY)) == 0;
            EXPECT_EQ(periodic ? c.timer.TimerTime : c.timer.TimerDate, events[0].Period);
        }
        EXPECT_EQ(c.kept ? 1u : 0u, g_Fake.Timers[0].size());
        // The stored list is rewritten only when something was removed; a planning that keeps the
        // timer must not touch it.
        EXPECT_EQ(c.kept ? 0 : 1, g_Fake.TimerClears);
    }
}

TEST_F(Timers, EventCarriesTheTimerAndNoCompanionsYet)
{
    AddConnection("Second");
    At(2024, 3, 5, Ms(9, 0));
    // 0x16 has bits 1, 2 and 4 set, Tuesday, Wednesday and Friday, so the timer applies on this
    // Tuesday and an event is planned.
    TimerRecord r = Timer(TF_CONNECT | TF_DAILY, 0, Ms(10, 0), 0x16);
    r.DisconnectAfter = Ms(0, 30);
    r.TryToConnect = Ms(0, 10);
    g_Fake.Timers[1] = {r};
    ExpandTimers(1);
    // Counts the events of all entries, so an extra one under another index would show here too.
    ASSERT_EQ(1, g_Events.Count) << "stop-trying and disconnect-after come when the timer fires";
    ScheduledEvent* ev = (ScheduledEvent*)DynGet(&g_Events, 0);
    EXPECT_EQ(1u, ev->EventEntry);
    EXPECT_EQ(Ms(0, 30), ev->DisconnectAfter);
    EXPECT_EQ(Ms(0, 10), ev->TryToConnect);
    EXPECT_EQ(0x16u, ev->WeekdayMask);
    EXPECT_EQ(0x16u, ev->Reserved);
    // A daily timer passes on its date as the period, and that date is 0 here.
    EXPECT_EQ(0u, ev->Period);
    EXPECT_TRUE(EventsOf(0).empty());
}

// Two past timers stand ahead of two that stay, so removal must neither skip a neighbour nor
// disturb the order of the rest. Both go in one rewrite with one notice.
TEST_F(Timers, PastOnceTimersLeaveTheStoredListTogether)
{
    OpenDialog();
    At(2024, 3, 5, Ms(10, 30));
    TimerRecord later = Timer(TF_CONNECT | TF_ONCE, PackDate(2024, 3, 9), Ms(8, 0));
    TimerRecord daily = Timer(TF_DAILY, 0, Ms(12, 0));
    g_Fake.Timers[0] = {Timer(TF_CONNECT | TF_ONCE, PackDate(2024, 3, 5), Ms(10, 0)),
                        Timer(TF_ONCE, PackDate(2024, 2, 1), Ms(10, 0)), daily, later};
    ExpandTimers(0);
    EXPECT_EQ(1, g_Fake.TimerClears);
    ASSERT_EQ(2u, g_Fake.Timers[0].size());
    // Compared byte for byte: the survivors must be written back unchanged and in their old order.
    EXPECT_EQ(0, memcmp(&daily, &g_Fake.Timers[0][0], sizeof daily));
    EXPECT_EQ(0, memcmp(&later, &g_Fake.Timers[0][1], sizeof later));
    std::vector<ScheduledEvent> events = EventsOf(0);
    ASSERT_EQ(1u, events.size()) << "the daily timer behind the removed ones still fires today";
    EXPECT_EQ((DWORD)TF_DAILY, events[0].EventFlags);
    // This test pumps no messages, so the notice has to reach the window before ExpandTimers
    // returns.
    ASSERT_EQ(1u, g_notices.size());
    EXPECT_EQ((WPARAM)LIST_TIMERS_CHANGED, g_notices[0].WParam);
    EXPECT_EQ(0, g_notices[0].LParam);

    g_notices.clear();
    RePlanTimers(0);   // nothing more to remove: no rewrite, no notice
    EXPECT_EQ(1, g_Fake.TimerClears);
    EXPECT_TRUE(g_notices.empty());
}

TEST_F(Timers, RemovalWithoutTheDialogOnlyRewritesTheList)
{
    At(2024, 3, 5, Ms(10, 30));
    g_Fake.Timers[0] = {Timer(TF_ONCE, PackDate(2024, 3, 5), Ms(10, 0))};
    ExpandTimers(0);
    EXPECT_EQ(1, g_Fake.TimerClears);
    EXPECT_TRUE(g_Fake.Timers[0].empty());
    EXPECT_TRUE(g_notices.empty());
}

// UseTimers does not gate the planning: the timer of the 4th is still removed, and the hourly one
// at minute 0 still gets its event, for 11:00.
TEST_F(Timers, TimersOffStillPlanAndRemove)
{
    EntryAt(0)->UseTimers = 0;
    At(2024, 3, 5, Ms(10, 30));
    g_Fake.Timers[0] = {Timer(TF_ONCE, PackDate(2024, 3, 4), Ms(10, 0)), Timer(TF_CONNECT | TF_HOURLY, 0, 0)};
    ExpandTimers(0);
    EXPECT_EQ(1u, EventsOf(0).size());
    EXPECT_EQ(1u, g_Fake.Timers[0].size());
}

TEST_F(Timers, RePlanningReplacesTimerEventsAndKeepsTheEnginesOwn)
{
    At(2024, 3, 5, Ms(9, 0));
    // EV_INTERNAL decides what survives a re-planning: this event carries it and stays, while the
    // bare TF_DAILY event below counts as planned from a timer and is dropped.
    AddEvent(0, EV_INTERNAL | EV_REDIAL | TF_CONNECT, CurrentTick() + 1000, 0, 0);
    AddEvent(0, TF_DAILY, CurrentTick() + 5, 0, 0);   // planned before the settings changed
    g_Fake.Timers[0] = {Timer(TF_CONNECT | TF_PERIODIC, 0, Ms(0, 30))};
    RePlanTimers(0);
    std::vector<ScheduledEvent> events = EventsOf(0);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(EV_INTERNAL | EV_REDIAL | TF_CONNECT, events[0].EventFlags);
    EXPECT_EQ((DWORD)(TF_CONNECT | TF_PERIODIC), events[1].EventFlags);
    EXPECT_EQ(CurrentTick() + Ms(0, 30), events[1].DueTick);
}

// The passes run at .250 past each second, as a real tick would, not on the midnight itself.
TEST_F(Timers, HourlyAndPeriodicEventsDoNotMultiplyOverDays)
{
    At(2024, 3, 5, Ms(9, 0, 0, 250));
    // One timer of each repeating sort; the later checks by index rely on events being planned in
    // the order of this list.
    g_Fake.Timers[0] = {Timer(TF_CONNECT | TF_HOURLY, 0, Ms(0, 20)),
                        Timer(TF_CONNECT | TF_PERIODIC, 0, Ms(2, 30)),
                        Timer(TF_DAILY, 0, Ms(10, 0))};
    ExpandTimers(0);
    EXPECT_EQ(3u, EventsOf(0).size());
    for (int day = 0; day < 3; day++) {
        size_t before = dateMessages.size();
        // Runs second by second until the day change adds a date message, which is what ends the
        // loop. Whole seconds keep the .250 offset, so the pass that stops it is at 00:00:00.250.
        while (dateMessages.size() == before)
            RunSeconds(1);
        ASSERT_EQ(250u, TimeOfDayAt(CurrentTick()));
        DWORD midnight = CurrentTick() - 250;
        std::vector<ScheduledEvent> events = EventsOf(0);
        // Three again after each midnight: the new day's planning replaces the old events, where
        // adding to them would give six after the first.
        ASSERT_EQ(3u, events.size()) << "day " << day;
        EXPECT_EQ(midnight + Ms(0, 20), events[0].DueTick);
        EXPECT_EQ(CurrentTick() + Ms(2, 30), events[1].DueTick) << "the period starts again";
        EXPECT_EQ(midnight + Ms(10, 0), events[2].DueTick);
    }
}

// The day's planning runs at the first pass after midnight, a fraction of a second late: a
// timer at 00:00 is still today's and fires at once, and a once-timer at 00:00 of the new day
// fires instead of being removed as past. Planned later in the day, 00:00 is past as usual.
TEST_F(Timers, TimersAtMidnightFireOnTheNewDay)
{
    At(2024, 3, 5, Ms(23, 59, 50, 300));
    const TimerRecord once = Timer(TF_CONNECT | TF_ONCE, PackDate(2024, 3, 6), 0);
    g_Fake.Timers[0] = {Timer(TF_CONNECT | TF_DAILY, 0, 0), once};
    // At 23:59:50 the daily 00:00 is already past and the once-timer belongs to tomorrow, so
    // neither has an event yet.
    ExpandTimers(0);
    EXPECT_TRUE(EventsOf(0).empty());
    RunSeconds(10);
    ASSERT_EQ(1u, dateMessages.size());
    ASSERT_EQ(300u, TimeOfDayAt(CurrentTick()));
    std::vector<ScheduledEvent> events = EventsOf(0);
    ASSERT_EQ(2u, events.size());
    for (const ScheduledEvent& ev : events)
        EXPECT_EQ(CurrentTick() - 300, ev.DueTick) << "due at the midnight just passed";
    ASSERT_EQ(2u, g_Fake.Timers[0].size()) << "the once-timer is kept until it fired";

    RunScheduler(CurrentTick());
    MSG msg;
    int dials = 0, replans = 0;
    // Messages are taken out but not dispatched, so the window procedure never acts on them; that
    // is why the test calls RePlanTimers itself further down.
    while (PeekMessageA(&msg, g_App.MainWindow, 0, 0, PM_REMOVE)) {
        dials += msg.message == MSG_ENTRY_COMMAND && msg.wParam == CMD_DIAL;
        replans += msg.message == MSG_SETTINGS_CHANGED && msg.lParam == PAGE_ACTIONS;
    }
    EXPECT_EQ(2, dials);
    EXPECT_EQ(1, replans) << "the fired once-timer has the timers planned anew";
    EXPECT_TRUE(EventsOf(0).empty());

    // Unlike the planning at the day change, this one measures against the real time,
    // 00:00:00.300, so both 00:00 timers now count as past.
    RePlanTimers(0);   // as the fired once-timer has it: nothing fires a second time
    EXPECT_TRUE(EventsOf(0).empty());
    EXPECT_EQ(1u, g_Fake.Timers[0].size()) << "the fired once-timer leaves the stored list";
}

// The engine's own events are delays in ticks: a date correction from the 5th to the 7th and
// back moves none of them (a 30-minute limit stays 30 minutes), only the stored timers are
// planned for the new local time.
TEST_F(Timers, ClockChangeLeavesTheEnginesOwnEventsAlone)
{
    At(2024, 3, 5, Ms(10, 0));
    const DWORD limitDue = CurrentTick() + Ms(0, 30), redialDue = CurrentTick() + 10000;
    AddEvent(0, EV_INTERNAL | EV_DISCONNECT_AFTER, limitDue, Ms(0, 30), 0);
    AddEvent(0, EV_INTERNAL | EV_REDIAL | TF_CONNECT, redialDue, 0, 0);
    // A limit that is not armed yet has a marker instead of a due tick, and it must come through
    // unchanged as well.
    AddEvent(0, EV_INTERNAL | EV_DISCONNECT_AFTER, EV_NOT_ARMED, Ms(0, 30), 0);
    g_Fake.Timers[0] = {Timer(TF_DAILY, 0, Ms(12, 0))};
    for (WORD day : {7, 5}) {
        SCOPED_TRACE(day);
        SYSTEMTIME st = LocalNow();
        st.wDay = day;
        SetSimulatedLocalTime(&st);
        // Called directly, so the re-planning is finished when it returns and no message loop is
        // needed.
        MainWindowProc(g_App.MainWindow, WM_TIMECHANGE, 0, 0);
        std::vector<ScheduledEvent> events = EventsOf(0);
        // Three engine events and one daily event; the count stays the same on the second
        // correction because the daily one is replaced.
        ASSERT_EQ(4u, events.size());
        EXPECT_EQ(limitDue, events[0].DueTick);
        EXPECT_EQ(redialDue, events[1].DueTick);
        EXPECT_EQ(EV_NOT_ARMED, events[2].DueTick);
        EXPECT_EQ(CurrentTick() + Ms(2, 0), events[3].DueTick) << "the daily timer, planned anew";
    }
}

TEST_F(Timers, ClockMovedForwardPlansTheTimersForTheNewTime)
{
    At(2024, 3, 5, Ms(10, 25));
    g_Fake.Timers[0] = {Timer(TF_CONNECT | TF_HOURLY, 0, Ms(0, 20)), Timer(TF_DAILY, 0, Ms(11, 0))};
    // Before the change the hourly timer is due at 11:20 and the daily one at 11:00; the new time,
    // 11:40, lies past both.
    ExpandTimers(0);
    ASSERT_EQ(2u, EventsOf(0).size());

    SYSTEMTIME st = LocalNow();
    st.wHour = 11;
    st.wMinute = 40;
    SetSimulatedLocalTime(&st);
    MainWindowProc(g_App.MainWindow, WM_TIMECHANGE, 0, 0);

    // The conversion from ticks to time of day must follow the corrected clock before the due
    // times below can be right.
    EXPECT_EQ(Ms(11, 40), TimeOfDayAt(CurrentTick()));
    std::vector<ScheduledEvent> events = EventsOf(0);
    ASSERT_EQ(1u, events.size()) << "the daily timer at 11:00 is now past";
    // Minute 20 has passed in the new hour, so the next is 12:20, 40 minutes on.
    EXPECT_EQ(CurrentTick() + Ms(0, 40), events[0].DueTick);
}

}  // namespace
