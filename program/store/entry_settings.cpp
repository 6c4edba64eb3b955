// Loading and saving the settings and counters of a connection: one table of stored values, in
// the order in which they are read, and the rules that tie some of them together.
#include "program/store/entry_settings.h"
#include "program/store/registry.h"
#include "program/store/password.h"
#include "program/store/counter_writer.h"
#include "program/store/stored_image.h"
#include "program/store/connections.h"
#include "program/store/entry_traffic.h"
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

// The type and bytes a save writes for value v (not the password): texts up to their terminator
// (a field filled to its last byte cut to fit), the mode character alone, the symbol's 8 bytes.
static void StoredForm(ConnectionEntry* e, const StoredValue& v, DWORD* type, char* out, DWORD* size)
{
    *type = REG_SZ;
    size_t length;
    switch (v.Kind) {
    case VALUE_TEXT:
        length = strnlen((const char*)Field(e, v), v.Size - 1);
        memcpy(out, Field(e, v), length);
        out[length] = 0;
        *size = (DWORD)length + 1;
        return;
    case VALUE_MODE:
        out[0] = e->DialingMode;
        out[1] = 0;
        *size = 2;
        return;
    case VALUE_SYMBOL:
        memcpy(out, Field(e, v), v.Size);
        *size = v.Size;
        return;
    case VALUE_DWORD:
    case VALUE_COUNTER:
        *type = REG_DWORD;
        memcpy(out, Field(e, v), 4);
        *size = 4;
        return;
    case VALUE_RATE:
        PrintRateToString(*(DWORD*)Field(e, v), out, 3);
        *size = (DWORD)strlen(out) + 1;
        return;
    case VALUE_TIME:
        PrintTimeToString(*(DWORD*)Field(e, v), out, 0);
        *size = (DWORD)strlen(out) + 1;
        return;
    case VALUE_PASSWORD:
        break;
    }
    *size = 0;
}

#define STORED_FORM_BYTES 320
static_assert(STORED_FORM_BYTES >= 258 && STORED_FORM_BYTES > LAST_VALUE_BYTES, "the longest text field");

// 1 when the value was written.
static int SaveValue(HKEY key, ConnectionEntry* e, const StoredValue& v)
{
    if (v.Kind == VALUE_PASSWORD)
        return SavePassword(key, e);
    char form[STORED_FORM_BYTES];
    DWORD type, size;
    StoredForm(e, v, &type, form, &size);
    return WriteBinary(key, v.Name, type, form, size, 0);
}

// 1 when the value the load just read (or wrote in its place) is in the form a save writes.
static int LoadedInStoredForm(ConnectionEntry* e, const StoredValue& v)
{
    char form[STORED_FORM_BYTES];
    DWORD type, size;
    StoredForm(e, v, &type, form, &size);
    return LastValueIs(v.Name, type, form, size);
}

// The image of what the subkey holds (stored_image.h): slot 0 is "EntryName", slot i + 1 the
// value at i of the table. The stored form of each value is a function of its field's bytes, so
// equal bytes are an equal stored value; texts compare up to their terminator.
#define NAME_SLOT 0
static const StoredValue s_nameValue = TEXTV(EntryName);
static_assert(1 + sizeof s_values / sizeof s_values[0] <= STORED_IMAGE_VALUES, "an image slot per value");

static int Slot(const StoredValue& v) { return v.Offset == s_nameValue.Offset ? NAME_SLOT : 1 + (int)(&v - s_values); }

// The table's value of the field at `offset`.
static const StoredValue* ValueAt(size_t offset)
{
    for (const StoredValue& v : s_values)
        if (v.Offset == offset)
            return &v;
    return NULL;
}

static DWORD FieldBytes(const StoredValue& v) { return v.Kind == VALUE_MODE ? 1 : v.Size; }

static void NoteStored(StoredImage* image, const ConnectionEntry* e, const StoredValue& v)
{
    if (!image)
        return;
    memcpy(image->Fields + v.Offset, (const BYTE*)e + v.Offset, FieldBytes(v));
    image->Known[Slot(v)] = 1;
}

static_assert(s_values[STORED_PASSWORD_SLOT - 1].Kind == VALUE_PASSWORD &&
                  s_values[STORED_PASSWORD_SLOT - 1].Size == sizeof(((ConnectionEntry*)0)->UserPassword),
              "NoteStoredPassword records the whole field in the password's slot");

static int SameAsStored(const StoredImage* image, const ConnectionEntry* e, const StoredValue& v)
{
    if (!image || !image->Known[Slot(v)])
        return 0;
    const char* now = (const char*)e + v.Offset;
    const char* stored = (const char*)image->Fields + v.Offset;
    if (v.Kind == VALUE_TEXT || v.Kind == VALUE_PASSWORD)
        return strncmp(now, stored, v.Size) == 0;
    return memcmp(now, stored, FieldBytes(v)) == 0;
}


static int Is(const StoredValue& v, size_t offset) { return v.Offset == offset; }
#define IS(v, f) Is(v, offsetof(ConnectionEntry, f))

void LoadEntrySettings(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e || !e->SettingsKey)
        return;
    // What was read (or written back in its place) is what the subkey holds, before the rules
    // below change the record: a value they change is written at the next save.
    StoredImage* image = StoredImageOf(e->SettingsKey);
    // "EntryName" is only written, but read here too: otherwise every exit would write it.
    char stored[sizeof e->EntryName];
    if (ReadText(e->SettingsKey, s_nameValue.Name, stored, sizeof stored) && LoadedInStoredForm(e, s_nameValue))
        NoteStored(image, e, s_nameValue);
    for (const StoredValue& v : s_values) {
        if (v.Kind == VALUE_PASSWORD) {
            if (LoadPassword(e->SettingsKey, e) && !PasswordKept(e->SettingsKey))
                NoteStored(image, e, v);
        } else {
            // A value read in another form than the save's (a rate with a decimal comma, a
            // short currency symbol) is written again, as every save used to.
            LoadValue(e->SettingsKey, e, v);
            if (LoadedInStoredForm(e, v))
                NoteStored(image, e, v);
        }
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

static void ResolveEntryPassword(LONG index) { ResolvePassword(EntryAt(index)); }

void ResolveAllPasswords()
{
    BeginPasswordBatch();
    // Those turned back in the background need no library call: threads only for the others.
    if (KeptPasswordsToTurnBack() >= ENTRIES_PER_LOAD_THREAD) {
        LoadOnThreads(0, EntryCount(), ResolveEntryPassword);
    } else {
        for (LONG i = 0; i < EntryCount(); i++)
            ResolvePassword(EntryAt(i));
    }
    EndPasswordBatch();
}

// Counted so that SaveEntryCounters knows its record of what is stored may be out of date.
static DWORD s_settingsSaves;

static void ForgetCounterImages();

// Writes one value unless only changed ones are asked for and the subkey holds it already.
// Returns 1 when it wrote.
static int SaveIfChanged(HKEY key, ConnectionEntry* e, const StoredValue& v, StoredImage* image, int changedOnly)
{
    // A kept password is turned back first: one that is not ours is replaced there, one that
    // is counts as stored. One still kept (no data protection) stays as stored.
    if (changedOnly && v.Kind == VALUE_PASSWORD) {
        ResolvePassword(e);
        if (PasswordKept(key))
            return 0;
    }
    if (changedOnly && SameAsStored(image, e, v))
        return 0;
    if (SaveValue(key, e, v))
        NoteStored(image, e, v);
    else if (image)
        image->Known[Slot(v)] = 0;
    return 1;
}

static void SaveSettings(ConnectionEntry* e, int changedOnly)
{
    s_settingsSaves++;
    if (!e || (!e->SettingsKey && !OpenEntryKeyFor(e)))
        return;
    HKEY key = e->SettingsKey;
    StoredImage* image = StoredImageOf(key);
    int wrote = SaveIfChanged(key, e, s_nameValue, image, changedOnly);
    for (const StoredValue& v : s_values) {
        if (IS(v, FreeHoursFromTo))
            continue;   // written below, after the times it depends on
        if (IS(v, Timeout) && e->Timeout < MIN_TIMEOUT)
            e->Timeout = MIN_TIMEOUT;
        if (IS(v, EnableNightRate) && e->StartDayRate == e->EndDayRate)
            e->EnableNightRate = 0;
        wrote |= SaveIfChanged(key, e, v, image, changedOnly);
        if (IS(v, EndFreeHours)) {
            if (e->StartFreeHours == e->EndFreeHours)
                e->FreeHoursFromTo = 0;
            wrote |= SaveIfChanged(key, e, *ValueAt(offsetof(ConnectionEntry, FreeHoursFromTo)), image, changedOnly);
        }
    }
    if (wrote)
        FlushKey(key);
    SaveEntryTraffic(e, FALSE);
}

void SaveEntrySettings(ConnectionEntry* e)
{
    SaveSettings(e, 0);
}

void SaveChangedEntrySettings(ConnectionEntry* e)
{
    // The counter writes still queued are made first: one that fails leaves the counters of
    // some connection unknown, and they are then written whether or not they changed.
    FlushCounterWrites();
    if (TakeCounterWriteFailure())
        ForgetCounterImages();
    SaveSettings(e, 1);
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

// A queued counter write failed: which connection's, is not known.
static void ForgetCounterImages()
{
    for (int i = 0; i < ENTRY_COUNTER_VALUES; i++)
        ForgetStoredValues(Slot(Counter(i)), 1);
}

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
    if (TakeCounterWriteFailure()) {
        s_settingsSaves++;   // some connection's values may not be stored: all are unknown
        ForgetCounterImages();
    }
    StoredImage* image = StoredImageOf(e->SettingsKey);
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
            NoteStored(image, e, Counter(i));
        } else if (image) {
            image->Known[Slot(Counter(i))] = 0;
        }
    }
    stored->Generation = s_settingsSaves;
    SaveEntryTraffic(e, TRUE);
}
