// The connection page of the settings dialog: dial-up credentials, the phone list, prefix,
// time-out and dialing mode of the selected connection's working copy, and its save routine,
// which copies those fields into the program's records.
#include "settings/prop_state.h"
#include "settings/pages.h"
#include "settings/resources/connection_ids.h"
#include "common/entry_rules.h"
#include "common/messages.h"
#include "formats/orvanta1.h"
#include <commctrl.h>
#include <stddef.h>
#include <string.h>

#define IDI_PHONE_IN_USE     112
#define IDI_PHONE_OFF        113
#define IDI_MOVE_UP          116
#define IDI_MOVE_DOWN        117

// A number can carry the marker only while number and marker fit its slot.
#define MAX_MARKED_NUMBER    (PHONE_SLOT - 1 - PHONE_MARKER_LEN)

// How an edit of the page treats its text.
#define EDIT_STORES      0x01   // every accepted change goes into the field; too long restores it
#define EDIT_IGNORE_CASE 0x02   // a change of letter case alone is not taken over
#define EDIT_SECRET      0x04   // holds the password: buffers are wiped after use
#define EDIT_ADD_BUTTON  0x08   // its text enables "Add phone"
#define NO_FIELD         (-1)

struct EditRule {
    int  Id;
    int  Field;       // offset in ConnectionEntry of the field shown (and stored), or NO_FIELD
    int  Limit;       // characters
    UINT LimitText;   // shown, with caption IDS_INPUT_ERROR, when the text grows past Limit
    int  Flags;
    UINT Help;        // context help
};

// The edits of the page. A text that grows past its limit is refused: an edit that stores its
// field shows the field again, the others are cut back to the limit.
static const EditRule kEdits[] = {
    {IDC_USER_NAME,        offsetof(ConnectionEntry, UserName),     256, IDS_LONG_USER_NAME, EDIT_STORES, 83},
    {IDC_USER_PASSWORD,    offsetof(ConnectionEntry, UserPassword), 256, IDS_LONG_PASSWORD, EDIT_STORES | EDIT_SECRET, 84},
    {IDC_CONFIRM_PASSWORD, offsetof(ConnectionEntry, UserPassword), 256, IDS_LONG_PASSWORD, EDIT_SECRET, 85},
    {IDC_DOMAIN,           offsetof(ConnectionEntry, Domain),       15,  IDS_LONG_DOMAIN, EDIT_STORES, 86},
    {IDC_PREFIX,           offsetof(ConnectionEntry, Prefix),       16,  IDS_LONG_PREFIX, EDIT_STORES | EDIT_IGNORE_CASE, 94},
    {IDC_NEW_PHONE,        NO_FIELD,                                128, IDS_LONG_PHONE, EDIT_ADD_BUTTON, 87},
};

// Positions of the mode up-down: the character stored, the lower-case form that counts as the
// same mode, and the text shown.
struct ModeRow {
    char Mode;
    char Lower;
    UINT Text;
};

static const ModeRow kModes[] = {
    {'P', 'p', IDS_PULSE_MODE},
    {'T', 't', IDS_TONE_MODE},
    {' ', ' ', IDS_DEFAULT_MODE},
};
#define MODE_COUNT ((int)(sizeof kModes / sizeof kModes[0]))

// The fields the save routine copies into the program's record, besides the phone list.
struct CopiedField {
    int Offset;
    int Size;
};

#define COPIED(f) {offsetof(ConnectionEntry, f), sizeof(((ConnectionEntry*)0)->f)}
static const CopiedField kApplied[] = {
    COPIED(CallbackNumber), COPIED(UserName), COPIED(UserPassword), COPIED(Domain),
    COPIED(DialingMode),    COPIED(Timeout),  COPIED(Prefix),
};
#undef COPIED

static struct {
    HWND  Window;
    HICON InUse, SwitchedOff, Up, Down;
    int   Filling;   // the page itself is setting texts: their change notices are not edits
} s_page;

static char* FieldOf(ConnectionEntry* entry, const EditRule& rule)
{
    return (char*)entry + rule.Field;
}

static HWND Item(int id)
{
    return GetDlgItem(s_page.Window, id);
}

static void SetText(int id, const char* text)
{
    s_page.Filling++;
    SetDlgItemTextA(s_page.Window, id, text);
    s_page.Filling--;
}

// Copies the first `limit` characters of a record field, which need not be terminated.
static void CopyField(char* out, const char* field, int limit)
{
    int n = (int)strnlen(field, limit);
    memcpy(out, field, n);
    out[n] = 0;
}

static int SameText(const char* a, const char* b, int ignoreCase)
{
    if (!ignoreCase)
        return strcmp(a, b) == 0;
    size_t n = strlen(a);
    if (n != strlen(b))
        return 0;
    char x[260], y[260];
    if (n >= sizeof x)
        return 0;
    memcpy(x, a, n + 1);
    memcpy(y, b, n + 1);
    CharUpperBuffA(x, (DWORD)n);
    CharUpperBuffA(y, (DWORD)n);
    return memcmp(x, y, n) == 0;
}

// The selected phone's slot in the working copy (terminated within the slot), or null.
static char* SelectedPhone(ConnectionEntry* entry, int* index)
{
    int sel = (int)SendMessageA(Item(IDC_PHONE_LIST), LB_GETCURSEL, 0, 0);
    if (!entry || sel < 0 || (DWORD)sel >= entry->PhoneCount)
        return NULL;
    if (index)
        *index = sel;
    char* slot = entry->Phones[sel];
    slot[PHONE_SLOT - 1] = 0;
    return slot;
}

// A number of 120 to 128 characters has no room for the marker: it can only stay in use.
static int CanSwitch(const char* phone)
{
    return IsPhoneDisabled(phone) || strlen(phone) <= MAX_MARKED_NUMBER;
}

static void ShowPhoneState(const char* phone)
{
    HICON icon = phone && IsPhoneDisabled(phone) ? s_page.SwitchedOff : s_page.InUse;
    if (icon)
        SendMessageA(Item(IDC_PHONE_ON_OFF), BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon);
}

// Delete, move and on/off follow the selection; a connection's only number can be neither
// removed nor switched off here.
static void UpdatePhoneButtons(ConnectionEntry* entry)
{
    int sel = -1;
    char* phone = SelectedPhone(entry, &sel);
    int many = entry && entry->PhoneCount >= 2 && phone;
    EnableWindow(Item(IDC_DELETE_PHONE), many);
    EnableWindow(Item(IDC_MOVE_UP), many && sel > 0);
    EnableWindow(Item(IDC_MOVE_DOWN), many && (DWORD)sel + 1 < entry->PhoneCount);
    EnableWindow(Item(IDC_PHONE_ON_OFF), many && CanSwitch(phone));
    ShowPhoneState(phone);
}

// Widest item, so that long numbers can be scrolled into view.
static void SetListExtent(HWND list)
{
    HDC dc = GetDC(list);
    if (!dc)
        return;
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(list, WM_GETFONT, 0, 0));
    int widest = 0, count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        char text[PHONE_SLOT] = "";
        if (SendMessageA(list, LB_GETTEXTLEN, i, 0) >= PHONE_SLOT)
            continue;
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        SIZE size;
        if (GetTextExtentPoint32A(dc, text, lstrlenA(text), &size) && size.cx > widest)
            widest = size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    SendMessageA(list, LB_SETHORIZONTALEXTENT, widest + 4, 0);
}

static void FillPhoneList(ConnectionEntry* entry)
{
    HWND list = Item(IDC_PHONE_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    if (entry) {
        for (DWORD i = 0; i < entry->PhoneCount; i++) {
            char phone[PHONE_SLOT];
            CopyField(phone, entry->Phones[i], PHONE_SLOT - 1);
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)phone);
        }
        SendMessageA(list, LB_SETCURSEL, 0, 0);
    }
    SetListExtent(list);
    UpdatePhoneButtons(entry);
}

static int ModePosition(char mode)
{
    for (int i = 0; i < MODE_COUNT; i++)
        if (mode == kModes[i].Mode || mode == kModes[i].Lower)
            return i;
    return -1;
}

static void ShowMode(int position)
{
    char text[64] = "";
    if (position >= 0 && position < MODE_COUNT)
        LoadTableString(kModes[position].Text, text, sizeof text);
    SetText(IDC_MODE_TEXT, text);
}

static void ShowTimeout(DWORD seconds)
{
    char text[16];
    PrintNumberToString(seconds, text, 2);
    SetText(IDC_TIMEOUT_TEXT, text);
}

static BOOL CALLBACK EnableChild(HWND child, LPARAM enable)
{
    EnableWindow(child, (BOOL)enable);
    return TRUE;
}

// Loads every control from the working copy of the selected connection; with none selected the
// page is empty and disabled.
static void FillPage()
{
    ConnectionEntry* entry = SelectedWorkingEntry();
    EnumChildWindows(s_page.Window, EnableChild, entry != NULL);
    for (const EditRule& rule : kEdits) {
        if (rule.Field == NO_FIELD)
            continue;
        char text[260] = "";
        if (entry)
            CopyField(text, FieldOf(entry, rule), rule.Limit);
        SetText(rule.Id, text);
        if (rule.Flags & EDIT_SECRET)
            SecureZeroMemory(text, sizeof text);
    }
    FillPhoneList(entry);
    if (!entry) {
        SetText(IDC_NEW_PHONE, "");
        SetText(IDC_MODE_TEXT, "");
        SetText(IDC_TIMEOUT_TEXT, "");
        return;
    }
    EnableWindow(Item(IDC_ADD_PHONE), GetWindowTextLengthA(Item(IDC_NEW_PHONE)) > 0);

    // A character other than the three modes leaves the control at "default" with no text.
    int mode = ModePosition(entry->DialingMode);
    SendMessageA(Item(IDC_MODE_SPIN), UDM_SETPOS, 0, MAKELONG(mode < 0 ? MODE_COUNT - 1 : mode, 0));
    ShowMode(mode);
    DWORD seconds = entry->Timeout / 1000;
    SendMessageA(Item(IDC_TIMEOUT_SPIN), UDM_SETPOS, 0, MAKELONG((WORD)(seconds > 10 ? 10 : seconds), 0));
    ShowTimeout(seconds);
}

// ---- Edits -------------------------------------------------------------------------------

static void OnEditChange(const EditRule& rule)
{
    ConnectionEntry* entry = SelectedWorkingEntry();
    HWND edit = Item(rule.Id);
    char text[260];
    int tooLong = GetWindowTextLengthA(edit) > rule.Limit;
    if (tooLong) {
        if ((rule.Flags & EDIT_STORES) && entry)
            CopyField(text, FieldOf(entry, rule), rule.Limit);
        else
            GetWindowTextA(edit, text, rule.Limit + 1);
        SetText(rule.Id, text);
        SendMessageA(edit, EM_SETSEL, rule.Limit, rule.Limit);
    } else {
        GetWindowTextA(edit, text, sizeof text);
        char* field = entry && (rule.Flags & EDIT_STORES) ? FieldOf(entry, rule) : NULL;
        if (field) {
            char current[260];
            CopyField(current, field, rule.Limit);
            if (!SameText(text, current, rule.Flags & EDIT_IGNORE_CASE)) {
                memcpy(field, text, strlen(text) + 1);
                MarkModified(&ConnectionModified);
            }
            SecureZeroMemory(current, sizeof current);
        }
    }
    if (rule.Flags & EDIT_ADD_BUTTON)
        EnableWindow(Item(IDC_ADD_PHONE), entry && text[0]);
    if (rule.Flags & EDIT_SECRET)
        SecureZeroMemory(text, sizeof text);
    if (tooLong)
        ShowTableMessage(IDS_INPUT_ERROR, rule.LimitText, 0);
}

// ---- Phone list --------------------------------------------------------------------------

static int CountMarked(const ConnectionEntry* entry)
{
    int marked = 0;
    for (DWORD i = 0; i < entry->PhoneCount; i++) {
        char phone[PHONE_SLOT];
        CopyField(phone, entry->Phones[i], PHONE_SLOT - 1);
        marked += IsPhoneDisabled(phone);
    }
    return marked;
}

static void OnAddPhone()
{
    ConnectionEntry* entry = SelectedWorkingEntry();
    char text[PHONE_SLOT] = "";
    GetWindowTextA(Item(IDC_NEW_PHONE), text, sizeof text);
    if (!entry || !text[0])
        return;
    // The program's check may mark the listed number when the probe carries the marker; the
    // probe has room for the marker in case it is marked in turn.
    char probe[PHONE_SLOT + PHONE_MARKER_LEN] = "";
    memcpy(probe, text, sizeof text);
    int marked = CountMarked(entry);
    LRESULT found = SendMessageA(g_Prop.MainWindow, MSG_FIND_PHONE, (WPARAM)entry, (LPARAM)probe);
    if (!found) {
        const char* phones[1] = {text};
        entry = AppendPhones(&WorkingCopy, g_Prop.SelectedEntry, phones, 1, 1);
        if (!entry) {
            MessageBeep(MB_ICONEXCLAMATION);   // no memory: the list and the typed number stay
            return;
        }
        FillPhoneList(entry);
        // The number just added is the selected one, so that "Delete phone" acts on it.
        SendMessageA(Item(IDC_PHONE_LIST), LB_SETCURSEL, entry->PhoneCount - 1, 0);
        UpdatePhoneButtons(entry);
        MarkModified(&ConnectionModified);
    } else if (CountMarked(entry) != marked) {
        FillPhoneList(entry);
        MarkModified(&ConnectionModified);
    }
    SetDlgItemTextA(s_page.Window, IDC_NEW_PHONE, "");
    // Emptying the edit disabled "&Add phone", which may have had the focus: the next number is
    // typed where the last one was.
    SetFocus(Item(IDC_NEW_PHONE));
}

static void OnDeletePhone()
{
    ConnectionEntry* entry = SelectedWorkingEntry();
    int sel;
    if (!entry || entry->PhoneCount < 2 || !SelectedPhone(entry, &sel))
        return;
    entry = RemovePhone(&WorkingCopy, g_Prop.SelectedEntry, (DWORD)sel, 1);
    if (!entry)
        return;
    FillPhoneList(entry);
    MarkModified(&ConnectionModified);
}

// Moves the selected number one place up (-1) or down (+1), in the list and in Phones.
static void MovePhone(int step)
{
    ConnectionEntry* entry = SelectedWorkingEntry();
    int from;
    if (!entry || entry->PhoneCount < 2 || !SelectedPhone(entry, &from))
        return;
    int to = from + step;
    if (to < 0 || (DWORD)to >= entry->PhoneCount)
        return;
    char moved[PHONE_SLOT];
    memcpy(moved, entry->Phones[from], PHONE_SLOT);
    memcpy(entry->Phones[from], entry->Phones[to], PHONE_SLOT);
    memcpy(entry->Phones[to], moved, PHONE_SLOT);

    HWND list = Item(IDC_PHONE_LIST);
    SendMessageA(list, LB_DELETESTRING, from, 0);
    SendMessageA(list, LB_INSERTSTRING, to, (LPARAM)moved);
    SendMessageA(list, LB_SETCURSEL, to, 0);
    UpdatePhoneButtons(entry);
    MarkModified(&ConnectionModified);
}

static void OnMoveUp()   { MovePhone(-1); }
static void OnMoveDown() { MovePhone(+1); }

static void OnPhoneOnOff()
{
    ConnectionEntry* entry = SelectedWorkingEntry();
    int sel;
    char* phone = entry && entry->PhoneCount >= 2 ? SelectedPhone(entry, &sel) : NULL;
    if (!phone)
        return;
    if (IsPhoneDisabled(phone)) {
        EnablePhone(phone);
    } else if (CanSwitch(phone)) {
        DisablePhone(phone);
    } else {
        MessageBeep(MB_OK);
        return;
    }
    HWND list = Item(IDC_PHONE_LIST);
    SendMessageA(list, LB_DELETESTRING, sel, 0);
    SendMessageA(list, LB_INSERTSTRING, sel, (LPARAM)phone);
    SendMessageA(list, LB_SETCURSEL, sel, 0);
    SetListExtent(list);
    UpdatePhoneButtons(entry);
    MarkModified(&ConnectionModified);
}

static void OnPhoneSelected()
{
    ConnectionEntry* entry = SelectedWorkingEntry();
    if (entry && entry->PhoneCount >= 2)
        UpdatePhoneButtons(entry);
}

static void OnPhoneDoubleClick()
{
    char* phone = SelectedPhone(SelectedWorkingEntry(), NULL);
    if (!phone)
        return;
    char number[PHONE_SLOT];
    memcpy(number, phone, PHONE_SLOT);
    EnablePhone(number);
    SetDlgItemTextA(s_page.Window, IDC_NEW_PHONE, number);
}

struct CommandRow {
    int   Id;
    WORD  Code;
    void (*Handler)();
    UINT  Help;   // context help (the first row of a control gives it)
};

static const CommandRow kCommands[] = {
    {IDC_ADD_PHONE,    BN_CLICKED,    OnAddPhone, 88},
    {IDC_DELETE_PHONE, BN_CLICKED,    OnDeletePhone, 89},
    {IDC_MOVE_UP,      BN_CLICKED,    OnMoveUp, 91},
    {IDC_MOVE_DOWN,    BN_CLICKED,    OnMoveDown, 92},
    {IDC_PHONE_ON_OFF, BN_CLICKED,    OnPhoneOnOff, 93},
    {IDC_PHONE_LIST,   LBN_SELCHANGE, OnPhoneSelected, 90},
    {IDC_PHONE_LIST,   LBN_DBLCLK,    OnPhoneDoubleClick, 90},
};

static void OnCommand(int id, WORD code)
{
    if (code == EN_CHANGE) {
        if (s_page.Filling)
            return;
        for (const EditRule& rule : kEdits)
            if (rule.Id == id)
                OnEditChange(rule);
        return;
    }
    // IDOK reaches the page itself only when it is a dialog of its own; the number edit's Enter
    // is handled by the edit.
    if (id == IDOK && GetFocus() == Item(IDC_NEW_PHONE)) {
        if (IsWindowEnabled(Item(IDC_ADD_PHONE)))
            OnAddPhone();
        return;
    }
    for (const CommandRow& row : kCommands)
        if (row.Id == id && row.Code == code)
            row.Handler();
}

// Enter in the number edit adds the number instead of pressing the frame's default button: the
// edit asks the dialog manager for the key and takes it itself. Everywhere else Enter stays the
// default button's.
static WNDPROC s_numberEditProc;

static LRESULT CALLBACK NumberEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: {
        const MSG* msg = (const MSG*)lParam;
        LRESULT code = CallWindowProcA(s_numberEditProc, edit, message, wParam, lParam);
        if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam == VK_RETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            if (IsWindowEnabled(Item(IDC_ADD_PHONE)))
                OnAddPhone();
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == '\r')
            return 0;   // a single-line edit would beep at it
        break;
    }
    return CallWindowProcA(s_numberEditProc, edit, message, wParam, lParam);
}

// ---- Up-downs ----------------------------------------------------------------------------

static void OnTimeoutPosition(ConnectionEntry* entry, int position)
{
    if (entry->Timeout == (DWORD)position * 1000)
        return;
    entry->Timeout = (DWORD)position * 1000;
    ShowTimeout((DWORD)position);
    MarkModified(&ConnectionModified);
}

static void OnModePosition(ConnectionEntry* entry, int position)
{
    if (ModePosition(entry->DialingMode) == position)
        return;
    entry->DialingMode = kModes[position].Mode;
    ShowMode(position);
    MarkModified(&ConnectionModified);
}

struct SpinRow {
    int   Id, Buddy;
    int   Low, High;
    void (*Handler)(ConnectionEntry*, int);
    UINT  Help;   // context help
};

static const SpinRow kSpins[] = {
    {IDC_TIMEOUT_SPIN, IDC_TIMEOUT_TEXT, 1, 10,             OnTimeoutPosition, 95},
    {IDC_MODE_SPIN,    IDC_MODE_TEXT,    0, MODE_COUNT - 1, OnModePosition, 96},
};

// The up-down reports its new position in the notification itself; its buddy shows the page's
// own text for it, written here.
static void OnSpin(HWND spin, int position)
{
    ConnectionEntry* entry = SelectedWorkingEntry();
    if (!entry)
        return;
    for (const SpinRow& row : kSpins)
        if (Item(row.Id) == spin && position >= row.Low && position <= row.High)
            row.Handler(entry, position);
}

// ---- Page ---------------------------------------------------------------------------------

static HICON LoadPageIcon(UINT id)
{
    return (HICON)LoadImageA(SettingsModule(), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0);
}

// Puts an icon on a button; without the icon the button shows its template text instead.
static void SetButtonIcon(int id, HICON icon)
{
    HWND button = Item(id);
    if (icon) {
        SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon);
        return;
    }
    LONG style = GetWindowLongA(button, GWL_STYLE);
    SetWindowLongA(button, GWL_STYLE, style & ~BS_ICON);
}

static void OnInit(HWND page)
{
    s_page.Window = page;
    s_page.Filling = 0;
    PlacePage(page);
    s_page.InUse = LoadPageIcon(IDI_PHONE_IN_USE);
    s_page.SwitchedOff = LoadPageIcon(IDI_PHONE_OFF);
    s_page.Up = LoadPageIcon(IDI_MOVE_UP);
    s_page.Down = LoadPageIcon(IDI_MOVE_DOWN);
    SetButtonIcon(IDC_MOVE_UP, s_page.Up);
    SetButtonIcon(IDC_MOVE_DOWN, s_page.Down);
    SetButtonIcon(IDC_PHONE_ON_OFF, s_page.InUse);
    EnableWindow(Item(IDC_PHONE_ON_OFF), FALSE);
    for (const SpinRow& row : kSpins) {
        SendMessageA(Item(row.Id), UDM_SETRANGE, 0, MAKELONG(row.High, row.Low));
        // The read-only text beside it takes the focus and hands the arrow keys to it.
        SendMessageA(Item(row.Id), UDM_SETBUDDY, (WPARAM)Item(row.Buddy), 0);
    }
    s_numberEditProc = (WNDPROC)SetWindowLongPtrA(Item(IDC_NEW_PHONE), GWLP_WNDPROC, (LONG_PTR)NumberEditProc);
    FillPage();
}

static void OnDestroy()
{
    HICON* icons[] = {&s_page.InUse, &s_page.SwitchedOff, &s_page.Up, &s_page.Down};
    for (HICON* icon : icons) {
        if (*icon)
            DestroyIcon(*icon);
        *icon = NULL;
    }
    s_page.Window = NULL;
}

// Commit: the password must have been confirmed before the user leaves the page.
static int Validate()
{
    ConnectionEntry* entry = SelectedWorkingEntry();
    if (!entry)
        return 1;
    char confirm[260] = "", password[260];
    GetDlgItemTextA(s_page.Window, IDC_CONFIRM_PASSWORD, confirm, sizeof confirm);
    CopyField(password, entry->UserPassword, sizeof entry->UserPassword - 1);
    int same = strcmp(confirm, password) == 0;
    SecureZeroMemory(confirm, sizeof confirm);
    SecureZeroMemory(password, sizeof password);
    if (!same)
        ShowTableMessage(IDS_INPUT_ERROR, IDS_NOT_CONFIRMED, 0);
    return same;
}

static INT_PTR CALLBACK ConnectionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInit(page);
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_VSCROLL:
        if (LOWORD(wParam) == SB_THUMBPOSITION && lParam)
            OnSpin((HWND)lParam, (short)HIWORD(wParam));
        return TRUE;
    case MSG_PAGE_STATE:
        if (wParam == PAGE_COMMIT && lParam)
            *(int*)lParam = Validate();
        else if (wParam == PAGE_RELOAD)
            FillPage();
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return TRUE;
    }
    return FALSE;
}

// Copies the page's fields of every working copy into the program's record of the same name,
// resizing that record when the phone list changed its size, and asks the program to store them.
void ApplyConnectionPage()
{
    if (!ConnectionModified)
        return;
    for (LONG i = 0; i < WorkingCopy.Count; i++) {
        const ConnectionEntry* work = (const ConnectionEntry*)DynGet(&WorkingCopy, i);
        char name[sizeof work->EntryName];
        if (!work)
            continue;
        CopyField(name, work->EntryName, sizeof name - 1);
        LONG index;
        ConnectionEntry* live = LiveEntryNamed(name, &index);
        if (!live)
            continue;
        if (live->Size != work->Size) {
            ConnectionEntry* resized = (ConnectionEntry*)DynResize(g_Prop.LiveArray, index, work->Size, TRUE);
            if (resized)
                live = resized;
        }
        for (const CopiedField& f : kApplied)
            memcpy((char*)live + f.Offset, (const char*)work + f.Offset, f.Size);
        // A record that could not grow keeps its own list.
        DWORD room = DynItemSize(g_Prop.LiveArray, index);
        DWORD needed = ENTRY_FIXED_SIZE + PHONE_SLOT * work->PhoneCount;
        if (work->PhoneCount <= (MAXDWORD - ENTRY_FIXED_SIZE) / PHONE_SLOT && needed <= room) {
            memcpy(live->Phones, work->Phones, PHONE_SLOT * work->PhoneCount);
            live->PhoneCount = work->PhoneCount;
        }
    }
    PostMessageA(g_Prop.MainWindow, MSG_SETTINGS_CHANGED, 0, PAGE_CONNECTION);
    ConnectionModified = 0;
}

static UINT ConnectionHelpText(int id)
{
    for (const EditRule& rule : kEdits)
        if (rule.Id == id)
            return rule.Help;
    for (const CommandRow& row : kCommands)
        if (row.Id == id)
            return row.Help;
    for (const SpinRow& row : kSpins)
        if (row.Id == id)
            return row.Help;
    return 0;
}

const PageDesc ConnectionPage = {IDD_CONNECTION, ConnectionPageProc, ApplyConnectionPage, ConnectionHelpText};
