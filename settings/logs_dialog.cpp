// The logs dialog: a copy of the selected connection's session log in a report list (time of the
// hang-up, duration, cost), sorted by a column click, cleared through the program, or saved as a
// tab-separated text file in stored order.
#include "settings/logs_dialog.h"
#include "settings/prop_state.h"
#include "common/messages.h"
#include "common/text_builder.h"
#include "formats/orvanta1.h"
#include <commctrl.h>
#include <commdlg.h>
#include <stdio.h>
#include <string.h>

#define STAMP_SIZE 32
#define LINE_MAX   96

// What one open dialog holds: the connection it was opened for, the records read from the
// program (null when the log is empty) and each record's date-and-time text, which the sort
// compares.
struct LogsState {
    LONG       Entry;
    LogRecord* Records;
    DWORD      Count;
    char     (*Stamps)[STAMP_SIZE];
};

struct SortContext {
    const LogsState* State;
    int Column;
};

static LogsState* StateOf(HWND dialog)
{
    return (LogsState*)GetWindowLongPtrA(dialog, DWLP_USER);
}

static void FreeLog(LogsState* s)
{
    if (s->Records)
        HeapFree(GetProcessHeap(), 0, s->Records);
    if (s->Stamps)
        HeapFree(GetProcessHeap(), 0, s->Stamps);
    s->Records = NULL;
    s->Stamps = NULL;
    s->Count = 0;
}

// The date of a record as year-month-day ("1998-09-05").
static void PutDate(TextBuilder* out, DWORD date)
{
    PutNumber(out, date >> 16, 4);
    Put(out, "-");
    PutNumber(out, (date >> 8) & 0xFF, 2);
    Put(out, "-");
    PutNumber(out, date & 0xFF, 2);
}

// A duration as hours:minutes, with the seconds when asked.
static void PutTime(TextBuilder* out, DWORD ms, int withSeconds)
{
    char time[24];
    PrintTimeToString(ms, time, withSeconds);
    Put(out, time);
}

void LogDateTimeText(const LogRecord* record, char* text, int size)
{
    TextBuilder out = TextOver(text, size > 0 ? (size_t)size : 0);
    PutDate(&out, record->LogDate);
    Put(&out, " ");
    PutTime(&out, record->LogTime, 0);
}

// The log of the selected connection with the size-query protocol. A list that grows between
// the two requests is asked for again; a failed allocation leaves the log empty.
static void ReadLog(LogsState* s)
{
    FreeLog(s);
    for (int attempt = 0; attempt < 3; attempt++) {
        DWORD size = (DWORD)SendMessageA(g_Prop.MainWindow, MSG_READ_LOG, (WPARAM)s->Entry, 0);
        if (size < sizeof(LogRecord))
            return;
        LogRecord* records = (LogRecord*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
        if (!records)
            return;
        *(DWORD*)records = size;
        DWORD answer = (DWORD)SendMessageA(g_Prop.MainWindow, MSG_READ_LOG, (WPARAM)s->Entry,
                                           (LPARAM)records);
        if (answer == 1 || answer == size) {
            DWORD count = size / sizeof(LogRecord);
            s->Stamps = (char(*)[STAMP_SIZE])HeapAlloc(GetProcessHeap(), 0, (SIZE_T)count * STAMP_SIZE);
            if (!s->Stamps) {
                HeapFree(GetProcessHeap(), 0, records);
                return;
            }
            s->Records = records;
            s->Count = count;
            for (DWORD i = 0; i < count; i++)
                LogDateTimeText(&records[i], s->Stamps[i], STAMP_SIZE);
            return;
        }
        HeapFree(GetProcessHeap(), 0, records);
        if (answer == 0)
            return;
    }
}

static void SetCellText(HWND list, int item, int column, const char* text)
{
    LVITEMA cell = {};
    cell.iSubItem = column;
    cell.pszText = (char*)text;
    SendMessageA(list, LVM_SETITEMTEXTA, item, (LPARAM)&cell);
}

static void InsertRow(HWND list, int item, const char* text, LPARAM data)
{
    LVITEMA row = {};
    row.mask = LVIF_TEXT | LVIF_PARAM;
    row.iItem = item;
    row.pszText = (char*)text;
    row.lParam = data;
    SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&row);
}

static void FillList(HWND dialog, const LogsState* s)
{
    HWND list = GetDlgItem(dialog, IDC_LOGS_LIST);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    if (s->Records) {
        for (DWORD i = 0; i < s->Count; i++) {
            char text[32];
            InsertRow(list, (int)i, s->Stamps[i], (LPARAM)i);
            PrintTimeToString(s->Records[i].LogDuration, text, 1);
            SetCellText(list, (int)i, 1, text);
            PrintCostToString(s->Records[i].LogCost, text);
            SetCellText(list, (int)i, 2, text);
        }
    } else {
        const ConnectionEntry* e = (const ConnectionEntry*)DynGet(&WorkingCopy, s->Entry);
        char text[256];
        UINT id = !e ? IDS_INVALID_ENTRY : e->LogRecords == 1 ? IDS_NO_RECORDS : IDS_NO_LOGGING;
        InsertRow(list, 0, LoadTableString(id, text, sizeof text), (LPARAM)-1);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, NULL, TRUE);
}

// Column widths 2/5, 2/5 and 1/5 of the list's client width (taken after filling, so that a
// vertical scroll bar does not push the last column out of sight).
static void SizeColumns(HWND list)
{
    RECT client;
    GetClientRect(list, &client);
    int width = client.right - client.left;
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, width * 2 / 5);
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, width * 2 / 5);
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 2, width / 5);
}

static void AddColumns(HWND list)
{
    static const UINT kTitles[] = {IDS_COLUMN_DATE, IDS_COLUMN_DURATION, IDS_COLUMN_COST};
    for (int i = 0; i < 3; i++) {
        char title[64];
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = 50;
        column.pszText = LoadTableString(kTitles[i], title, sizeof title);
        column.iSubItem = i;
        SendMessageA(list, LVM_INSERTCOLUMNA, i, (LPARAM)&column);
    }
}

// The amount as the cost column shows it, in hundredths (rounded as PrintCostToString rounds).
static DWORD ShownCents(DWORD amount)
{
    return amount / 10000 + (amount % 10000 > 5000 ? 1 : 0);
}

// Ascending order of the clicked column: durations and costs by the value shown (whole seconds,
// hundredths), the time of the hang-up by its text; ties go by the time of the hang-up, then by
// stored order, so the result does not depend on the order before the click.
static int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM context)
{
    const SortContext* c = (const SortContext*)context;
    const LogsState* s = c->State;
    if (a < 0 || b < 0 || (DWORD)a >= s->Count || (DWORD)b >= s->Count)
        return 0;
    const LogRecord* x = &s->Records[a];
    const LogRecord* y = &s->Records[b];
    DWORD vx = 0, vy = 0;
    if (c->Column == 1) {
        vx = x->LogDuration / 1000;
        vy = y->LogDuration / 1000;
    } else if (c->Column == 2) {
        vx = ShownCents(x->LogCost);
        vy = ShownCents(y->LogCost);
    }
    if (vx != vy)
        return vx < vy ? -1 : 1;
    int byStamp = _stricmp(s->Stamps[a], s->Stamps[b]);
    if (byStamp)
        return byStamp;
    return a < b ? -1 : a > b ? 1 : 0;
}

static void SortBy(HWND dialog, int column)
{
    const LogsState* s = StateOf(dialog);
    if (!s || !s->Records || column < 0 || column > 2)
        return;
    SortContext context = {s, column};
    SendDlgItemMessageA(dialog, IDC_LOGS_LIST, LVM_SORTITEMS, (WPARAM)&context, (LPARAM)CompareRows);
}

// One line of the saved file (fewer than LINE_MAX characters).
static void PutLogLine(TextBuilder* out, const LogRecord* r)
{
    PutDate(out, r->LogDate);
    Put(out, "  ");
    PutTime(out, r->LogTime, 0);
    Put(out, " \t");
    PutTime(out, r->LogDuration, 1);
    Put(out, " \t\t");
    char cost[16];
    PrintCostToString(r->LogCost, cost);
    Put(out, cost);
    Put(out, " \r\n");
}

DWORD WriteLogFile(const char* path, const LogRecord* records, DWORD count)
{
    if (count > (0x7FFFFFFF - 512) / LINE_MAX)
        return ERROR_NOT_ENOUGH_MEMORY;
    char header[256];
    LoadTableString(IDS_FILE_HEADER, header, sizeof header);
    DWORD capacity = (DWORD)strlen(header) + count * LINE_MAX + 1;
    char* text = (char*)HeapAlloc(GetProcessHeap(), 0, capacity);
    if (!text)
        return ERROR_NOT_ENOUGH_MEMORY;
    TextBuilder out = TextOver(text, capacity);
    Put(&out, header);
    for (DWORD i = 0; i < count; i++)
        PutLogLine(&out, &records[i]);
    DWORD length = (DWORD)out.Length;

    DWORD error = ERROR_SUCCESS;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError() ? GetLastError() : ERROR_OPEN_FAILED;
    } else {
        DWORD written = 0;
        if (!WriteFile(file, text, length, &written, NULL) || written != length)
            error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
        if (!CloseHandle(file) && error == ERROR_SUCCESS)
            error = GetLastError();
        if (error != ERROR_SUCCESS)
            DeleteFileA(path);
    }
    HeapFree(GetProcessHeap(), 0, text);
    return error;
}

int SaveLogFile(HWND owner, const char* path, const LogRecord* records, DWORD count)
{
    DWORD error = WriteLogFile(path, records, count);
    if (error == ERROR_SUCCESS)
        return 1;
    char reason[512] = "";
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0, reason,
                        sizeof reason, NULL)) {
        char format[64];
        _snprintf(reason, sizeof reason, LoadTableString(IDS_ERROR_NUMBER, format, sizeof format), (unsigned long)error);
    }
    reason[sizeof reason - 1] = 0;
    for (size_t n = strlen(reason); n > 0 && (reason[n - 1] == '\r' || reason[n - 1] == '\n'); n--)
        reason[n - 1] = 0;
    char format[256], caption[64], message[1024];
    LoadTableString(IDS_SAVE_FAILED, format, sizeof format);
    LoadTableString(IDS_LOGS_CAPTION, caption, sizeof caption);
    _snprintf(message, sizeof message, format, path, reason);
    message[sizeof message - 1] = 0;
    MessageBoxA(owner, message, caption, MB_OK | MB_ICONERROR);
    return 0;
}

// The boxes of the dialog are its own: closing one enables the dialog again, while the frame
// behind it stays disabled, so the connection cannot change under an open question.
static void ClearLog(HWND dialog, LogsState* s)
{
    if (!s->Records) {
        ShowOwnedTableMessage(dialog, IDS_LOGS_CAPTION, IDS_LOG_EMPTY, 0);
        return;
    }
    if (!ShowOwnedTableMessage(dialog, IDS_CLEAR_CAPTION, IDS_CLEAR_QUESTION, 1))
        return;
    if (!SendMessageA(g_Prop.MainWindow, MSG_CLEAR_LOG, (WPARAM)s->Entry, 0))
        return;
    ReadLog(s);
    FillList(dialog, s);
}

static void SaveLog(HWND dialog, const LogsState* s)
{
    if (!s->Records) {
        ShowOwnedTableMessage(dialog, IDS_LOGS_CAPTION, IDS_LOG_EMPTY, 0);
        return;
    }
    char path[256] = "log.txt";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    // The program's current folder stays where it was, whatever folder the user picks.
    ofn.Flags = OFN_NOCHANGEDIR;
    if (!GetSaveFileNameA(&ofn))
        return;
    SaveLogFile(dialog, path, s->Records, s->Count);
}

// An icon of the library on an icon button; without the icon the button keeps its text.
static void PutIcon(HWND dialog, int id, int icon)
{
    HANDLE image = LoadImageA(SettingsModule(), MAKEINTRESOURCEA(icon), IMAGE_ICON, 32, 32, LR_SHARED);
    if (!image)
        return;
    HWND button = GetDlgItem(dialog, id);
    SetWindowLongA(button, GWL_STYLE, GetWindowLongA(button, GWL_STYLE) | BS_ICON);
    SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, (LPARAM)image);
}

INT_PTR CALLBACK LogsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        LogsState* s = (LogsState*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(LogsState));
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
        if (!s) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        s->Entry = g_Prop.SelectedEntry;
        HWND owner = GetWindow(dialog, GW_OWNER);
        if (owner)
            CentreOver(dialog, owner);
        PutIcon(dialog, IDC_LOGS_CLEAR, 127);
        PutIcon(dialog, IDC_LOGS_SAVE, 126);
        HWND list = GetDlgItem(dialog, IDC_LOGS_LIST);
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        ReadLog(s);
        AddColumns(list);
        FillList(dialog, s);
        SizeColumns(list);
        return TRUE;
    }
    case WM_COMMAND: {
        LogsState* s = StateOf(dialog);
        if (!s)
            break;
        switch (LOWORD(wParam)) {
        case IDC_LOGS_CLEAR: ClearLog(dialog, s); return TRUE;
        case IDC_LOGS_SAVE:  SaveLog(dialog, s); return TRUE;
        case IDCANCEL:       EndDialog(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
    case WM_NOTIFY: {
        const NMHDR* h = (const NMHDR*)lParam;
        if (h->idFrom == IDC_LOGS_LIST && h->code == LVN_COLUMNCLICK) {
            SortBy(dialog, ((const NMLISTVIEW*)lParam)->iSubItem);
            return TRUE;
        }
        break;
    }
    case WM_DESTROY: {
        LogsState* s = StateOf(dialog);
        if (s) {
            FreeLog(s);
            HeapFree(GetProcessHeap(), 0, s);
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
        }
        break;
    }
    }
    return FALSE;
}

void ShowLogsDialog(HWND owner)
{
    SettingsDialogBox(IDD_LOGS, owner, LogsDialogProc, 0);
}
