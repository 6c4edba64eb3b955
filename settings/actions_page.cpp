// The actions page of the settings dialog: the applications a connection starts and its timers,
// one list at a time behind two radios, with adding, deleting and switching each kind off, and
// the save routine that rewrites the program's stored lists.
#include "settings/actions.h"
#include "settings/help.h"
#include "settings/prop_state.h"
#include "settings/pages.h"
#include "common/messages.h"
#include "common/text_builder.h"
#include "formats/orvanta1.h"
#include <commctrl.h>
#include <string.h>

// Room for one column text of the list: a whole file name of an application record, and more
// than the TIMER_TEXT_SIZE that DescribeTimer fills.
#define LIST_TEXT_SIZE sizeof(((AppRecord*)0)->FileName)
// FillList hands DescribeTimer buffers of LIST_TEXT_SIZE, while DescribeTimer writes up to
// TIMER_TEXT_SIZE bytes into each. Shortening the record's FileName below that size would let a
// timer's text run past its buffer, so the build stops instead.
static_assert(LIST_TEXT_SIZE >= TIMER_TEXT_SIZE, "a timer's texts fit a column");

// ListMode holds one of these two values. The helpers below test for LIST_APPS and treat any other
// value as timers, so a third kind of list would need every such test extended.
#define LIST_APPS   1
#define LIST_TIMERS 2

// Which list the page shows; kept while the library stays loaded.
static int ListMode = LIST_APPS;

// A number as text, at least `minDigits` digits.
static const char* NumberText(DWORD value, char* buffer, size_t size, int minDigits = 0)
{
    TextBuilder out = TextOver(buffer, size);
    PutNumber(&out, value, minDigits);
    return buffer;
}

// The text `id` of weekday 1 Monday ... 7 Sunday, counted from `first`; empty for any other value.
static const char* WeekdayText(UINT first, DWORD weekday, char* buffer, int size)
{
    buffer[0] = 0;
    return weekday >= 1 && weekday <= 7 ? LoadTableString(first + weekday - 1, buffer, size) : buffer;
}

// The days of a daily timer's mask in the form its list takes ("Mondays, Wednesdays and Sundays").
static void DaysText(DWORD mask, char* days, int size)
{
    char names[7][64];
    int n = 0;
    for (DWORD bit = 0; bit < 7; bit++)
        if (mask & (1u << bit))
            WeekdayText(IDS_ON_MONDAYS, bit + 1, names[n++], sizeof names[0]);
    days[0] = 0;
    if (n < 2) {
        if (n)
            lstrcpynA(days, names[0], size);
        return;
    }
    char before[TIMER_TEXT_SIZE];
    TextBuilder out = TextOver(before, sizeof before);
    for (int i = 0; i < n - 1; i++) {
        if (i)
            Put(&out, ", ");
        Put(&out, names[i]);
    }
    const char* inserts[] = {before, names[n - 1]};
    FormatTableText(IDS_LAST_DAY, days, size, inserts);
}

void DescribeTimer(const TimerRecord* timer, char* setting, char* action)
{
    DWORD flags = timer->TimerFlags;
    DWORD date = timer->TimerDate;
    DWORD day = date & 0xFF;
    char time[24], second[TIMER_TEXT_SIZE] = "", number[16];
    PrintTimeToString(timer->TimerTime, time, 0);
    const char* inserts[] = {time, second};
    UINT text = 0;
    // The first kind bit decides, as it does when the program plans the timer.
    if (flags & TF_ONCE) {
        char dayText[16] = "", month[64] = "", year[16];
        if (day)
            NumberText(day, dayText, sizeof dayText);
        DWORD monthNumber = (date >> 8) & 0xFF;
        if (monthNumber >= 1 && monthNumber <= 12)
            LoadTableString(IDS_MONTH_BASE + monthNumber, month, sizeof month);
        DWORD yearNumber = (date >> 16) & 0xFFF;
        const char* parts[] = {dayText, month, NumberText(yearNumber, year, sizeof year)};
        FormatTableText(yearNumber ? IDS_DATE_TEXT : IDS_DAY_MONTH_TEXT, second, sizeof second, parts);
        text = IDS_TIMER_ONCE;
    } else if (flags & TF_HOURLY) {
        inserts[0] = NumberText(timer->TimerTime / 60000, number, sizeof number, 2);
        text = IDS_TIMER_HOURLY;
    } else if (flags & TF_DAILY) {
        DWORD mask = timer->WeekdayMask;
        if (mask != 0 && mask != 127) {
            DaysText(mask, second, sizeof second);
            text = IDS_TIMER_ON_DAYS;
        } else {
            text = IDS_TIMER_EVERY_DAY;
        }
    } else if (flags & TF_WEEKLY) {
        WeekdayText(IDS_EVERY_MONDAY, date >> 28, second, sizeof second);
        text = IDS_TIMER_WEEKLY;
    } else if (flags & TF_MONTHLY) {
        inserts[1] = NumberText(day, number, sizeof number);
        text = day ? IDS_TIMER_MONTHLY : IDS_TIMER_MONTHLY_NO_DAY;
    } else if (flags & TF_PERIODIC) {
        text = IDS_TIMER_PERIODIC;
    }
    setting[0] = 0;
    if (text)
        FormatTableText(text, setting, TIMER_TEXT_SIZE, inserts);

    LoadTableString((flags & TF_CONNECT) ? IDS_TIMER_CONNECT : IDS_TIMER_DISCONNECT, action, TIMER_TEXT_SIZE);
    const struct { DWORD Ms; UINT Text; } limits[] = {
        {timer->TryToConnect, IDS_TIMER_TRY}, {timer->DisconnectAfter, IDS_TIMER_CLOSE_AFTER}};
    for (const auto& limit : limits) {
        if (!limit.Ms)
            continue;
        char before[TIMER_TEXT_SIZE];
        lstrcpynA(before, action, sizeof before);
        const char* parts[] = {before, NumberText(limit.Ms / 60000, number, sizeof number)};
        FormatTableText(limit.Text, action, TIMER_TEXT_SIZE, parts);
    }
}

// The record goes into the working block only; ApplyActions later sends it to the program. The
// caller still has to refresh the list and mark the page modified, which OnAdd does through
// Changed.
int AppendApp(const char* fileName, const char* commandLine, DWORD flags)
{
    if (!fileName || !fileName[0])
        return 0;
    LONG i = g_Prop.SelectedEntry;
    DWORD size = DynItemSize(&AppLists, i);
    if (!DynGet(&AppLists, i))
        return 0;
    // The division ignores a remainder smaller than a record. The DWORD-sized block that OnDelete
    // leaves for an empty list therefore counts as 0 records, and the new count is 1.
    DWORD count = size / sizeof(AppRecord) + 1;
    char* block = (char*)DynResize(&AppLists, i, count * sizeof(AppRecord), FALSE);
    if (!block)
        return 0;
    // The address comes from the pointer DynResize returned, not from the earlier DynGet, since
    // resizing may move the block. The new record is the last one: with a count of 3 it is at
    // index 2.
    AppRecord* record = (AppRecord*)(block + (count - 1) * sizeof(AppRecord));
    // Clears whatever the enlarged block held here, so that fields not set below and the bytes
    // behind the two texts are zero.
    memset(record, 0, sizeof *record);
    lstrcpynA(record->FileName, fileName, sizeof record->FileName);
    lstrcpynA(record->CommandLine, commandLine ? commandLine : "", sizeof record->CommandLine);
    record->AppFlags = flags;
    return 1;
}

// The box takes the dialog's own title as its caption, so either dialog that adds records can use
// it.
void ReportNoRoom(HWND dialog)
{
    char caption[64] = "", text[256];
    GetWindowTextA(dialog, caption, sizeof caption);
    MessageBoxA(dialog, LoadTableString(IDS_NO_ROOM, text, sizeof text), caption, MB_OK | MB_ICONEXCLAMATION);
}

// Size of one record of the shown list.
static DWORD RecordSize()
{
    return ListMode == LIST_APPS ? sizeof(AppRecord) : sizeof(TimerRecord);
}

// This and RecordSize both follow ListMode, so a block and its record size match only when both
// are taken under the same mode.
static DynArray* ShownLists()
{
    return ListMode == LIST_APPS ? &AppLists : &TimerLists;
}

// The widths the columns of the shown list are set up with.
static int s_shares[2];

// Must run whenever ListMode changes and before Refresh, which uses the widths stored here as the
// least column widths.
static void SetUpColumns(HWND page)
{
    HWND list = GetDlgItem(page, IDC_ACTIONS_LIST);
    // Column 1 goes first because deleting column 0 would renumber it. On the first call there are
    // no columns yet and both messages simply fail.
    SendMessageA(list, LVM_DELETECOLUMN, 1, 0);
    SendMessageA(list, LVM_DELETECOLUMN, 0, 0);
    RECT client;
    GetClientRect(list, &client);
    int w = client.right - client.left;
    UINT first = ListMode == LIST_APPS ? IDS_APP_NAME_COLUMN : IDS_TIMER_COLUMN;
    int* widths = s_shares;
    // In a list 300 pixels wide the applications get 100 and 200, and the timers 150 and 150.
    widths[0] = ListMode == LIST_APPS ? w / 3 : w / 2;
    widths[1] = ListMode == LIST_APPS ? 2 * w / 3 : w / 2;
    for (int c = 0; c < 2; c++) {
        char title[128];
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        column.cx = widths[c];
        // The two titles of each list must have consecutive string ids, since the column index is
        // added to the first.
        column.pszText = LoadTableString(first + c, title, sizeof title);
        SendMessageA(list, LVM_INSERTCOLUMNA, c, (LPARAM)&column);
    }
}

static void InsertRow(HWND list, int i, const char* text0, const char* text1)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = (char*)text0;
    // The item carries its record's index in the block, which OnDelete reads back to find the
    // record to remove.
    item.lParam = i;
    // The second column is set on the row the list reports, which need not be the row asked for.
    int row = (int)SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
    if (row < 0)
        return;
    LVITEMA sub = {};
    sub.iSubItem = 1;
    sub.pszText = (char*)text1;
    SendMessageA(list, LVM_SETITEMTEXTA, row, (LPARAM)&sub);
}

// The two columns of one record: the file name and when it starts (and closes).
static void DescribeApp(const char* raw, char* name, char* action)
{
    AppRecord record;
    memcpy(&record, raw, sizeof record);
    record.FileName[sizeof record.FileName - 1] = 0;
    lstrcpynA(name, FileNamePart(record.FileName), LIST_TEXT_SIZE);
    char part[128];
    bool onDisconnect = (record.AppFlags & APP_ON_DISCONNECT) != 0;
    LoadTableString(onDisconnect ? IDS_START_ON_DISCONNECT : IDS_START_ON_CONNECT, action, LIST_TEXT_SIZE);
    if (record.AppFlags & (onDisconnect ? 4 : 2)) {
        TextBuilder out = TextAfter(action, LIST_TEXT_SIZE);
        Put(&out, ", ");
        Put(&out, LoadTableString(onDisconnect ? IDS_CLOSE_ON_CONNECT : IDS_CLOSE_ON_DISCONNECT, part, sizeof part));
    }
}

// The two columns of one timer: its setting and its action.
static void DescribeTimerRecord(const char* raw, char* setting, char* action)
{
    // `raw` is a plain byte pointer; the copy gives DescribeTimer a properly aligned record.
    TimerRecord record;
    memcpy(&record, raw, sizeof record);
    DescribeTimer(&record, setting, action);
}

// One row per record of the selected connection's working block of `lists`.
static void FillList(HWND list, const DynArray* lists, DWORD recordSize,
                     void (*describe)(const char* raw, char* first, char* second))
{
    const char* block = (const char*)DynGet(lists, g_Prop.SelectedEntry);
    // A connection without a block, or with a block smaller than one record, gives no rows.
    DWORD count = block ? DynItemSize(lists, g_Prop.SelectedEntry) / recordSize : 0;
    for (DWORD i = 0; i < count; i++) {
        char first[LIST_TEXT_SIZE], second[LIST_TEXT_SIZE];
        describe(block + i * recordSize, first, second);
        InsertRow(list, (int)i, first, second);
    }
}

// Each column as wide as its widest text, and never narrower than the share it was set up with:
// a timer's setting and action are longer than half the list, and the list scrolls instead of
// cutting them.
static void FitColumns(HWND list, const int* shares)
{
    for (int c = 0; c < 2; c++) {
        // Measures the texts in the list, so the rows must be in before this runs. With a share of
        // 150, a measured 90 is raised to 150 and a measured 220 stays.
        SendMessageA(list, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
        if ((int)SendMessageA(list, LVM_GETCOLUMNWIDTH, c, 0) < shares[c])
            SendMessageA(list, LVM_SETCOLUMNWIDTH, c, shares[c]);
    }
}

// Rebuilds the rows and the check box from the working copy, so edits must be stored there before
// the call. With no connection selected it only disables the buttons and leaves the list as it is.
static void Refresh(HWND page)
{
    ConnectionEntry* entry = SelectedWorkingEntry();
    static const int kButtons[] = {IDC_ACTIONS_ADD, IDC_ACTIONS_DELETE, IDC_ACTIONS_DISABLE};
    for (int id : kButtons)
        EnableWindow(GetDlgItem(page, id), entry != NULL);
    if (!entry)
        return;
    HWND list = GetDlgItem(page, IDC_ACTIONS_LIST);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    DWORD enabled;
    if (ListMode == LIST_APPS) {
        FillList(list, &AppLists, sizeof(AppRecord), DescribeApp);
        enabled = entry->RunApplications;
    } else {
        FillList(list, &TimerLists, sizeof(TimerRecord), DescribeTimerRecord);
        enabled = entry->UseTimers;
    }
    // The box says "off" while the record stores "on", so it is checked when the stored value is
    // 0.
    CheckDlgButton(page, IDC_ACTIONS_DISABLE, enabled == 0 ? BST_CHECKED : BST_UNCHECKED);
    FitColumns(list, s_shares);
}

// Follows an edit that added or removed a record. Without the mark ApplyActions would return early
// and the edit would not be saved.
static void Changed(HWND page)
{
    Refresh(page);
    MarkModified(&ActionsModified);
}

static void OnAdd(HWND page)
{
    // The dialog appends the record to the working copy itself, so only a positive result calls
    // for new rows.
    INT_PTR added = ListMode == LIST_APPS ? RunAppDialog(g_Prop.Frame) : RunTimerDialog(g_Prop.Frame);
    if (added > 0)
        Changed(page);
}

// Removes the selected record: the records behind it move down by one and the block shrinks.
static void OnDelete(HWND page)
{
    HWND list = GetDlgItem(page, IDC_ACTIONS_LIST);
    // Searching from -1 starts before the first row, so row 0 can be found as well.
    int row = (int)SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    if (row < 0)
        return;
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item))
        return;
    DynArray* lists = ShownLists();
    LONG i = g_Prop.SelectedEntry;
    char* block = (char*)DynGet(lists, i);
    DWORD size = DynItemSize(lists, i), recordSize = RecordSize();
    DWORD n = (DWORD)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    DWORD k = (DWORD)item.lParam;
    // The row count stands for the record count. With k below n there is at least one record, and
    // the size test shows the block holds all n, so neither the move nor the subtraction below can
    // go under zero.
    if (!block || k >= n || n * recordSize > size)
        return;
    // Deleting record 1 of 4 moves records 2 and 3 down. For the last record the length is 0 and
    // nothing moves.
    memmove(block + k * recordSize, block + (k + 1) * recordSize, (n - 1 - k) * recordSize);
    DWORD smaller = size - recordSize;
    // An emptied list keeps a block of one DWORD: AppendApp refuses to add where DynGet finds no
    // block, and so small a block still counts as no records.
    DynResize(lists, i, smaller < sizeof(DWORD) ? sizeof(DWORD) : smaller, FALSE);
    Changed(page);
}

// Turns off the whole shown kind for the connection while its records stay. The rows do not depend
// on this switch, so they are not rebuilt.
static void OnDisable(HWND page)
{
    ConnectionEntry* entry = SelectedWorkingEntry();
    if (!entry)
        return;
    DWORD on = IsDlgButtonChecked(page, IDC_ACTIONS_DISABLE) == BST_CHECKED ? 0 : 1;
    if (ListMode == LIST_APPS)
        entry->RunApplications = on;
    else
        entry->UseTimers = on;
    MarkModified(&ActionsModified);
}

static void OnMode(HWND page, int id, int mode)
{
    // Acts only for the radio that is now checked, so a notice from the other one cannot switch
    // the list back.
    if (IsDlgButtonChecked(page, id) != BST_CHECKED)
        return;
    // The mode is set first because both calls below read it, and the columns come before the rows
    // because Refresh fits them to the widths just stored.
    ListMode = mode;
    SetUpColumns(page);
    Refresh(page);
}

// Prepares the columns and radios only; the rows are filled when PAGE_RELOAD arrives. ListMode
// outlives the page, so a reopened page shows the list chosen last.
static void OnInit(HWND page)
{
    PlacePage(page);
    SendDlgItemMessageA(page, IDC_ACTIONS_LIST, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                        LVS_EX_FULLROWSELECT);
    SetUpColumns(page);
    CheckDlgButton(page, IDC_RUN_APPS_RADIO, ListMode == LIST_APPS ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_TIMERS_RADIO, ListMode == LIST_TIMERS ? BST_CHECKED : BST_UNCHECKED);
}

static void OnPageState(HWND page, WPARAM code, LPARAM lParam)
{
    switch (code) {
    case PAGE_COMMIT:
        // The answer is written through lParam. This page always agrees to be left, as its edits
        // are already in the working copy.
        if (lParam)
            *(int*)lParam = 1;
        break;
    case PAGE_RELOAD:
        Refresh(page);
        break;
    case LIST_TIMERS_CHANGED:
        // The program rewrote a stored timer list: take every connection's list afresh.
        LoadWorkingCopies(LOAD_TIMERS);
        Refresh(page);
        break;
    }
}

static INT_PTR CALLBACK ActionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInit(page);
        return TRUE;
    case MSG_PAGE_STATE:
        OnPageState(page, wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        // For a command from a control the high word is its notification code, so anything but a
        // click is left to the dialog manager.
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDC_ACTIONS_ADD:     OnAdd(page); return TRUE;
        case IDC_ACTIONS_DELETE:  OnDelete(page); return TRUE;
        case IDC_ACTIONS_DISABLE: OnDisable(page); return TRUE;
        case IDC_RUN_APPS_RADIO:  OnMode(page, IDC_RUN_APPS_RADIO, LIST_APPS); return TRUE;
        case IDC_TIMERS_RADIO:    OnMode(page, IDC_TIMERS_RADIO, LIST_TIMERS); return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// Sends every record of working block `i` of `lists`, in order, as `request` for the program's
// connection j.
static void SendRecords(const DynArray* lists, LONG i, LONG j, UINT request, DWORD recordSize)
{
    const char* block = (const char*)DynGet(lists, i);
    DWORD count = block ? DynItemSize(lists, i) / recordSize : 0;
    // SendMessageA returns only after the window has handled the message, so a pointer straight
    // into the working block is good for the whole call.
    for (DWORD r = 0; r < count; r++)
        SendMessageA(g_Prop.MainWindow, request, (WPARAM)j, (LPARAM)(block + r * recordSize));
}

// Copies the two switches directly into the program's record, but hands the lists over as messages
// to the main window, one record at a time.
void ApplyActions()
{
    if (ActionsModified != 1)
        return;
    for (LONG i = 0; i < WorkingCopy.Count; i++) {
        const ConnectionEntry* copy = (const ConnectionEntry*)DynGet(&WorkingCopy, i);
        LONG j = -1;
        // Connections are matched by name because index i of the working copy need not be index j
        // in the program. One the program no longer has is skipped.
        ConnectionEntry* live = copy ? LiveEntryNamed(copy->EntryName, &j) : NULL;
        if (!live)
            continue;
        live->RunApplications = copy->RunApplications;
        live->UseTimers = copy->UseTimers;
        // Each list is cleared before its records are sent, so that the working list replaces the
        // program's list instead of being added to it.
        SendMessageA(g_Prop.MainWindow, MSG_CLEAR_APPS, (WPARAM)j, 0);
        SendRecords(&AppLists, i, j, MSG_ADD_APP, sizeof(AppRecord));
        SendMessageA(g_Prop.MainWindow, MSG_CLEAR_TIMERS, (WPARAM)j, 0);
        SendRecords(&TimerLists, i, j, MSG_ADD_TIMER, sizeof(TimerRecord));
    }
    // Posted once, after every connection has been sent, so the program handles it with all the
    // lists complete.
    PostMessageA(g_Prop.MainWindow, MSG_SETTINGS_CHANGED, 0, PAGE_ACTIONS);
    // A second apply without further edits then does nothing.
    ActionsModified = 0;
}

// Pairs each control of the page with the number of its context help text; a control added to the
// page needs a row here.
static const ControlHelp kHelp[] = {
    {IDC_ACTIONS_LIST, 97},   {IDC_RUN_APPS_RADIO, 98}, {IDC_TIMERS_RADIO, 99},
    {IDC_ACTIONS_DISABLE, 100}, {IDC_ACTIONS_ADD, 101}, {IDC_ACTIONS_DELETE, 102},
};

static UINT ActionsHelpText(int id)
{
    return HELP_TEXT_IN(kHelp, id);
}

// The settings dialog reaches the page through this record: its template, its procedure, its save
// routine and its help lookup.
const PageDesc ActionsPage = {IDD_ACTIONS_PAGE, ActionsPageProc, ApplyActions, ActionsHelpText};
