// The statistics page: the current month's online time and amount payable of all
// connections, one currency at a time, and the day, night and weekend figures and the traffic of
// the selected connection for today, this week, this month or the previous month. The amounts
// payable include the month's traffic cost where the connection has traffic prices. Read-only;
// no save routine.
#include "common/limits.h"
#include "settings/prop_state.h"
#include "settings/pages.h"
#include "settings/help.h"
#include "settings/shown_amount.h"
#include "settings/month_traffic.h"
#include "settings/resources/limits_ids.h"   // IDS_REPORT_BUTTON_HELP
#include "settings/resources/statistics_ids.h"
#include "common/messages.h"
#include "common/period_costs.h"
#include "common/month_cost.h"
#include "formats/orvanta1.h"
#include <commctrl.h>
#include <string.h>

#define MAX_CURRENCIES  10
#define SYMBOL_SIZE     8

// One currency of the upper part: its symbol (8 bytes, not terminated when all are used) and
// the month's amounts payable of the connections that use it.
struct CurrencyTotal {
    char      Symbol[SYMBOL_SIZE];
    ULONGLONG Total;
};

static CurrencyTotal s_totals[MAX_CURRENCIES];
static int s_totalCount;
// The pair shown in the upper part; kept while the library stays loaded.
static int CurrencyIndex;

// The "$" statics beside the connection's amounts.
static const int kSymbolStatics[] = {
    IDC_DAY_COST_SYMBOL, IDC_NIGHT_COST_SYMBOL, IDC_WEEKEND_COST_SYMBOL, IDC_SUM_COST_SYMBOL, IDC_PAYABLE_SYMBOL,
};
// The period radios with their help texts, and the help of the currency up-down.
static const ControlHelp kPeriodRadios[] = {
    {IDC_PERIOD_DAY, 119}, {IDC_PERIOD_WEEK, 120}, {IDC_PERIOD_MONTH, 121}, {IDC_PERIOD_PREV, 122},
};
#define HELP_CURRENCY_SPIN 118
// The traffic lines, hidden together when the program reports no traffic, and their help.
static const ControlHelp kTrafficControls[] = {
    {IDC_TRAFFIC_RX_MARK, IDS_TRAFFIC_RX_HELP}, {IDC_TRAFFIC_RX, IDS_TRAFFIC_RX_HELP},
    {IDC_TRAFFIC_TX_MARK, IDS_TRAFFIC_TX_HELP}, {IDC_TRAFFIC_TX, IDS_TRAFFIC_TX_HELP},
};

// The counters and cost figures of one period radio.
struct PeriodRow {
    int Radio;
    size_t Day, Night, Weekend;          // offsets of the counters in ConnectionEntry
    WidePeriodFigures WidePeriodCosts::*Costs;
    int Traffic;                         // TRAFFIC_SHOWN_...
};

static const PeriodRow kPeriods[] = {
    {IDC_PERIOD_DAY, offsetof(ConnectionEntry, TodayDayCounter), offsetof(ConnectionEntry, TodayNightCounter),
     offsetof(ConnectionEntry, TodayWeekendCounter), &WidePeriodCosts::Today, TRAFFIC_SHOWN_TODAY},
    {IDC_PERIOD_WEEK, offsetof(ConnectionEntry, WeekDayCounter), offsetof(ConnectionEntry, WeekNightCounter),
     offsetof(ConnectionEntry, WeekWeekendCounter), &WidePeriodCosts::Week, TRAFFIC_SHOWN_WEEK},
    {IDC_PERIOD_MONTH, offsetof(ConnectionEntry, DayCounter), offsetof(ConnectionEntry, NightCounter),
     offsetof(ConnectionEntry, WeekendCounter), &WidePeriodCosts::Month, TRAFFIC_SHOWN_MONTH},
};

static DWORD Counter(const ConnectionEntry* e, size_t offset)
{
    return *(const DWORD*)((const BYTE*)e + offset);
}

static DWORD Saturated(ULONGLONG value)
{
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)value;
}

static void ShowTime(HWND page, int id, ULONGLONG ms)
{
    char text[32];
    PrintTimeToString(Saturated(ms), text, 1);
    SetDlgItemTextA(page, id, text);
}

static void ShowCost(HWND page, int id, ULONGLONG amount)
{
    char text[AMOUNT_TEXT_SIZE];
    PrintShownAmount(amount, text);
    SetDlgItemTextA(page, id, text);
}

// An 8-byte symbol field as a terminated text.
static void ShowSymbol(HWND page, int id, const char* symbol)
{
    char text[SYMBOL_SIZE + 1];
    memcpy(text, symbol, SYMBOL_SIZE);
    text[SYMBOL_SIZE] = 0;
    SetDlgItemTextA(page, id, text);
}

static void ShowConnectionSymbol(HWND page, const char* symbol)
{
    for (int id : kSymbolStatics)
        ShowSymbol(page, id, symbol);
}

static void ShowPair(HWND page)
{
    if (CurrencyIndex < s_totalCount) {
        ShowCost(page, IDC_TOTAL_AMOUNT, s_totals[CurrencyIndex].Total);
        ShowSymbol(page, IDC_TOTAL_SYMBOL, s_totals[CurrencyIndex].Symbol);
    } else {
        SetDlgItemTextA(page, IDC_TOTAL_AMOUNT, "000.00");
        SetDlgItemTextA(page, IDC_TOTAL_SYMBOL, "$");
    }
}

// Adds one connection's amount payable to the pair of its symbol, opening a pair for a symbol
// not seen yet while fewer than ten exist; past ten the amount is in no total.
static void AddToCurrency(const char* symbol, ULONGLONG amount)
{
    for (int i = 0; i < s_totalCount; i++) {
        if (strncmp(s_totals[i].Symbol, symbol, SYMBOL_SIZE) == 0) {
            s_totals[i].Total += amount;
            return;
        }
    }
    if (s_totalCount == MAX_CURRENCIES)
        return;
    CurrencyTotal* pair = &s_totals[s_totalCount++];
    memset(pair->Symbol, 0, SYMBOL_SIZE);
    strncpy(pair->Symbol, symbol, SYMBOL_SIZE);
    pair->Total = amount;
}

static void ShowMegabytes(HWND page, int id, ULONGLONG bytes)
{
    char number[AMOUNT_TEXT_SIZE], unit[16], text[AMOUNT_TEXT_SIZE + 16];
    PrintMegabytesToString(bytes, number);
    LoadTableString(IDS_TRAFFIC_UNIT, unit, sizeof unit);
    lstrcpyA(text, number);
    lstrcatA(text, " ");
    lstrcatA(text, unit);
    SetDlgItemTextA(page, id, text);
}

// The traffic lines for `period` (TRAFFIC_SHOWN_...), or none without figures.
static void ShowTraffic(HWND page, const TrafficTotals* traffic, int period)
{
    if (traffic) {
        ShowMegabytes(page, IDC_TRAFFIC_RX, traffic->Received[period]);
        ShowMegabytes(page, IDC_TRAFFIC_TX, traffic->Sent[period]);
    }
    for (const ControlHelp& c : kTrafficControls)
        ShowWindow(GetDlgItem(page, c.Id), traffic ? SW_SHOWNA : SW_HIDE);
}

// The arrow of a traffic line, in the text colour: down for received, up for sent.
static void DrawTrafficMark(const DRAWITEMSTRUCT* item)
{
    const RECT& r = item->rcItem;
    FillRect(item->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    int w = r.right - r.left, h = r.bottom - r.top;
    int half = (w - 1) / 2, mid = r.left + half;
    int top = r.top + h / 6, bottom = r.bottom - h / 6 - 1;
    bool down = item->CtlID == IDC_TRAFFIC_RX_MARK;
    int tip = down ? bottom : top, back = down ? bottom - half : top + half;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(item->hDC, pen);
    MoveToEx(item->hDC, mid, down ? top : bottom, NULL);   // the shaft
    LineTo(item->hDC, mid, tip);
    POINT head[3] = {{mid - half, back}, {mid + half, back}, {mid, tip}};
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ oldBrush = SelectObject(item->hDC, brush);
    Polygon(item->hDC, head, 3);
    SelectObject(item->hDC, oldBrush);
    SelectObject(item->hDC, old);
    DeleteObject(brush);
    DeleteObject(pen);
}

static void ShowNothingSelected(HWND page)
{
    static const int kTimes[] = {IDC_TOTAL_TIME, IDC_DAY_TIME, IDC_NIGHT_TIME, IDC_WEEKEND_TIME, IDC_SUM_TIME};
    static const int kCosts[] = {IDC_TOTAL_AMOUNT, IDC_SUM_COST, IDC_DAY_COST, IDC_NIGHT_COST, IDC_WEEKEND_COST,
                                 IDC_PAYABLE};
    for (int id : kTimes)
        SetDlgItemTextA(page, id, "00:00:00");
    for (int id : kCosts)
        SetDlgItemTextA(page, id, "000.00");
    SetDlgItemTextA(page, IDC_TOTAL_SYMBOL, "$");
    for (int id : kSymbolStatics)
        SetDlgItemTextA(page, id, "$");
}

static void ShowPeriod(HWND page, DWORD day, DWORD night, DWORD weekend, ULONGLONG dayCost,
                       ULONGLONG nightCost, ULONGLONG weekendCost, ULONGLONG totalCost)
{
    ShowTime(page, IDC_DAY_TIME, day);
    ShowTime(page, IDC_NIGHT_TIME, night);
    ShowTime(page, IDC_WEEKEND_TIME, weekend);
    ShowTime(page, IDC_SUM_TIME, (ULONGLONG)day + night + weekend);
    ShowCost(page, IDC_DAY_COST, dayCost);
    ShowCost(page, IDC_NIGHT_COST, nightCost);
    ShowCost(page, IDC_WEEKEND_COST, weekendCost);
    ShowCost(page, IDC_SUM_COST, totalCost);
}

// The previous month of the selected connection as the program stored it; false when none is
// stored, after which the page has switched itself back to the current month.
static bool ShowPreviousMonth(HWND page, const TrafficTotals* traffic)
{
    PrevMonthStat prev;
    memset(&prev, 0, sizeof prev);
    if (!SendMessageA(g_Prop.MainWindow, MSG_READ_PREV_MONTH, (WPARAM)g_Prop.SelectedEntry, (LPARAM)&prev)) {
        CheckDlgButton(page, IDC_PERIOD_PREV, BST_UNCHECKED);
        CheckDlgButton(page, IDC_PERIOD_MONTH, BST_CHECKED);
        PostMessageA(page, MSG_PAGE_STATE, PAGE_RELOAD, 0);
        return false;
    }
    ShowPeriod(page, prev.PrevDayCounter, prev.PrevNightCounter, prev.PrevWeekendCounter, prev.PrevDayCost,
               prev.PrevNightCost, prev.PrevWeekendCost,
               (ULONGLONG)prev.PrevDayCost + prev.PrevNightCost + prev.PrevWeekendCost);
    // The record holds the cost saturated; the program gives it in full on request.
    ULONGLONG payable = prev.PrevMonthCost;
    ULONGLONG wide = 0;
    if (SendMessageA(g_Prop.MainWindow, MSG_READ_PREV_MONTH_COST64, (WPARAM)g_Prop.SelectedEntry, (LPARAM)&wide))
        payable = wide;
    ShowCost(page, IDC_PAYABLE, payable);
    ShowConnectionSymbol(page, prev.PrevCurrencySymbol);
    ShowTraffic(page, traffic, TRAFFIC_SHOWN_PREV_MONTH);
    return true;
}

static void Refresh(HWND page)
{
    ConnectionEntry* tariff = SelectedWorkingEntry();
    ConnectionEntry* live = SelectedLiveEntry();
    bool selected = tariff && live;
    EnableWindow(GetDlgItem(page, IDC_CURRENCY_SPIN), selected);
    for (const ControlHelp& radio : kPeriodRadios)
        EnableWindow(GetDlgItem(page, radio.Id), selected);
    if (!selected) {
        ShowNothingSelected(page);
        ShowTraffic(page, NULL, 0);
        return;
    }

    // Upper part: every connection's month, priced with the tariff the rates page holds.
    s_totalCount = 0;
    ULONGLONG totalTime = 0;
    LONG count = g_Prop.LiveArray ? g_Prop.LiveArray->Count : 0;
    for (LONG j = 0; j < count; j++) {
        const ConnectionEntry* counters = (const ConnectionEntry*)DynGet(g_Prop.LiveArray, j);
        ConnectionEntry* copy = (ConnectionEntry*)DynGet(&WorkingCopy, j);
        if (!counters)
            continue;
        totalTime += (ULONGLONG)counters->DayCounter + counters->NightCounter + counters->WeekendCounter;
        if (!copy)
            continue;
        ComputePeriodCosts(counters, copy, NULL);
        TrafficTotals traffic;
        bool counted = ReadTraffic(j, &traffic);
        ULONGLONG payable = WithMonthTraffic(j, WideMonthCostOf(counters, copy), counted ? &traffic : NULL);
        AddToCurrency(copy->CurrencySymbol, payable);
    }
    ComputePeriodCosts(live, tariff, NULL);
    WidePeriodCosts costs;
    WidePeriodCostsOf(live, tariff, &costs);

    HWND spin = GetDlgItem(page, IDC_CURRENCY_SPIN);
    SendMessageA(spin, UDM_SETRANGE32, 0, s_totalCount > 0 ? s_totalCount - 1 : 0);
    if (CurrencyIndex >= s_totalCount)
        CurrencyIndex = 0;
    SendMessageA(spin, UDM_SETPOS32, 0, CurrencyIndex);
    if (s_totalCount <= 1)
        EnableWindow(spin, FALSE);
    ShowTime(page, IDC_TOTAL_TIME, totalTime);
    ShowPair(page);

    TrafficTotals traffic;
    const TrafficTotals* shown = ReadTraffic(g_Prop.SelectedEntry, &traffic) ? &traffic : NULL;
    for (const PeriodRow& row : kPeriods) {
        if (IsDlgButtonChecked(page, row.Radio) != BST_CHECKED)
            continue;
        const WidePeriodFigures& f = costs.*row.Costs;
        ShowPeriod(page, Counter(live, row.Day), Counter(live, row.Night), Counter(live, row.Weekend), f.Day,
                   f.Night, f.Weekend, f.Total);
        ShowTraffic(page, shown, row.Traffic);
    }
    ShowCost(page, IDC_PAYABLE, WithMonthTraffic(g_Prop.SelectedEntry, WideMonthCostOf(live, tariff), shown));
    ShowConnectionSymbol(page, tariff->CurrencySymbol);
    if (IsDlgButtonChecked(page, IDC_PERIOD_PREV) == BST_CHECKED)
        ShowPreviousMonth(page, shown);
}

static INT_PTR CALLBACK StatisticsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        PlacePage(page);
        // The day button loses its tab stop with its check: the group is one stop, on the month.
        CheckDlgButton(page, IDC_PERIOD_DAY, BST_UNCHECKED);
        CheckDlgButton(page, IDC_PERIOD_MONTH, BST_CHECKED);
        return TRUE;
    case MSG_PAGE_STATE:
        if (wParam == PAGE_COMMIT && lParam)
            *(int*)lParam = 1;
        else if (wParam == PAGE_RELOAD)
            Refresh(page);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_STATISTICS_REPORT && HIWORD(wParam) == BN_CLICKED) {
            // The program opens its report window on the selected connection (all without one).
            SendMessageA(g_Prop.MainWindow, MSG_SHOW_REPORT, (WPARAM)g_Prop.SelectedEntry, 0);
            return TRUE;
        }
        if (HIWORD(wParam) == BN_CLICKED) {
            for (const ControlHelp& radio : kPeriodRadios)
                if (LOWORD(wParam) == radio.Id)
                    Refresh(page);
        }
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == IDC_TRAFFIC_RX_MARK || wParam == IDC_TRAFFIC_TX_MARK) {
            DrawTrafficMark((const DRAWITEMSTRUCT*)lParam);
            return TRUE;
        }
        return FALSE;
    case WM_VSCROLL:
        if ((HWND)lParam == GetDlgItem(page, IDC_CURRENCY_SPIN) &&
            (LOWORD(wParam) == SB_THUMBPOSITION || LOWORD(wParam) == SB_THUMBTRACK)) {
            int k = (short)HIWORD(wParam);
            if (k >= 0 && k < s_totalCount) {
                CurrencyIndex = k;
                ShowPair(page);
            }
        }
        return TRUE;
    }
    return FALSE;
}

static UINT StatisticsHelpText(int id)
{
    if (id == IDC_CURRENCY_SPIN)
        return HELP_CURRENCY_SPIN;
    if (id == IDC_STATISTICS_REPORT)
        return IDS_REPORT_BUTTON_HELP;
    if (UINT text = HELP_TEXT_IN(kTrafficControls, id))
        return text;
    return HELP_TEXT_IN(kPeriodRadios, id);
}

const PageDesc StatisticsPage = {IDD_STATISTICS, StatisticsPageProc, NULL, StatisticsHelpText};
