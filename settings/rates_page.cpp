// The rates page of the settings dialog: the tariff of the selected connection's working copy,
// its amount payable for the month recomputed as the user types, and ApplyRates, which copies
// the tariff of every connection into the program's records.
#include "settings/limits_dialog.h"
#include "settings/prop_state.h"
#include "settings/pages.h"
#include "settings/shown_amount.h"
#include "settings/month_traffic.h"
#include "settings/resources/connection_ids.h"   // IDS_INPUT_ERROR
#include "settings/resources/rates_ids.h"
#include "common/messages.h"
#include "common/period_costs.h"
#include "common/month_cost.h"
#include "common/text_builder.h"
#include "formats/orvanta1.h"
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MS_PER_DAY        86400000u
#define SYMBOL_SIZE       8

// How an edit shows and reads its field.
enum EditForm {
    FORM_FEE,          // rate text, always per hour
    FORM_RATE,         // rate text, per minute while ShowMinutelyRates is 1
    FORM_DURATION,     // time text without seconds
    FORM_TIME_OF_DAY,  // time text without seconds, below 24:00
    FORM_SYMBOL,       // up to 8 characters into the 8-byte CurrencySymbol
};

// What a stored change brings with it besides RatesModified.
#define AFTER_RECOMPUTE      1   // the amount payable is recomputed
#define AFTER_WEEKEND_FLAG   2   // EnableWeekendRate follows whether the rate is non-zero
#define AFTER_FREE_COUNTERS  4   // the free time used is cut to the new allowance
#define AFTER_SYMBOL         8   // the currency statics show the new symbol

// One edit of the page: the record field it edits (a DWORD, or CurrencySymbol), its form, the
// text shown when its input is refused, what follows a change and its context help.
struct RateEdit {
    int    Id;
    size_t Field;
    int    Form;
    UINT   ErrorText;
    int    After;
    UINT   Help;
};

static const RateEdit kEdits[] = {
    {IDC_MINIMUM_FEE, offsetof(ConnectionEntry, MinimumRate), FORM_FEE, IDS_BAD_RATE, AFTER_RECOMPUTE, 103},
    {IDC_DAY_RATE, offsetof(ConnectionEntry, DayRate), FORM_RATE, IDS_BAD_RATE, AFTER_RECOMPUTE, 108},
    {IDC_NIGHT_RATE, offsetof(ConnectionEntry, NightRate), FORM_RATE, IDS_BAD_RATE, AFTER_RECOMPUTE, 107},
    {IDC_WEEKEND_RATE, offsetof(ConnectionEntry, WeekendRate), FORM_RATE, IDS_BAD_RATE,
     AFTER_RECOMPUTE | AFTER_WEEKEND_FLAG, 105},
    {IDC_FREE_AMOUNT, offsetof(ConnectionEntry, FreeHours), FORM_DURATION, IDS_BAD_DURATION,
     AFTER_FREE_COUNTERS | AFTER_RECOMPUTE, 110},
    {IDC_DAY_START, offsetof(ConnectionEntry, StartDayRate), FORM_TIME_OF_DAY, IDS_BAD_TIME, 0, 115},
    {IDC_DAY_END, offsetof(ConnectionEntry, EndDayRate), FORM_TIME_OF_DAY, IDS_BAD_TIME, 0, 116},
    {IDC_FREE_START, offsetof(ConnectionEntry, StartFreeHours), FORM_TIME_OF_DAY, IDS_BAD_TIME, 0, 112},
    {IDC_FREE_END, offsetof(ConnectionEntry, EndFreeHours), FORM_TIME_OF_DAY, IDS_BAD_TIME, 0, 113},
    {IDC_CURRENCY_SYMBOL, offsetof(ConnectionEntry, CurrencySymbol), FORM_SYMBOL, IDS_LONG_SYMBOL,
     AFTER_SYMBOL, 117},
};

// How a button stores its state.
enum ButtonKind {
    BUTTON_FLAG,       // Field = 1 when checked, 0 when not
    BUTTON_FREE_MODE,  // when checked: Field (FreeHoursFromTo) = Value, Field2 (HoursForMinimumRate) = Value2
    BUTTON_UNITS,      // when checked: Field (ShowMinutelyRates) = Value, and every field is shown anew
};

#define NO_FIELD ((size_t)-1)

// One check box or radio: the fields it stores, whether that changes the amount payable, the
// edits that are enabled only while it is checked, for a flag the rate edit whose 0 switches
// the flag off when the page is applied, and its context help (0: none).
struct RateButton {
    int    Id;
    int    Kind;
    size_t Field, Field2;
    DWORD  Value, Value2;
    int    Recompute;
    int    Dependent[2];
    int    OffWhenZero;
    UINT   Help;
};

#define FIELD(f) offsetof(ConnectionEntry, f)
static const RateButton kButtons[] = {
    {IDC_WEEKEND_ON, BUTTON_FLAG, FIELD(EnableWeekendRate), NO_FIELD, 0, 0, 1, {IDC_WEEKEND_RATE, 0},
     IDC_WEEKEND_RATE, 104},
    {IDC_NIGHT_ON, BUTTON_FLAG, FIELD(EnableNightRate), NO_FIELD, 0, 0, 1, {IDC_NIGHT_RATE, 0},
     IDC_NIGHT_RATE, 106},
    {IDC_ROUND_SECONDS, BUTTON_FLAG, FIELD(RoundSeconds), NO_FIELD, 0, 0, 0, {0, 0}, 0, 0},
    // The free-hours form decides what the month costs, so the amount follows it.
    {IDC_FREE_FIXED, BUTTON_FREE_MODE, FIELD(FreeHoursFromTo), FIELD(HoursForMinimumRate), 0, 0, 1,
     {IDC_FREE_AMOUNT, 0}, 0, 109},
    {IDC_FREE_FROM_TO, BUTTON_FREE_MODE, FIELD(FreeHoursFromTo), FIELD(HoursForMinimumRate), 1, 0, 1,
     {IDC_FREE_START, IDC_FREE_END}, 0, 111},
    {IDC_FREE_IN_MINIMUM, BUTTON_FREE_MODE, FIELD(FreeHoursFromTo), FIELD(HoursForMinimumRate), 0, 1, 1,
     {0, 0}, 0, 114},
    {IDC_MINUTELY, BUTTON_UNITS, FIELD(ShowMinutelyRates), NO_FIELD, 1, 0, 0, {0, 0}, 0, 0},
    {IDC_HOURLY, BUTTON_UNITS, FIELD(ShowMinutelyRates), NO_FIELD, 0, 0, 0, {0, 0}, 0, 0},
};
#undef FIELD

// Enabled whenever a connection is selected; the dependent edits follow their buttons.
static const int kConnectionControls[] = {
    IDC_MINIMUM_FEE, IDC_FREE_IN_MINIMUM, IDC_FREE_FIXED, IDC_FREE_FROM_TO, IDC_WEEKEND_ON,
    IDC_DAY_RATE, IDC_DAY_START, IDC_DAY_END, IDC_NIGHT_ON, IDC_MONTH_COST, IDC_CURRENCY_SYMBOL,
    IDC_ROUND_SECONDS, IDC_MINUTELY, IDC_HOURLY,
};
static const int kSymbolStatics[] = {
    IDC_FEE_SYMBOL, IDC_WEEKEND_SYMBOL, IDC_DAY_SYMBOL, IDC_NIGHT_SYMBOL, IDC_COST_SYMBOL,
};

// Redisplay of every field, of none (enable states and buttons only), or of the one named.
#define SHOW_ALL_FIELDS  0
#define SHOW_NO_FIELD   -1

static HWND s_page;      // the page while it exists
static int  s_filling;   // non-zero while the page writes its own fields

static DWORD* DwordField(ConnectionEntry* e, size_t field)
{
    return (DWORD*)((BYTE*)e + field);
}

static DWORD FieldValue(const ConnectionEntry* e, size_t field)
{
    return *(const DWORD*)((const BYTE*)e + field);
}

static const RateEdit* EditById(int id)
{
    for (const RateEdit& f : kEdits)
        if (f.Id == id)
            return &f;
    return NULL;
}

static const RateButton* ButtonById(int id)
{
    for (const RateButton& b : kButtons)
        if (b.Id == id)
            return &b;
    return NULL;
}

// The 8-byte symbol field as a terminated text (it has no terminator when all 8 are used).
static void SymbolText(const ConnectionEntry* e, char text[SYMBOL_SIZE + 1])
{
    memcpy(text, e->CurrencySymbol, SYMBOL_SIZE);
    text[SYMBOL_SIZE] = 0;
}

static BOOL ButtonChecked(const RateButton& b, const ConnectionEntry* e)
{
    switch (b.Kind) {
    case BUTTON_FLAG:
        return FieldValue(e, b.Field) == 1;
    case BUTTON_FREE_MODE:
        // Any cost mode other than 1 shows as one of the two free-time forms.
        if (b.Value2 == 1)
            return e->HoursForMinimumRate == 1;
        return e->HoursForMinimumRate != 1 && (e->FreeHoursFromTo == 1) == (b.Value == 1);
    default:
        return (e->ShowMinutelyRates == 1) == (b.Value == 1);
    }
}

static void FieldText(const RateEdit& f, const ConnectionEntry* e, char* text)
{
    DWORD value = f.Form == FORM_SYMBOL ? 0 : FieldValue(e, f.Field);
    switch (f.Form) {
    case FORM_FEE:
        PrintRateToString(value, text, 3);
        break;
    case FORM_RATE:
        // Per minute: the price of one minute in the same two-decimal form.
        PrintRateToString(e->ShowMinutelyRates == 1 ? value / 60 : value, text, 3);
        break;
    case FORM_DURATION:
    case FORM_TIME_OF_DAY:
        PrintTimeToString(value, text, 0);
        break;
    default:
        SymbolText(e, text);
        break;
    }
}

// A per-minute rate text (already accepted by ReadRateFromString) to the stored per-hour rate:
// the price times 60 with two decimals, read as a per-hour text. A decimal comma is read like a
// point, and only the three decimals the rate reader looks at are used. The price is taken in
// thousandths, so sixty times it is a whole number of hundredths and the two decimals are exact
// (what a single-precision "%.2f" round trip gives, without its rounding error).
static BOOL ReadMinutelyRate(const char* text, DWORD* rate)
{
    ULONGLONG thousandths = 0;
    int decimals = -1;
    for (const char* p = text; *p; p++) {
        if (*p == '.' || *p == ',') {
            if (decimals >= 0)
                break;
            decimals = 0;
        } else if (*p >= '0' && *p <= '9') {
            if (decimals >= 3)
                continue;
            thousandths = thousandths * 10 + (ULONGLONG)(*p - '0');
            if (decimals >= 0)
                decimals++;
            if (thousandths > 0xFFFFFFFFull)
                return FALSE;
        }
    }
    for (int d = decimals < 0 ? 0 : decimals; d < 3; d++)
        thousandths *= 10;
    ULONGLONG hundredths = thousandths * 6;   // 60 x price / 1000 units, in hundredths
    if (hundredths / 100 > 999)
        return FALSE;
    char perHour[16];
    TextBuilder out = TextOver(perHour, sizeof perHour);
    PutNumber(&out, (unsigned long)(hundredths / 100));
    Put(&out, ".");
    PutNumber(&out, (unsigned long)(hundredths % 100), 2);
    unsigned long value = 0;
    if (!ReadRateFromString(perHour, &value))
        return FALSE;
    *rate = value;
    return TRUE;
}

// Reads a DWORD field's text; FALSE when the text is refused.
static BOOL ReadFieldText(const RateEdit& f, const ConnectionEntry* e, const char* text, DWORD* value)
{
    unsigned long v = 0;
    if (f.Form == FORM_FEE || f.Form == FORM_RATE) {
        if (!ReadRateFromString(text, &v))
            return FALSE;
        if (f.Form == FORM_RATE && e->ShowMinutelyRates == 1)
            return ReadMinutelyRate(text, value);
    } else if (!ReadTimeFromString(text, &v) || (f.Form == FORM_TIME_OF_DAY && v >= MS_PER_DAY)) {
        return FALSE;
    }
    *value = v;
    return TRUE;
}

static void SetTextQuietly(HWND page, int id, const char* text)
{
    s_filling++;
    SetDlgItemTextA(page, id, text);
    s_filling--;
}

static void ShowField(HWND page, const RateEdit& f, const ConnectionEntry* e)
{
    char text[32];
    FieldText(f, e, text);
    SetTextQuietly(page, f.Id, text);
    if (f.Form == FORM_SYMBOL)
        for (int id : kSymbolStatics)
            SetTextQuietly(page, id, text);
}

static bool TextFits(HWND control, const char* text)
{
    RECT r;
    HDC dc = GetDC(control);
    if (!dc || !GetClientRect(control, &r))
        return true;
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(control, WM_GETFONT, 0, 0));
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx <= r.right - r.left;
}

// The preview of the month's amount payable: its time under the rates of `e` (once the designed
// field is at its ceiling, the amount the selected connection's counters give under them) and
// the month's traffic at the connection's traffic prices, as the program keeps it.
static void ShowMonthCost(HWND page, const ConnectionEntry* e)
{
    ULONGLONG cost = e->MonthCost;
    const ConnectionEntry* live = SelectedLiveEntry();
    if (cost == 0xFFFFFFFFu && live) {
        ULONGLONG wide = WideMonthCostOf(live, e);
        if (wide > cost)
            cost = wide;
    }
    cost = WithMonthTraffic(g_Prop.SelectedEntry, cost);
    char text[AMOUNT_TEXT_SIZE];
    PrintShownAmount(cost, text);
    // The field holds the budget's largest amount, 10000000.00, in the page's font; should a
    // wider font not fit an amount with its cents, it loses them (whole units, as the designed
    // text shows them) rather than its leading digits.
    char* point = strchr(text, '.');
    if (point && !TextFits(GetDlgItem(page, IDC_MONTH_COST), text))
        *point = 0;
    SetTextQuietly(page, IDC_MONTH_COST, text);
}

// Cuts the free time used to `allowance`: the excess comes out of the weekend, then the night,
// then the day counter, none going below 0.
static void TrimFreeTime(ConnectionEntry* e, DWORD allowance)
{
    ULONGLONG used = (ULONGLONG)e->DayFreeHours + e->NightFreeHours + e->WeekendFreeHours;
    if (used <= allowance)
        return;
    ULONGLONG excess = used - allowance;
    DWORD* counters[] = {&e->WeekendFreeHours, &e->NightFreeHours, &e->DayFreeHours};
    for (DWORD* c : counters) {
        DWORD cut = excess < *c ? (DWORD)excess : *c;
        *c -= cut;
        excess -= cut;
    }
}

static void Recompute(HWND page)
{
    ConnectionEntry* work = SelectedWorkingEntry();
    const ConnectionEntry* live = SelectedLiveEntry();
    if (!work || !live)
        return;
    ComputePeriodCosts(live, work, NULL);
    ShowMonthCost(page, work);
}

static void Redisplay(HWND page, int which)
{
    const ConnectionEntry* e = SelectedWorkingEntry();
    HWND focus = GetFocus();
    // Each control is enabled or disabled once, so that a focused edit that stays enabled keeps
    // its focus and caret.
    for (int id : kConnectionControls)
        EnableWindow(GetDlgItem(page, id), e != NULL);
    for (const RateButton& b : kButtons) {
        BOOL checked = e && ButtonChecked(b, e);
        for (int id : b.Dependent)
            if (id)
                EnableWindow(GetDlgItem(page, id), checked);
        if (e)
            CheckDlgButton(page, b.Id, checked ? BST_CHECKED : BST_UNCHECKED);
    }
    if (e) {
        for (const RateEdit& f : kEdits)
            if (which == SHOW_ALL_FIELDS || which == f.Id)
                ShowField(page, f, e);
        if (which == SHOW_ALL_FIELDS)
            ShowMonthCost(page, e);
    }
    if (focus && focus != GetFocus() && IsChild(page, focus) && IsWindowEnabled(focus))
        SetFocus(focus);
}

static void RefuseInput(HWND page, const RateEdit& f, const ConnectionEntry* e)
{
    ShowField(page, f, e);
    ShowTableMessage(IDS_INPUT_ERROR, f.ErrorText, 0);
}

static void OnSymbolChange(HWND page, const RateEdit& f, ConnectionEntry* e, const char* text)
{
    if (strlen(text) > SYMBOL_SIZE) {
        RefuseInput(page, f, e);
        return;
    }
    char symbol[SYMBOL_SIZE] = {0};
    memcpy(symbol, text, strlen(text));
    if (memcmp(symbol, e->CurrencySymbol, SYMBOL_SIZE) == 0)
        return;
    memcpy(e->CurrencySymbol, symbol, SYMBOL_SIZE);
    char shown[SYMBOL_SIZE + 1];
    SymbolText(e, shown);
    for (int id : kSymbolStatics)
        SetTextQuietly(page, id, shown);
    MarkModified(&RatesModified);
}

static void OnEditChange(HWND page, const RateEdit& f)
{
    ConnectionEntry* e = SelectedWorkingEntry();
    if (!e || s_filling)
        return;
    char text[16];   // the edit's text, at most 15 characters
    GetDlgItemTextA(page, f.Id, text, sizeof text);
    if (f.Form == FORM_SYMBOL) {
        OnSymbolChange(page, f, e, text);
        return;
    }
    DWORD value;
    if (!ReadFieldText(f, e, text, &value)) {
        RefuseInput(page, f, e);
        return;
    }
    DWORD* field = DwordField(e, f.Field);
    if (value == *field)
        return;
    *field = value;
    if (f.After & AFTER_WEEKEND_FLAG)
        e->EnableWeekendRate = value != 0;
    if (f.After & AFTER_FREE_COUNTERS) {
        const ConnectionEntry* live = SelectedLiveEntry();
        if (live) {
            e->DayFreeHours = live->DayFreeHours;
            e->NightFreeHours = live->NightFreeHours;
            e->WeekendFreeHours = live->WeekendFreeHours;
        }
        TrimFreeTime(e, value);
    }
    MarkModified(&RatesModified);
    if (f.After & AFTER_RECOMPUTE)
        Recompute(page);
}

static void OnButtonClick(HWND page, const RateButton& b)
{
    ConnectionEntry* e = SelectedWorkingEntry();
    if (!e)
        return;
    BOOL checked = IsDlgButtonChecked(page, b.Id) == BST_CHECKED;
    switch (b.Kind) {
    case BUTTON_FLAG:
        *DwordField(e, b.Field) = checked ? 1 : 0;
        Redisplay(page, SHOW_NO_FIELD);
        if (b.Recompute)
            Recompute(page);
        break;
    case BUTTON_FREE_MODE:
        if (checked) {
            *DwordField(e, b.Field) = b.Value;
            *DwordField(e, b.Field2) = b.Value2;
            Redisplay(page, SHOW_NO_FIELD);
            if (b.Recompute)
                Recompute(page);
        }
        break;
    default:
        if (checked) {
            *DwordField(e, b.Field) = b.Value;
            Redisplay(page, SHOW_ALL_FIELDS);
        }
        break;
    }
    // A click counts as a change even when it stored the value already there.
    MarkModified(&RatesModified);
}

static void OnCommand(HWND page, int id, int code)
{
    if (id == IDC_RATES_LIMITS && code == BN_CLICKED) {
        ShowLimitsDialog(g_Prop.Frame);
        return;
    }
    const RateEdit* f = EditById(id);
    if (f && code == EN_CHANGE)
        OnEditChange(page, *f);
    else if (f && code == EN_KILLFOCUS && !s_filling)
        Redisplay(page, id);
    const RateButton* b = ButtonById(id);
    if (b && code == BN_CLICKED)
        OnButtonClick(page, *b);
}

static INT_PTR CALLBACK RatesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        s_page = page;
        s_filling = 0;
        PlacePage(page);
        Recompute(page);
        Redisplay(page, SHOW_ALL_FIELDS);
        return TRUE;
    case WM_DESTROY:
        if (s_page == page)
            s_page = NULL;
        return FALSE;
    case WM_COMMAND:
        OnCommand(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case MSG_PAGE_STATE:
        if (wParam == PAGE_COMMIT && lParam)
            *(int*)lParam = 1;   // every stored value is valid: the page never refuses
        else if (wParam == PAGE_RELOAD)
            Redisplay(page, SHOW_ALL_FIELDS);
        return TRUE;
    }
    return FALSE;
}

static void CopyRecordField(ConnectionEntry* to, const ConnectionEntry* from, size_t field, size_t size)
{
    memcpy((BYTE*)to + field, (const BYTE*)from + field, size);
}

// Copies every field the page edits, by its edits and buttons, into the program's record.
static void ApplyEntry(ConnectionEntry* live, ConnectionEntry* w)
{
    // A flag whose rate is 0 is switched off, in the working copy too, so that the page shows it.
    for (const RateButton& b : kButtons)
        if (b.OffWhenZero && FieldValue(w, EditById(b.OffWhenZero)->Field) == 0)
            *DwordField(w, b.Field) = 0;
    for (const RateEdit& f : kEdits)
        CopyRecordField(live, w, f.Field, f.Form == FORM_SYMBOL ? SYMBOL_SIZE : sizeof(DWORD));
    for (const RateButton& b : kButtons) {
        CopyRecordField(live, w, b.Field, sizeof(DWORD));
        if (b.Field2 != NO_FIELD)
            CopyRecordField(live, w, b.Field2, sizeof(DWORD));
    }
    for (const RateEdit& f : kEdits)
        if (f.After & AFTER_FREE_COUNTERS)
            TrimFreeTime(live, FieldValue(live, f.Field));
    // The program's next accounting step computes the same amount by the same rule.
    ComputePeriodCosts(live, live, NULL);
}

void ApplyRates()
{
    if (RatesModified != 1)
        return;
    for (LONG i = 0; i < WorkingCopy.Count; i++) {
        ConnectionEntry* w = (ConnectionEntry*)DynGet(&WorkingCopy, i);
        ConnectionEntry* live = w ? LiveEntryNamed(w->EntryName, NULL) : NULL;
        if (live)
            ApplyEntry(live, w);
    }
    PostMessageA(g_Prop.MainWindow, MSG_SETTINGS_CHANGED, 0, PAGE_RATES);
    RatesModified = 0;
    // A rate of 0 switched its check box off: the page shows it.
    if (s_page)
        Redisplay(s_page, SHOW_NO_FIELD);
}

static UINT RatesHelpText(int id)
{
    if (id == IDC_RATES_LIMITS)
        return IDS_LIMITS_BUTTON_HELP;
    const RateEdit* f = EditById(id);
    if (f)
        return f->Help;
    const RateButton* b = ButtonById(id);
    return b ? b->Help : 0;
}

const PageDesc RatesPage = {IDD_RATES, RatesPageProc, ApplyRates, RatesHelpText};
