// The limits dialog: reads the selected connection's limits from the program, shows them, checks
// what the user typed and hands the new limits to the program, which stores and applies them.
// The sentence under the controls tells what the control under the pointer or with the focus does.
#include "settings/limits_dialog.h"
#include "settings/prop_state.h"
#include "settings/help.h"
#include "settings/resources/connection_ids.h"   // IDS_INPUT_ERROR
#include "common/limits.h"
#include "formats/orvanta1.h"
#include <string.h>

// The integer digits of the largest budget, 10000000.
#define BUDGET_DIGITS 8

int ReadAmountFromString(const char* text, ULONGLONG* amount)
{
    if (!text || !amount)
        return 0;
    while (*text == ' ')
        text++;
    ULONGLONG units = 0;
    DWORD cents = 0;
    int digits = 0, decimals = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        if (++digits > BUDGET_DIGITS)
            return 0;
        units = units * 10 + (DWORD)(*text - '0');
    }
    if (*text == '.' || *text == ',') {
        text++;
        for (; *text >= '0' && *text <= '9'; text++) {
            if (++decimals > 2)
                return 0;
            cents = cents * 10 + (DWORD)(*text - '0');
        }
        if (decimals == 1)
            cents *= 10;
        if (digits == 0 && decimals == 0)
            return 0;   // a separator alone
    }
    while (*text == ' ')
        text++;
    if (*text)
        return 0;
    ULONGLONG value = units * 1000000 + (ULONGLONG)cents * 10000;
    if (value > MAX_MONTH_BUDGET)
        return 0;
    *amount = value;
    return 1;
}

static const ControlHelp kHelp[] = {
    {IDC_LIMITS_BUDGET, IDS_LIMITS_HELP_BASE + 0},
    {IDC_LIMITS_WARN_ONLY, IDS_LIMITS_HELP_BASE + 1},
    {IDC_LIMITS_HANG_UP, IDS_LIMITS_HELP_BASE + 2},
    {IDC_LIMITS_LEAD, IDS_LIMITS_HELP_BASE + 3},
    {IDOK, IDS_LIMITS_HELP_BASE + 4},
    {IDCANCEL, IDS_LIMITS_HELP_BASE + 5},
};

static void ShowHelpFor(HWND dialog, HWND control)
{
    if (!control || GetParent(control) != dialog)
        return;
    UINT id = HELP_TEXT_IN(kHelp, GetDlgCtrlID(control));
    if (!id)
        return;
    char text[257], shown[257];
    LoadTableString(id, text, sizeof text);
    GetDlgItemTextA(dialog, IDC_LIMITS_HELP, shown, sizeof shown);
    if (strcmp(shown, text) != 0)
        SetDlgItemTextA(dialog, IDC_LIMITS_HELP, text);
}

// An input error: the box, then the field to correct with its text selected.
static void Refuse(HWND dialog, int control, UINT textId)
{
    ShowOwnedTableMessage(dialog, IDS_INPUT_ERROR, textId, 0);
    if (control) {
        HWND edit = GetDlgItem(dialog, control);
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, 0, -1);
    }
}

static void Fill(HWND dialog)
{
    EntryLimits limits = {};
    SendMessageA(g_Prop.MainWindow, MSG_READ_LIMITS, (WPARAM)g_Prop.SelectedEntry, (LPARAM)&limits);
    char text[AMOUNT_TEXT_SIZE];
    PrintAmountToString(limits.MonthBudget, text);
    SetDlgItemTextA(dialog, IDC_LIMITS_BUDGET, text);
    SendDlgItemMessageA(dialog, IDC_LIMITS_BUDGET, EM_LIMITTEXT, 15, 0);
    const ConnectionEntry* e = SelectedWorkingEntry();
    char symbol[sizeof e->CurrencySymbol + 1] = "";
    if (e)
        memcpy(symbol, e->CurrencySymbol, sizeof e->CurrencySymbol);
    symbol[sizeof e->CurrencySymbol] = 0;
    SetDlgItemTextA(dialog, IDC_LIMITS_SYMBOL, symbol);
    CheckRadioButton(dialog, IDC_LIMITS_WARN_ONLY, IDC_LIMITS_HANG_UP,
                     limits.BudgetAction == BUDGET_HANG_UP ? IDC_LIMITS_HANG_UP : IDC_LIMITS_WARN_ONLY);
    SetDlgItemInt(dialog, IDC_LIMITS_LEAD, limits.FreeHoursLead, FALSE);
    SendDlgItemMessageA(dialog, IDC_LIMITS_LEAD, EM_LIMITTEXT, 4, 0);
}

// OK: 1 when the limits were valid and the program took them.
static int Store(HWND dialog)
{
    EntryLimits limits = {};
    char text[32];
    GetDlgItemTextA(dialog, IDC_LIMITS_BUDGET, text, sizeof text);
    ULONGLONG budget;
    if (!ReadAmountFromString(text, &budget)) {
        Refuse(dialog, IDC_LIMITS_BUDGET, IDS_LIMITS_BAD_BUDGET);
        return 0;
    }
    limits.MonthBudget = budget;
    GetDlgItemTextA(dialog, IDC_LIMITS_LEAD, text, sizeof text);
    unsigned long lead = 0;
    if (text[0] && (!ReadNumberFromString(text, &lead) || lead > MAX_FREE_HOURS_LEAD)) {
        Refuse(dialog, IDC_LIMITS_LEAD, IDS_LIMITS_BAD_LEAD);
        return 0;
    }
    limits.FreeHoursLead = (DWORD)lead;
    limits.BudgetAction = IsDlgButtonChecked(dialog, IDC_LIMITS_HANG_UP) == BST_CHECKED ? BUDGET_HANG_UP
                                                                                         : BUDGET_WARN_ONLY;
    if (!SendMessageA(g_Prop.MainWindow, MSG_WRITE_LIMITS, (WPARAM)g_Prop.SelectedEntry, (LPARAM)&limits)) {
        Refuse(dialog, 0, IDS_LIMITS_NOT_STORED);
        return 0;
    }
    return 1;
}

INT_PTR CALLBACK LimitsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CentreOver(dialog, GetWindow(dialog, GW_OWNER));
        Fill(dialog);
        return TRUE;
    case WM_SETCURSOR:
        ShowHelpFor(dialog, (HWND)wParam);
        return FALSE;
    case WM_COMMAND:
        // The radios and the buttons notify their focus (BS_NOTIFY), the edits theirs; OK's and
        // Cancel's focus notices carry their ids too, so the notice is looked at first.
        if (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == BN_SETFOCUS) {
            ShowHelpFor(dialog, (HWND)lParam);
            return FALSE;
        }
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            if (Store(dialog))
                EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    (void)lParam;
    return FALSE;
}

int ShowLimitsDialog(HWND owner)
{
    if (g_Prop.SelectedEntry < 0 || !SelectedWorkingEntry())
        return 0;
    return SettingsDialogBox(IDD_LIMITS, owner, LimitsDialogProc, 0) == IDOK;
}
