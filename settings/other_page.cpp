// The other page: the connection's behaviour options with their two waiting times,
// the connect and disconnect sounds, and the door to the connection's logs. Options go into the
// working copy of the selected connection, sound paths into its SoundPaths block; ApplyOtherPage
// hands both to the program.
#include "settings/prop_state.h"
#include "settings/resources/connection_ids.h"
#include "settings/pages.h"
#include "settings/help.h"
#include "settings/resources/other_ids.h"
#include "settings/logs_dialog.h"
#include "common/messages.h"
#include "formats/orvanta1.h"
#include <commctrl.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <stddef.h>
#include <string.h>

#define SOUND_TEXT_MAX  255
#define SOUND_PATH_MAX  512

// A check box and the option field it switches; the up-down it enables, if any; its help.
struct OptionBox {
    int    Id;
    size_t Field;
    int    UpDown;
    UINT   Help;
};

static const OptionBox kOptions[] = {
    {IDC_HANG_UP_ON_EXIT, offsetof(ConnectionEntry, HungUpOnExit), 0, 124},
    {IDC_KEEP_CONNECTION, offsetof(ConnectionEntry, RestoreConnection), 0, 125},
    {IDC_LIMIT_DIALING, offsetof(ConnectionEntry, EmulateBussy), IDC_DIALING_TIME_SPIN, 126},
    {IDC_REDIAL_BUSY, offsetof(ConnectionEntry, AutoRedile), IDC_REDIAL_DELAY_SPIN, 128},
    {IDC_LOG_CONNECTIONS, offsetof(ConnectionEntry, LogRecords), 0, 130},
    {IDC_COPY_IP, offsetof(ConnectionEntry, CopiIPToClipboard), 0, 132},
    {IDC_USE_SOUND, offsetof(ConnectionEntry, UseSound), 0, 133},
};

// A waiting time in whole seconds, shown in the up-down's buddy.
struct WaitingTime {
    int    UpDown, Buddy;
    size_t Field;          // milliseconds
    int    Min, Max;
    size_t EnabledBy;      // the option that switches it on
    UINT   Help;           // of the up-down
};

static const WaitingTime kWaits[] = {
    {IDC_DIALING_TIME_SPIN, IDC_DIALING_TIME_TEXT, offsetof(ConnectionEntry, DialingPeriod), 15, 90,
     offsetof(ConnectionEntry, EmulateBussy), 127},
    {IDC_REDIAL_DELAY_SPIN, IDC_REDIAL_DELAY_TEXT, offsetof(ConnectionEntry, RedileAfter), 1, 600,
     offsetof(ConnectionEntry, AutoRedile), 129},
};

// One sound: its edit, Browse and Test buttons, its half of the SoundPaths block and the help
// texts of the three controls.
struct SoundRow {
    int  Edit, Browse, Test;
    int  Offset;
    UINT EditHelp, BrowseHelp, TestHelp;
};

static const SoundRow kSounds[] = {
    {IDC_CONNECT_SOUND, IDC_CONNECT_BROWSE, IDC_CONNECT_TEST, 0, 134, 136, 138},
    {IDC_DISCONNECT_SOUND, IDC_DISCONNECT_BROWSE, IDC_DISCONNECT_TEST, SOUND_CLOSE_OFFSET, 135, 137, 139},
};

// The help of the controls in no table above.
static const ControlHelp kHelp[] = {
    {IDC_AUTODIAL, 123},
    {IDC_SHOW_LOGS, 131},
};

// Set while the page loads its controls, so that the edits' change notices are not taken for
// the user's typing.
static int s_filling;

static DWORD* Field(ConnectionEntry* e, size_t offset)
{
    return (DWORD*)((BYTE*)e + offset);
}

static char* SoundPath(const SoundRow& row)
{
    char* block = (char*)DynGet(&SoundPaths, g_Prop.SelectedEntry);
    return block ? block + row.Offset : NULL;
}

static void ShowSeconds(HWND page, const WaitingTime& w, DWORD seconds)
{
    char text[16];
    PrintNumberToString(seconds, text, 2);
    SetDlgItemTextA(page, w.Buddy, text);
}

static void EnableWait(HWND page, const WaitingTime& w, BOOL on)
{
    EnableWindow(GetDlgItem(page, w.UpDown), on);
    EnableWindow(GetDlgItem(page, w.Buddy), on);
}

// The sound controls follow UseSound; a Test button needs a path as well.
static void EnableSounds(HWND page, const ConnectionEntry* e)
{
    BOOL on = e && e->UseSound;
    for (const SoundRow& row : kSounds) {
        const char* path = on ? SoundPath(row) : NULL;
        EnableWindow(GetDlgItem(page, row.Edit), on && SoundPath(row));
        EnableWindow(GetDlgItem(page, row.Browse), on && SoundPath(row));
        EnableWindow(GetDlgItem(page, row.Test), path && path[0]);
    }
}

static void Fill(HWND page)
{
    s_filling = 1;
    ConnectionEntry* e = SelectedWorkingEntry();
    for (const OptionBox& box : kOptions)
        EnableWindow(GetDlgItem(page, box.Id), e != NULL);
    EnableWindow(GetDlgItem(page, IDC_AUTODIAL), FALSE);
    if (!e) {
        for (const OptionBox& box : kOptions)
            CheckDlgButton(page, box.Id, BST_UNCHECKED);
        CheckDlgButton(page, IDC_AUTODIAL, BST_UNCHECKED);
        for (const WaitingTime& w : kWaits) {
            EnableWait(page, w, FALSE);
            SetDlgItemTextA(page, w.Buddy, "");
        }
        for (const SoundRow& row : kSounds)
            SetDlgItemTextA(page, row.Edit, "");
        EnableSounds(page, NULL);
        s_filling = 0;
        return;
    }
    for (const OptionBox& box : kOptions)
        CheckDlgButton(page, box.Id, *Field(e, box.Field) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_AUTODIAL, e->Autodial ? BST_CHECKED : BST_UNCHECKED);
    for (const WaitingTime& w : kWaits) {
        DWORD seconds = *Field(e, w.Field) / 1000;
        SendDlgItemMessageA(page, w.UpDown, UDM_SETPOS32, 0, (LPARAM)seconds);
        ShowSeconds(page, w, seconds);
        EnableWait(page, w, *Field(e, w.EnabledBy) != 0);
    }
    for (const SoundRow& row : kSounds) {
        const char* path = SoundPath(row);
        SetDlgItemTextA(page, row.Edit, path ? FileNamePart(path) : "");
    }
    EnableSounds(page, e);
    s_filling = 0;
}

static void OnOption(HWND page, const OptionBox& box)
{
    ConnectionEntry* e = SelectedWorkingEntry();
    if (!e)
        return;
    *Field(e, box.Field) = IsDlgButtonChecked(page, box.Id) == BST_CHECKED ? 1 : 0;
    for (const WaitingTime& w : kWaits)
        if (w.UpDown == box.UpDown)
            EnableWait(page, w, *Field(e, box.Field) != 0);
    if (box.Id == IDC_USE_SOUND)
        EnableSounds(page, e);
    MarkModified(&OtherModified);
}

// The up-down's new position, from its scroll notification.
static void OnWaitingTime(HWND page, const WaitingTime& w, int position)
{
    ConnectionEntry* e = SelectedWorkingEntry();
    if (!e || position < w.Min || position > w.Max)
        return;
    *Field(e, w.Field) = (DWORD)position * 1000;
    ShowSeconds(page, w, (DWORD)position);
    MarkModified(&OtherModified);
}

// What the user typed replaces the stored path, unless it is still the shown file-name part of
// it (then the folder is kept).
static void OnSoundEdited(HWND page, const SoundRow& row)
{
    char* path = SoundPath(row);
    if (s_filling || !path || !SelectedWorkingEntry())
        return;
    char text[SOUND_TEXT_MAX + 1];
    GetDlgItemTextA(page, row.Edit, text, sizeof text);
    text[SOUND_TEXT_MAX] = 0;
    if (strcmp(text, FileNamePart(path)) != 0) {
        lstrcpynA(path, text, SOUND_PATH_MAX);
        MarkModified(&OtherModified);
    }
    EnableWindow(GetDlgItem(page, row.Test), SelectedWorkingEntry()->UseSound && path[0]);
}

static void OnBrowse(HWND page, const SoundRow& row)
{
    char* path = SoundPath(row);
    if (!path)
        return;
    char file[256] = "", filter[128], caption[64];
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = g_Prop.Frame ? g_Prop.Frame : page;
    ofn.lpstrFilter = LoadTableFilter(IDS_SOUND_FILTER, filter, sizeof filter);
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = LoadTableString(IDS_BROWSE_TITLE, caption, sizeof caption);
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameA(&ofn))
        return;
    lstrcpynA(path, file, SOUND_PATH_MAX);
    Fill(page);
    MarkModified(&OtherModified);
}

static void OnTest(const SoundRow& row)
{
    const char* path = SoundPath(row);
    if (path && path[0])
        PlaySoundA(path, NULL, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
}

static void OnCommand(HWND page, int id, int code)
{
    if (code == BN_CLICKED) {
        for (const OptionBox& box : kOptions)
            if (box.Id == id)
                return OnOption(page, box);
        for (const SoundRow& row : kSounds) {
            if (row.Browse == id)
                return OnBrowse(page, row);
            if (row.Test == id)
                return OnTest(row);
        }
        if (id == IDC_SHOW_LOGS)
            ShowLogsDialog(g_Prop.Frame ? g_Prop.Frame : GetParent(page));
    } else if (code == EN_CHANGE) {
        for (const SoundRow& row : kSounds)
            if (row.Edit == id)
                return OnSoundEdited(page, row);
    }
}

static INT_PTR CALLBACK OtherPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        PlacePage(page);
        // Attached and ranged even when no connection is selected yet: one may be selected (or
        // created) while the page stays open.
        for (const WaitingTime& w : kWaits) {
            HWND upDown = GetDlgItem(page, w.UpDown);
            SendMessageA(upDown, UDM_SETBUDDY, (WPARAM)GetDlgItem(page, w.Buddy), 0);
            SendMessageA(upDown, UDM_SETRANGE32, w.Min, w.Max);
        }
        for (const SoundRow& row : kSounds)
            SendDlgItemMessageA(page, row.Edit, EM_LIMITTEXT, SOUND_TEXT_MAX, 0);
        return TRUE;
    case MSG_PAGE_STATE:
        if (wParam == PAGE_COMMIT && lParam)
            *(int*)lParam = 1;
        else if (wParam == PAGE_RELOAD)
            Fill(page);
        return TRUE;
    case WM_COMMAND:
        OnCommand(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_VSCROLL:
        if (LOWORD(wParam) == SB_THUMBPOSITION) {
            for (const WaitingTime& w : kWaits)
                if ((HWND)lParam == GetDlgItem(page, w.UpDown))
                    OnWaitingTime(page, w, (short)HIWORD(wParam));
        }
        return TRUE;
    }
    return FALSE;
}

// The option fields the page edits, copied to the program's record of the same name.
static const size_t kAppliedFields[] = {
    offsetof(ConnectionEntry, HungUpOnExit),      offsetof(ConnectionEntry, LogRecords),
    offsetof(ConnectionEntry, CopiIPToClipboard), offsetof(ConnectionEntry, Autodial),
    offsetof(ConnectionEntry, RestoreConnection), offsetof(ConnectionEntry, AutoRedile),
    offsetof(ConnectionEntry, RedileAfter),       offsetof(ConnectionEntry, EmulateBussy),
    offsetof(ConnectionEntry, DialingPeriod),     offsetof(ConnectionEntry, UseSound),
};

void ApplyOtherPage()
{
    if (!OtherModified)
        return;
    for (LONG i = 0; i < WorkingCopy.Count; i++) {
        ConnectionEntry* copy = (ConnectionEntry*)DynGet(&WorkingCopy, i);
        LONG index = -1;
        ConnectionEntry* live = copy ? LiveEntryNamed(copy->EntryName, &index) : NULL;
        if (!live)
            continue;
        for (size_t offset : kAppliedFields)
            *Field(live, offset) = *Field(copy, offset);
        // Cleared first, because writing leaves a stored path in place where the buffer is empty;
        // a connection without a sound block keeps what is stored.
        char* sounds = (char*)DynGet(&SoundPaths, i);
        if (sounds) {
            SendMessageA(g_Prop.MainWindow, MSG_CLEAR_SOUNDS, (WPARAM)index, 0);
            SendMessageA(g_Prop.MainWindow, MSG_WRITE_SOUNDS, (WPARAM)index, (LPARAM)sounds);
        }
    }
    PostMessageA(g_Prop.MainWindow, MSG_SETTINGS_CHANGED, 0, PAGE_OTHER);
    OtherModified = 0;
}

static UINT OtherHelpText(int id)
{
    for (const OptionBox& box : kOptions)
        if (box.Id == id)
            return box.Help;
    for (const WaitingTime& w : kWaits)
        if (w.UpDown == id)
            return w.Help;
    for (const SoundRow& row : kSounds) {
        if (row.Edit == id)
            return row.EditHelp;
        if (row.Browse == id)
            return row.BrowseHelp;
        if (row.Test == id)
            return row.TestHelp;
    }
    return HELP_TEXT_IN(kHelp, id);
}

const PageDesc OtherPage = {IDD_OTHER, OtherPageProc, ApplyOtherPage, OtherHelpText};
