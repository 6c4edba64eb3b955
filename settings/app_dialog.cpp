// The "Add new application" dialog of the actions page: a program, its command line, when it
// starts and in which window size; OK appends it to the selected connection's applications.
#include "settings/actions.h"
#include "settings/prop_state.h"
#include "settings/resources/connection_ids.h"
#include <commdlg.h>

static void OnBrowse(HWND dialog)
{
    char file[256] = "", title[256] = "", filter[128], caption[64];
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = LoadTableFilter(IDS_PROGRAM_FILTER, filter, sizeof filter);
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrTitle = LoadTableString(IDS_BROWSE_TITLE, caption, sizeof caption);
    if (GetOpenFileNameA(&ofn))
        SetDlgItemTextA(dialog, IDC_APP_FILE, file);
}

// AppFlags of the checked buttons: bit 0 for "when disconnecting"; no window bits for "Normal",
// otherwise 0x20 (maximized) or 0x60 (minimized).
static DWORD CheckedFlags(HWND dialog)
{
    DWORD flags = IsDlgButtonChecked(dialog, IDC_APP_ON_DISCONNECT) == BST_CHECKED ? APP_ON_DISCONNECT : 0;
    if (IsDlgButtonChecked(dialog, IDC_APP_NORMAL) != BST_CHECKED)
        flags |= IsDlgButtonChecked(dialog, IDC_APP_MINIMIZED) == BST_CHECKED ? (APP_NOT_NORMAL | APP_MINIMIZED)
                                                                               : APP_NOT_NORMAL;
    return flags;
}

static void OnOk(HWND dialog)
{
    char file[512] = "", arguments[256] = "";
    GetDlgItemTextA(dialog, IDC_APP_FILE, file, sizeof file);
    if (!file[0])
        return;
    GetDlgItemTextA(dialog, IDC_APP_ARGUMENTS, arguments, sizeof arguments);
    if (!AppendApp(file, arguments, CheckedFlags(dialog))) {
        ReportNoRoom(dialog);
        return;
    }
    EndDialog(dialog, 1);
}

static INT_PTR CALLBACK AppDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CentreOver(dialog, g_Prop.Frame);
        // Every radio is set, so that each group's one tab stop is on its checked button.
        CheckRadioButton(dialog, IDC_APP_ON_CONNECT, IDC_APP_ON_DISCONNECT, IDC_APP_ON_CONNECT);
        CheckRadioButton(dialog, IDC_APP_MINIMIZED, IDC_APP_NORMAL, IDC_APP_NORMAL);
        SendDlgItemMessageA(dialog, IDC_APP_FILE, EM_LIMITTEXT, 511, 0);
        SendDlgItemMessageA(dialog, IDC_APP_ARGUMENTS, EM_LIMITTEXT, 255, 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_APP_BROWSE: OnBrowse(dialog); return TRUE;
        case IDOK:           OnOk(dialog); return TRUE;
        case IDCANCEL:       EndDialog(dialog, 0); return TRUE;
        }
        return FALSE;
    }
    (void)lParam;
    return FALSE;
}

INT_PTR RunAppDialog(HWND owner)
{
    INT_PTR result = SettingsDialogBox(IDD_APP_DIALOG, owner, AppDialogProc, 0);
    return result == -1 ? 0 : result;
}
