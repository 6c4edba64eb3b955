// The "Add a new timer" dialog: the kind buttons swap in one sub-page per kind of timer, all of
// which edit one set of working values; OK turns them into a TimerRecord appended to the selected
// connection's timers.
#include "settings/actions.h"
#include "settings/prop_state.h"
#include "formats/orvanta1.h"
#include <commctrl.h>
#include <string.h>

// The dialog's working values, set afresh at every opening and shared by every sub-page, so a
// date or time set on one page stays when the user switches kinds.
struct TimerWork {
    int   Year, Month, Day;
    int   Weekday;           // 0 Sunday ... 6 Saturday as the system gives it; the weekly page uses 7 for Sunday
    int   Hour, Minute;
    // OnInit sets the seven day bits together (0x7F), so every day box starts ticked.
    DWORD Mask;              // day bits 0x01 Monday ... 0x40 Sunday, MASK_SELECTED_DAYS
    // Both limits come from the minute up-downs and reach a record only when their check box is
    // ticked on a connect timer.
    DWORD DisconnectAfter;   // ms
    DWORD TryToConnect;      // ms
    // The sub-page on display, or NULL when none could be created. ShowKind, OnOk and Cancel
    // destroy it through this handle.
    HWND  SubPage;
};

// One static instance serves the dialog, because kFields holds the addresses of its members. Two
// timer dialogs open at once would therefore overwrite each other's values.
static TimerWork s_work;

// The kind buttons with their sub-pages and TimerFlags kinds.
struct TimerKind {
    int   Button;
    UINT  Template;
    DWORD Flag;
};

// The first row must stay the Once kind: OnInit opens kKinds[0] beside a checked Once button, and
// CheckedKind falls back to it.
static const TimerKind kKinds[] = {
    {IDC_KIND_ONCE,     IDD_TIMER_ONCE,     TF_ONCE},
    {IDC_KIND_PERIODIC, IDD_TIMER_PERIODIC, TF_PERIODIC},
    {IDC_KIND_HOURLY,   IDD_TIMER_HOURLY,   TF_HOURLY},
    {IDC_KIND_DAILY,    IDD_TIMER_DAILY,    TF_DAILY},
    {IDC_KIND_WEEKLY,   IDD_TIMER_WEEKLY,   TF_WEEKLY},
    {IDC_KIND_MONTHLY,  IDD_TIMER_MONTHLY,  TF_MONTHLY},
};

// Returns NULL for an id that is no kind button, which lets TimerDialogProc go on to its other
// buttons.
static const TimerKind* KindOfButton(int button)
{
    for (const TimerKind& k : kKinds)
        if (k.Button == button)
            return &k;
    return NULL;
}

// The number edits of the sub-pages: each edits one working value within its limits. The
// up-down's range starts at First; typing accepts anything up to Last.
struct NumberField {
    int  Edit, Spin;
    int  First, Last;
    int* Value;
};

static const NumberField kFields[] = {
    {IDC_HOUR_EDIT,   IDC_HOUR_SPIN,   0, 23, &s_work.Hour},
    {IDC_MINUTE_EDIT, IDC_MINUTE_SPIN, 0, 59, &s_work.Minute},
    {IDC_DAY_EDIT,    IDC_DAY_SPIN,    1, 31, &s_work.Day},
};

// The day boxes of the daily page with their mask bits.
static const struct { int Box; DWORD Bit; } kDayBoxes[] = {
    {IDC_DAY_MON, 0x01}, {IDC_DAY_TUE, 0x02}, {IDC_DAY_WED, 0x04}, {IDC_DAY_THU, 0x08},
    {IDC_DAY_FRI, 0x10}, {IDC_DAY_SAT, 0x20}, {IDC_DAY_SUN, 0x40},
};

static void ShowTwoDigits(HWND edit, int value)
{
    char text[16];
    PrintNumberToString((unsigned long)value, text, 2);
    // A single-line edit sends EN_CHANGE for text set this way too, so on a sub-page OnNumberTyped
    // runs again on the text just written.
    SetWindowTextA(edit, text);
}

static void ShowDateText(HWND subPage)
{
    char text[128];
    FormatDateText(s_work.Day, s_work.Month, s_work.Year, text, sizeof text);
    SetDlgItemTextA(subPage, IDC_DATE_TEXT, text);
}

static void EnableDayBoxes(HWND subPage)
{
    // Disabled boxes keep their ticks and their bits, so the same choice returns when the
    // selected-days box is ticked again.
    BOOL selected = (s_work.Mask & MASK_SELECTED_DAYS) != 0;
    for (const auto& d : kDayBoxes)
        EnableWindow(GetDlgItem(subPage, d.Box), selected);
}

// One routine fills every kind of sub-page: it looks for each control it knows and skips those the
// template lacks. All values come from s_work, so they must be set before the page is created.
static void InitSubPage(HWND subPage)
{
    for (const NumberField& f : kFields) {
        HWND edit = GetDlgItem(subPage, f.Edit);
        if (!edit)
            continue;
        SendMessageA(edit, EM_LIMITTEXT, 2, 0);
        ShowTwoDigits(edit, *f.Value);
        HWND spin = GetDlgItem(subPage, f.Spin);
        SendMessageA(spin, UDM_SETBUDDY, (WPARAM)edit, 0);
        // The range goes in before the position, since an up-down clamps a new position to the
        // range it has at that moment.
        SendMessageA(spin, UDM_SETRANGE32, f.First, f.Last);
        SendMessageA(spin, UDM_SETPOS32, 0, *f.Value);
    }
    if (GetDlgItem(subPage, IDC_DATE_TEXT))
        ShowDateText(subPage);
    HWND weekdays = GetDlgItem(subPage, IDC_WEEKDAY_LIST);
    if (weekdays) {
        // The names go in from Monday to Sunday, and list index + 1 is taken as the weekday from
        // here on. This needs seven consecutive string ids from IDS_MONDAY and a list that keeps
        // the order of insertion.
        for (int w = 1; w <= 7; w++) {
            char name[64];
            SendMessageA(weekdays, CB_ADDSTRING, 0, (LPARAM)LoadTableString(IDS_MONDAY + w - 1, name, sizeof name));
        }
        // Turns the system's Sunday into the list's: 0 becomes 7, which selects index 6. The
        // change stays in s_work, and BuildRecord makes the same conversion for the case where the
        // weekly page was never opened.
        if (s_work.Weekday == 0)
            s_work.Weekday = 7;
        SendMessageA(weekdays, CB_SETCURSEL, s_work.Weekday - 1, 0);
    }
    if (GetDlgItem(subPage, IDC_SELECTED_DAYS)) {
        CheckDlgButton(subPage, IDC_SELECTED_DAYS, (s_work.Mask & MASK_SELECTED_DAYS) ? BST_CHECKED : BST_UNCHECKED);
        for (const auto& d : kDayBoxes)
            CheckDlgButton(subPage, d.Box, (s_work.Mask & d.Bit) ? BST_CHECKED : BST_UNCHECKED);
        EnableDayBoxes(subPage);
    }
}

// A change of a number edit's text: a number within the limit becomes the working value, a larger
// one is replaced by the limit, anything else by the last accepted value.
static void OnNumberTyped(HWND subPage, const NumberField& f)
{
    HWND edit = GetDlgItem(subPage, f.Edit);
    char text[16] = "";
    GetWindowTextA(edit, text, sizeof text);
    unsigned long value = 0;
    if (!ReadNumberFromString(text, &value)) {
        ShowTwoDigits(edit, *f.Value);
        return;
    }
    if (value > (unsigned long)f.Last) {
        // The limit is not stored here. Writing it raises EN_CHANGE, and that nested call accepts
        // it: 75 typed as minutes shows 59, and the second pass sets Minute to 59.
        ShowTwoDigits(edit, f.Last);
        return;
    }
    *f.Value = (int)value;
    // Keeps the up-down in step, so that its next arrow click counts on from the typed number.
    SendDlgItemMessageA(subPage, f.Spin, UDM_SETPOS32, 0, (LPARAM)value);
}

static void OnCalendar(HWND subPage)
{
    // The chosen date comes packed: weekday in the top 4 bits, then 12 bits of year, 8 of month
    // and 8 of day. For example 0x37E8050F gives weekday 3, year 0x7E8 = 2024, month 5, day 15.
    // Zero means no choice and leaves the working values alone.
    DWORD r = RunCalendar(subPage);
    if (!r)
        return;
    s_work.Weekday = (int)(r >> 28);
    s_work.Month = (int)((r >> 8) & 0xFF);
    s_work.Day = (int)(r & 0xFF);
    s_work.Year = (int)((r >> 16) & 0xFFF);
    ShowDateText(subPage);
}

static void OnSubPageCommand(HWND subPage, int id, int code)
{
    for (const NumberField& f : kFields)
        if (f.Edit == id) {
            if (code == EN_CHANGE)
                OnNumberTyped(subPage, f);
            return;
        }
    if (id == IDC_WEEKDAY_LIST) {
        if (code == CBN_SELCHANGE) {
            LRESULT sel = SendDlgItemMessageA(subPage, id, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 when nothing is selected; the old weekday then stays.
            if (sel >= 0)
                s_work.Weekday = (int)sel + 1;
        }
        return;
    }
    if (code != BN_CLICKED)
        return;
    if (id == IDC_CALENDAR_BUTTON) {
        OnCalendar(subPage);
        return;
    }
    bool checked = IsDlgButtonChecked(subPage, id) == BST_CHECKED;
    if (id == IDC_SELECTED_DAYS) {
        s_work.Mask = checked ? (s_work.Mask | MASK_SELECTED_DAYS) : (s_work.Mask & ~MASK_SELECTED_DAYS);
        EnableDayBoxes(subPage);
        return;
    }
    for (const auto& d : kDayBoxes)
        if (d.Box == id)
            s_work.Mask = checked ? (s_work.Mask | d.Bit) : (s_work.Mask & ~d.Bit);
}

static INT_PTR CALLBACK SubPageProc(HWND subPage, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitSubPage(subPage);
        // FALSE keeps the dialog manager from moving the focus into the new sub-page, so it stays
        // on the kind button the user pressed.
        return FALSE;
    case WM_COMMAND:
        OnSubPageCommand(subPage, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_VSCROLL: {
        // Only the two thumb codes carry a position in the high word; the scroll's closing message
        // does not and must not reach the working value.
        int code = LOWORD(wParam);
        if (code != SB_THUMBPOSITION && code != SB_THUMBTRACK)
            return TRUE;
        int spin = GetDlgCtrlID((HWND)lParam);
        for (const NumberField& f : kFields)
            if (f.Spin == spin) {
                *f.Value = (short)HIWORD(wParam);
                ShowTwoDigits(GetDlgItem(subPage, f.Edit), *f.Value);
            }
        return TRUE;
    }
    }
    return FALSE;
}

static void ShowKind(HWND dialog, const TimerKind& kind)
{
    // The old page can go without being read first, because each edit has already been written to
    // s_work as it happened.
    if (s_work.SubPage)
        DestroyWindow(s_work.SubPage);
    // On failure the handle is NULL, so the dialog stays usable without a sub-page and the next
    // switch has nothing to destroy.
    s_work.SubPage = CreateSettingsDialog(kind.Template, dialog, SubPageProc, 0);
    if (!s_work.SubPage)
        return;
    RECT at = {0, 0, 8, 75};   // 2 horizontal and 9.4 vertical base units
    // Converts dialog units to pixels for the dialog's font; right and bottom then serve as the
    // sub-page's x and y.
    MapDialogRect(dialog, &at);
    // After the connect buttons in the tab order, above the "Scheduled time:" frame.
    SetWindowPos(s_work.SubPage, GetDlgItem(dialog, IDC_TIMER_DISCONNECT), at.right, at.bottom, 0, 0,
                 SWP_NOSIZE | SWP_SHOWWINDOW);
}

static void InitLimit(HWND dialog, int spin, int edit, int last)
{
    HWND s = GetDlgItem(dialog, spin);
    SendMessageA(s, UDM_SETBUDDY, (WPARAM)GetDlgItem(dialog, edit), 0);
    SendMessageA(s, UDM_SETRANGE32, 1, last);
    // The starting 10 minutes must match the 600000 ms that OnInit stores, since a limit whose
    // up-down is never touched is saved from there.
    SendMessageA(s, UDM_SETPOS32, 0, 10);
    EnableWindow(s, FALSE);
    EnableWindow(GetDlgItem(dialog, edit), FALSE);
}

static void OnInit(HWND dialog)
{
    SYSTEMTIME now;
    SettingsLocalTime(&now);
    // Clears everything, including the SubPage handle; ShowKind would otherwise try to destroy a
    // window of an earlier opening.
    s_work = TimerWork();
    s_work.Year = now.wYear;
    s_work.Month = now.wMonth;
    s_work.Day = now.wDay;
    s_work.Weekday = now.wDayOfWeek;
    s_work.Hour = now.wHour;
    s_work.Minute = now.wMinute;
    CentreOver(dialog, g_Prop.Frame);
    CheckRadioButton(dialog, IDC_KIND_ONCE, IDC_KIND_WEEKLY, IDC_KIND_ONCE);
    CheckRadioButton(dialog, IDC_TIMER_CONNECT, IDC_TIMER_DISCONNECT, IDC_TIMER_CONNECT);
    InitLimit(dialog, IDC_DISCONNECT_SPIN, IDC_DISCONNECT_EDIT, 240);
    InitLimit(dialog, IDC_TRY_SPIN, IDC_TRY_EDIT, 60);
    s_work.DisconnectAfter = s_work.TryToConnect = 600000;
    s_work.Mask = 0x7F;
    // Comes last, because creating the sub-page runs InitSubPage, which reads the values set
    // above.
    ShowKind(dialog, kKinds[0]);
}

// Never returns NULL, so OnOk can dereference the result directly.
static const TimerKind* CheckedKind(HWND dialog)
{
    for (const TimerKind& k : kKinds)
        if (IsDlgButtonChecked(dialog, k.Button) == BST_CHECKED)
            return &k;
    return &kKinds[0];
}

// A once-timer whose minute has begun already is past by the time the program plans it, and the
// program deletes such a timer without running it.
static bool OnceTimerIsPast()
{
    SYSTEMTIME now;
    SettingsLocalTime(&now);
    // With the year highest and the day lowest, plain integer order is date order: 31 January 2024
    // is 0x07E8011F, below 1 February at 0x07E80201.
    DWORD chosen = (DWORD)s_work.Year << 16 | (DWORD)s_work.Month << 8 | (DWORD)s_work.Day;
    DWORD today = (DWORD)now.wYear << 16 | (DWORD)now.wMonth << 8 | (DWORD)now.wDay;
    if (chosen != today)
        return chosen < today;
    // Equality counts as past: at 14:30:20 a timer for 14:30 compares 870 <= 870 and is refused,
    // while 14:31 gives 871 and passes.
    return s_work.Hour * 60 + s_work.Minute <= now.wHour * 60 + now.wMinute;
}

static TimerRecord BuildRecord(HWND dialog, const TimerKind& kind)
{
    // Starts from zero, so whatever a kind does not use stays 0. The periodic kind has no case
    // below and gets only its time and flags.
    TimerRecord r = {};
    int hour = s_work.Hour;
    switch (kind.Flag) {
    case TF_ONCE:
        r.TimerDate = PackTimerDate(s_work.Day, s_work.Month, s_work.Year,
                                    s_work.Weekday == 0 ? 7 : s_work.Weekday);
        break;
    case TF_HOURLY:
        // Hour still holds the opening time or a value from another page, so it is dropped here
        // and only the minute counts.
        hour = 0;
        break;
    case TF_DAILY:
        r.WeekdayMask = r.Reserved2 = s_work.Mask & 0x7F;
        break;
    case TF_WEEKLY:
        r.TimerDate = PackTimerDate(0, 0, 0, s_work.Weekday == 0 ? 7 : s_work.Weekday);
        break;
    case TF_MONTHLY:
        r.TimerDate = PackTimerDate(s_work.Day, s_work.Month, 0, 0);
        break;
    }
    // Milliseconds from hours and minutes: 7:05 gives 25200000 + 300000 = 25500000. The largest,
    // 23:59, is 86340000 and fits a DWORD.
    r.TimerTime = (DWORD)hour * 3600000 + (DWORD)s_work.Minute * 60000;
    bool connect = IsDlgButtonChecked(dialog, IDC_TIMER_CONNECT) == BST_CHECKED;
    if (connect) {
        r.TimerFlags = kind.Flag | TF_CONNECT;
        if (IsDlgButtonChecked(dialog, IDC_DISCONNECT_CHECK) == BST_CHECKED)
            r.DisconnectAfter = s_work.DisconnectAfter;
        if (IsDlgButtonChecked(dialog, IDC_TRY_CHECK) == BST_CHECKED)
            r.TryToConnect = s_work.TryToConnect;
    } else {
        r.TimerFlags = kind.Flag;
    }
    return r;
}

// Appends one record to the selected connection's TimerLists block.
static int AppendTimer(const TimerRecord& record)
{
    LONG i = g_Prop.SelectedEntry;
    if (!DynGet(&TimerLists, i))
        return 0;
    // The number of records after the append: a block of two gives 3, and the new record goes to
    // index 2. An empty block gives 1.
    DWORD count = DynItemSize(&TimerLists, i) / sizeof(TimerRecord) + 1;
    char* block = (char*)DynResize(&TimerLists, i, count * sizeof(TimerRecord), FALSE);
    if (!block)
        return 0;
    memcpy(block + (count - 1) * sizeof(TimerRecord), &record, sizeof record);
    return 1;
}

static void OnOk(HWND dialog)
{
    // Each refusal below returns before anything is appended and leaves the dialog open with its
    // values, so the user can correct them or cancel.
    const TimerKind& kind = *CheckedKind(dialog);
    // A day typed on the monthly page stays when the kind becomes Once: 31 in February would
    // never come.
    if (kind.Flag == TF_ONCE && (s_work.Day < 1 || s_work.Day > DaysInMonth(s_work.Year, s_work.Month))) {
        char caption[64] = "", text[512];
        GetWindowTextA(dialog, caption, sizeof caption);
        MessageBoxA(dialog, LoadTableString(IDS_NO_SUCH_DAY, text, sizeof text), caption,
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (kind.Flag == TF_ONCE && OnceTimerIsPast()) {
        char caption[64] = "", text[512];
        GetWindowTextA(dialog, caption, sizeof caption);
        MessageBoxA(dialog, LoadTableString(IDS_ONCE_TIMER_PAST, text, sizeof text), caption,
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!AppendTimer(BuildRecord(dialog, kind))) {
        ReportNoRoom(dialog);
        return;
    }
    DestroyWindow(s_work.SubPage);
    s_work.SubPage = NULL;
    EndDialog(dialog, IDOK);
}

static void OnLimitSpin(HWND dialog, HWND spin, WPARAM wParam)
{
    int code = LOWORD(wParam);
    if (code != SB_THUMBPOSITION && code != SB_THUMBTRACK)
        return;
    // The up-downs count minutes; the largest, 240, gives 14400000 ms.
    DWORD ms = (DWORD)(short)HIWORD(wParam) * 60000;
    if (spin == GetDlgItem(dialog, IDC_DISCONNECT_SPIN))
        s_work.DisconnectAfter = ms;
    else if (spin == GetDlgItem(dialog, IDC_TRY_SPIN))
        s_work.TryToConnect = ms;
}

static void OnLimitCheck(HWND dialog, int check, int spin, int edit)
{
    // Only switches the controls. The limit keeps its value while off, and BuildRecord reads the
    // check box itself.
    BOOL on = IsDlgButtonChecked(dialog, check) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, spin), on);
    EnableWindow(GetDlgItem(dialog, edit), on);
}

static INT_PTR CALLBACK TimerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return TRUE;
    case WM_VSCROLL:
        OnLimitSpin(dialog, (HWND)lParam, wParam);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // Enter and Esc arrive as IDOK and IDCANCEL with a zero high word, which equals
        // BN_CLICKED, so they pass this test as well.
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        if (const TimerKind* kind = KindOfButton(id)) {
            ShowKind(dialog, *kind);
            return TRUE;
        }
        switch (id) {
        case IDC_DISCONNECT_CHECK: OnLimitCheck(dialog, id, IDC_DISCONNECT_SPIN, IDC_DISCONNECT_EDIT); return TRUE;
        case IDC_TRY_CHECK:        OnLimitCheck(dialog, id, IDC_TRY_SPIN, IDC_TRY_EDIT); return TRUE;
        case IDOK:                 OnOk(dialog); return TRUE;
        case IDCANCEL:
            DestroyWindow(s_work.SubPage);
            s_work.SubPage = NULL;
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

INT_PTR RunTimerDialog(HWND owner)
{
    INT_PTR result = SettingsDialogBox(IDD_TIMER_DIALOG, owner, TimerDialogProc, 0);
    // A dialog that could not be created looks like a cancelled one to the caller; IDOK comes back
    // only after a timer was appended.
    return result == -1 ? 0 : result;
}
