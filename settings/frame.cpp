// The settings dialog frame: CreatePropDialog and IsPropDialogMessage, the frame's dialog
// procedure with the connection list and its New, Delete and Edit buttons, the tabs and their
// pages, and Apply, Reset, OK and Cancel.
#include "settings/frame.h"
#include "settings/help.h"
#include "settings/phonebook_service.h"
#include "settings/prop_state.h"
#include "settings/working_lists.h"
#include "settings/resources/frame_ids.h"
#include "common/messages.h"
#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#define IDI_CONNECTION     102
#define IDI_NEW            119
#define IDI_DELETE         120
#define IDI_EDIT           121
#define IDI_RESET          137

#define TAB_COUNT 5

const PageDesc* const TabPages[TAB_COUNT] = {
    &ConnectionPage, &ActionsPage, &RatesPage, &StatisticsPage, &OtherPage,
};
const PageDesc* const* FramePages = TabPages;

static const UINT kTabTexts[TAB_COUNT] = {
    IDS_TAB_CONNECTION, IDS_TAB_ACTIONS, IDS_TAB_RATES, IDS_TAB_STATISTICS, IDS_TAB_OTHER,
};

// Apply runs the save routines of these tabs in this order: Connection, Other, Rates, Actions.
static const int kSaveOrder[] = {0, 4, 2, 1};

static LPCDLGTEMPLATEA s_templates[TAB_COUNT];

// Icons put on the buttons, destroyed with the frame.
struct ButtonIcon {
    int  ControlId;
    UINT IconId;
};
static const ButtonIcon kButtonIcons[] = {
    {IDC_NEW, IDI_NEW}, {IDC_DELETE, IDI_DELETE}, {IDC_EDIT, IDI_EDIT}, {IDC_FRAME_RESET, IDI_RESET},
};
static HICON s_buttonIcons[sizeof kButtonIcons / sizeof kButtonIcons[0]];

static HWND Item(int id)
{
    return GetDlgItem(g_Prop.Frame, id);
}

static void EnableApplyReset(BOOL enable)
{
    EnableWindow(Item(IDC_FRAME_APPLY), enable);
    EnableWindow(Item(IDC_FRAME_RESET), enable);
}

// MSG_PAGE_STATE 1 to CurrentPage: 1 when it took its values (or there is no page), 0 when it
// refused.
static int CommitPage()
{
    int accepted = 1;
    if (g_Prop.CurrentPage)
        SendMessageA(g_Prop.CurrentPage, MSG_PAGE_STATE, PAGE_COMMIT, (LPARAM)&accepted);
    return accepted != 0;
}

static void ReloadPage()
{
    if (g_Prop.CurrentPage)
        SendMessageA(g_Prop.CurrentPage, MSG_PAGE_STATE, PAGE_RELOAD, 0);
}

static HWND CreatePage(int tab)
{
    if (!s_templates[tab])
        return NULL;
    HWND page = CreateDialogIndirectParamA(SettingsModule(), s_templates[tab], g_Prop.Frame,
                                           FramePages[tab]->Procedure, 0);
    // Shown above the tab control, which would otherwise paint its display area over the page.
    if (page)
        SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return page;
}

static void DestroyPage()
{
    if (g_Prop.CurrentPage) {
        HWND page = g_Prop.CurrentPage;
        g_Prop.CurrentPage = NULL;
        DestroyWindow(page);
    }
}

// --- connection list ---

static void SelectListItem(LONG item)
{
    HWND list = Item(IDC_CONNECTIONS);
    LVITEMA it = {};
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    it.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)item, (LPARAM)&it);
    SendMessageA(list, LVM_ENSUREVISIBLE, (WPARAM)item, FALSE);
}

static void FillList()
{
    HWND list = Item(IDC_CONNECTIONS);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (LONG i = 0; i < WorkingCopy.Count; i++) {
        const ConnectionEntry* e = (const ConnectionEntry*)DynGet(&WorkingCopy, i);
        if (!e)
            continue;
        char name[sizeof e->EntryName];
        lstrcpynA(name, e->EntryName, sizeof name);
        LVITEMA it = {};
        it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        it.iItem = i;
        it.pszText = name;
        it.iImage = 0;
        it.lParam = i;
        SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&it);
    }
}

// After New, Delete or a rename the working copies have been merged with the phonebook and
// their order changed: the list is filled again and item 0 selected. The selection is moved to 0
// first, so that selecting the item does not commit the page's values (which belong to the
// previous connection) into whatever block now has the old index.
static void RefillAndSelectFirst()
{
    g_Prop.SelectedItem = 0;
    g_Prop.SelectedEntry = 0;
    FillList();
    SelectListItem(0);
    ReloadPage();
}

static LONG WorkingIndexNamed(const char* name)
{
    LONG i = 0;
    for (; i < WorkingCopy.Count; i++) {
        ConnectionEntry* e = (ConnectionEntry*)DynGet(&WorkingCopy, i);
        if (e && strncmp(e->EntryName, name, 256) == 0)
            break;
    }
    return i;
}

static void OnConnectionSelected(LONG item)
{
    if (!CommitPage()) {
        SelectListItem(g_Prop.SelectedItem);
        return;
    }
    char name[257] = "";
    LVITEMA it = {};
    it.iSubItem = 0;
    it.pszText = name;
    it.cchTextMax = sizeof name;
    SendMessageA(Item(IDC_CONNECTIONS), LVM_GETITEMTEXTA, (WPARAM)item, (LPARAM)&it);
    name[256] = 0;
    g_Prop.SelectedItem = item;
    g_Prop.SelectedEntry = WorkingIndexNamed(name);
    ReloadPage();
}

// --- tabs ---

static void OnTabChanged()
{
    HWND tabs = Item(IDC_TABS);
    if (!CommitPage()) {
        SendMessageA(tabs, TCM_SETCURSEL, (WPARAM)g_Prop.CurrentTab, 0);
        return;
    }
    DestroyPage();
    int tab = (int)SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
    if (tab < 0 || tab >= TAB_COUNT)
        tab = 0;
    g_Prop.CurrentTab = tab;
    g_Prop.CurrentPage = CreatePage(tab);
    ReloadPage();
    ShowPageHelp(tab);
}

// --- the phonebook buttons ---

// Whether the service offers `call`; when it does not (or could not be loaded), a message box
// says so.
static int ServiceOffers(const char* call, int available)
{
    if (available)
        return 1;
    char format[257], text[512], caption[64];
    LoadTableString(IDS_NO_FUNCTION, format, sizeof format);
    _snprintf(text, sizeof text, format, call);
    text[sizeof text - 1] = 0;
    GetWindowTextA(g_Prop.Frame, caption, sizeof caption);
    MessageBoxA(g_Prop.Frame, text, caption, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

enum PhonebookCall { CALL_CREATE, CALL_EDIT, CALL_DELETE };

// Runs one phonebook call of the service on entry `name` (the new-entry dialog takes none): 0 when
// it succeeded. A service without the call says so, and that counts as a failure.
static DWORD RunPhonebookCall(PhonebookCall call, const char* name)
{
    static const char* const kNames[] = {"RasCreatePhonebookEntryA", "RasEditPhonebookEntryA", "RasDeleteEntryA"};
    PhonebookService service;
    int bound = BindPhonebookService(&service);
    bool offered = bound && (call == CALL_CREATE ? service.CreateEntry != NULL
                             : call == CALL_EDIT ? service.EditEntry != NULL
                                                 : service.DeleteEntry != NULL);
    DWORD error = 1;
    if (ServiceOffers(kNames[call], offered)) {
        switch (call) {
        case CALL_CREATE: error = service.CreateEntry(g_Prop.Frame, NULL); break;
        case CALL_EDIT:   error = service.EditEntry(g_Prop.Frame, NULL, name); break;
        case CALL_DELETE: error = service.DeleteEntry(NULL, name); break;
        }
    }
    ReleasePhonebookService(&service);
    return error;
}

static void OnNew()
{
    if (!CommitPage() || RunPhonebookCall(CALL_CREATE, NULL))
        return;
    if (MergePhonebookChange(MSG_ENTRY_ADDED, NULL) == 1)
        RefillAndSelectFirst();
}

static void OnDelete()
{
    ConnectionEntry* e = SelectedWorkingEntry();
    if (!e || !CommitPage())
        return;
    if (!ShowTableMessage(IDS_DELETE_CAPTION, IDS_DELETE_QUESTION, 1))
        return;
    char name[257];
    lstrcpynA(name, e->EntryName, sizeof name);
    if (RunPhonebookCall(CALL_DELETE, name))
        return;
    if (MergePhonebookChange(MSG_ENTRY_DELETED, NULL) == 1)
        RefillAndSelectFirst();
}

static void OnEdit()
{
    ConnectionEntry* e = SelectedWorkingEntry();
    if (!e || !CommitPage())
        return;
    char name[257];
    lstrcpynA(name, e->EntryName, sizeof name);
    if (RunPhonebookCall(CALL_EDIT, name))
        return;
    // A renamed entry changes the program's array (the old name leaves, the new one is appended):
    // then the list no longer matches the working copies and is filled again.
    if (MergePhonebookChange(MSG_ENTRY_ADDED, name) == 1)
        RefillAndSelectFirst();
    else
        ReloadPage();
}

// --- Apply, Reset, OK, Cancel ---

// Returns 0 when the page refused its values; Apply then stays enabled.
static int Apply()
{
    if (!CommitPage())
        return 0;
    for (int tab : kSaveOrder)
        if (FramePages[tab]->Save)
            FramePages[tab]->Save();
    EnableApplyReset(FALSE);
    return 1;
}

static void OnApply()
{
    Apply();
}

static void OnReset()
{
    LoadWorkingCopies(LOAD_ALL);
    ConnectionModified = OtherModified = RatesModified = ActionsModified = 0;
    ReloadPage();
    EnableApplyReset(FALSE);
}

// The dialog has ended: the frame stays until the program destroys it on MSG_QUERY_CLOSE.
static void Finish()
{
    RemoveContextHelp();
    DestroyPage();
    g_Prop.Ended = 1;
}

static void OnOk()
{
    if (IsWindowEnabled(Item(IDC_FRAME_APPLY)) && !Apply())
        return;
    Finish();
}

static void OnCancel()
{
    Finish();
}

// The frame's controls: the handler of a click (none for the connection list) and the help text.
struct CommandHandler {
    int   ControlId;
    void (*Handle)();
    UINT  Help;
};

static const CommandHandler kCommands[] = {
    {IDC_EDIT, OnEdit, 75},          {IDC_DELETE, OnDelete, 76}, {IDC_NEW, OnNew, 77},
    {IDC_FRAME_RESET, OnReset, 78},  {IDC_FRAME_APPLY, OnApply, 79},
    {IDCANCEL, OnCancel, 80},        {IDOK, OnOk, 81},          {IDC_CONNECTIONS, NULL, 82},
};

UINT FrameHelpText(int id)
{
    for (const CommandHandler& c : kCommands)
        if (c.ControlId == id)
            return c.Help;
    return 0;
}

// --- frame initialisation ---

// The tab control's display area, one dialog unit inside, in the frame's client coordinates.
// Taken once the tabs exist, since their row is no part of the display area.
static void ComputePageOrigin(HWND frame)
{
    HWND tabs = GetDlgItem(frame, IDC_TABS);
    RECT r;
    GetWindowRect(tabs, &r);
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, (LPARAM)&r);
    RECT unit = {0, 0, 1, 1};
    MapDialogRect(frame, &unit);
    OffsetRect(&r, unit.right, unit.bottom);
    MapWindowPoints(NULL, frame, (POINT*)&r, 2);
    g_Prop.PageOrigin = r;
}

static void LoadPageTemplates()
{
    for (int tab = 0; tab < TAB_COUNT; tab++)
        s_templates[tab] = SettingsTemplate(FramePages[tab]->TemplateId);
}

static void InitConnectionList(HWND frame)
{
    HWND list = GetDlgItem(frame, IDC_CONNECTIONS);
    int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    HIMAGELIST images = ImageList_Create(cx, cy, ILC_MASK | ILC_COLOR24, 1, 0);
    HICON icon = (HICON)LoadImageA(SettingsModule(), MAKEINTRESOURCEA(IDI_CONNECTION), IMAGE_ICON, cx, cy, 0);
    if (images && icon)
        ImageList_AddIcon(images, icon);
    if (icon)
        DestroyIcon(icon);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)images);   // the list destroys it
    char title[64];
    LoadTableString(IDS_LIST_COLUMN, title, sizeof title);
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = 100;
    column.pszText = title;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, (LPARAM)&column);
    FillList();
    SelectListItem(0);
}

static void PutButtonIcons(HWND frame)
{
    for (size_t i = 0; i < sizeof kButtonIcons / sizeof kButtonIcons[0]; i++) {
        s_buttonIcons[i] = (HICON)LoadImageA(SettingsModule(), MAKEINTRESOURCEA(kButtonIcons[i].IconId), IMAGE_ICON, 32, 32, 0);
        SendDlgItemMessageA(frame, kButtonIcons[i].ControlId, BM_SETIMAGE, IMAGE_ICON, (LPARAM)s_buttonIcons[i]);
    }
}

static void DestroyButtonIcons()
{
    for (size_t i = 0; i < sizeof kButtonIcons / sizeof kButtonIcons[0]; i++) {
        if (s_buttonIcons[i])
            DestroyIcon(s_buttonIcons[i]);
        s_buttonIcons[i] = NULL;
    }
}

static void InitFrame(HWND frame)
{
    g_Prop.Frame = frame;
    g_Prop.CurrentTab = 0;
    g_Prop.SelectedEntry = 0;
    g_Prop.SelectedItem = 0;
    g_Prop.Ended = 0;
    EnableWindow(GetDlgItem(frame, IDC_FRAME_APPLY), FALSE);
    EnableWindow(GetDlgItem(frame, IDC_FRAME_RESET), FALSE);
    HWND tabs = GetDlgItem(frame, IDC_TABS);
    for (int tab = 0; tab < TAB_COUNT; tab++) {
        char text[64];
        LoadTableString(kTabTexts[tab], text, sizeof text);
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        SendMessageA(tabs, TCM_INSERTITEMA, (WPARAM)tab, (LPARAM)&item);
    }
    ComputePageOrigin(frame);
    LoadPageTemplates();
    SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
    g_Prop.CurrentPage = CreatePage(0);
    InitConnectionList(frame);
    PutButtonIcons(frame);
}

static INT_PTR Answer(HWND frame, LRESULT result)
{
    SetWindowLongPtrA(frame, DWLP_MSGRESULT, result);
    return TRUE;
}

static INT_PTR CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitFrame(frame);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            for (const CommandHandler& c : kCommands)
                if (c.ControlId == (int)LOWORD(wParam) && c.Handle) {
                    c.Handle();
                    return TRUE;
                }
        }
        return FALSE;
    case WM_NOTIFY: {
        const NMHDR* n = (const NMHDR*)lParam;
        if (n->idFrom == IDC_CONNECTIONS && n->code == LVN_ITEMCHANGED) {
            const NMLISTVIEW* lv = (const NMLISTVIEW*)lParam;
            if ((lv->uChanged & LVIF_STATE) && (lv->uNewState & LVIS_SELECTED) &&
                lv->iItem != g_Prop.SelectedItem)
                OnConnectionSelected(lv->iItem);
        } else if (n->idFrom == IDC_TABS && n->code == TCN_SELCHANGE) {
            OnTabChanged();
        }
        return FALSE;
    }
    case MSG_QUERY_CLOSE:
        if (lParam)
            *(LONG*)lParam = g_Prop.Ended;
        return Answer(frame, 1);
    case MSG_LIST_CHANGED:
        if (wParam == LIST_TIMERS_CHANGED && g_Prop.CurrentPage)
            SendMessageA(g_Prop.CurrentPage, MSG_PAGE_STATE, LIST_TIMERS_CHANGED, 0);
        return Answer(frame, 1);
    case WM_DESTROY:
        RemoveContextHelp();
        DestroyPage();
        DestroyButtonIcons();
        return FALSE;
    case WM_NCDESTROY:
        if (g_Prop.Frame == frame) {
            g_Prop.Frame = NULL;
            g_Prop.HelpText = NULL;
        }
        return FALSE;
    }
    return FALSE;
}

// --- exports ---

extern "C" HWND WINAPI CreatePropDialog(HWND owner, DWORD, void* connections)
{
    if (g_Prop.Frame && IsWindow(g_Prop.Frame))
        return g_Prop.Frame;   // one dialog per loading of the library
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    g_Prop = PropState();
    g_Prop.MainWindow = owner;
    g_Prop.LiveArray = (DynArray*)connections;
    g_Prop.Language = ProgramLanguage(owner);
    ConnectionModified = OtherModified = RatesModified = ActionsModified = 0;
    LoadWorkingCopies(LOAD_ALL);
    HWND frame = CreateSettingsDialog(IDD_FRAME, NULL, FrameProc, 0);
    if (!frame)
        return NULL;
    g_Prop.HelpText = GetDlgItem(frame, IDC_FRAME_HELPTEXT);
    InstallContextHelp();
    return frame;
}

extern "C" BOOL WINAPI IsPropDialogMessage(MSG* message)
{
    if (!message)
        return FALSE;
    if (g_Prop.CurrentPage && IsDialogMessageA(g_Prop.CurrentPage, message))
        return TRUE;
    return g_Prop.Frame && IsDialogMessageA(g_Prop.Frame, message);
}
