// Loading and saving the settings and counters of a connection: one table of stored values, in
// the order in which they are read, and the rules that tie some of them together.
#include "program/store/entry_settings.h"
#include "program/store/registry.h"
#include "program/store/password.h"
#include "program/store/counter_writer.h"
#include "program/store/connections.h"
#include "formats/orvanta1.h"
#include <stddef.h>
#include <string.h>

enum ValueKind {
    VALUE_TEXT,       // REG_SZ of the field's text
    VALUE_PASSWORD,   // protected REG_BINARY (password.cpp)
    VALUE_MODE,       // one character as text
    VALUE_SYMBOL,     // 8-byte text field, written whole
    VALUE_DWORD,
    VALUE_COUNTER,    // a DWORD the accounting step changes (SaveEntryCounters)
    VALUE_RATE,       // rate text
    VALUE_TIME,       // time text without seconds
};

struct StoredValue {
    const char* Name;
    ValueKind   Kind;
    size_t      Offset;
    DWORD       Size;   // field size of the texts
};

#define TEXTV(f) {#f, VALUE_TEXT, offsetof(ConnectionEntry, f), sizeof(((ConnectionEntry*)0)->f)}
#define DWORDV(f) {#f, VALUE_DWORD, offsetof(ConnectionEntry, f), 4}
#define COUNTERV(f) {#f, VALUE_COUNTER, offsetof(ConnectionEntry, f), 4}
#define RATEV(f)  {#f, VALUE_RATE, offsetof(ConnectionEntry, f), 4}
#define TIMEV(f)  {#f, VALUE_TIME, offsetof(ConnectionEntry, f), 4}

// Load order. The save follows it too, except that FreeHoursFromTo is written after the two
// free-hours times that decide it.
static constexpr StoredValue s_values[] = {
    TEXTV(UserName),
    {"UserPassword", VALUE_PASSWORD, offsetof(ConnectionEntry, UserPassword), 257},
    TEXTV(Domain),
    {"DialingMode", VALUE_MODE, offsetof(ConnectionEntry, DialingMode), 3},
    TEXTV(Prefix),
    DWORDV(Timeout),
    RATEV(MinimumRate),
    TIMEV(FreeHours),
    COUNTERV(DayFreeHours),
    COUNTERV(NightFreeHours),
    COUNTERV(WeekendFreeHours),
    DWORDV(HoursForMinimumRate),
    DWORDV(FreeHoursFromTo),
    TIMEV(StartFreeHours),
    TIMEV(EndFreeHours),
    RATEV(DayRate),
    RATEV(NightRate),
    RATEV(WeekendRate),
    {"CurrencySymbol", VALUE_SYMBOL, offsetof(ConnectionEntry, CurrencySymbol), 8},
    DWORDV(EnableWeekendRate),
    TIMEV(StartDayRate),
    TIMEV(EndDayRate),
    DWORDV(EnableNightRate),
    COUNTERV(DayCounter),
    COUNTERV(NightCounter),
    COUNTERV(WeekendCounter),
    COUNTERV(TodayDayCounter),
    COUNTERV(TodayNightCounter),
    COUNTERV(TodayWeekendCounter),
    COUNTERV(WeekDayCounter),
    COUNTERV(WeekNightCounter),
    COUNTERV(WeekWeekendCounter),
    COUNTERV(MonthCost),
    DWORDV(HungUpOnExit),
    DWORDV(LogRecords),
    DWORDV(CopiIPToClipboard),
    DWORDV(Autodial),
    DWORDV(RestoreConnection),
    DWORDV(AutoRedile),
    DWORDV(RedileAfter),
    DWORDV(EmulateBussy),
    DWORDV(DialingPeriod),
    DWORDV(UseSound),
    DWORDV(RunApplications),
    DWORDV(UseTimers),
    DWORDV(ShowMinutelyRates),
    DWORDV(RoundSeconds),
};

#define MIN_TIMEOUT 1000

static void* Field(ConnectionEntry* e, const StoredValue& v) { return (BYTE*)e + v.Offset; }

static void LoadValue(HKEY key, ConnectionEntry* e, const StoredValue& v)
{
    switch (v.Kind) {
    case VALUE_TEXT:
        ReadTextOrDefault(key, v.Name, (char*)Field(e, v), v.Size, 0);
        break;
    case VALUE_PASSWORD:
        LoadPassword(key, e);
        break;
    case VALUE_MODE: {
        // The first character of the text; an empty text would put a terminator where the
        // dialed string has its mode character, so it counts as unreadable.
        char text[3];
        if (ReadText(key, v.Name, text, sizeof text) && text[0]) {
            e->DialingMode = text[0];
        } else {
            text[0] = e->DialingMode;
            text[1] = 0;
            WriteText(key, v.Name, text, 2, 0);
        }
        break;
    }
    case VALUE_SYMBOL:
        ReadSymbolOrDefault(key, v.Name, (char*)Field(e, v), v.Size, 0);
        break;
    case VALUE_DWORD:
    case VALUE_COUNTER:
        ReadDwordOrDefault(key, v.Name, (DWORD*)Field(e, v), 0);
        break;
    case VALUE_RATE:
        ReadRateOrDefault(key, v.Name, (DWORD*)Field(e, v), 0);
        break;
    case VALUE_TIME:
        ReadTimeOrDefault(key, v.Name, (DWORD*)Field(e, v), 0);
        break;
    }
}

static void SaveValue(HKEY key, ConnectionEntry* e, const StoredValue& v)
{
    char text[32];
    switch (v.Kind) {
    case VALUE_TEXT:
        WriteText(key, v.Name, (const char*)Field(e, v), v.Size, 0);
        break;
    case VALUE_PASSWORD:
        SavePassword(key, e);
        break;
    case VALUE_MODE:
        text[0] = e->DialingMode;
        text[1] = 0;
        WriteText(key, v.Name, text, 2, 0);
        break;
    case VALUE_SYMBOL:
        WriteBinary(key, v.Name, REG_SZ, Field(e, v), v.Size, 0);
        break;
    case VALUE_DWORD:
    case VALUE_COUNTER:
        WriteDword(key, v.Name, *(DWORD*)Field(e, v), 0);
        break;
    case VALUE_RATE:
        PrintRateToString(*(DWORD*)Field(e, v), text, 3);
        WriteText(key, v.Name, text, sizeof text, 0);
        break;
    case VALUE_TIME:
        PrintTimeToString(*(DWORD*)Field(e, v), text, 0);
        WriteText(key, v.Name, text, sizeof text, 0);
        break;
    }
}

static int Is(const StoredValue& v, size_t offset) { return v.Offset == offset; }
#define IS(v, f) Is(v, offsetof(ConnectionEntry, f))

void LoadEntrySettings(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e || !e->SettingsKey)
        return;
    for (const StoredValue& v : s_values) {
        LoadValue(e->SettingsKey, e, v);
        // The switches that depend on other values, each once everything it depends on is read.
        if (IS(v, Timeout) && e->Timeout < MIN_TIMEOUT)
            e->Timeout = MIN_TIMEOUT;
        else if (IS(v, EndFreeHours) && e->StartFreeHours == e->EndFreeHours)
            e->FreeHoursFromTo = 0;
        else if (IS(v, EnableWeekendRate) && e->WeekendRate == 0)
            e->EnableWeekendRate = 0;
        else if (IS(v, EnableNightRate) && e->StartDayRate == e->EndDayRate)
            e->EnableNightRate = 0;
    }
}

// Under Wine every registry read is a round trip to the server that waits far longer than the
// server works, and the round trips of a few threads overlap: a start with 200 connections reads
// about 10 000 values. Each thread takes the next connection not yet taken until none is left.
#define ENTRIES_PER_LOAD_THREAD 16
#define LOAD_THREAD_STACK       (64 * 1024)

static DWORD WINAPI LoadShare(LPVOID param)
{
    LoadRun* run = (LoadRun*)param;
    for (;;) {
        LONG i = InterlockedIncrement(&run->Next) - 1;
        if (i >= run->End)
            return 0;
        run->Load(i);
    }
}

void StartLoadOnThreads(LoadRun* run, LONG first, LONG end, void (*load)(LONG index))
{
    run->Next = first;
    run->End = end;
    run->Load = load;
    run->Started = 0;
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    LONG helpers = (end - first) / ENTRIES_PER_LOAD_THREAD;
    if (helpers > (LONG)system.dwNumberOfProcessors - 1)
        helpers = (LONG)system.dwNumberOfProcessors - 1;
    if (helpers > MAX_LOAD_THREADS - 1)
        helpers = MAX_LOAD_THREADS - 1;
    for (LONG t = 0; t < helpers; t++) {
        run->Threads[run->Started] = CreateThread(NULL, LOAD_THREAD_STACK, LoadShare, run,
                                                  STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
        if (run->Threads[run->Started])
            run->Started++;   // one that fails to start leaves its share to the others
    }
}

void FinishLoadOnThreads(LoadRun* run)
{
    LoadShare(run);
    if (run->Started)
        WaitForMultipleObjects(run->Started, run->Threads, TRUE, INFINITE);
    for (DWORD t = 0; t < run->Started; t++)
        CloseHandle(run->Threads[t]);
    run->Started = 0;
}

void LoadOnThreads(LONG first, LONG end, void (*load)(LONG index))
{
    LoadRun run;
    StartLoadOnThreads(&run, first, end, load);
    FinishLoadOnThreads(&run);
}

// Counted so that SaveEntryCounters knows its record of what is stored may be out of date.
static DWORD s_settingsSaves;

void SaveEntrySettings(ConnectionEntry* e)
{
    s_settingsSaves++;
    if (!e || (!e->SettingsKey && !OpenEntryKeyFor(e)))
        return;
    HKEY key = e->SettingsKey;
    WriteText(key, "EntryName", e->EntryName, sizeof e->EntryName, 0);
    for (const StoredValue& v : s_values) {
        if (IS(v, FreeHoursFromTo))
            continue;   // written below, after the times it depends on
        if (IS(v, Timeout) && e->Timeout < MIN_TIMEOUT)
            e->Timeout = MIN_TIMEOUT;
        if (IS(v, EnableNightRate) && e->StartDayRate == e->EndDayRate)
            e->EnableNightRate = 0;
        SaveValue(key, e, v);
        if (IS(v, EndFreeHours)) {
            if (e->StartFreeHours == e->EndFreeHours)
                e->FreeHoursFromTo = 0;
            WriteDword(key, "FreeHoursFromTo", e->FreeHoursFromTo, 0);
        }
    }
    FlushKey(key);
}

// The counters the accounting step changes: the VALUE_COUNTER values of the table, whose order is
// that of the COUNTER_ indexes.
struct CounterValues {
    int At[ENTRY_COUNTER_VALUES];   // index into s_values
    int Count;
};

static constexpr CounterValues FindCounters()
{
    CounterValues c = {};
    for (int i = 0; i < (int)(sizeof s_values / sizeof s_values[0]); i++)
        if (s_values[i].Kind == VALUE_COUNTER && c.Count < ENTRY_COUNTER_VALUES)
            c.At[c.Count++] = i;
    return c;
}

static constexpr CounterValues kCounters = FindCounters();
static_assert(kCounters.Count == ENTRY_COUNTER_VALUES, "one stored value per counter index");
static_assert(s_values[kCounters.At[COUNTER_FREE_USED(0)]].Offset == offsetof(ConnectionEntry, DayFreeHours) &&
              s_values[kCounters.At[COUNTER_MONTH(0)]].Offset == offsetof(ConnectionEntry, DayCounter) &&
              s_values[kCounters.At[COUNTER_TODAY(0)]].Offset == offsetof(ConnectionEntry, TodayDayCounter) &&
              s_values[kCounters.At[COUNTER_WEEK(0)]].Offset == offsetof(ConnectionEntry, WeekDayCounter) &&
              s_values[kCounters.At[COUNTER_MONTH_COST]].Offset == offsetof(ConnectionEntry, MonthCost),
              "the counters stand in the table in the order of the COUNTER_ indexes");

static const StoredValue& Counter(int i) { return s_values[kCounters.At[i]]; }

void TakeStoredCounters(const ConnectionEntry* e, DWORD unknown, StoredCounters* stored)
{
    for (int i = 0; i < ENTRY_COUNTER_VALUES; i++)
        stored->Values[i] = *(const DWORD*)((const BYTE*)e + Counter(i).Offset);
    stored->Unknown = unknown;
    stored->Generation = s_settingsSaves;
}

void SaveEntryCounters(ConnectionEntry* e, StoredCounters* stored)
{
    if (!e || (!e->SettingsKey && !OpenEntryKeyFor(e)))
        return;
    if (TakeCounterWriteFailure())
        s_settingsSaves++;   // some connection's values may not be stored: all are unknown
    if (stored->Generation != s_settingsSaves)
        stored->Unknown = (1u << ENTRY_COUNTER_VALUES) - 1;
    for (int i = 0; i < ENTRY_COUNTER_VALUES; i++) {
        DWORD value = *(DWORD*)Field(e, Counter(i));
        DWORD bit = 1u << i;
        if (!(stored->Unknown & bit) && stored->Values[i] == value)
            continue;
        // Queued for the ticks to make; one the queue cannot take is made here. A failed write
        // stays unknown and is tried again at the next store.
        if (QueueCounterWrite(e->SettingsKey, Counter(i).Name, value) ||
            WriteDword(e->SettingsKey, Counter(i).Name, value, 0)) {
            stored->Values[i] = value;
            stored->Unknown &= ~bit;
        }
    }
    stored->Generation = s_settingsSaves;
}
