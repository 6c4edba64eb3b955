// The program's key tree under HKEY_CURRENT_USER\Software\Menkor\Orvanta: opening and closing
// the store, the global options, and the connections' subkeys of "Entries".
#include "program/store/registry.h"
#include "program/store/password.h"
#include "program/store/counter_writer.h"
#include "program/store/stored_image.h"
#include "program/store/connections.h"
#include "program/store/options.h"
#include "common/timesource.h"
#include <stddef.h>
#include <string.h>

HKEY g_ProgramKey;
HKEY g_EntriesKey;
GlobalOptions g_Options = {1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1};

// The global options in the order in which they are written and read.
static const struct {
    const char* Name;
    size_t      Offset;
} s_options[] = {
    {"FirstWeekDay",     offsetof(GlobalOptions, FirstWeekDay)},
    {"CurrentDay",       offsetof(GlobalOptions, CurrentDay)},
    {"CurrentDayOfWeek", offsetof(GlobalOptions, CurrentDayOfWeek)},
    {"CurrentMonth",     offsetof(GlobalOptions, CurrentMonth)},
    {"CurrentYear",      offsetof(GlobalOptions, CurrentYear)},
    {"AlwaysTop",        offsetof(GlobalOptions, AlwaysTop)},
    {"StatusLine",       offsetof(GlobalOptions, StatusLine)},
    {"Customize",        offsetof(GlobalOptions, Customize)},
    {"XPos",             offsetof(GlobalOptions, XPos)},
    {"YPos",             offsetof(GlobalOptions, YPos)},
    {"ConfirmHungup",    offsetof(GlobalOptions, ConfirmHungup)},
};

static DWORD* OptionField(size_t i)
{
    return (DWORD*)((BYTE*)&g_Options + s_options[i].Offset);
}

// The defaults; the date values are today's, so a first start sees no date change.
static void SetDefaultOptions()
{
    SYSTEMTIME today;
    CurrentLocalTime(&today);
    g_Options.FirstWeekDay = 1;
    g_Options.CurrentDay = today.wDay;
    g_Options.CurrentDayOfWeek = today.wDayOfWeek;
    g_Options.CurrentMonth = today.wMonth;
    g_Options.CurrentYear = today.wYear;
    g_Options.AlwaysTop = 0;
    g_Options.StatusLine = 1;
    g_Options.Customize = 1;
    g_Options.XPos = 0;
    g_Options.YPos = 0;
    g_Options.ConfirmHungup = 1;
}

static void WriteOptions(HKEY key)
{
    for (size_t i = 0; i < sizeof s_options / sizeof s_options[0]; i++)
        WriteDword(key, s_options[i].Name, *OptionField(i), 0);
    FlushKey(key);
}

void OpenStore()
{
    CloseKey(&g_EntriesKey);
    CloseKey(&g_ProgramKey);
    SetDefaultOptions();

    HKEY software;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &software) != ERROR_SUCCESS)
        return;
    HKEY maker = CreateKey(software, "Menkor", NULL);
    RegCloseKey(software);
    if (!maker)
        return;
    int created;
    HKEY program = CreateKey(maker, "Orvanta", &created);
    RegCloseKey(maker);
    if (!program)
        return;

    if (created) {
        WriteOptions(program);
    } else {
        for (size_t i = 0; i < sizeof s_options / sizeof s_options[0]; i++)
            ReadDwordOrDefault(program, s_options[i].Name, OptionField(i), 0);
    }

    // Without "Entries" nothing of the run can be kept, the options included.
    g_EntriesKey = CreateKey(program, "Entries", NULL);
    if (!g_EntriesKey) {
        RegCloseKey(program);
        return;
    }
    g_ProgramKey = program;
}

void SaveGlobalOptions()
{
    if (g_ProgramKey)
        WriteOptions(g_ProgramKey);
}

void CloseStore()
{
    FlushCounterWrites();
    for (LONG i = 0; i < EntryCount(); i++) {
        ConnectionEntry* e = EntryAt(i);
        if (e)
            CloseEntryKey(e);
    }
    CloseKey(&g_EntriesKey);
    CloseKey(&g_ProgramKey);
}

void LeaveStoreAtExit()
{
    FlushCounterWrites();
    g_EntriesKey = NULL;
    g_ProgramKey = NULL;
}

// A subkey name must be a single key name: a backslash in a phonebook name would address (and
// on deletion remove) some other key of the tree.
static int IsSingleKeyName(const char* name, size_t size)
{
    size_t length = strnlen(name, size);
    return length > 0 && length < size && !memchr(name, '\\', length);
}

void CloseEntryKey(ConnectionEntry* entry)
{
    // A handle value is reused for the next key opened: what was kept for this one must go now.
    ForgetKeptPassword(entry->SettingsKey);
    ForgetStoredImage(entry->SettingsKey);
    CloseKey(&entry->SettingsKey);
}

int OpenEntryKeyFor(ConnectionEntry* entry)
{
    if (!entry)
        return 0;
    ResolvePassword(entry);   // the record keeps its password through the new key
    HKEY fresh = NULL;
    if (g_EntriesKey && IsSingleKeyName(entry->EntryName, sizeof entry->EntryName))
        fresh = CreateKey(g_EntriesKey, entry->EntryName, NULL);
    // One that could not be turned back (no data protection) goes along, still protected.
    if (fresh && entry->SettingsKey)
        MoveKeptPassword(entry->SettingsKey, fresh);
    CloseEntryKey(entry);
    entry->SettingsKey = fresh;
    return entry->SettingsKey != NULL;
}

static_assert(KEY_NAME_FOLDED == sizeof(((ConnectionEntry*)0)->EntryName), "a whole entry name");

void FoldKeyName(const char* name, char* out)
{
    lstrcpynA(out, name ? name : "", KEY_NAME_FOLDED);
    CharUpperBuffA(out, lstrlenA(out));
}

int SameKeyName(const char* a, const char* b)
{
    char upperA[KEY_NAME_FOLDED], upperB[KEY_NAME_FOLDED];
    FoldKeyName(a, upperA);
    FoldKeyName(b, upperB);
    return strcmp(upperA, upperB) == 0;
}

int DeleteEntryKey(ConnectionEntry* entry)
{
    if (!entry)
        return 0;
    CloseEntryKey(entry);
    if (!g_EntriesKey || !IsSingleKeyName(entry->EntryName, sizeof entry->EntryName))
        return 0;
    return DeleteKeyTree(g_EntriesKey, entry->EntryName);
}
