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

// An amount of the form ReadAmountFromString reads, refused past `largest`.
static int ReadAmountUpTo(const char* text, ULONGLONG largest, ULONGLONG* amount)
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
    if (value > largest)
        return 0;
    *amount = value;
    return 1;
}

int ReadAmountFromString(const char* text, ULONGLONG* amount)
{
    return ReadAmountUpTo(text, MAX_MONTH_BUDGET, amount);
}

// The traffic fields with their labels, hidden together when the program keeps no traffic limits.
static const int kTrafficControls[] = {
    IDC_LIMITS_RX_LABEL, IDC_LIMITS_RX_PRICE, IDC_LIMITS_TX_LABEL, IDC_LIMITS_TX_PRICE,
    IDC_LIMITS_INCLUDED_LABEL, IDC_LIMITS_INCLUDED, IDC_LIMITS_CAP_LABEL, IDC_LIMITS_CAP,
    IDC_LIMITS_CAP_GROUP, IDC_LIMITS_CAP_WARN, IDC_LIMITS_CAP_HANG_UP,
};

static const ControlHelp kHelp[] = {
    {IDC_LIMITS_BUDGET, IDS_LIMITS_HELP_BASE + 0},
    {IDC_LIMITS_WARN_ONLY, IDS_LIMITS_HELP_BASE + 1},
    {IDC_LIMITS_HANG_UP, IDS_LIMITS_HELP_BASE + 2},
    {IDC_LIMITS_LEAD, IDS_LIMITS_HELP_BASE + 3},
    {IDC_LIMITS_RX_PRICE, IDS_LIMITS_TRAFFIC_HELP_BASE + 0},
    {IDC_LIMITS_TX_PRICE, IDS_LIMITS_TRAFFIC_HELP_BASE + 1},
    {IDC_LIMITS_INCLUDED, IDS_LIMITS_TRAFFIC_HELP_BASE + 2},
    {IDC_LIMITS_CAP, IDS_LIMITS_TRAFFIC_HELP_BASE + 3},
    {IDC_LIMITS_CAP_WARN, IDS_LIMITS_TRAFFIC_HELP_BASE + 4},
    {IDC_LIMITS_CAP_HANG_UP, IDS_LIMITS_TRAFFIC_HELP_BASE + 5},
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

    // The traffic limits; a program that does not answer keeps none, and the fields go.
    TrafficLimits traffic = {};
    traffic.Size = sizeof traffic;
    BOOL kept = SendMessageA(g_Prop.MainWindow, MSG_READ_TRAFFIC_LIMITS, (WPARAM)g_Prop.SelectedEntry,
                             (LPARAM)&traffic) != 0;
    SetWindowLongPtrA(dialog, DWLP_USER, kept);
    if (!kept) {
        for (int id : kTrafficControls)
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
        return;
    }
    PrintAmountToString(traffic.RxPrice, text);
    SetDlgItemTextA(dialog, IDC_LIMITS_RX_PRICE, text);
    PrintAmountToString(traffic.TxPrice, text);
    SetDlgItemTextA(dialog, IDC_LIMITS_TX_PRICE, text);
    SetDlgItemInt(dialog, IDC_LIMITS_INCLUDED, traffic.IncludedMb, FALSE);
    SetDlgItemInt(dialog, IDC_LIMITS_CAP, traffic.CapMb, FALSE);
    static const int kEdits[] = {IDC_LIMITS_RX_PRICE, IDC_LIMITS_TX_PRICE, IDC_LIMITS_INCLUDED, IDC_LIMITS_CAP};
    for (int id : kEdits)
        SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, 15, 0);
    CheckRadioButton(dialog, IDC_LIMITS_CAP_WARN, IDC_LIMITS_CAP_HANG_UP,
                     traffic.CapAction == BUDGET_HANG_UP ? IDC_LIMITS_CAP_HANG_UP : IDC_LIMITS_CAP_WARN);
}

// A price per megabyte from its field: 1 when valid, else the refusal is shown.
static int ReadPrice(HWND dialog, int control, DWORD* price)
{
    char text[32];
    GetDlgItemTextA(dialog, control, text, sizeof text);
    ULONGLONG value;
    if (!ReadAmountUpTo(text, MAX_TRAFFIC_PRICE, &value)) {
        Refuse(dialog, control, IDS_LIMITS_BAD_PRICE);
        return 0;
    }
    *price = (DWORD)value;
    return 1;
}

// A count of megabytes from its field (empty is 0): 1 when valid, else the refusal is shown.
static int ReadMegabytes(HWND dialog, int control, DWORD* mb)
{
    char text[32];
    GetDlgItemTextA(dialog, control, text, sizeof text);
    unsigned long value = 0;
    if (text[0] && (!ReadNumberFromString(text, &value) || value > MAX_TRAFFIC_MB)) {
        Refuse(dialog, control, IDS_LIMITS_BAD_MB);
        return 0;
    }
    *mb = (DWORD)value;
    return 1;
}

// The traffic fields: 1 when valid (or not shown), else the refusal is shown.
static int ReadTraffic(HWND dialog, TrafficLimits* traffic)
{
    traffic->Size = sizeof *traffic;
    if (!ReadPrice(dialog, IDC_LIMITS_RX_PRICE, &traffic->RxPrice) ||
        !ReadPrice(dialog, IDC_LIMITS_TX_PRICE, &traffic->TxPrice) ||
        !ReadMegabytes(dialog, IDC_LIMITS_INCLUDED, &traffic->IncludedMb) ||
        !ReadMegabytes(dialog, IDC_LIMITS_CAP, &traffic->CapMb))
        return 0;
    traffic->CapAction = IsDlgButtonChecked(dialog, IDC_LIMITS_CAP_HANG_UP) == BST_CHECKED ? BUDGET_HANG_UP
                                                                                           : BUDGET_WARN_ONLY;
    return 1;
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
    // Every field is checked before either record goes to the program.
    BOOL traffic = GetWindowLongPtrA(dialog, DWLP_USER) != 0;
    TrafficLimits trafficLimits = {};
    if (traffic && !ReadTraffic(dialog, &trafficLimits))
        return 0;
    if (!SendMessageA(g_Prop.MainWindow, MSG_WRITE_LIMITS, (WPARAM)g_Prop.SelectedEntry, (LPARAM)&limits) ||
        (traffic && !SendMessageA(g_Prop.MainWindow, MSG_WRITE_TRAFFIC_LIMITS, (WPARAM)g_Prop.SelectedEntry,
                                  (LPARAM)&trafficLimits))) {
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
