// The fixture of the tariff tests.
#include "tariff_fixture.h"
#include "program/engine/date_change.h"
#include "program/engine/view.h"
#include "program/engine/texts.h"
#include "program/engine/actions.h"
#include <string.h>

// Runs the tariff code through simulated time. SetUp empties the shared arrays and fakes and
// installs the view; a test then adds connections, starts the clock and calls Connect, RunSeconds
// and HangUp. Each simulated second goes through OnceASecond, which accounts connected lines,
// stores counters and finally hands over posted date changes. The notice list is static because
// the view calls RecordNotice as a plain function, without a fixture object.
std::vector<YearMessage> TariffTest::yearMessages;

void TariffTest::RecordNotice(const EngineNotice* n)
{
    // Taken as the notice arrives, since later the order of notice and rollover could not be told.
    // With no connections it stays true.
    bool rolled = true;
    for (LONG i = 0; i < EntryCount(); i++)
        rolled = rolled && EntryAt(i)->TodayDayCounter == 0 && EntryAt(i)->TodayNightCounter == 0 &&
                 EntryAt(i)->TodayWeekendCounter == 0;
    char text[1024];
    FormatNoticeText(n, text, sizeof text);
    yearMessages.push_back({n->Kind, n->Index, text, rolled});
}

static void NoConnectionChange(LONG, ConnectionChange) {}
static void NoChange() {}
static void NoAttemptEnd(BOOL) {}
static void NoListChange(DWORD) {}
static int  AnswerNo(const EngineNotice*) { return 0; }

void TariffTest::SetUp()
{
    DynClear(&g_Connections);
    DynClear(&g_Rows);
    DynClear(&g_Events);
    ResetFakes();
    RestartCounterSaves();
    yearMessages.clear();
    g_Options.FirstWeekDay = 1;
    g_Options.CurrentDay = g_Options.CurrentDayOfWeek = g_Options.CurrentMonth = g_Options.CurrentYear = 0;
    // A message-only window is never shown but can still receive posted messages; STATIC is a
    // system class and needs no registration.
    window_ = CreateWindowExA(0, "STATIC", "tariff", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    ASSERT_TRUE(window_ != NULL);
    g_App.MainWindow = window_;
    g_Engine.CommandWindow = window_;
    g_App.SettingsDialog = NULL;
    // No shell: a silent view that records the notices.
    g_View = EngineView{NoConnectionChange, NoChange, NoChange, NoChange, NoAttemptEnd, NoListChange,
                        RecordNotice, AnswerNo};
}

void TariffTest::TearDown()
{
    MSG msg;
    // With pumpDates off, date messages may still be queued. They are dropped without being
    // handled, so no counter changes.
    while (PeekMessageA(&msg, window_, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(window_);
    g_App.MainWindow = NULL;
    g_Engine.CommandWindow = NULL;
    UseRealClock();
}

ConnectionEntry* TariffTest::AddConnection(const char* name)
{
    ConnectionEntry* e = (ConnectionEntry*)DynAppend(&g_Connections, ENTRY_NEW_SIZE);
    lstrcpynA(e->EntryName, name, sizeof e->EntryName);
    e->Timeout = 1000;
    e->UseTimers = 1;
    EntryView* row = (EntryView*)DynAppend(&g_Rows, sizeof(EntryView));
    lstrcpynA(row->Label, name, sizeof row->Label);
    lstrcpyA(row->Value, "00:00:00");
    row->ValueLength = 8;
    // The entry is appended first, so Count - 1 is its index.
    row->EntryIndex = g_Connections.Count - 1;
    row->Command = CMD_DIAL;
    return e;
}

void TariffTest::StartClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second,
                            WORD ms, DWORD tick)
{
    SYSTEMTIME st = {};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    st.wMilliseconds = ms;
    SimulateClock(tick, &st);
    g_Options.CurrentDay = g_Options.CurrentMonth = g_Options.CurrentYear = 0;   // a fresh start
    SyncLocalClock();
}

SYSTEMTIME TariffTest::LocalNow()
{
    SYSTEMTIME st;
    CurrentLocalTime(&st);
    return st;
}

void TariffTest::Connect(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    // Comes before any time is accounted, so a fee already due belongs to the month and not the
    // call: with a MinimumRate of 27778, SessionStartCost is 100000800 and SessionCost 0.
    StartSessionCost(e);
    e->DialState = DS_CONNECTED;
    e->ConnectTick = e->AccountedTick = CurrentTick();
}

void TariffTest::HangUp(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    e->DialState &= ~DS_CONNECTED;
    // Rounding happens here, so the row and the log must come after it: with RoundSeconds at 1, a
    // call of 61 seconds is shown as 00:02:00 and logged as 120000 ms.
    FinishSessionAccounting(index, CurrentTick());
    g_View.ConnectionChanged(index, CHANGE_ELAPSED);
    WriteSessionLog(index);
}

void TariffTest::OnceASecond()
{
    DWORD now = CurrentTick();
    BOOL midnight = FALSE;
    DWORD t = TickToTimeOfDay(now, &midnight);
    // The counters roll over only at the end of the pass, after the accounting, so the step ending
    // at midnight still counts for the old day. A call begun at 23:50 on 31 March leaves its full
    // 600000 ms in March.
    if (midnight)
        CheckDateChange();
    for (LONG i = 0; i < EntryCount(); i++) {
        if (EntryAt(i)->DialState & DS_CONNECTED) {
            AccountElapsed(i, now, t);
            g_View.ConnectionChanged(i, CHANGE_ELAPSED);
        }
    }
    // Follows the accounting so that the stored counters include this step.
    SaveCountersPeriodically(now);
    // A date change is only ever posted at the midnight mark; a queue look every second would
    // make a simulated month slow.
    if (midnight && pumpDates)
        PumpDateMessages();
}

// n counts passes, not seconds; a stepMs of 2500 imitates a late tick.
void TariffTest::RunSeconds(DWORD n, DWORD stepMs)
{
    for (DWORD i = 0; i < n; i++) {
        AdvanceSimulatedClock(stepMs);
        OnceASecond();
    }
}

void TariffTest::PumpDateMessages()
{
    MSG msg;
    // The filter takes date messages alone and leaves others queued.
    while (PeekMessageA(&msg, window_, MSG_DATE_CHANGED, MSG_DATE_CHANGED, PM_REMOVE)) {
        dateMessages.push_back((DWORD)msg.wParam);
        RollOverCounters((DWORD)msg.wParam);
    }
}
