// The statistics page on the stand-in frame: the per-currency totals of the upper part and its
// spin control, the period figures of the selected connection, the previous-month fallback, and
// the traffic of each period with its cost in the amounts payable.
#include <gtest/gtest.h>
#include "page_fixture.h"
#include "logs_support.h"
#include "amount_cases.h"
#include "common/messages.h"
#include "common/limits.h"
#include "support/real_input.h"
#include <commctrl.h>
#include <string.h>
#include <map>

static const DWORD kHour = 3600000;
// Prices that come out exact: 1000 seconds at the rate 1000 (3.60 an hour) cost 1.00.
static const DWORD kUnit = 1000000;
static const DWORD kRate = 1000;

static ConnectionEntry* AddPriced(PageFixture& f, const char* name, const char* symbol, DWORD dayUnits)
{
    ConnectionEntry* e = f.Main.AddEntry(name);
    memset(e->CurrencySymbol, 0, sizeof e->CurrencySymbol);
    memcpy(e->CurrencySymbol, symbol, strnlen(symbol, 8));
    e->DayRate = kRate;
    e->DayCounter = dayUnits * kUnit;
    return e;
}

// A real click on a period button: the other radios of the group are cleared.
static void ClickPeriod(PageFixture& f, int radio)
{
    SendMessageA(f.Item(radio), BM_CLICK, 0, 0);
}

static void SpinTo(PageFixture& f, int position)
{
    SendMessageA(f.Page, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), (LPARAM)f.Item(1072));
}

static std::pair<int, int> SpinRange(PageFixture& f)
{
    int low = -1, high = -1;
    SendMessageA(f.Item(1072), UDM_GETRANGE32, (WPARAM)&low, (LPARAM)&high);
    return {low, high};
}

TEST(StatisticsPage, CurrencyPairsInOrderOfFirstAppearance)
{
    PageFixture f;
    AddPriced(f, "A", "$", 1);
    AddPriced(f, "B", "EUR", 2);
    AddPriced(f, "C", "$", 4);
    f.Open(StatisticsPage, 1);

    EXPECT_EQ(SpinRange(f), std::make_pair(0, 1));
    EXPECT_TRUE(f.Enabled(1072));
    EXPECT_EQ(f.Text(1060), "01:56:40");
    EXPECT_EQ(f.Text(1061), "5.00");
    EXPECT_EQ(f.Text(1034), "$");
    ClickUpDownArrow(f.Item(1072), true);
    EXPECT_EQ(f.Text(1061), "2.00");
    EXPECT_EQ(f.Text(1034), "EUR");
    ClickUpDownArrow(f.Item(1072), true);   // already the last pair
    EXPECT_EQ(f.Text(1034), "EUR");
    // The chosen pair stays chosen across a refresh.
    f.Reload();
    EXPECT_EQ(f.Text(1034), "EUR");
    SpinTo(f, 0);
    EXPECT_EQ(f.Text(1061), "5.00");
}

TEST(StatisticsPage, TenPairsAtMostAndTheEleventhInNoTotal)
{
    PageFixture f;
    const char* symbols[] = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "SA"};
    for (int i = 0; i < 11; i++)
        AddPriced(f, symbols[i], symbols[i], i + 1);
    f.Open(StatisticsPage, 10);

    EXPECT_EQ(SpinRange(f), std::make_pair(0, 9));
    for (int k = 0; k < 10; k++) {
        SpinTo(f, k);
        EXPECT_EQ(f.Text(1034), symbols[k]);
        EXPECT_EQ(f.Text(1061), std::to_string(k + 1) + ".00");
    }
    SpinTo(f, 10);  // beyond the pairs: nothing changes
    EXPECT_EQ(f.Text(1034), "S9");
    // The eleventh connection still shows its own amount below.
    EXPECT_EQ(f.Text(1071), "11.00");
    EXPECT_EQ(f.Text(1040), "SA");
}

// A symbol that fills all 8 bytes has no terminator: the bytes behind it (StartDayRate) differ
// between the two connections and must not take part in the comparison or the text.
TEST(StatisticsPage, EightByteSymbolComparedWithoutTerminator)
{
    PageFixture f;
    AddPriced(f, "A", "ABCDEFGH", 1)->StartDayRate = 0x41414141;
    AddPriced(f, "B", "ABCDEFGH", 2)->StartDayRate = 0x42424242;
    AddPriced(f, "C", "ABCDEFG", 4);
    f.Open(StatisticsPage, 0);

    EXPECT_EQ(SpinRange(f), std::make_pair(0, 1));
    EXPECT_EQ(f.Text(1034), "ABCDEFGH");
    EXPECT_EQ(f.Text(1061), "3.00");
    EXPECT_EQ(f.Text(1036), "ABCDEFGH");
}

TEST(StatisticsPage, OnePairDisablesTheSpin)
{
    PageFixture f;
    AddPriced(f, "A", "$", 1);
    AddPriced(f, "B", "$", 1);
    f.Open(StatisticsPage, 0);
    EXPECT_FALSE(f.Enabled(1072));
    EXPECT_TRUE(f.Enabled(1056));
    EXPECT_EQ(f.Text(1061), "2.00");
}

// The figures of each period come from that period's counters; the amounts use the tariff the
// rates page holds (the working copy), not yet applied to the program's record.
TEST(StatisticsPage, PeriodFiguresOfTheSelectedConnection)
{
    PageFixture f;
    ConnectionEntry* e = f.Main.AddEntry("A");
    e->DayRate = kRate;
    e->NightRate = kRate / 2;
    e->WeekendRate = kRate * 2;
    e->TodayDayCounter = kUnit, e->TodayNightCounter = 0, e->TodayWeekendCounter = 0;
    // The week right after it began: the roll-over cleared it, so it holds today's time only.
    e->WeekDayCounter = kUnit, e->WeekNightCounter = 0, e->WeekWeekendCounter = 0;
    e->DayCounter = 10 * kUnit, e->NightCounter = 2 * kUnit, e->WeekendCounter = kUnit + 5000;
    f.Open(StatisticsPage, 0);

    struct Case { int Radio; const char *Day, *Night, *Weekend, *Sum, *DayCost, *NightCost, *WeekendCost, *Total; };
    const Case cases[] = {
        {1056, "02:46:40", "00:33:20", "00:16:45", "03:36:45", "10.00", "1.00", "2.01", "13.01"},
        {1058, "00:16:40", "00:00:00", "00:00:00", "00:16:40", "1.00", "0.00", "0.00", "1.00"},
        {1057, "00:16:40", "00:00:00", "00:00:00", "00:16:40", "1.00", "0.00", "0.00", "1.00"},
    };
    for (const Case& c : cases) {
        ClickPeriod(f, c.Radio);
        EXPECT_EQ(f.Text(1063), c.Day) << c.Radio;
        EXPECT_EQ(f.Text(1064), c.Night) << c.Radio;
        EXPECT_EQ(f.Text(1065), c.Weekend) << c.Radio;
        EXPECT_EQ(f.Text(1066), c.Sum) << c.Radio;
        EXPECT_EQ(f.Text(1070), c.DayCost) << c.Radio;
        EXPECT_EQ(f.Text(1069), c.NightCost) << c.Radio;
        EXPECT_EQ(f.Text(1068), c.WeekendCost) << c.Radio;
        EXPECT_EQ(f.Text(1067), c.Total) << c.Radio;
        EXPECT_EQ(f.Text(1071), "13.01") << c.Radio;
    }
    ConnectionEntry* tariff = SelectedWorkingEntry();
    tariff->DayRate = kRate * 2;
    memcpy(tariff->CurrencySymbol, "EUR", 4);
    ClickPeriod(f, 1056);
    EXPECT_EQ(f.Text(1070), "20.00");
    EXPECT_EQ(f.Text(1071), "23.01");
    for (int id : {1036, 1037, 1039, 1038, 1040})
        EXPECT_EQ(f.Text(id), "EUR") << id;
    EXPECT_EQ(e->DayRate, kRate) << "the program's record is not touched";
}

TEST(StatisticsPage, PreviousMonthShownAsStored)
{
    PageFixture f;
    f.Main.AddEntry("A")->DayCounter = kHour;
    PrevMonthStat& prev = f.Main.Lists(0).PrevMonth;
    f.Main.Lists(0).HasPrevMonth = true;
    prev.PrevDayCounter = 5 * kHour;
    prev.PrevNightCounter = 30 * 60000;
    prev.PrevWeekendCounter = 0;
    prev.PrevDayCost = 4000000;
    prev.PrevNightCost = 250000;
    prev.PrevMonthCost = 9990000;
    memcpy(prev.PrevCurrencySymbol, "RUBLES12", 8);
    f.Open(StatisticsPage, 0);

    ClickPeriod(f, 1153);
    f.Main.Pump();
    EXPECT_EQ(IsDlgButtonChecked(f.Page, 1153), BST_CHECKED);
    EXPECT_EQ(f.Text(1063), "05:00:00");
    EXPECT_EQ(f.Text(1064), "00:30:00");
    EXPECT_EQ(f.Text(1066), "05:30:00");
    EXPECT_EQ(f.Text(1070), "4.00");
    EXPECT_EQ(f.Text(1069), "0.25");
    EXPECT_EQ(f.Text(1067), "4.25");
    EXPECT_EQ(f.Text(1071), "9.99");
    EXPECT_EQ(f.Text(1040), "RUBLES12");
    // The upper part still shows the current month.
    EXPECT_EQ(f.Text(1060), "01:00:00");
    ASSERT_EQ(f.Main.MessagesOf(MSG_READ_PREV_MONTH).size(), 1u);
    EXPECT_EQ(f.Main.MessagesOf(MSG_READ_PREV_MONTH)[0].WParam, 0u);
}

TEST(StatisticsPage, PreviousMonthFallsBackToTheCurrentMonth)
{
    PageFixture f;
    f.Main.AddEntry("A");
    ConnectionEntry* e = f.Main.AddEntry("B");
    e->DayRate = kRate;
    e->DayCounter = 2 * kUnit;
    f.Open(StatisticsPage, 1);

    ClickPeriod(f, 1153);
    f.Main.Pump();
    EXPECT_EQ(IsDlgButtonChecked(f.Page, 1153), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(f.Page, 1056), BST_CHECKED);
    EXPECT_EQ(f.Text(1063), "00:33:20");
    EXPECT_EQ(f.Text(1070), "2.00");
    auto reads = f.Main.MessagesOf(MSG_READ_PREV_MONTH);
    ASSERT_EQ(reads.size(), 1u) << "the refresh after the fall-back asks no more";
    EXPECT_EQ(reads[0].WParam, 1u);
}

TEST(StatisticsPage, NoConnectionSelected)
{
    PageFixture f;
    AddPriced(f, "A", "EUR", 3);
    f.Open(StatisticsPage, 0);
    EXPECT_EQ(f.Text(1061), "3.00");
    g_Prop.SelectedEntry = 1;   // as the frame leaves it when no item matches
    f.Reload();
    for (int id : {1060, 1063, 1064, 1065, 1066})
        EXPECT_EQ(f.Text(id), "00:00:00") << id;
    for (int id : {1061, 1067, 1070, 1069, 1068, 1071})
        EXPECT_EQ(f.Text(id), "000.00") << id;
    for (int id : {1034, 1036, 1037, 1038, 1039, 1040})
        EXPECT_EQ(f.Text(id), "$") << id;
    for (int id : {1072, 1058, 1057, 1056, 1153})
        EXPECT_FALSE(f.Enabled(id)) << id;
}

TEST(StatisticsPage, Screenshot)
{
    PageFixture f;
    AddPriced(f, "Провайдер", "руб.", 12)->NightCounter = 3 * kHour + 25000;
    AddPriced(f, "Other", "EUR", 1);
    f.Open(StatisticsPage, 0);
    EXPECT_TRUE(CapturePage(f.Frame, f.Page, "settings-stats-page.bmp"));
}

// The current month's amount payable, its period figures and the currency total past the
// designed 32-bit ceiling.
TEST(StatisticsPage, CurrentMonthAmountsWithTheirCents)
{
    for (const AmountCase& c : kAmounts) {
        PageFixture f;
        ConnectionEntry* e = f.Main.AddEntry("A");
        e->DayRate = c.Rate;
        e->DayCounter = c.Counter;
        f.Open(StatisticsPage, 0);
        EXPECT_EQ(c.Text, f.Text(1071)) << c.Amount;
        EXPECT_EQ(c.Text, f.Text(1061)) << c.Amount;
        EXPECT_EQ(c.Text, f.Text(1070)) << c.Amount << " the month's day cost";
        EXPECT_EQ(c.Text, f.Text(1067)) << c.Amount << " the month's sum";
    }
    // Every amount field holds the largest amount in its own font.
    {
        PageFixture f;
        f.Main.AddEntry("A");
        f.Open(StatisticsPage, 0);
        for (int id : {1061, 1070, 1068, 1069, 1067, 1071})
            EXPECT_LE(TextWidth(f.Item(id), "10000000.00"), ClientWidth(f.Item(id))) << id;
    }
    // Two connections of one currency, each past the ceiling: the total is their sum.
    PageFixture f;
    for (const char* name : {"A", "B"}) {
        ConnectionEntry* e = f.Main.AddEntry(name);
        e->DayRate = 6000000;
        e->DayCounter = 1000000;
    }
    f.Open(StatisticsPage, 0);
    EXPECT_EQ("12000.00", f.Text(1061));
}

// The previous month's amount payable: the program's 64-bit figure when it answers the request,
// else the designed record's own (saturated) figure.
TEST(StatisticsPage, PreviousMonthAmountInSixtyFourBitsOrTheRecordsOwn)
{
    for (bool answered : {true, false}) {
        for (const AmountCase& c : kAmounts) {
            PageFixture f;
            f.Main.AddEntry("A");
            f.Main.Lists(0).HasPrevMonth = true;
            f.Main.Lists(0).PrevMonth.PrevMonthCost = c.Amount > 0xFFFFFFFFu ? 0xFFFFFFFFu : (DWORD)c.Amount;
            f.Main.Lists(0).HasPrevMonthCost64 = answered;
            f.Main.Lists(0).PrevMonthCost64 = c.Amount;
            f.Open(StatisticsPage, 0);
            ClickPeriod(f, 1153);
            f.Main.Pump();
            ASSERT_EQ(IsDlgButtonChecked(f.Page, 1153), BST_CHECKED);
            const char* shown = answered || c.Amount < 0xFFFFFFFFu ? c.Text : "4294.97";
            EXPECT_EQ(shown, f.Text(1071)) << c.Amount << (answered ? " answered" : " not answered");
        }
    }
}

// ---- Traffic ----

namespace {

const int kTrafficIds[] = {1261, 1262, 1263, 1264};   // received: arrow, megabytes; sent: the same

bool Visible(PageFixture& f, int id)
{
    return IsWindowVisible(f.Item(id)) != FALSE;
}

// The frame on the screen and in front, so that a click of the pointer reaches its page.
void ShowForInput(PageFixture& f)
{
    ShowWindow(f.Frame, SW_SHOWNORMAL);
    ShowWindow(f.Page, SW_SHOW);
    SetForegroundWindow(f.Frame);
    real_input::Pump(100);
}

// A click of the pointer on a period button, and the time for the page to take it and for the
// refresh it may post.
void PressPeriod(PageFixture& f, int radio)
{
    real_input::Click(f.Item(radio));
    real_input::Pump(200);
    f.Main.Pump();
}

// Known traffic of each period, the previous month stored as well so that its button shows it.
void StoreKnownTraffic(StandInLists& lists)
{
    TrafficTotals& t = lists.TrafficFigures;
    const ULONGLONG rx[] = {1234567, 12345678, 987654321, 5000000000ull};
    const ULONGLONG tx[] = {9999, 10000, 45678901, 123456789012ull};
    for (int i = 0; i < 4; i++)
        t.Received[i] = rx[i], t.Sent[i] = tx[i];
    lists.HasPrevMonth = true;
    lists.PrevMonth.PrevDayCounter = kHour;
}

}  // namespace

// Each period button, clicked with the pointer, shows that period's megabytes received and sent
// beside the time figures, two decimals rounded down, in the page's language.
TEST(StatisticsTraffic, EachPeriodShowsItsStoredTrafficByRealClicks)
{
    struct Case { int Radio; const char *Rx, *Tx; };
    const Case cases[] = {
        {1058, "1.23 MB", "0.00 MB"},   // today: 9 999 bytes are not yet a hundredth
        {1057, "12.34 MB", "0.01 MB"},
        {1153, "5000.00 MB", "123456.78 MB"},
        {1056, "987.65 MB", "45.67 MB"},
    };
    PageFixture f;
    ConnectionEntry* other = f.Main.AddEntry("Other");
    other->DayCounter = kHour;
    f.Main.Lists(0).TrafficFigures.Received[TRAFFIC_SHOWN_MONTH] = 7000000;
    f.Main.AddEntry("Meter");
    StoreKnownTraffic(f.Main.Lists(1));
    f.Open(StatisticsPage, 1);
    ShowForInput(f);
    EXPECT_EQ("987.65 MB", f.Text(1262)) << "the current month when the page opens";
    for (const Case& c : cases) {
        PressPeriod(f, c.Radio);
        ASSERT_EQ(BST_CHECKED, IsDlgButtonChecked(f.Page, c.Radio)) << c.Radio << ": the click did not reach it";
        EXPECT_EQ(c.Rx, f.Text(1262)) << c.Radio;
        EXPECT_EQ(c.Tx, f.Text(1264)) << c.Radio;
        for (int id : kTrafficIds)
            EXPECT_TRUE(Visible(f, id)) << c.Radio << " " << id;
    }
    // Asked of the selected connection (and of each connection for the upper total).
    auto asked = f.Main.MessagesOf(MSG_READ_TRAFFIC);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(1u, asked.back().WParam);

    PageFixture ru;
    ru.Language = LANGUAGE_RUSSIAN;
    ru.Main.AddEntry("Meter");
    StoreKnownTraffic(ru.Main.Lists(0));
    ru.Open(StatisticsPage, 0);
    EXPECT_EQ("987.65 МБ", ru.Text(1262));
    EXPECT_EQ("45.67 МБ", ru.Text(1264));
}

// A program that reports no traffic (the service has no statistics call, or the program does not
// know the request): the traffic lines are hidden and every other figure is what it is with
// traffic, even with traffic prices set.
TEST(StatisticsTraffic, NoTrafficHidesItsLinesAndNothingElseChanges)
{
    // Each control's text and visibility after a click on each period button.
    typedef std::map<int, std::pair<std::string, bool>> Shown;
    auto run = [](bool counted) {
        PageFixture f;
        ConnectionEntry* e = AddPriced(f, "Meter", "EUR", 3);
        e->TodayDayCounter = e->WeekDayCounter = kUnit;
        f.Main.Lists(0).HasPrevMonth = true;
        f.Main.Lists(0).PrevMonth.PrevMonthCost = 2500000;
        f.Main.Lists(0).HasTrafficFigures = counted;
        f.Main.Lists(0).Traffic.RxPrice = 1000000;
        f.Main.Lists(0).TrafficFigures.Received[TRAFFIC_SHOWN_MONTH] = 2000000;
        f.Open(StatisticsPage, 0);
        ShowForInput(f);
        std::vector<Shown> shown;
        for (int radio : {1058, 1057, 1153, 1056}) {
            PressPeriod(f, radio);
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(f.Page, radio)) << radio;
            Shown s;
            for (HWND c = GetWindow(f.Page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                s[GetDlgCtrlID(c)] = {f.Text(GetDlgCtrlID(c)), IsWindowVisible(c) != FALSE};
            shown.push_back(s);
        }
        // No connection selected: nothing about traffic either.
        g_Prop.SelectedEntry = 1;
        f.Reload();
        for (int id : kTrafficIds)
            EXPECT_FALSE(Visible(f, id)) << id;
        return shown;
    };
    std::vector<Shown> with = run(true), without = run(false);
    ASSERT_EQ(4u, with.size());
    ASSERT_EQ(4u, without.size());
    for (size_t k = 0; k < with.size(); k++) {
        for (int id : kTrafficIds) {
            EXPECT_TRUE(with[k][id].second) << k << " " << id;
            EXPECT_FALSE(without[k][id].second) << k << " " << id;
            with[k].erase(id);
            without[k].erase(id);
        }
        // The month's amount payable has 2 MB at 1.00 with traffic; the rest is the same.
        if (k == 0 || k == 1 || k == 3) {
            EXPECT_EQ("5.00", with[k][1071].first) << k;
            EXPECT_EQ("3.00", without[k][1071].first) << k;
            EXPECT_EQ("5.00", with[k][1061].first) << k;
            EXPECT_EQ("3.00", without[k][1061].first) << k;
            with[k].erase(1071), without[k].erase(1071);
        }
        with[k].erase(1061), without[k].erase(1061);
        EXPECT_EQ(with[k], without[k]) << k;
    }
}

// The amounts payable of the current month include the month's traffic cost, priced as the
// program prices it (included megabytes from the received ones first, each started megabyte at
// its price): the selected connection's below whatever period is shown, each currency's total
// above. The previous month's is the program's stored figure.
TEST(StatisticsTraffic, AmountsPayableIncludeTheMonthsTrafficCost)
{
    PageFixture f;
    // 10.00 of time; 12.5 MB received and 3 MB sent, 5 MB included, 0.50 a megabyte received and
    // 1.00 one sent: 8 started megabytes received (4.00) and 3 sent (3.00).
    AddPriced(f, "Meter", "$", 10);
    f.Main.Lists(0).TrafficFigures.Received[TRAFFIC_SHOWN_MONTH] = 12500000;
    f.Main.Lists(0).TrafficFigures.Sent[TRAFFIC_SHOWN_MONTH] = 3000000;
    f.Main.Lists(0).TrafficFigures.Received[TRAFFIC_SHOWN_TODAY] = 99000000;   // only the month is priced
    f.Main.Lists(0).Traffic = {sizeof(TrafficLimits), 500000, 1000000, 5, 0, 0};
    f.Main.Lists(0).HasPrevMonth = true;
    f.Main.Lists(0).HasPrevMonthCost64 = true;
    f.Main.Lists(0).PrevMonthCost64 = 1230000;
    // The same currency without prices, and a currency whose program keeps no traffic limits.
    AddPriced(f, "Plain", "$", 2);
    f.Main.Lists(1).TrafficFigures.Received[TRAFFIC_SHOWN_MONTH] = 50000000;
    AddPriced(f, "Unpriced", "EUR", 1);
    f.Main.Lists(2).TrafficFigures.Received[TRAFFIC_SHOWN_MONTH] = 50000000;
    f.Main.Lists(2).Traffic.RxPrice = 1000000;
    f.Main.Lists(2).HasTraffic = false;
    f.Open(StatisticsPage, 0);
    ShowForInput(f);

    EXPECT_EQ("17.00", f.Text(1071));
    EXPECT_EQ("19.00", f.Text(1061)) << "17.00 and 2.00 in dollars";
    SpinTo(f, 1);
    EXPECT_EQ("1.00", f.Text(1061)) << "no prices kept: the time only";
    for (int radio : {1058, 1057, 1056}) {
        PressPeriod(f, radio);
        EXPECT_EQ("17.00", f.Text(1071)) << radio;
    }
    EXPECT_EQ("10.00", f.Text(1067)) << "the period's cost is its time's";
    PressPeriod(f, 1153);
    EXPECT_EQ("1.23", f.Text(1071)) << "the previous month as the program stored it";
    // A price changed in the limits dialog counts at the next refresh.
    f.Main.Lists(0).Traffic.TxPrice = 2000000;
    PressPeriod(f, 1056);
    EXPECT_EQ("20.00", f.Text(1071));
    SpinTo(f, 0);
    EXPECT_EQ("22.00", f.Text(1061));
}

// The page with traffic, in each language, for a look: the lines fit beside the time figures.
TEST(StatisticsTraffic, Screenshots)
{
    for (UiLanguage language : {LANGUAGE_ENGLISH, LANGUAGE_RUSSIAN}) {
        PageFixture f;
        f.Language = language;
        ConnectionEntry* e = AddPriced(f, language == LANGUAGE_RUSSIAN ? "Провайдер" : "Provider",
                                       language == LANGUAGE_RUSSIAN ? "руб." : "$", 12);
        e->NightCounter = 3 * kHour + 25000;
        f.Main.Lists(0).TrafficFigures.Received[TRAFFIC_SHOWN_MONTH] = 98765432100ull;
        f.Main.Lists(0).TrafficFigures.Sent[TRAFFIC_SHOWN_MONTH] = 1234567890;
        f.Open(StatisticsPage, 0);
        EXPECT_TRUE(CapturePage(f.Frame, f.Page, language == LANGUAGE_RUSSIAN ? "settings-stats-traffic-ru.bmp"
                                                                              : "settings-stats-traffic.bmp"));
    }
}

namespace {

// The average row, from the control's top, of the pixels of `control` on the screen that are not the
// page's face colour; -1 when it shows none.
double InkRow(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    HDC screen = GetDC(NULL);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    double sum = 0;
    int count = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            if (GetPixel(screen, x, y) != face) {
                sum += y - r.top;
                count++;
            }
    ReleaseDC(NULL, screen);
    return count ? sum / count : -1;
}

}  // namespace

// The arrows beside the traffic lines: received points down (its head, the most ink, in the lower
// part), sent points up.
TEST(StatisticsTraffic, ReceivedArrowPointsDownAndSentUp)
{
    PageFixture f;
    f.Main.AddEntry("Meter");
    StoreKnownTraffic(f.Main.Lists(0));
    f.Open(StatisticsPage, 0);
    ShowForInput(f);
    RedrawWindow(f.Frame, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    real_input::Pump(100);
    HWND rx = f.Item(1261), tx = f.Item(1263);
    RECT box;
    GetClientRect(rx, &box);
    double middle = (box.bottom - 1) / 2.0, down = InkRow(rx), up = InkRow(tx);
    ASSERT_GE(down, 0) << "no arrow drawn for received";
    ASSERT_GE(up, 0) << "no arrow drawn for sent";
    EXPECT_GT(down, middle);
    EXPECT_LT(up, middle);
}
