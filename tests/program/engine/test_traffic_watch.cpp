// A line's traffic on the real window in virtual time, with the fake service's statistics call
// scripted here: the counters read when the line comes up, with the scan and before the hang-up,
// a counter that wraps, a reading that fails, the date change's roll-over, the stored values, the
// kept table after a connection is deleted, and a service without the call.
#include "scenario.h"
#include "support/registry_sandbox.h"
#include "program/engine/dialer.h"
#include "program/engine/date_change.h"
#include "program/engine/phonebook.h"
#include "program/engine/ras_api.h"
#include "program/engine/traffic_watch.h"
#include "program/engine/status_text.h"
#include "program/engine/engine_state.h"
#include "program/store/entry_traffic.h"
#include "program/store/registry.h"
#include "program/store/lists.h"
#include "common/messages.h"
#include "program/shell/status_report.h"
#include "program/shell/tray.h"
#include "program/engine/limit_watch.h"
#include "program/engine/view.h"
#include "program/engine/texts.h"
#include "program/tariff/limits.h"
#include "common/limits.h"
#include "common/month_cost.h"
#include "common/timesource.h"
#include <shellapi.h>
#include <memory>

namespace {

// What the scripted statistics call answers, for every handle.
DWORD g_rx, g_tx, g_answer;
int   g_calls;

DWORD WINAPI ScriptedStatistics(HRASCONN conn, RAS_STATS* stats)
{
    g_calls++;
    if (!conn || !stats || stats->dwSize != sizeof(RAS_STATS))
        return (DWORD)E_INVALIDARG;
    if (g_answer)
        return g_answer;
    stats->dwBytesRcved = g_rx;
    stats->dwBytesXmited = g_tx;
    return 0;
}

std::string g_tip;   // the tip the shell was last given
int g_tipChanges;    // calls that gave it another one

BOOL WINAPI RecordTip(DWORD message, PNOTIFYICONDATAA data)
{
    std::string tip(data->szTip, strnlen(data->szTip, 64));
    if (message == NIM_MODIFY && tip != g_tip)
        g_tipChanges++;
    if (message == NIM_ADD || message == NIM_MODIFY)
        g_tip = tip;
    return TRUE;
}

std::string StatusCsv()
{
    char text[4096];
    BuildStatusReport(&g_Connections, 1, 1, TRUE, text, sizeof text);
    return text;
}

const DWORD kScanMs = 32 * ORV_TICK_MS;   // the step that reads the counters comes this often

class Traffic : public Scenario {
protected:
    void SetUp() override
    {
        Scenario::SetUp();
        sandbox_.reset(new RegistrySandbox);
        ASSERT_TRUE(sandbox_->Active());
        OpenStore();
        ForgetTraffic();
        g_Ras.GetConnectionStatistics = ScriptedStatistics;
        g_rx = g_tx = g_answer = 0;
        g_calls = 0;
        g_tip.clear();
        g_tipChanges = 0;
        savedNotify_ = g_ShellNotifyIcon;
        g_ShellNotifyIcon = RecordTip;
        AddTrayIcon(Window);
    }
    void TearDown() override
    {
        RemoveTrayIcon(Window);
        g_ShellNotifyIcon = savedNotify_;
        ForgetTraffic();
        CloseStore();
        Scenario::TearDown();
        sandbox_.reset();
    }
    LONG Add(const char* name)
    {
        LONG i = AddConnection({name, {"111"}, nullptr});
        EXPECT_TRUE(OpenEntryKeyFor(Entry(i)));
        return i;
    }
    void Connect(LONG i)
    {
        UserDial(i);
        Pump();
        Notice(RASCS_Connected);
    }
    ULONGLONG Stored(LONG i, const char* name)
    {
        ULONGLONG v = 0xDEAD;
        DWORD type = 0, size = sizeof v;
        RegQueryValueExA(Entry(i)->SettingsKey, name, NULL, &type, (BYTE*)&v, &size);
        return type == REG_QWORD ? v : 0xDEAD;
    }
    // A figure as the program reads it back: a value not stored is 0.
    ULONGLONG StoredAsRead(LONG i, const char* name)
    {
        return RegQueryValueExA(Entry(i)->SettingsKey, name, NULL, NULL, NULL, NULL) == ERROR_FILE_NOT_FOUND
                   ? 0
                   : Stored(i, name);
    }
    const TrafficFigures& Figures(LONG i) { return *EntryTraffic(i); }
    std::unique_ptr<RegistrySandbox> sandbox_;
    BOOL (WINAPI* savedNotify_)(DWORD, PNOTIFYICONDATAA);
};

// Each reading counts what the counters moved since the last good one: modulo 2^32 across a wrap,
// nothing for a reading that fails, and the figures go on from the next one that answers.
TEST_F(Traffic, ReadingsCountAcrossTheWrapAndSkipFailures)
{
    Add("Work");
    Layout();
    g_rx = 0xFFFFF000;   // the base at connect
    g_tx = 100;
    Connect(0);
    struct Step {
        DWORD Rx, Tx, Answer;
        ULONGLONG SessionRx, SessionTx;
    } steps[] = {
        {0x00000F00, 300, 0, 0x1F00, 200},          // received wrapped past 2^32
        {0x00100000, 900, 6, 0x1F00, 200},          // the reading fails: nothing moves
        {0x00101000, 1000, 0, 0x102000, 900},       // counted from the last good one
        {0x00101000, 1000, 0, 0x102000, 900},       // no bytes: no change
    };
    for (const Step& s : steps) {
        g_rx = s.Rx;
        g_tx = s.Tx;
        g_answer = s.Answer;
        RunFor(kScanMs);
        EXPECT_EQ(s.SessionRx, Figures(0).Rx[TRAFFIC_SESSION]) << std::hex << s.Rx;
        EXPECT_EQ(s.SessionTx, Figures(0).Tx[TRAFFIC_SESSION]) << s.Tx;
        EXPECT_EQ(Figures(0).Rx[TRAFFIC_SESSION], Figures(0).Rx[TRAFFIC_MONTH]);
        EXPECT_EQ(Figures(0).Rx[TRAFFIC_SESSION], Figures(0).Rx[TRAFFIC_TODAY]);
        EXPECT_EQ(Figures(0).Tx[TRAFFIC_SESSION], Figures(0).Tx[TRAFFIC_WEEK]);
    }
    // The reading before the hang-up takes the call's last bytes.
    g_rx += 5000;
    UserHangUp(0, TRUE);
    Pump();
    EXPECT_EQ(0x102000u + 5000, Figures(0).Rx[TRAFFIC_SESSION]);
    EXPECT_EQ(0x102000u + 5000, Stored(0, "TrafficMonthRx"));   // stored with the hang-up
    EXPECT_EQ(900u, Stored(0, "TrafficTodayTx"));

    // A new call starts its own figures from the counters it finds; the month goes on.
    g_rx = 7;
    Connect(0);
    g_rx = 1007;
    RunFor(kScanMs);
    EXPECT_EQ(1000u, Figures(0).Rx[TRAFFIC_SESSION]);
    EXPECT_EQ(0x102000u + 6000, Figures(0).Rx[TRAFFIC_MONTH]);
}

// The counters are read once a scan, not once a second: one call per line and scan, plus the one
// at connect.
TEST_F(Traffic, OneStatisticsCallPerScan)
{
    Add("Work");
    Layout();
    Connect(0);
    int atConnect = g_calls;
    EXPECT_EQ(1, atConnect);
    RunFor(8 * kScanMs);
    EXPECT_EQ(atConnect + 8, g_calls);
}

// While a line is up the figures are stored with the counters within a minute, through the queue,
// so a killed program loses no more traffic than time.
TEST_F(Traffic, StoredWithThePeriodicCounterSave)
{
    Add("Work");
    Layout();
    Connect(0);
    g_rx = 123456;
    g_tx = 654;
    RunFor(70000);
    EXPECT_EQ(123456u, Stored(0, "TrafficMonthRx"));
    EXPECT_EQ(123456u, Stored(0, "TrafficWeekRx"));
    EXPECT_EQ(654u, Stored(0, "TrafficTodayTx"));
    EXPECT_EQ(0xDEADu, Stored(0, "TrafficPrevMonthRx"));   // missing: read as 0, stored once it changes
}

// The date change: today's figures start again every day, the week's at a new week, and the
// month's become the previous month's; the stored values follow at once. Stored figures are read
// back by a fresh table.
TEST_F(Traffic, RollOverWithTheDateAndReadBack)
{
    Add("Work");
    Layout();
    Connect(0);
    g_rx = 1000;
    g_tx = 10;
    RunFor(kScanMs);
    struct Change {
        DWORD Bits;
        ULONGLONG Today, Week, Month, Prev;
    } changes[] = {
        {DATE_NEW_DAY, 0, 1000, 1000, 0},
        {DATE_NEW_DAY | DATE_NEW_WEEK, 0, 0, 1000, 0},
        {DATE_NEW_DAY | DATE_NEW_MONTH, 0, 0, 0, 1000},
    };
    for (const Change& c : changes) {
        RollOverCounters(c.Bits);
        const TrafficFigures& f = Figures(0);
        EXPECT_EQ(c.Today, f.Rx[TRAFFIC_TODAY]) << c.Bits;
        EXPECT_EQ(c.Week, f.Rx[TRAFFIC_WEEK]) << c.Bits;
        EXPECT_EQ(c.Month, f.Rx[TRAFFIC_MONTH]) << c.Bits;
        EXPECT_EQ(c.Prev, f.Rx[TRAFFIC_PREV_MONTH]) << c.Bits;
        EXPECT_EQ(c.Month, StoredAsRead(0, "TrafficMonthRx")) << c.Bits;
        EXPECT_EQ(c.Prev, StoredAsRead(0, "TrafficPrevMonthRx")) << c.Bits;
        EXPECT_EQ(c.Today, StoredAsRead(0, "TrafficTodayRx")) << c.Bits;
    }
    EXPECT_EQ(10u, Figures(0).Tx[TRAFFIC_PREV_MONTH]);
    EXPECT_EQ(1000u, Figures(0).Rx[TRAFFIC_SESSION]);   // the call keeps its own

    // A damaged value is read as 0 and repaired; the others come back as stored.
    HKEY key = Entry(0)->SettingsKey;
    RegSetValueExA(key, "TrafficWeekTx", 0, REG_SZ, (const BYTE*)"x", 2);
    ForgetTraffic();
    EXPECT_EQ(1000u, Figures(0).Rx[TRAFFIC_PREV_MONTH]);
    EXPECT_EQ(0u, Figures(0).Tx[TRAFFIC_WEEK]);
    EXPECT_EQ(0u, Stored(0, "TrafficWeekTx"));

    // Each stored figure comes back in its own period and direction.
    static const char* const names[4][2] = {{"TrafficTodayRx", "TrafficTodayTx"}, {"TrafficWeekRx", "TrafficWeekTx"},
                                            {"TrafficMonthRx", "TrafficMonthTx"},
                                            {"TrafficPrevMonthRx", "TrafficPrevMonthTx"}};
    for (int p = 0; p < 4; p++)
        for (int d = 0; d < 2; d++) {
            ULONGLONG v = 0x100000000ull * (p + 1) + d;
            RegSetValueExA(key, names[p][d], 0, REG_QWORD, (const BYTE*)&v, sizeof v);
        }
    ForgetTraffic();
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(0x100000000ull * (p + 1), Figures(0).Rx[TRAFFIC_TODAY + p]) << names[p][0];
        EXPECT_EQ(0x100000000ull * (p + 1) + 1, Figures(0).Tx[TRAFFIC_TODAY + p]) << names[p][1];
    }
}

// The month change stores the month's amount payable with its traffic, priced before the month's
// bytes become the previous month's: the record's designed field (saturated at 0xFFFFFFFF) and
// "PrevMonthCost64" in full, which the settings dialog shows as the previous month's payable.
TEST_F(Traffic, MonthChangeStoresTheCostOfTimeAndTraffic)
{
    Add("Work");
    Entry(0)->DayRate = 1000;   // 0.001 a second
    Layout();
    // 1 MB included; 2.5 MB received past it start 3 at 1.00, 0.2 MB sent start 1 at 0.50.
    TrafficLimits prices = {sizeof prices, 1000000, 500000, 1, 0, 0};
    ASSERT_EQ(1, SetTrafficLimits(0, &prices));
    struct Month {
        DWORD Rx, Tx;           // the month's bytes
        ULONGLONG Traffic;      // their cost
        DWORD PrevMonthCost;    // the record's field
    } months[] = {
        {3500000, 200000, 3500000, 0},
        // 5 000 MB received: 4 999 MB past the included at 1.00, past the 32-bit field.
        {5000000000u % 0x100000000u, 0, 4999000000ull, 0xFFFFFFFFu},
    };
    for (const Month& c : months) {
        SCOPED_TRACE(c.Rx);
        g_rx = g_tx = 0;
        Connect(0);
        RunFor(10000);
        g_rx = c.Rx;
        g_tx = c.Tx;
        if (c.PrevMonthCost == 0xFFFFFFFFu) {
            // The counters wrap once on the way to 5 000 MB.
            g_rx = 0xF0000000u;
            RunFor(kScanMs);
            g_rx = c.Rx;
        }
        UserHangUp(0, TRUE);
        Pump();
        ULONGLONG time = EntryMonthCost(Entry(0));
        ASSERT_GT(time, 0u);
        ASSERT_EQ(time + c.Traffic, EntryCostWithTraffic(0));
        // The clock on to the next month's first day: the midnight pass posts the roll-over.
        SYSTEMTIME now, then;
        CurrentLocalTime(&now);
        then = now;
        then.wYear = now.wMonth == 12 ? now.wYear + 1 : now.wYear;
        then.wMonth = now.wMonth % 12 + 1;
        then.wDay = 1;
        then.wHour = 10;
        then.wMinute = then.wSecond = then.wMilliseconds = 0;
        FILETIME from, to;
        SystemTimeToFileTime(&now, &from);
        SystemTimeToFileTime(&then, &to);
        AdvanceSimulatedClock((DWORD)((((ULONGLONG)to.dwHighDateTime << 32 | to.dwLowDateTime) -
                                       ((ULONGLONG)from.dwHighDateTime << 32 | from.dwLowDateTime)) / 10000));
        RunFor(2000);
        ASSERT_EQ(then.wMonth, g_Options.CurrentMonth);
        PrevMonthStat prev = {};
        ASSERT_EQ(1u, ReadPrevMonth(0, &prev));
        DWORD narrow = c.PrevMonthCost ? c.PrevMonthCost : (DWORD)(time + c.Traffic);
        EXPECT_EQ(narrow, prev.PrevMonthCost);
        EXPECT_EQ(time + c.Traffic, ReadPrevMonthCost(0, &prev));
        ULONGLONG asked = 0;
        EXPECT_EQ(1, SendMessageA(Window, MSG_READ_PREV_MONTH_COST64, 0, (LPARAM)&asked));
        EXPECT_EQ(time + c.Traffic, asked);
        EXPECT_EQ(0u, EntryCostWithTraffic(0)) << "the new month starts from nothing";
    }
}

// The kept table follows the connection array: a deleted connection takes its figures with it,
// the one after it keeps its own though its index moved, and a new connection of the deleted
// name starts from zero.
TEST_F(Traffic, KeptTableStaysInStepWhenAConnectionGoes)
{
    Add("Gone");
    Add("Kept");
    Layout();
    for (LONG i = 0; i < 2; i++) {
        g_rx = 0;
        Connect(i);
        g_rx = 3000 + 1000 * (DWORD)i;
        RunFor(kScanMs);
        UserHangUp(i, TRUE);
        Pump();
    }
    ASSERT_EQ(3000u, Figures(0).Rx[TRAFFIC_MONTH]);
    ASSERT_EQ(4000u, Figures(1).Rx[TRAFFIC_MONTH]);

    fake_ras::SetPhonebook({{"Kept", "111", {}, ""}});
    SyncEntries(&g_Connections);
    ASSERT_EQ(1, EntryCount());
    EXPECT_STREQ("Kept", Entry(0)->EntryName);
    EXPECT_EQ(4000u, Figures(0).Rx[TRAFFIC_MONTH]);

    fake_ras::SetPhonebook({{"Kept", "111", {}, ""}, {"Gone", "111", {}, ""}});
    SyncEntries(&g_Connections);
    ASSERT_EQ(2, EntryCount());
    LONG gone = strcmp(Entry(0)->EntryName, "Gone") == 0 ? 0 : 1;
    ASSERT_TRUE(OpenEntryKeyFor(Entry(gone)));
    EXPECT_EQ(0u, Figures(gone).Rx[TRAFFIC_MONTH]);
    EXPECT_EQ(4000u, Figures(1 - gone).Rx[TRAFFIC_MONTH]);
}

// Each logged call's bytes go beside its log record, named by its date and time; clearing the log
// clears them too.
TEST_F(Traffic, CallsTrafficBesideItsLogRecord)
{
    LONG i = AddConnection({"Work", {"111"}, [](ConnectionEntry* e) { e->LogRecords = 1; }});
    ASSERT_TRUE(OpenEntryKeyFor(Entry(i)));
    Layout();
    for (DWORD call = 1; call <= 2; call++) {
        g_rx = g_tx = 0;
        Connect(0);
        g_rx = 1000 * call;
        g_tx = 10 * call;
        RunFor(kScanMs);
        UserHangUp(0, TRUE);
        Pump();
    }
    LogRecord log[2] = {};
    SessionTraffic traffic[2] = {};
    *(DWORD*)log = sizeof log;
    *(DWORD*)traffic = sizeof traffic;
    ASSERT_EQ(1u, ReadLogRecords(0, log));
    ASSERT_EQ(1u, ReadLogTraffic(0, traffic));
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(log[k].LogDate, traffic[k].LogDate);
        EXPECT_EQ(log[k].LogTime, traffic[k].LogTime);
        EXPECT_EQ(1000u * (k + 1), traffic[k].Rx);
        EXPECT_EQ(10u * (k + 1), traffic[k].Tx);
    }
    EXPECT_EQ(1u, ClearLogRecords(0));
    EXPECT_EQ(0u, ReadLogTraffic(0, NULL));
}

// The call's traffic in megabytes of 1 000 000 bytes, rounded down to the hundredth: in the status
// text that says the line is up (until another text replaces it), in the tray tip, and in the
// /status report's last columns (bytes in the CSV).
TEST_F(Traffic, ShownInTheStatusTextTheTipAndTheStatusReport)
{
    Add("Work");
    Layout();
    Connect(0);
    g_rx = 1509999;
    g_tx = 250000;
    RunFor(kScanMs + 1000);
    EXPECT_STREQ("Номер 111 :\nПринято 1.50 МБ, передано 0.25 МБ", g_Engine.StatusText);
    EXPECT_EQ("Orvanta\nWork: 1.50 МБ / 0.25 МБ", g_tip);
    std::string csv = StatusCsv();
    EXPECT_EQ(0u, csv.find("name,state,today,month,cost,currency,line,ip,rx_today,tx_today,rx_month,tx_month\n"));
    EXPECT_NE(std::string::npos, csv.find(",1509999,250000,1509999,250000\n")) << csv;
    char table[4096];
    BuildStatusReport(&g_Connections, 1, 1, FALSE, table, sizeof table);
    EXPECT_NE(std::string::npos, std::string(table).find("1.50 МБ / 0.25 МБ")) << table;
    // Each reading puts its figures in the line it showed before.
    g_rx += 1000000;
    RunFor(kScanMs);
    EXPECT_STREQ("Номер 111 :\nПринято 2.50 МБ, передано 0.25 МБ", g_Engine.StatusText);

    // Unchanged figures leave the tip alone; a text that replaced the status line stays.
    int changes = g_tipChanges;
    SetStatusText("something else");
    g_rx += 1000000;
    RunFor(kScanMs);
    EXPECT_STREQ("something else", g_Engine.StatusText);
    EXPECT_EQ(changes + 1, g_tipChanges);
    RunFor(kScanMs);
    EXPECT_EQ(changes + 1, g_tipChanges);
}

// The tip gives the traffic of the call under way, for the connected lines only: not an idle
// connection's, nor the month's of an earlier call.
TEST_F(Traffic, TheTipGivesTheCallsOfTheConnectedLinesOnly)
{
    Add("Idle");
    Add("Work");
    Layout();
    Connect(1);
    g_rx = 1000000;
    g_tx = 500000;
    RunFor(kScanMs);
    UserHangUp(1, TRUE);
    Pump();
    Connect(1);
    g_rx += 1509999;
    g_tx += 250000;
    RunFor(kScanMs + 1000);
    EXPECT_EQ(750000u, Figures(1).Tx[TRAFFIC_MONTH]);
    EXPECT_EQ("Orvanta\nWork: 1.50 МБ / 0.25 МБ", g_tip);
}

// After a date change /status gives today's traffic and the month's apart, each direction in its
// own column.
TEST_F(Traffic, StatusGivesTodaysTrafficAndTheMonthsApart)
{
    Add("Work");
    Layout();
    Connect(0);
    g_rx = 1000;
    g_tx = 10;
    RunFor(kScanMs);
    RollOverCounters(DATE_NEW_DAY);
    g_rx += 200;
    g_tx += 2;
    RunFor(kScanMs);
    EXPECT_NE(std::string::npos, StatusCsv().find(",200,2,1200,12\n")) << StatusCsv();
}

// A service without the statistics call: nothing is read, counted, stored or shown.
TEST_F(Traffic, ServiceWithoutTheCallCountsNothing)
{
    g_Ras.GetConnectionStatistics = nullptr;
    Add("Work");
    Layout();
    Connect(0);
    RunFor(70000);
    EXPECT_EQ(std::string::npos, std::string(g_Engine.StatusText).find("Принято"));
    EXPECT_EQ(0, g_tipChanges);
    EXPECT_EQ(0u, StatusCsv().find("name,state,today,month,cost,currency,line,ip\n"));
    EXPECT_EQ(std::string::npos, StatusCsv().find("rx_"));
    UserHangUp(0, TRUE);
    Pump();
    EXPECT_FALSE(TrafficCounted());
    EXPECT_EQ(0, g_calls);
    EXPECT_EQ(0xDEADu, Stored(0, "TrafficMonthRx"));   // never written
    // No price or cap to set: the Limits dialog's request is not answered, so it hides the fields.
    TrafficLimits limits = {sizeof limits};
    EXPECT_EQ(0, SendMessageA(Window, MSG_READ_TRAFFIC_LIMITS, 0, (LPARAM)&limits));
}

// MSG_READ_TRAFFIC, the statistics page's request: each period's stored figures in its slot;
// refused for another size, no buffer or no such connection (the buffer left alone), and for every
// connection where the service has no statistics call.
TEST_F(Traffic, TheSettingsRequestGivesEachPeriodsStoredFigures)
{
    Add("Work");
    const char* names[4][2] = {{"TrafficTodayRx", "TrafficTodayTx"}, {"TrafficWeekRx", "TrafficWeekTx"},
                               {"TrafficMonthRx", "TrafficMonthTx"}, {"TrafficPrevMonthRx", "TrafficPrevMonthTx"}};
    for (int p = 0; p < 4; p++)
        for (int d = 0; d < 2; d++) {
            ULONGLONG v = 1000000ull * (p + 1) + (d ? 7 : 0) + 0x100000000ull * p;
            RegSetValueExA(Entry(0)->SettingsKey, names[p][d], 0, REG_QWORD, (const BYTE*)&v, sizeof v);
        }
    ForgetTraffic();
    TrafficTotals t;
    memset(&t, 0xCC, sizeof t);
    t.Size = sizeof t;
    ASSERT_EQ(1, SendMessageA(Window, MSG_READ_TRAFFIC, 0, (LPARAM)&t));
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(1000000ull * (p + 1) + 0x100000000ull * p, t.Received[p]) << names[p][0];
        EXPECT_EQ(1000000ull * (p + 1) + 7 + 0x100000000ull * p, t.Sent[p]) << names[p][1];
    }
    EXPECT_EQ(0u, t.Reserved);
    EXPECT_EQ(Figures(0).Rx[TRAFFIC_MONTH], t.Received[TRAFFIC_SHOWN_MONTH]);

    struct Refused { WPARAM Index; DWORD Size; bool Buffer; } refused[] = {
        {0, sizeof(TrafficTotals) - 8, true}, {0, sizeof(TrafficTotals) + 8, true}, {1, sizeof(TrafficTotals), true},
        {0, sizeof(TrafficTotals), false},
    };
    for (const Refused& r : refused) {
        TrafficTotals b;
        memset(&b, 0xCC, sizeof b);
        b.Size = r.Size;
        EXPECT_EQ(0, SendMessageA(Window, MSG_READ_TRAFFIC, r.Index, r.Buffer ? (LPARAM)&b : 0))
            << r.Index << " " << r.Size;
        EXPECT_EQ(0xCCCCCCCCCCCCCCCCull, b.Received[0]) << r.Index << " " << r.Size;
    }
    g_Ras.GetConnectionStatistics = nullptr;
    EXPECT_EQ(0, SendMessageA(Window, MSG_READ_TRAFFIC, 0, (LPARAM)&t)) << "the service counts no traffic";
}

std::vector<std::pair<DWORD, std::string>> g_capNotices;   // threshold (0: a refusal), text

void RecordCapNotice(const EngineNotice* n)
{
    char text[1024];
    FormatNoticeText(n, text, sizeof text);
    if (n->Kind == NOTICE_LIMIT_WARNING || n->Kind == NOTICE_DIAL_REFUSED)
        g_capNotices.push_back({n->Kind == NOTICE_LIMIT_WARNING ? n->Threshold : 0, text});
}

// A line receiving one megabyte per counter step against a 10 MB cap that hangs up, priced at
// 0.500000 per megabyte received past 2 included: 80 % warned once at 8 MB, the cap warned and
// the line hung up at 10 MB, the cost at the price, and the next dial refused.
TEST_F(Traffic, TheCapWarnsHangsUpAndRefusesAndThePriceJoinsTheCost)
{
    Add("Work");
    Layout();
    g_capNotices.clear();
    g_View.Notice = RecordCapNotice;
    TrafficLimits l = {sizeof l, 500000, 0, 2, 10, BUDGET_HANG_UP};
    ASSERT_EQ(1, SendMessageA(Window, MSG_WRITE_TRAFFIC_LIMITS, 0, (LPARAM)&l));
    TrafficLimits bad = l;
    bad.Size = sizeof bad - 4;
    EXPECT_EQ(0, SendMessageA(Window, MSG_WRITE_TRAFFIC_LIMITS, 0, (LPARAM)&bad)) << "another size";
    bad = l;
    bad.CapMb = MAX_TRAFFIC_MB + 1;
    EXPECT_EQ(0, SendMessageA(Window, MSG_WRITE_TRAFFIC_LIMITS, 0, (LPARAM)&bad));
    TrafficLimits back = {sizeof back};
    ASSERT_EQ(1, SendMessageA(Window, MSG_READ_TRAFFIC_LIMITS, 0, (LPARAM)&back));
    EXPECT_EQ(0, memcmp(&l, &back, sizeof l));

    Connect(0);
    std::vector<ULONGLONG> warnedAt;
    for (int step = 0; step < 20 && (Entry(0)->DialState & DS_CONNECTED); step++) {
        g_rx += 1000000;
        size_t before = g_capNotices.size();
        RunFor(kScanMs);
        if (g_capNotices.size() != before)
            warnedAt.push_back(Figures(0).Rx[TRAFFIC_MONTH]);
    }
    EXPECT_FALSE(Entry(0)->DialState & DS_CONNECTED) << "hung up at the cap";
    ASSERT_EQ(2u, g_capNotices.size());
    EXPECT_EQ((DWORD)LIMIT_TRAFFIC_80, g_capNotices[0].first);
    EXPECT_EQ(8000000ull, warnedAt[0]) << "in the step that reached 80 %";
    EXPECT_NE(std::string::npos, g_capNotices[0].second.find("8 из 10 МБ")) << g_capNotices[0].second;
    EXPECT_EQ((DWORD)LIMIT_TRAFFIC_FULL, g_capNotices[1].first);
    EXPECT_EQ(10000000ull, warnedAt[1]);
    EXPECT_NE(std::string::npos, g_capNotices[1].second.find("разорвано")) << g_capNotices[1].second;
    EXPECT_EQ((DWORD)(LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL), LimitWarnings(0));
    // 8 billable megabytes at 0.500000 beside the time's cost (no rates: 0).
    EXPECT_EQ(EntryMonthCost(Entry(0)) + 4000000ull, EntryCostWithTraffic(0));
    EXPECT_NE(std::string::npos, StatusCsv().find("4.00")) << StatusCsv();

    SendMessageA(Window, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
    Pump();
    ASSERT_EQ(3u, g_capNotices.size());
    EXPECT_EQ(0u, g_capNotices[2].first);
    EXPECT_NE(std::string::npos, g_capNotices[2].second.find("набор отменен")) << g_capNotices[2].second;
    EXPECT_FALSE(Entry(0)->DialState & (DS_DIALING | DS_CONNECTED));
    // A larger cap warns afresh and lets the line dial again.
    l.CapMb = 100;
    ASSERT_EQ(1, SendMessageA(Window, MSG_WRITE_TRAFFIC_LIMITS, 0, (LPARAM)&l));
    EXPECT_EQ(0u, LimitWarnings(0) & (LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL));
    EXPECT_EQ(1, AllowDial(0));
}

// A cap that warns only: 80 % and the cap each told once with their own texts, the line kept
// past the cap, and the next dial not refused. The month's megabytes count, not the day's: the
// call runs past a date change after 6 MB.
TEST_F(Traffic, ACapThatWarnsOnlyTellsBothThresholdsAndKeepsTheLine)
{
    Add("Work");
    Layout();
    g_capNotices.clear();
    g_View.Notice = RecordCapNotice;
    TrafficLimits l = {sizeof l, 0, 0, 0, 10, BUDGET_WARN_ONLY};
    ASSERT_EQ(1, SendMessageA(Window, MSG_WRITE_TRAFFIC_LIMITS, 0, (LPARAM)&l));
    Connect(0);
    for (int step = 0; step < 12; step++) {
        if (step == 6)
            RollOverCounters(DATE_NEW_DAY);
        g_rx += 1000000;
        RunFor(kScanMs);
    }
    ASSERT_EQ(6000000u, Figures(0).Rx[TRAFFIC_TODAY]);
    EXPECT_TRUE(Entry(0)->DialState & DS_CONNECTED);
    ASSERT_EQ(2u, g_capNotices.size());
    EXPECT_EQ((DWORD)LIMIT_TRAFFIC_80, g_capNotices[0].first);
    EXPECT_EQ("80% лимита трафика месяца: Work, 8 из 10 МБ.", g_capNotices[0].second);
    EXPECT_EQ((DWORD)LIMIT_TRAFFIC_FULL, g_capNotices[1].first);
    EXPECT_EQ("Лимит трафика месяца исчерпан: Work, 10 из 10 МБ.", g_capNotices[1].second);
    UserHangUp(0, TRUE);
    Pump();
    EXPECT_EQ(1, AllowDial(0));
    EXPECT_EQ(2u, g_capNotices.size());
}

// The cap's hang-up is told as the cap's, with its threshold, even when the same step also reached
// the budget's (warn only): 2 MB and a byte at once, three megabytes started at 0.50, spend the
// budget of 1.00 and pass the cap of 2 MB.
TEST_F(Traffic, TheCapsHangUpIsToldAsTheCapsWhenTheBudgetIsReachedInTheSameStep)
{
    Add("Work");
    Layout();
    g_capNotices.clear();
    g_View.Notice = RecordCapNotice;
    EntryLimits budget = {1000000, BUDGET_WARN_ONLY, 0, 0};
    ASSERT_EQ(1, SendMessageA(Window, MSG_WRITE_LIMITS, 0, (LPARAM)&budget));
    TrafficLimits l = {sizeof l, 500000, 0, 0, 2, BUDGET_HANG_UP};
    ASSERT_EQ(1, SendMessageA(Window, MSG_WRITE_TRAFFIC_LIMITS, 0, (LPARAM)&l));
    Connect(0);
    g_rx = 2000001;
    RunFor(kScanMs);
    EXPECT_FALSE(Entry(0)->DialState & DS_CONNECTED);
    ASSERT_EQ(1u, g_capNotices.size());
    EXPECT_EQ((DWORD)LIMIT_TRAFFIC_FULL, g_capNotices[0].first);
    EXPECT_NE(std::string::npos, g_capNotices[0].second.find("3 из 2 МБ")) << g_capNotices[0].second;
    EXPECT_NE(std::string::npos, g_capNotices[0].second.find("разорвано")) << g_capNotices[0].second;
    // The budget's thresholds were not told: they stay unmarked and are told at the next step
    // that runs, here once the cap is lifted and the line dialed again.
    EXPECT_EQ((DWORD)LIMIT_TRAFFIC_BITS, LimitWarnings(0));
    l.CapMb = 0;
    ASSERT_EQ(1, SendMessageA(Window, MSG_WRITE_TRAFFIC_LIMITS, 0, (LPARAM)&l));
    Connect(0);
    RunFor(2000);
    ASSERT_EQ(2u, g_capNotices.size());
    EXPECT_EQ((DWORD)LIMIT_BUDGET_FULL, g_capNotices[1].first) << g_capNotices[1].second;
    EXPECT_TRUE(Entry(0)->DialState & DS_CONNECTED) << "the budget only warns";
    RunFor(kScanMs);
    EXPECT_EQ(2u, g_capNotices.size()) << "told once";
}

}  // namespace
