// Scenarios on the real registry: the program's connections loaded from a scratch store as at
// start-up, then a hang-up that must store the call's counters, and phonebook changes sent as the
// settings dialog sends them (MSG_ENTRY_ADDED / MSG_ENTRY_DELETED with its copy array).
#include "scenario.h"
#include <algorithm>
#include <string.h>
#include "support/registry_sandbox.h"
#include "program/engine/dialer.h"
#include "program/engine/scheduler.h"
#include "program/engine/phonebook.h"
#include "program/engine/date_change.h"
#include "program/store/entry_settings.h"
#include "program/store/entry_phones.h"
#include "program/store/password.h"
#include "program/store/registry.h"
#include "program/store/lists.h"
#include "program/tariff/accounting.h"
#include "common/entry_rules.h"

namespace {

class StoredScenario : public Scenario {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.Active());
        Scenario::SetUp();
        RestartCounterSaves();
    }
    void TearDown() override
    {
        DestroyCopy();
        CloseStore();
        Scenario::TearDown();
    }
    // The program's start: the store, the records of the phonebook with their stored settings,
    // phones and timers, the display rows.
    void Start(const std::vector<fake_ras::Entry>& phonebook)
    {
        CloseStore();
        DynClear(&g_Connections);
        DynClear(&g_Rows);
        DynClear(&g_Events);
        g_Engine.ActiveCount = 0;
        fake_ras::Install(Devices, phonebook);
        OpenStore();
        ASSERT_NE(nullptr, g_EntriesKey);
        ASSERT_TRUE(LoadEntries());
        for (LONG i = 0; i < EntryCount(); i++)
            ASSERT_TRUE(EntryAt(i)->SettingsKey);
        PlanStartTimers();
        Layout();
        Take();
    }
    // The settings library's working copy of the connection array.
    DynArray* MakeCopy()
    {
        DestroyCopy();
        DynCreate(&copy, 10, 16384);
        hasCopy = true;
        for (LONG i = 0; i < EntryCount(); i++)
            memcpy(DynAppend(&copy, EntryAt(i)->Size), EntryAt(i), EntryAt(i)->Size);
        return &copy;
    }
    void DestroyCopy()
    {
        if (hasCopy)
            DynDestroy(&copy);
        hasCopy = false;
    }
    static std::vector<std::string> Names(const DynArray* list)
    {
        std::vector<std::string> names;
        for (LONG i = 0; i < list->Count; i++)
            names.push_back(((const ConnectionEntry*)DynGet(list, i))->EntryName);
        return names;
    }
    // A value as the registry holds it under Entries\<entry>, or 0xDEADBEEF when it cannot be read.
    static DWORD StoredDword(const char* entry, const char* name)
    {
        HKEY key;
        DWORD value = 0xDEADBEEF, size = sizeof value;
        if (RegOpenKeyExA(g_EntriesKey, entry, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return value;
        if (RegQueryValueExA(key, name, NULL, NULL, (BYTE*)&value, &size) != ERROR_SUCCESS)
            value = 0xDEADBEEF;
        RegCloseKey(key);
        return value;
    }
    void Connect(LONG index)
    {
        UserDial(index);
        Pump();
        Notice(RASCS_Connected);
    }

    RegistrySandbox sandbox;
    DynArray copy;
    bool hasCopy = false;
};

const char* const kCounters[] = {"DayCounter", "NightCounter", "WeekendCounter", "TodayDayCounter",
                                 "TodayNightCounter", "TodayWeekendCounter", "WeekDayCounter",
                                 "WeekNightCounter", "WeekWeekendCounter", "MonthCost"};

DWORD CounterOf(const ConnectionEntry* e, const char* name)
{
    const DWORD* fields[] = {&e->DayCounter, &e->NightCounter, &e->WeekendCounter,
                             &e->TodayDayCounter, &e->TodayNightCounter, &e->TodayWeekendCounter,
                             &e->WeekDayCounter, &e->WeekNightCounter, &e->WeekWeekendCounter,
                             &e->MonthCost};
    for (size_t i = 0; i < sizeof kCounters / sizeof kCounters[0]; i++)
        if (strcmp(kCounters[i], name) == 0)
            return *fields[i];
    return 0;
}

}  // namespace

// The product's hang-up (accounting, log record, store) leaves the store agreeing with the log:
// the last seconds of the call and its minute rounding are stored, not only kept in memory.
TEST_F(StoredScenario, HangUpStoresTheCallsCountersWithItsLogRecord)
{
    Start({{"Work", "111"}});
    Entry(0)->LogRecords = 1;
    Entry(0)->RoundSeconds = 1;
    Connect(0);
    RunFor(20000);   // well inside the once-a-minute save
    UserHangUp(0, FALSE);
    Pump();

    const ConnectionEntry* e = Entry(0);
    EXPECT_EQ(60000u, e->DayCounter + e->NightCounter + e->WeekendCounter) << "rounded to the minute";
    for (const char* name : kCounters)
        EXPECT_EQ(CounterOf(e, name), StoredDword("Work", name)) << name;
    EXPECT_EQ((LRESULT)sizeof(LogRecord), SendMessageA(Window, MSG_READ_LOG, 0, 0)) << "and its log record";
}

// The stored password is turned back when the connection is dialed, not at the start.
TEST_F(StoredScenario, StoredPasswordIsTheOneDialedAfterARestart)
{
    Start({{"Work", "111"}});
    lstrcpyA(Entry(0)->UserPassword, "Dial-secret-9");
    SaveEntrySettings(Entry(0));
    Start({{"Work", "111"}});
    EXPECT_TRUE(PasswordKept(Entry(0)->SettingsKey));
    Connect(0);
    EXPECT_EQ("Dial-secret-9", fake_ras::LastDialPassword());
    EXPECT_STREQ("Dial-secret-9", Entry(0)->UserPassword);
}

// A start with enough connections to load them on several threads: every record ends with its
// own settings, its stored phones before the phonebook's new ones (the record grows while the
// others load), and its timers planned in connection order.
TEST_F(StoredScenario, StartOfManyConnectionsGivesEachItsOwnPhonesSettingsAndTimers)
{
    const int n = 48;
    std::vector<fake_ras::Entry> book;
    for (int k = 0; k < n; k++)
        book.push_back({"Line " + std::to_string(k), "9" + std::to_string(k), {}});
    Start(book);
    ASSERT_EQ(n, EntryCount());
    for (int k = 0; k < n; k++) {
        ConnectionEntry* e = Entry(k);
        e->Timeout = 2000 + k;
        SaveEntrySettings(e);
        std::string stored = "5" + std::to_string(k);
        const char* number = stored.c_str();
        SaveEntryPhones(AppendPhones(&g_Connections, k, &number, 1, 0));
        ClearTimerRecords(k);
        if (k % 5 == 0) {
            TimerRecord daily = {0, (DWORD)(11 * 3600000 + k * 60000), 0, 0, TF_CONNECT | TF_DAILY, 0, 0, 0};
            ASSERT_EQ(1u, AppendTimerRecord(k, &daily));
        }
    }

    for (int k = 0; k < n; k++)
        book[k].Alternates = {"7" + std::to_string(k), "5" + std::to_string(k)};
    Start(book);
    ASSERT_EQ(n, EntryCount());
    for (int k = 0; k < n; k++) {
        SCOPED_TRACE(k);
        const ConnectionEntry* e = Entry(k);
        EXPECT_EQ(book[k].Name, e->EntryName);
        EXPECT_EQ(2000u + k, e->Timeout);
        ASSERT_EQ(3u, e->PhoneCount);
        EXPECT_EQ(book[k].Phone, e->Phones[0]);
        EXPECT_EQ("5" + std::to_string(k), e->Phones[1]);
        EXPECT_EQ("7" + std::to_string(k), e->Phones[2]);
        EXPECT_EQ(k % 5 == 0 ? 1 : 0, CountEvents(k, TF_CONNECT | TF_DAILY));
    }
    DWORD last = 0;
    for (LONG i = 0; i < g_Events.Count; i++) {
        const ScheduledEvent* ev = (const ScheduledEvent*)DynGet(&g_Events, i);
        EXPECT_LE(last, ev->EventEntry) << "events in connection order";
        last = ev->EventEntry;
    }
}

// "office" renamed to "Office" in the phonebook: the registry ignores case, so both names open
// one key, which must survive with all that is stored there.
TEST_F(StoredScenario, CaseOnlyRenameKeepsTheKeyAndEverythingStoredThere)
{
    Start({{"office", "111"}, {"home", "222"}});
    ConnectionEntry* e = Entry(0);
    e->Timeout = 5000;
    e->DayCounter = 3600000;
    SaveEntrySettings(e);
    const char* extra = "333";
    SaveEntryPhones(AppendPhones(&g_Connections, 0, &extra, 1, 0));
    TimerRecord timer = {0, 36000000, 0, 0, TF_CONNECT | TF_DAILY, 0, 0, 0};
    SendMessageA(Window, MSG_ADD_TIMER, 0, (LPARAM)&timer);

    UserDial(0);
    Pump();
    Notice(0, 678);   // no answer: waits for a redial of the same number
    ASSERT_TRUE(Entry(0)->DialState & DS_WAITING);

    DynArray* working = MakeCopy();
    fake_ras::SetPhonebook({{"Office", "111"}, {"home", "222"}});
    ASSERT_EQ(1, SendMessageA(Window, MSG_ENTRY_ADDED, 0, (LPARAM)working));
    EXPECT_EQ((std::vector<std::string>{"Office", "home"}), Names(&g_Connections));
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK) << "its redial went with the old name";
    EXPECT_EQ(0, CountEvents(0, EV_INTERNAL | EV_REDIAL | TF_CONNECT));
    EXPECT_EQ(Names(&g_Connections), Names(working)) << "the dialog's copy keeps the program's order";

    // The record's key still works: what the program writes now is there under the new name.
    Entry(0)->DayCounter = 7200000;
    SaveEntrySettings(Entry(0));
    EXPECT_EQ(7200000u, StoredDword("Office", "DayCounter"));
    EXPECT_EQ((LRESULT)sizeof(TimerRecord), SendMessageA(Window, MSG_READ_TIMERS, 0, 0));

    // And at the next start the renamed connection has its settings, counters, phones and timers.
    Start({{"Office", "111"}, {"home", "222"}});
    ASSERT_STREQ("Office", Entry(0)->EntryName);
    EXPECT_EQ(5000u, Entry(0)->Timeout);
    EXPECT_EQ(7200000u, Entry(0)->DayCounter);
    ASSERT_EQ(2u, Entry(0)->PhoneCount);
    EXPECT_STREQ("333", Entry(0)->Phones[1]);
    EXPECT_EQ((LRESULT)sizeof(TimerRecord), SendMessageA(Window, MSG_READ_TIMERS, 0, 0));
}

// A connection that holds a line and leaves the array (deleted, renamed) or is renamed in place is
// hung up first: the line closes, ActiveCount comes down and the other rows can dial again.
TEST_F(StoredScenario, ConnectionThatHoldsALineIsHungUpBeforeItsRecordGoes)
{
    struct Case {
        const char* What;
        std::vector<fake_ras::Entry> Phonebook;
        UINT Message;
    } cases[] = {
        {"deleted", {{"Home", "222"}}, MSG_ENTRY_DELETED},
        {"renamed", {{"Job", "111"}, {"Home", "222"}}, MSG_ENTRY_ADDED},
        {"case changed", {{"WORK", "111"}, {"Home", "222"}}, MSG_ENTRY_ADDED},
    };
    for (const Case& c : cases) {
        Start({{"Work", "111"}, {"Home", "222"}});   // one device
        Entry(0)->LogRecords = 1;
        Connect(0);
        RunFor(2000);
        ASSERT_EQ(1u, g_Engine.ActiveCount) << c.What;
        ASSERT_EQ(1u, Row(1)->Disabled) << c.What;
        HRASCONN line = Entry(0)->RasConn;
        Take();

        fake_ras::SetPhonebook(c.Phonebook);
        EXPECT_EQ(1, SendMessageA(Window, c.Message, 0, (LPARAM)MakeCopy())) << c.What;
        EXPECT_FALSE(fake_ras::IsActive(line)) << c.What;
        EXPECT_EQ(0, fake_ras::ActiveCount()) << c.What;
        EXPECT_EQ(0u, g_Engine.ActiveCount) << c.What;
        for (LONG i = 0; i < EntryCount(); i++) {
            EXPECT_EQ(0u, Row(i)->Disabled) << c.What << " " << i;
            EXPECT_EQ(0u, Entry(i)->RasConn) << c.What << " " << i;
            EXPECT_EQ(0u, Entry(i)->DialState & ~DS_ATTEMPT_MASK) << c.What << " " << i;
        }
        Timeline t = Take();
        EXPECT_NE(t.end(), std::find_if(t.begin(), t.end(), [](const std::string& line) {
                      return line.find(" RasHangUp 1") != std::string::npos;
                  })) << c.What;
        if (FindEntry(&g_Connections, "WORK")) {
            EXPECT_EQ((LRESULT)sizeof(LogRecord), SendMessageA(Window, MSG_READ_LOG, 0, 0))
                << "the hang-up's log record is kept under the kept key";
        }
    }
}

// Midnight stores the cleared counters at once but leaves alone a value that another program
// wrote into the connection's key meanwhile.
TEST_F(StoredScenario, MidnightStoresTheClearedCountersAndKeepsAnOutsideChange)
{
    Start({{"Work", "111"}});
    Entry(0)->TodayDayCounter = 5000;
    Entry(0)->DayCounter = 5000;
    SaveEntrySettings(Entry(0));
    DWORD timeout = Entry(0)->Timeout + 7;
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(g_EntriesKey, "Work", 0, KEY_SET_VALUE, &key));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Timeout", 0, REG_DWORD, (const BYTE*)&timeout, sizeof timeout));
    RegCloseKey(key);

    RollOverCounters(DATE_NEW_DAY);
    EXPECT_EQ(0u, StoredDword("Work", "TodayDayCounter")) << "today's counter cleared in the store";
    EXPECT_EQ(5000u, StoredDword("Work", "DayCounter"));
    EXPECT_EQ(timeout, StoredDword("Work", "Timeout")) << "the outside change survives";
}
