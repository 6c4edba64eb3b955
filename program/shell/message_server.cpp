// Server side of the private messages: one handler per message, in a table indexed by the
// message number. Requests naming a connection that does not exist answer 0 and change nothing.
#include "program/shell/message_server.h"
#include "program/store/password.h"
#include "program/shell/program_path.h"
#include "program/shell/app.h"
#include "program/shell/main_window.h"
#include "program/shell/tray.h"
#include "program/store/entry_settings.h"
#include "program/store/entry_phones.h"
#include "program/store/lists.h"
#include "program/engine/actions.h"
#include "program/engine/dialer.h"
#include "program/engine/phonebook.h"
#include "program/engine/refused_entries.h"
#include "common/entry_rules.h"
#include "program/engine/scheduler.h"
#include "program/engine/date_change.h"
#include "program/engine/traffic_watch.h"
#include "program/store/entry_traffic.h"
#include <string.h>

EntryActions g_EntryActions = {StartApplications, CopyIpToClipboard, PlayEventSound};

typedef LRESULT (*PrivateHandler)(HWND window, WPARAM wParam, LPARAM lParam);
typedef DWORD (*ListReader)(LONG index, void* buffer);

static bool HasEntry(WPARAM index)
{
    return EntryAt((LONG)index) != NULL;
}

// The connection an action message was posted for, when it is still a record of the array: the
// record may have been removed or moved (resized) since the message was posted.
static ConnectionEntry* LiveEntry(LPARAM record)
{
    return DynFind(&g_Connections, (void*)record) >= 0 ? (ConnectionEntry*)record : NULL;
}

// A list read with the size-query protocol. The needed size is asked first, so a buffer whose
// size word is too small is never handed to the reader at all.
static LRESULT ReadList(ListReader read, WPARAM index, LPARAM buffer)
{
    if (!HasEntry(index))
        return 0;
    DWORD needed = read((LONG)index, NULL);
    if (!buffer || needed == 0 || *(const DWORD*)buffer < needed)
        return needed;
    return read((LONG)index, (void*)buffer);
}

static LRESULT OnTrayMessage(HWND window, WPARAM wParam, LPARAM lParam)
{
    OnTrayNotify(window, wParam, lParam);
    return 0;
}

// The settings row opens the dialog; a connection's command goes to the engine, and the window
// is painted again once it has been carried out.
static LRESULT OnEntryCommandMessage(HWND, WPARAM wParam, LPARAM lParam)
{
    if (wParam == CMD_SETTINGS)
        OpenSettingsDialog();
    else if (OnEntryCommand(wParam, lParam))
        RedrawWindowNow();
    return 0;
}

static LRESULT OnDateChanged(HWND, WPARAM wParam, LPARAM)
{
    BeginPasswordBatch();   // the roll-over saves every connection
    RollOverCounters((DWORD)wParam);
    EndPasswordBatch();
    return 0;
}

static LRESULT OnSettingsChanged(HWND, WPARAM, LPARAM pages)
{
    BeginPasswordBatch();
    for (LONG i = 0; i < EntryCount(); i++) {
        if (pages & PAGE_CONNECTION)
            SaveEntryPhones(EntryAt(i));
        if (pages & PAGE_ACTIONS)
            RePlanTimers(i);
        if (pages & (PAGE_RATES | PAGE_CONNECTION | PAGE_OTHER))
            SaveEntrySettings(EntryAt(i));
    }
    EndPasswordBatch();
    return 0;
}

static LRESULT OnEntriesChanged(HWND, WPARAM, LPARAM callerArray)
{
    PinInternalEvents();
    int changed = RefreshEntries((DynArray*)callerArray);
    TellRefusedEntries();   // entries the refresh left out for another's registry key
    if (!changed)
        return 0;
    ReplanAllEvents();
    return 1;
}

// The stored lists the settings library reads, rewrites and clears by request: one record of
// their request messages and their store functions each (the log has no add request).
static DWORD AppendApp(LONG index, const void* record)
{
    return AppendAppRecord(index, (const AppRecord*)record);
}

static DWORD AppendTimer(LONG index, const void* record)
{
    return AppendTimerRecord(index, (const TimerRecord*)record);
}

struct StoredList {
    UINT       Add, Read, Clear;
    DWORD      (*Append)(LONG index, const void* record);
    ListReader ReadAll;
    DWORD      (*ClearAll)(LONG index);
};

static const StoredList kLists[] = {
    {0, MSG_READ_LOG, MSG_CLEAR_LOG, NULL, ReadLogRecords, ClearLogRecords},
    {MSG_ADD_APP, MSG_READ_APPS, MSG_CLEAR_APPS, AppendApp, ReadAppRecords, ClearAppRecords},
    {MSG_ADD_TIMER, MSG_READ_TIMERS, MSG_CLEAR_TIMERS, AppendTimer, ReadTimerRecords, ClearTimerRecords},
};

static const StoredList* ListOf(UINT message)
{
    for (const StoredList& list : kLists)
        if (message == list.Add || message == list.Read || message == list.Clear)
            return &list;
    return NULL;
}

// Add answers 0; Read follows the size-query protocol; Clear answers the store's result.
static LRESULT OnListRequest(const StoredList& list, UINT message, WPARAM index, LPARAM param)
{
    if (message == list.Read)
        return ReadList(list.ReadAll, index, param);
    if (!HasEntry(index))
        return 0;
    if (message == list.Clear)
        return list.ClearAll((LONG)index);
    if (param)
        list.Append((LONG)index, (const void*)param);
    return 0;
}

static LRESULT OnRunApps(HWND, WPARAM which, LPARAM record)
{
    if (ConnectionEntry* e = LiveEntry(record))
        g_EntryActions.RunApplications(e, (DWORD)which);
    return 0;
}

static LRESULT OnCopyIp(HWND, WPARAM, LPARAM record)
{
    if (ConnectionEntry* e = LiveEntry(record))
        g_EntryActions.CopyIp(e);
    return 0;
}

static LRESULT OnFindPhone(HWND, WPARAM record, LPARAM phone)
{
    if (!record || !phone)
        return 0;
    return HasPhone((ConnectionEntry*)record, (char*)phone) ? 1 : 0;
}

static LRESULT OnReadPrevMonth(HWND, WPARAM index, LPARAM buffer)
{
    if (!HasEntry(index) || !buffer)
        return 0;
    return ReadPrevMonth((LONG)index, (PrevMonthStat*)buffer) ? 1 : 0;
}

int OnReadPrevMonthCost64(HWND, WPARAM index, LPARAM cost, LRESULT* result)
{
    *result = 0;
    PrevMonthStat stat;
    if (HasEntry(index) && cost && ReadPrevMonth((LONG)index, &stat)) {
        *(ULONGLONG*)cost = ReadPrevMonthCost((LONG)index, &stat);
        *result = 1;
    }
    return 1;
}

int OnReadTraffic(HWND, WPARAM index, LPARAM buffer, LRESULT* result)
{
    *result = 0;
    TrafficTotals* out = (TrafficTotals*)buffer;
    if (!HasEntry(index) || !out || out->Size != sizeof *out || !TrafficCounted())
        return 1;
    const TrafficFigures* f = EntryTraffic((LONG)index);
    if (!f)
        return 1;
    static const int kPeriods[] = {TRAFFIC_TODAY, TRAFFIC_WEEK, TRAFFIC_MONTH, TRAFFIC_PREV_MONTH};
    for (int i = 0; i < 4; i++) {
        out->Received[i] = f->Rx[kPeriods[i]];
        out->Sent[i] = f->Tx[kPeriods[i]];
    }
    out->Reserved = 0;
    *result = 1;
    return 1;
}

static LRESULT OnPlayEventSound(HWND, WPARAM which, LPARAM record)
{
    if (ConnectionEntry* e = LiveEntry(record))
        g_EntryActions.PlaySound(e, (DWORD)which);
    return 0;
}

static LRESULT OnReadSounds(HWND, WPARAM index, LPARAM buffer)
{
    if (!HasEntry(index) || !buffer)
        return 0;
    return ReadSounds((LONG)index, (char*)buffer);
}

static LRESULT OnWriteSounds(HWND, WPARAM index, LPARAM buffer)
{
    if (HasEntry(index) && buffer)
        WriteSounds((LONG)index, (const char*)buffer);
    return 0;
}

static LRESULT OnClearSounds(HWND, WPARAM index, LPARAM)
{
    return HasEntry(index) ? ClearSounds((LONG)index) : 0;
}

// Indexed by message − WM_APP; the stored lists' requests are kLists'. MSG_QUERY_CLOSE,
// MSG_PAGE_STATE and MSG_LIST_CHANGED belong to the settings dialog; the program answers them
// with default processing.
static const PrivateHandler kHandlers[26] = {
    NULL,
    OnTrayMessage,          // MSG_TRAY_NOTIFY
    OnEntryCommandMessage,  // MSG_ENTRY_COMMAND
    OnDateChanged,          // MSG_DATE_CHANGED
    OnSettingsChanged,      // MSG_SETTINGS_CHANGED
    OnEntriesChanged,       // MSG_ENTRY_ADDED
    OnEntriesChanged,       // MSG_ENTRY_DELETED
    NULL,                   // MSG_READ_LOG
    NULL,                   // MSG_CLEAR_LOG
    NULL,                   // MSG_QUERY_CLOSE
    NULL,                   // MSG_PAGE_STATE
    NULL,                   // MSG_ADD_APP
    NULL,                   // MSG_READ_APPS
    NULL,                   // MSG_CLEAR_APPS
    OnRunApps,              // MSG_RUN_APPS
    OnCopyIp,               // MSG_COPY_IP
    NULL,                   // MSG_ADD_TIMER
    NULL,                   // MSG_READ_TIMERS
    NULL,                   // MSG_CLEAR_TIMERS
    OnFindPhone,            // MSG_FIND_PHONE
    OnReadPrevMonth,        // MSG_READ_PREV_MONTH
    NULL,                   // MSG_LIST_CHANGED
    OnPlayEventSound,       // MSG_PLAY_EVENT_SOUND
    OnReadSounds,           // MSG_READ_SOUNDS
    OnWriteSounds,          // MSG_WRITE_SOUNDS
    OnClearSounds,          // MSG_CLEAR_SOUNDS
};
static_assert(MSG_CLEAR_SOUNDS - WM_APP == 25, "one handler slot per private message");

int HandlePrivateMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    if (const StoredList* list = ListOf(message)) {
        *result = OnListRequest(*list, message, wParam, lParam);
        return 1;
    }
    if (message <= WM_APP || message > MSG_CLEAR_SOUNDS || !kHandlers[message - WM_APP])
        return 0;
    *result = kHandlers[message - WM_APP](window, wParam, lParam);
    return 1;
}

// The last display row (the status row when it is shown) tells why the dialog did not open.
static void ShowInLastRow(int textId)
{
    EntryView* row = RowAt(g_Rows.Count - 1);
    if (!row)
        return;
    lstrcpynA(row->Label, Text(textId), sizeof row->Label);
    row->LabelLength = lstrlenA(row->Label);
    RedrawLabel(row);
}

static void ForgetSettingsLibrary()
{
    FreeLibrary(g_App.SettingsLibrary);
    g_App.SettingsLibrary = NULL;
    g_App.SettingsDialog = NULL;
    g_App.DialogFilter = NULL;
}

void OpenSettingsDialogFrom(const char* path)
{
    if (g_App.SettingsDialog) {
        SetWindowPos(g_App.SettingsDialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow(g_App.SettingsDialog);
        return;
    }
    // The dialog shows and copies every record's password: the kept ones are turned back first.
    BeginPasswordBatch();
    for (LONG i = 0; i < EntryCount(); i++)
        ResolvePassword(EntryAt(i));
    EndPasswordBatch();
    g_App.SettingsLibrary = LoadLibraryA(path);
    if (!g_App.SettingsLibrary) {
        ShowInLastRow(8);
        return;
    }
    CreatePropDialogFn create = (CreatePropDialogFn)(void*)GetProcAddress(g_App.SettingsLibrary, "CreatePropDialog");
    IsPropDialogMessageFn filter =
        (IsPropDialogMessageFn)(void*)GetProcAddress(g_App.SettingsLibrary, "IsPropDialogMessage");
    if (!create) {
        ShowInLastRow(7);
        ForgetSettingsLibrary();
        return;
    }
    HWND dialog = create(g_App.MainWindow, 0, &g_Connections);
    if (!dialog) {
        ShowInLastRow(6);
        ForgetSettingsLibrary();
        return;
    }
    g_App.SettingsDialog = dialog;
    g_App.DialogFilter = filter;
    RECT r;
    GetWindowRect(dialog, &r);
    LONG x = (g_App.ScreenWidth - (r.right - r.left)) / 2;
    LONG y = (g_App.ScreenHeight - (r.bottom - r.top)) / 2;
    SetWindowPos(dialog, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

// The settings library is loaded from the program's own folder, never from the search path.
void OpenSettingsDialog()
{
    char path[MAX_PATH];
    ProgramSiblingPath(ORV_SETTINGS_LIBRARY, path, sizeof path);
    OpenSettingsDialogFrom(path);
}
