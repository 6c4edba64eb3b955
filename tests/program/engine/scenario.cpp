// The scenario fixture: one real main window for the whole test program, subclassed so that
// every private message it receives is written to the timeline, marked "posted" when it came
// through the queue and "sent" when it was called directly.
#include "scenario.h"
#include "program/shell/startup.h"
#include "program/shell/window_proc.h"
#include "program/shell/main_window.h"
#include "program/engine/dialer.h"
#include "program/engine/notice_queue.h"
#include "program/engine/line_watch.h"
#include "program/engine/port_settle.h"
#include "program/engine/resume.h"
#include "program/engine/view.h"
#include "program/engine/texts.h"
#include "program/shell/shell_view.h"
#include "program/tariff/calendar.h"
#include "program/engine/date_change.h"
#include "common/timesource.h"
#include <string.h>

// One main window is created by the first SetUp and kept for later tests, while each SetUp resets
// the clock, engine state, lists and fake RAS service around it. Tests advance the clock, post
// messages or feed notices; Pump then dispatches them through a recording window procedure, which
// writes to the timeline before handing the message on. SetUp ends by taking the timeline, so its
// own traffic stays out of the test's results. EngineScenario swaps the command window and the
// view callbacks for its own recorders, and its TearDown must undo that before the base TearDown
// runs.
HWND Scenario::Window;

namespace {

const MSG* g_dispatching;   // the queued message being dispatched, until its window sees it

const char* CommandName(WPARAM c)
{
    switch (c) {
    case CMD_DIAL: return "CMD_DIAL";
    case CMD_SETTINGS: return "CMD_SETTINGS";
    case CMD_HANG_UP: return "CMD_HANG_UP";
    case CMD_RETRY: return "CMD_RETRY";
    }
    return "CMD_?";
}

// Indexed by message minus WM_APP, so the order must follow the message numbers; the empty first
// name fills the place of WM_APP itself.
const char* const kMessageNames[] = {
    "", "MSG_TRAY_NOTIFY", "MSG_ENTRY_COMMAND", "MSG_DATE_CHANGED", "MSG_SETTINGS_CHANGED",
    "MSG_ENTRY_ADDED", "MSG_ENTRY_DELETED", "MSG_READ_LOG", "MSG_CLEAR_LOG", "MSG_QUERY_CLOSE",
    "MSG_PAGE_STATE", "MSG_ADD_APP", "MSG_READ_APPS", "MSG_CLEAR_APPS", "MSG_RUN_APPS",
    "MSG_COPY_IP", "MSG_ADD_TIMER", "MSG_READ_TIMERS", "MSG_CLEAR_TIMERS", "MSG_FIND_PHONE",
    "MSG_READ_PREV_MONTH", "MSG_LIST_CHANGED", "MSG_PLAY_EVENT_SOUND", "MSG_READ_SOUNDS",
    "MSG_WRITE_SOUNDS", "MSG_CLEAR_SOUNDS",
};

// The line of one private message: commands by name and index, actions by the index of the
// record they name ("#gone" when it is no record of the array).
std::string Describe(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MSG_ENTRY_COMMAND)
        return std::string(CommandName(wParam)) + " " + std::to_string((long)lParam);
    std::string line = kMessageNames[message - WM_APP];
    line += " " + std::to_string((unsigned long)wParam);
    if (message == MSG_RUN_APPS || message == MSG_COPY_IP || message == MSG_PLAY_EVENT_SOUND) {
        // The pointer becomes an array index, so that expected timelines do not depend on heap
        // addresses.
        LONG i = DynFind(&g_Connections, (void*)lParam);
        line += i >= 0 ? " #" + std::to_string(i) : std::string(" #gone");
    } else {
        line += " " + std::to_string((long)lParam);
    }
    return line;
}

// Writes a private message to the timeline, "posted" when it is the queued one being dispatched.
void RecordMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // All three values must match, so a different message sent while a queued one is being
    // dispatched is not taken for the posted one.
    bool posted = g_dispatching && g_dispatching->message == message &&
                  g_dispatching->wParam == wParam && g_dispatching->lParam == lParam;
    // Cleared at the first message seen, so an identical message that the handler sends itself is
    // marked "sent".
    g_dispatching = nullptr;
    if (message > WM_APP && message <= MSG_CLEAR_SOUNDS && message != MSG_QUERY_CLOSE)
        fake_ras::Record(std::string(posted ? "posted " : "sent ") + Describe(message, wParam, lParam));
}

LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before handling, so the message's line comes ahead of the lines its handler causes.
    RecordMessage(message, wParam, lParam);
    return MainWindowProc(window, message, wParam, lParam);
}

// The engine's handlers of the messages it sends and posts to its command window, as the
// program's window procedure calls them, without the shell.
LRESULT CALLBACK EngineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    RecordMessage(message, wParam, lParam);
    switch (message) {
    case MSG_ENTRY_COMMAND:
        OnEntryCommand(wParam, lParam);
        return 0;
    case MSG_RAS_NOTICE:
        DrainRasNotices();
        return 0;
    case MSG_DATE_CHANGED:
        RollOverCounters((DWORD)wParam);
        return 0;
    case WM_TIMER:
        if (wParam == ORV_TIMER_ID) {
            // The line watch comes before the tick's own work; LineEnds relies on this order when
            // it checks the watch without a tick.
            CheckLineWatch();
            CheckTickStep(CurrentTick());
            OnTick(window);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Indexed by the ConnectionChange value, so the names must stay in the order of that enum.
const char* const kChangeNames[] = {"state", "failed", "ended", "elapsed"};

void RecordConnectionChanged(LONG index, ConnectionChange change)
{
    fake_ras::Record("view " + std::to_string((long)index) + " " + kChangeNames[change]);
}

void RecordStatusChanged()
{
    fake_ras::Record("view status");
}

void RecordRowsChanged()
{
    fake_ras::Record("view rows");
}

int g_animations;

void CountAnimation()
{
    g_animations++;
}

void RecordAttemptEnded(BOOL gaveUp)
{
    fake_ras::Record(gaveUp ? "view attempt gave up" : "view attempt ended");
}

void RecordListChanged(DWORD which)
{
    fake_ras::Record("view list " + std::to_string((unsigned long)which));
}

BOOL WINAPI RecordBeep(UINT)
{
    fake_ras::Record("beep");
    return TRUE;
}

HICON MakeIcon(int n)
{
    // A 16 by 16 mask at one bit a pixel takes 16 rows of 2 bytes, 32 in all. The zero AND mask
    // makes every pixel opaque, and filling the XOR mask with n gives each icon its own pattern.
    BYTE andMask[32], xorMask[32];
    memset(andMask, 0, sizeof andMask);
    memset(xorMask, n, sizeof xorMask);
    return CreateIcon(GetModuleHandleA(NULL), 16, 16, 1, 1, andMask, xorMask);
}

void MakeIcons()
{
    Icons& ic = g_App.Icon;
    if (ic.Dial)
        return;
    HICON* all[] = {&ic.Dial, &ic.Dial2, &ic.Dial3, &ic.Dial4, &ic.NoDevice, &ic.Failed,
                    &ic.Settings, &ic.Disconnected, &ic.Connected, &ic.Status};
    int n = 1;
    for (HICON* icon : all)
        *icon = MakeIcon(n++);
    // Five frames from four icons: the last is repeated. The frames share the handles of the icon
    // fields and are not copies.
    HICON anim[5] = {ic.Dial, ic.Dial2, ic.Dial3, ic.Dial4, ic.Dial4};
    memcpy(ic.Anim, anim, sizeof anim);
}

}  // namespace

ConnectionEntry* AppendConnection(const char* name, const std::vector<std::string>& phones)
{
    // An entry without phones still gets one slot, and PhoneCount then says 1. The record's size
    // depends on the slot count, so it has to be known before the append.
    DWORD slots = phones.empty() ? 1 : (DWORD)phones.size();
    ConnectionEntry* e = (ConnectionEntry*)DynAppend(&g_Connections, ENTRY_SIZE_FOR(slots));
    lstrcpynA(e->EntryName, name, sizeof e->EntryName);
    lstrcpyA(e->CurrencySymbol, "$");
    e->DialingMode = ' ';
    e->Timeout = 1000;
    e->DialingPeriod = 40000;
    e->RedileAfter = 10000;
    e->HungUpOnExit = 1;
    e->PhoneCount = slots;
    for (size_t i = 0; i < phones.size(); i++)
        lstrcpynA(e->Phones[i], phones[i].c_str(), PHONE_SLOT);
    return e;
}

std::vector<ToldNotice> g_told;

// The recording view's notices and questions (a message box would block the test).
static void RecordNotice(const EngineNotice* n)
{
    char text[1024];
    FormatNoticeText(n, text, sizeof text);
    g_told.push_back({n->Kind, n->Index, n->Threshold, n->TextId, text});
}

static int AnswerNo(const EngineNotice* n)
{
    RecordNotice(n);
    return 0;
}

void Scenario::SetUp()
{
    // If loading the texts or creating the window fails, Window stays null and the next test tries
    // again.
    if (!Window) {
        ASSERT_TRUE(LoadProgramTexts("orvstr.dll"));
        Window = CreateMainWindow(GetModuleHandleA(NULL));
        ASSERT_NE(nullptr, Window);
        // Subclassed after creation, so creation messages go unrecorded. RecorderProc calls
        // MainWindowProc by name, so the old procedure need not be saved.
        SetWindowLongPtrA(Window, GWLP_WNDPROC, (LONG_PTR)RecorderProc);
        CreateProgramFont();
        MakeIcons();
    }
    // SYSTEMTIME puts the day of the week before the day: 2 is Tuesday, 5 the date. CurrentDay and
    // its neighbours below must be changed along with it.
    SYSTEMTIME now = {2024, 3, 2, 5, 10, 0, 0, 0};   // Tuesday 5 March 2024, 10:00
    SimulateClock(5000000, &now);
    SyncLocalClock();
    // Read after the clock is set, because timeline times and Elapsed count from here.
    Start = CurrentTick();

    g_App.MainWindow = Window;
    g_Engine.CommandWindow = Window;
    g_App.WindowWidth = 200;
    g_App.WindowHeight = 100;
    g_App.ScreenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    g_App.ScreenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    ReadFrameSize();
    g_Engine.DeviceCount = Devices;
    g_Engine.ActiveCount = 0;
    g_Engine.NoFreeDevice = FALSE;
    g_Engine.TickCount = 0;
    lstrcpyA(g_Engine.StatusText, Text(2));
    g_Options.CurrentDay = 5;   // the stored date is the simulated one: no roll-over
    g_Options.CurrentMonth = 3;
    g_Options.CurrentYear = 2024;
    g_Options.CurrentDayOfWeek = 2;
    g_View.Notice = RecordNotice;
    g_View.Ask = AnswerNo;
    g_told.clear();
    g_Options.AlwaysTop = 0;
    g_Options.StatusLine = 1;
    g_Options.Customize = 1;
    g_MessageBeep = RecordBeep;
    DynClear(&g_Connections);
    DynClear(&g_Rows);
    DynClear(&g_Events);
    DrainRasNotices();   // leftovers of an earlier test find no connection
    fake_ras::Install(Devices);
    ForgetSettling();
    StopLineWatch();
    StartLineWatch();   // registers with this test's fake service
    ShowWindow(Window, SW_HIDE);
    Pump();
    Take();
}

void Scenario::TearDown()
{
    // Leftover messages are handled while the connections they may name still exist.
    Pump();
    ShowWindow(Window, SW_HIDE);
    DynClear(&g_Connections);
    DynClear(&g_Rows);
    DynClear(&g_Events);
}

LONG Scenario::AddConnection(const ConnectionSetup& setup)
{
    ConnectionEntry* e = AppendConnection(setup.Name, setup.Phones);
    // Runs after the defaults are filled in, so a test's options override them.
    if (setup.Options)
        setup.Options(e);
    return EntryCount() - 1;
}

void Scenario::Layout()
{
    ::Layout(Window, TRUE);
}

void Scenario::Pump()
{
    MSG msg;
    // Runs until the queue is empty, so messages that handlers post meanwhile are dispatched in
    // the same call.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        g_dispatching = &msg;
        DispatchMessageA(&msg);
        // Needed when the message went to a window that does not record; otherwise a later sent
        // message could be compared with it.
        g_dispatching = nullptr;
    }
}

void Scenario::Tick()
{
    // The clock moves first, so the tick's handlers see the new time.
    AdvanceSimulatedClock(ORV_TICK_MS);
    PostMessageA(g_Engine.CommandWindow, WM_TIMER, ORV_TIMER_ID, 0);
    Pump();
}

void Scenario::RunFor(DWORD ms)
{
    // Rounds up to whole ticks: with 250 ms ticks, 1000 runs four, while 300 runs two and advances
    // 500 ms.
    for (DWORD t = 0; t < ms; t += ORV_TICK_MS)
        Tick();
}

void Scenario::Notice(UINT state, DWORD error, HRASCONN handle)
{
    fake_ras::Notify(handle ? handle : fake_ras::LastHandle(), state, error);
    Pump();
}

void Scenario::LineEnds(DWORD error, HRASCONN handle)
{
    fake_ras::EndLine(handle ? handle : fake_ras::LastHandle(), error);
    // Called directly without moving the clock, so what follows carries the same time as the
    // line's end.
    CheckLineWatch();
    Pump();
}

Timeline Scenario::Take()
{
    return fake_ras::TakeTimeline(Start);
}

DWORD Scenario::Elapsed() const
{
    return CurrentTick() - Start;
}

const ScheduledEvent* Scenario::FindEvent(LONG entry, DWORD flags) const
{
    for (LONG i = 0; i < g_Events.Count; i++) {
        const ScheduledEvent* ev = (const ScheduledEvent*)DynGet(&g_Events, i);
        // The flags must be equal, not merely contained: a search for TF_CONNECT alone passes over
        // an event with TF_CONNECT and TF_DAILY.
        if (ev->EventEntry == (DWORD)entry && ev->EventFlags == flags)
            return ev;
    }
    return nullptr;
}

int Scenario::CountEvents(LONG entry, DWORD flags) const
{
    int n = 0;
    for (LONG i = 0; i < g_Events.Count; i++) {
        const ScheduledEvent* ev = (const ScheduledEvent*)DynGet(&g_Events, i);
        n += ev->EventEntry == (DWORD)entry && ev->EventFlags == flags;
    }
    return n;
}

HWND EngineScenario::EngineWindow;

int EngineScenario::Animations() const
{
    return g_animations;
}

void EngineScenario::SetUp()
{
    Scenario::SetUp();
    if (!EngineWindow) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = EngineProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "OrvantaEngineTest";
        RegisterClassA(&wc);
        // A message-only window is never shown or painted, and it is kept for later tests like the
        // main window.
        EngineWindow = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                                       wc.hInstance, NULL);
        ASSERT_NE(nullptr, EngineWindow);
    }
    // Must follow the base SetUp, which points the commands at the main window. The Notice and Ask
    // recorders set there stay in use.
    g_Engine.CommandWindow = EngineWindow;
    g_View.ConnectionChanged = RecordConnectionChanged;
    g_View.StatusChanged = RecordStatusChanged;
    g_View.RowsChanged = RecordRowsChanged;
    g_View.Animate = CountAnimation;
    g_View.AttemptEnded = RecordAttemptEnded;
    g_View.ListChanged = RecordListChanged;
    g_animations = 0;
    Take();
}

void EngineScenario::TearDown()
{
    // Pumped while the engine window and recorders are still in place, so leftovers do not reach
    // the shell's view.
    Pump();
    InstallShellView();
    g_Engine.CommandWindow = Window;
    Scenario::TearDown();
}
