// The rates page on the real dialog template under Wine, against a stand-in main window: display
// forms, per-minute rates, validation with its messages, the free-time adjustment, the buttons,
// the live amount payable and ApplyRates.
#include <gtest/gtest.h>
#include <utility>
#include "formats/orvanta1.h"
#include <stddef.h>
#include <string.h>
#include "page_fixture.h"
#include "amount_cases.h"
#include "support/real_input.h"
#include "common/messages.h"
#include "tools/screenshot/screen_capture.h"

namespace {

const DWORD kHour = 3600000;
const DWORD kFeeRate = 2778;   // a fee of 10.00

class RatesPageTest : public ::testing::Test {
protected:
    PageFixture f;
    ConnectionEntry* live = nullptr;

    void SetUp() override
    {
        live = f.Main.AddEntry("Line");
        live->DayRate = 278;
        live->NightRate = 139;
        live->WeekendRate = 100;
        live->MinimumRate = kFeeRate;
        live->EnableNightRate = 1;
        live->EnableWeekendRate = 1;
        live->StartDayRate = 8 * kHour;
        live->EndDayRate = 20 * kHour;
        live->StartFreeHours = 1 * kHour;
        live->EndFreeHours = 7 * kHour;
        live->FreeHours = 10 * kHour;
    }
    ConnectionEntry* Work() { return SelectedWorkingEntry(); }
    void Show()
    {
        ShowWindow(f.Frame, SW_SHOWNORMAL);
        ShowWindow(f.Page, SW_SHOW);
        SetForegroundWindow(f.Frame);
        Pump();
    }
    void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // Focus into edit `id`, then away from it to the Hourly button: the edit loses the focus.
    void Leave(int id)
    {
        SetFocus(f.Item(id));
        SetFocus(f.Item(1184));
    }
    bool Checked(int id) { return IsDlgButtonChecked(f.Page, id) == BST_CHECKED; }
    static std::string CostText(DWORD amount)
    {
        char text[16];
        PrintCostToString(amount, text);
        return text;
    }
};

TEST_F(RatesPageTest, ErrorTextsAreTheLibrarysOwn)
{
    EXPECT_EQ("Invalid parameter format.\nPleas set parameter as ###.## or as ###,##", TableString(7));
    EXPECT_EQ("Too long string.\nThe maximum string size is 8 chars.", TableString(8));
    EXPECT_EQ("Invalid parameter format.\nPleas set parameter as HHH:MM, HH or  :MM. ", TableString(9));
    EXPECT_EQ("Invalid time format.\nPleas set parameter as HH:MM,  HH or :MM ", TableString(15));
}

TEST_F(RatesPageTest, OpeningShowsEveryFieldInItsFormAndChangesNothing)
{
    live->DayRate = 277;      // shows 1.00, which would read back as 278
    live->MinimumRate = 277;
    live->HoursForMinimumRate = 2;   // any mode but 1 shows as the fixed amount
    memcpy(live->CurrencySymbol, "RUR", 4);
    live->DayCounter = kHour;
    ConnectionEntry before = *live;
    f.Open(RatesPage);
    EXPECT_EQ("1.00", f.Text(1017));
    EXPECT_EQ("1.00", f.Text(1008));
    EXPECT_EQ("0.50", f.Text(1009));
    EXPECT_EQ("0.36", f.Text(1010));
    EXPECT_EQ("10:00", f.Text(1020));
    EXPECT_EQ("08:00", f.Text(1021));
    EXPECT_EQ("20:00", f.Text(1022));
    EXPECT_EQ("01:00", f.Text(1023));
    EXPECT_EQ("07:00", f.Text(1024));
    EXPECT_EQ("RUR", f.Text(1029));
    for (int id : {1034, 1035, 1036, 1037, 1039})
        EXPECT_EQ("RUR", f.Text(id)) << id;
    EXPECT_TRUE(Checked(1030));
    EXPECT_TRUE(Checked(1161));
    EXPECT_FALSE(Checked(1176));
    EXPECT_TRUE(Checked(1158));
    EXPECT_FALSE(Checked(1155));
    EXPECT_FALSE(Checked(1157));
    EXPECT_TRUE(Checked(1184));
    EXPECT_FALSE(Checked(1180));
    EXPECT_TRUE(f.Enabled(1020));
    EXPECT_FALSE(f.Enabled(1023));
    EXPECT_FALSE(f.Enabled(1024));
    EXPECT_TRUE(f.Enabled(1010));
    EXPECT_TRUE(f.Enabled(1009));
    // Cost mode 2 has no free time: the fee and the hour.
    EXPECT_EQ("1.99", f.Text(1031));

    f.Reload();
    ConnectionEntry* w = Work();
    EXPECT_EQ(0, RatesModified);
    EXPECT_FALSE(f.ApplyEnabled());
    EXPECT_EQ(277u, w->DayRate);
    EXPECT_EQ(277u, w->MinimumRate);
    EXPECT_EQ(2u, w->HoursForMinimumRate);
    EXPECT_EQ(0, memcmp(&before.RoundSeconds, &w->RoundSeconds,
                        offsetof(ConnectionEntry, MonthCost) - offsetof(ConnectionEntry, RoundSeconds)));
}

TEST_F(RatesPageTest, NoConnectionDisablesEveryControl)
{
    f.Open(RatesPage, 1);   // past the last connection
    for (int id : {1017, 1157, 1158, 1155, 1030, 1008, 1021, 1022, 1161, 1031, 1029, 1176, 1180,
                   1184, 1020, 1023, 1024, 1010, 1009})
        EXPECT_FALSE(f.Enabled(id)) << id;
    f.Type(1008, "5");
    EXPECT_EQ(0, RatesModified);
    EXPECT_EQ(278u, live->DayRate);

    PageFixture empty;
    empty.Open(RatesPage);
    EXPECT_FALSE(empty.Enabled(1017));
    EXPECT_FALSE(empty.Enabled(1180));
    EXPECT_EQ(1, empty.Commit());
}

TEST_F(RatesPageTest, RateTextWithCommaIsStoredAndAFourthDigitIsRefused)
{
    f.Open(RatesPage);
    Show();
    MessageBoxAnswerer boxes;
    f.Type(1008, "1,5");
    EXPECT_EQ(417u, Work()->DayRate);
    EXPECT_EQ(1, RatesModified);
    EXPECT_TRUE(f.ApplyEnabled());
    Leave(1008);
    EXPECT_EQ("1.50", f.Text(1008));

    f.Type(1008, "1000");
    EXPECT_EQ(417u, Work()->DayRate);
    EXPECT_EQ("1.50", f.Text(1008));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(TableString(6), boxes.Boxes()[0].Caption);
    EXPECT_EQ(TableString(7), boxes.Boxes()[0].Text);

    f.Type(1017, "12.3x");   // the fee
    EXPECT_EQ(kFeeRate, Work()->MinimumRate);
    EXPECT_EQ("10.00", f.Text(1017));
    ASSERT_EQ(2u, boxes.Boxes().size());
    EXPECT_EQ(TableString(7), boxes.Boxes()[1].Text);
    EXPECT_EQ(278u, live->DayRate);   // nothing reaches the program before Apply
}

TEST_F(RatesPageTest, MinutelyRatesAreShownAndReadPerMinute)
{
    live->ShowMinutelyRates = 1;
    live->DayCounter = 2 * kHour;
    live->FreeHours = 0;
    f.Open(RatesPage);
    Show();
    ConnectionEntry* w = Work();
    EXPECT_EQ("0.01", f.Text(1008));   // 1.00 an hour
    EXPECT_EQ("10.00", f.Text(1017));  // the fee is never divided
    EXPECT_EQ(278u, w->DayRate);
    EXPECT_EQ(0, RatesModified);
    EXPECT_TRUE(Checked(1180));

    f.Type(1008, "0.05");
    EXPECT_EQ(833u, w->DayRate);   // 3.00 an hour
    Leave(1008);
    EXPECT_EQ("0.05", f.Text(1008));
    DWORD amount = w->MonthCost;
    std::string shown = f.Text(1031);
    EXPECT_EQ(kFeeRate * 3600 + 7200 * 833, amount);

    f.Click(1184);
    EXPECT_EQ(0u, w->ShowMinutelyRates);
    EXPECT_EQ("3.00", f.Text(1008));
    EXPECT_EQ(833u, w->DayRate);
    EXPECT_EQ(amount, w->MonthCost);
    EXPECT_EQ(shown, f.Text(1031));

    f.Click(1180);
    EXPECT_EQ("0.05", f.Text(1008));
    // Sixty times the price is exact to the hundredth: the third decimal counts, nothing rounds.
    // Whole numbers are prices of whole units a minute.
    for (auto c : {std::make_pair("0.005", "0.30"), std::make_pair("16.666", "999.96"), std::make_pair("0,125", "7.50"),
                   std::make_pair("1", "60.00"), std::make_pair("2", "120.00"), std::make_pair("16", "960.00"),
                   std::make_pair("3.", "180.00"), std::make_pair("0", "0.00")}) {
        unsigned long expected = 0;
        ASSERT_TRUE(ReadRateFromString(c.second, &expected));
        f.Type(1008, c.first);
        EXPECT_EQ(expected, w->DayRate) << c.first;
    }
    f.Type(1008, "0.05");
    f.Type(1009, "1,5");   // a decimal comma per minute: 90.00 an hour
    EXPECT_EQ(25000u, w->NightRate);
    MessageBoxAnswerer boxes;
    f.Type(1009, "17");   // 1020.00 an hour does not fit the rate form
    EXPECT_EQ(25000u, w->NightRate);
    EXPECT_EQ("1.50", f.Text(1009));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(TableString(7), boxes.Boxes()[0].Text);
}

TEST_F(RatesPageTest, ZeroWeekendRateSwitchesTheWeekendRateOff)
{
    f.Open(RatesPage);
    Show();
    SetFocus(f.Item(1010));
    f.Type(1010, "0");
    EXPECT_EQ(0u, Work()->WeekendRate);
    EXPECT_EQ(0u, Work()->EnableWeekendRate);
    EXPECT_TRUE(f.Enabled(1010));   // the user is still typing there
    SetFocus(f.Item(1184));
    EXPECT_FALSE(Checked(1030));
    EXPECT_FALSE(f.Enabled(1010));
    EXPECT_EQ("0.00", f.Text(1010));

    f.Click(1030);
    EXPECT_EQ(1u, Work()->EnableWeekendRate);
    EXPECT_TRUE(f.Enabled(1010));
    SetFocus(f.Item(1010));
    f.Type(1010, "2");
    EXPECT_EQ(1u, Work()->EnableWeekendRate);
    EXPECT_EQ(556u, Work()->WeekendRate);
}

// A time text typed into one of the time edits, and what the edits' fields hold afterwards.
struct TimeCase {
    const char* name;
    int id;
    const char* text;
    UINT message;    // 0: accepted
    DWORD stored;    // the edit's field afterwards
    const char* shown;  // after the focus left
};

const TimeCase kTimeCases[] = {
    {"DayStart", 1021, "7:30", 0, 27000000, "07:30"},
    {"DayEndMinutesOnly", 1022, ":90", 0, 5400000, "01:30"},
    {"DayStartLastMinute", 1021, "23:59", 0, 86340000, "23:59"},
    {"DayEndMidnightRefused", 1022, "24:00", 15, 20 * kHour, "20:00"},
    {"DayStartBeyondRefused", 1021, "30", 15, 8 * kHour, "08:00"},
    {"FreeStartGarbageRestoredFromItsOwnField", 1023, "12:3x", 15, 1 * kHour, "01:00"},
    {"FreeEndBlankInsideRefused", 1024, "7: 05", 15, 7 * kHour, "07:00"},
    {"AllowanceMayExceedADay", 1020, "100:00", 0, 100 * kHour, "100:00"},
    {"AllowanceGarbageRefused", 1020, "x", 9, 10 * kHour, "10:00"},
};

TEST_F(RatesPageTest, TimesAreValidatedWithTheirOwnMessages)
{
    live->FreeHoursFromTo = 1;   // the free interval edits are enabled
    f.Open(RatesPage);
    Show();
    for (const TimeCase& c : kTimeCases) {
        SCOPED_TRACE(c.name);
        *Work() = *live;   // the tariff as opened
        f.Reload();
        if (c.id == 1020)
            f.Click(1158);
        MessageBoxAnswerer boxes;
        SetFocus(f.Item(c.id));
        f.Type(c.id, c.text);
        const ConnectionEntry* w = Work();
        DWORD fields[] = {w->FreeHours, w->StartDayRate, w->EndDayRate, w->StartFreeHours, w->EndFreeHours};
        DWORD expected[] = {10 * kHour, 8 * kHour, 20 * kHour, 1 * kHour, 7 * kHour};
        expected[c.id == 1020 ? 0 : c.id - 1020] = c.stored;
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(expected[i], fields[i]) << "field " << i;
        if (c.message) {
            ASSERT_EQ(1u, boxes.Boxes().size());
            EXPECT_EQ(TableString(c.message), boxes.Boxes()[0].Text);
            EXPECT_EQ(c.shown, f.Text(c.id));   // restored at once
        } else {
            EXPECT_TRUE(boxes.Boxes().empty());
        }
        SetFocus(f.Item(1184));
        EXPECT_EQ(c.shown, f.Text(c.id));
    }
}

TEST_F(RatesPageTest, NewAllowanceCutsTheFreeTimeUsedWeekendFirst)
{
    live->FreeHours = 20 * kHour;
    live->DayCounter = 6 * kHour;
    live->NightCounter = 3 * kHour;
    live->WeekendCounter = 2 * kHour;
    f.Open(RatesPage);
    // The program went on counting after the dialog opened: the page takes the live figures.
    live->DayFreeHours = 5 * kHour;
    live->NightFreeHours = 3 * kHour;
    live->WeekendFreeHours = 2 * kHour;
    f.Type(1020, "4:00");
    ConnectionEntry* w = Work();
    EXPECT_EQ(4 * kHour, w->FreeHours);
    EXPECT_EQ(4 * kHour, w->DayFreeHours);
    EXPECT_EQ(0u, w->NightFreeHours);
    EXPECT_EQ(0u, w->WeekendFreeHours);
    EXPECT_EQ(5 * kHour, live->DayFreeHours);   // the program's counters wait for Apply
    // Fee plus everything above the 4 free hours: 2 h day, 3 h night, 2 h weekend.
    EXPECT_EQ(kFeeRate * 3600 + 7200 * 278 + 10800 * 139 + 7200 * 100, w->MonthCost);

    f.Type(1020, "9:00");   // enough for all: nothing is cut
    EXPECT_EQ(5 * kHour, w->DayFreeHours);
    EXPECT_EQ(3 * kHour, w->NightFreeHours);
    EXPECT_EQ(1 * kHour, w->WeekendFreeHours);

    f.Type(1020, "4:00");
    ApplyRates();
    EXPECT_EQ(4 * kHour, live->FreeHours);
    EXPECT_EQ(4 * kHour, live->DayFreeHours);
    EXPECT_EQ(0u, live->NightFreeHours);
    EXPECT_EQ(0u, live->WeekendFreeHours);
    EXPECT_EQ(w->MonthCost, live->MonthCost);
}

TEST_F(RatesPageTest, CurrencySymbolOfEightCharactersFillsItsField)
{
    f.Open(RatesPage);
    Show();
    MessageBoxAnswerer boxes;
    f.Type(1029, "123456789");
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(TableString(8), boxes.Boxes()[0].Text);
    EXPECT_EQ("$", f.Text(1029));
    EXPECT_EQ(0, memcmp(Work()->CurrencySymbol, "$\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(0, RatesModified);

    DWORD after = Work()->StartDayRate;
    f.Type(1029, "ABCDEFGH");
    EXPECT_EQ(0, memcmp(Work()->CurrencySymbol, "ABCDEFGH", 8));
    EXPECT_EQ(after, Work()->StartDayRate);
    for (int id : {1034, 1035, 1036, 1037, 1039})
        EXPECT_EQ("ABCDEFGH", f.Text(id)) << id;
    f.Reload();
    EXPECT_EQ("ABCDEFGH", f.Text(1029));
    f.Type(1029, "ab");   // a shorter symbol clears the rest of the field
    EXPECT_EQ(0, memcmp(Work()->CurrencySymbol, "ab\0\0\0\0\0\0", 8));
    f.Type(1029, "ABCDEFGH");
    ApplyRates();
    EXPECT_EQ(0, memcmp(live->CurrencySymbol, "ABCDEFGH", 8));
    EXPECT_EQ(after, live->StartDayRate);
}

TEST_F(RatesPageTest, ButtonsStoreTheirStateAndEnableTheirEdits)
{
    live->DayCounter = kHour;
    live->NightCounter = kHour;
    live->FreeHours = 0;
    f.Open(RatesPage);
    ConnectionEntry* w = Work();
    const std::string amount = f.Text(1031);
    EXPECT_EQ(kFeeRate * 3600 + 3600 * 278 + 3600 * 139, w->MonthCost);

    EXPECT_EQ("11.50", amount);
    // The amount payable follows the free-hours form: within the fee, usage of 1.50 is the fee.
    struct {
        int id;
        DWORD fromTo, minimumMode;
        bool fixedEdit, intervalEdits;
        const char* amount;
    } radios[] = {
        {1155, 1, 0, false, true, "11.50"},
        {1157, 0, 1, false, false, "10.00"},
        {1158, 0, 0, true, false, "11.50"},
    };
    for (const auto& r : radios) {
        RatesModified = 0;
        f.Click(r.id);
        EXPECT_EQ(r.fromTo, w->FreeHoursFromTo) << r.id;
        EXPECT_EQ(r.minimumMode, w->HoursForMinimumRate) << r.id;
        EXPECT_EQ(r.fixedEdit, f.Enabled(1020)) << r.id;
        EXPECT_EQ(r.intervalEdits, f.Enabled(1023)) << r.id;
        EXPECT_EQ(r.intervalEdits, f.Enabled(1024)) << r.id;
        EXPECT_EQ(1, RatesModified) << r.id;
        EXPECT_EQ(r.amount, f.Text(1031)) << r.id;
        EXPECT_EQ(r.amount, CostText(w->MonthCost)) << r.id;
    }

    RatesModified = 0;
    f.Click(1176);
    EXPECT_EQ(1u, w->RoundSeconds);
    EXPECT_EQ(1, RatesModified);

    f.Click(1161);
    EXPECT_EQ(0u, w->EnableNightRate);
    EXPECT_FALSE(f.Enabled(1009));
    f.Click(1161);
    EXPECT_EQ(1u, w->EnableNightRate);
    EXPECT_TRUE(f.Enabled(1009));
}

TEST_F(RatesPageTest, AmountPayableFollowsTheTyping)
{
    live->DayCounter = kHour;
    live->MinimumRate = 0;
    live->FreeHours = 0;
    f.Open(RatesPage);
    EXPECT_EQ("1.00", f.Text(1031));
    f.Type(1017, "5");   // fee 5.00
    EXPECT_EQ("6.00", f.Text(1031));
    f.Type(1008, "2");
    EXPECT_EQ("7.00", f.Text(1031));
    f.Type(1020, "2:00");   // the hour is free now
    EXPECT_EQ("5.00", f.Text(1031));
    f.Click(1157);   // within the fee: usage of 2.00 is the fee
    EXPECT_EQ("5.00", f.Text(1031));
    f.Click(1158);
    EXPECT_EQ("5.00", f.Text(1031));   // the hour is free again
    f.Type(1020, "0:00");
    EXPECT_EQ("7.00", f.Text(1031));
    f.Click(1157);
    EXPECT_EQ("5.00", f.Text(1031)) << "recomputed by the radio";
    f.Type(1017, "1");
    EXPECT_EQ("2.00", f.Text(1031));   // charged 2.00 exceeds the fee 1.00
    // The program's records are untouched until Apply.
    EXPECT_EQ(0u, live->MinimumRate);
    EXPECT_EQ(278u, live->DayRate);
}

// The amount payable holds the month's traffic at the connection's prices, as the program keeps
// it, beside the time the page's rates give; without the program's figures, the time alone.
TEST_F(RatesPageTest, AmountPayableHoldsTheMonthsTraffic)
{
    live->DayCounter = kHour;
    live->MinimumRate = 0;
    live->FreeHours = 0;
    // 12.5 MB received, 3 MB sent, 5 MB included: 8 started megabytes at 0.50 and 3 at 1.00.
    f.Main.Lists(0).TrafficFigures.Received[TRAFFIC_SHOWN_MONTH] = 12500000;
    f.Main.Lists(0).TrafficFigures.Sent[TRAFFIC_SHOWN_MONTH] = 3000000;
    f.Main.Lists(0).TrafficFigures.Received[TRAFFIC_SHOWN_TODAY] = 99000000;   // only the month is priced
    f.Main.Lists(0).Traffic = {sizeof(TrafficLimits), 500000, 1000000, 5, 0, 0};
    f.Open(RatesPage);
    EXPECT_EQ("8.00", f.Text(1031)) << "1.00 of time and 7.00 of traffic";
    f.Type(1008, "2");
    EXPECT_EQ("9.00", f.Text(1031)) << "a new rate keeps the traffic";

    f.Main.Lists(0).HasTrafficFigures = false;
    f.Type(1008, "3");
    EXPECT_EQ("3.00", f.Text(1031)) << "no figures from the program: the time alone";
}

TEST_F(RatesPageTest, ApplyCopiesEveryConnectionAndPostsOnce)
{
    ConnectionEntry* second = f.Main.AddEntry("Second");
    second->NightRate = 0;
    second->EnableNightRate = 1;
    second->DayCounter = kHour;
    ConnectionEntry* third = f.Main.AddEntry("Third");
    third->DayRate = 55;
    f.Open(RatesPage);
    f.Main.ClearMessages();

    ApplyRates();   // nothing changed: nothing is copied or posted
    f.Main.Pump();
    EXPECT_TRUE(f.Main.MessagesOf(MSG_SETTINGS_CHANGED).empty());

    f.Type(1008, "3");
    ConnectionEntry* w1 = (ConnectionEntry*)DynGet(&WorkingCopy, 1);
    w1->DayRate = 1000;    // changed on this page earlier, with the second connection selected
    w1->ShowMinutelyRates = 1;
    ConnectionEntry* w2 = (ConnectionEntry*)DynGet(&WorkingCopy, 2);
    strcpy(w2->EntryName, "Gone");   // no live record of that name: skipped
    w2->DayRate = 9;
    ASSERT_EQ(1, f.Commit());
    ApplyRates();
    f.Main.Pump();

    EXPECT_EQ(833u, live->DayRate);
    EXPECT_EQ(1000u, second->DayRate);
    EXPECT_EQ(1u, second->ShowMinutelyRates);
    EXPECT_EQ(0u, second->EnableNightRate);   // zero night rate
    EXPECT_EQ(0u, w1->EnableNightRate);
    EXPECT_EQ(3600u * 1000, second->MonthCost);   // a new record: no fee
    EXPECT_EQ(55u, third->DayRate);
    EXPECT_EQ(0, RatesModified);
    auto posted = f.Main.MessagesOf(MSG_SETTINGS_CHANGED);
    ASSERT_EQ(1u, posted.size());
    EXPECT_TRUE(posted[0].Posted);
    EXPECT_EQ(0u, posted[0].WParam);
    EXPECT_EQ(PAGE_RATES, posted[0].LParam);
}

// Apply copies the tariff, every field of it and nothing else: each tariff field of the working
// copy gets a value of its own, and a counter, the user name and the amount payable of the
// working copy differ from the program's as well.
TEST_F(RatesPageTest, ApplyCopiesTheWholeTariffAndNothingElse)
{
    static const size_t kTariff[] = {
        offsetof(ConnectionEntry, MinimumRate),       offsetof(ConnectionEntry, DayRate),
        offsetof(ConnectionEntry, NightRate),         offsetof(ConnectionEntry, EnableNightRate),
        offsetof(ConnectionEntry, WeekendRate),       offsetof(ConnectionEntry, EnableWeekendRate),
        offsetof(ConnectionEntry, FreeHours),         offsetof(ConnectionEntry, StartFreeHours),
        offsetof(ConnectionEntry, EndFreeHours),      offsetof(ConnectionEntry, HoursForMinimumRate),
        offsetof(ConnectionEntry, FreeHoursFromTo),   offsetof(ConnectionEntry, StartDayRate),
        offsetof(ConnectionEntry, EndDayRate),        offsetof(ConnectionEntry, RoundSeconds),
        offsetof(ConnectionEntry, ShowMinutelyRates),
    };
    live->DayFreeHours = 1000;
    f.Open(RatesPage);
    f.Type(1008, "3");
    ConnectionEntry* w = Work();
    DWORD value = 1;
    for (size_t field : kTariff)
        *(DWORD*)((BYTE*)w + field) = field == offsetof(ConnectionEntry, FreeHours) ? kHour : value++;
    memcpy(w->CurrencySymbol, "ABCDEFGH", 8);
    w->DayCounter = 77;
    w->DayFreeHours = 5;
    strcpy(w->UserName, "someone");
    const DWORD counter = live->DayCounter;
    const std::string user = live->UserName;

    ApplyRates();
    for (size_t field : kTariff)
        EXPECT_EQ(*(DWORD*)((BYTE*)w + field), *(DWORD*)((BYTE*)live + field)) << "offset " << field;
    EXPECT_EQ(0, memcmp(live->CurrencySymbol, "ABCDEFGH", 8));
    EXPECT_EQ(counter, live->DayCounter);
    EXPECT_EQ(1000u, live->DayFreeHours);   // within the new allowance: not cut
    EXPECT_EQ(user, live->UserName);
}

TEST_F(RatesPageTest, EachConnectionKeepsItsOwnEditsUntilApply)
{
    ConnectionEntry* second = f.Main.AddEntry("Second");
    second->DayRate = 556;
    memcpy(second->CurrencySymbol, "EUR", 4);
    f.Open(RatesPage);
    f.Type(1008, "7");
    g_Prop.SelectedEntry = 1;   // the frame selects the second connection
    f.Reload();
    EXPECT_EQ("2.00", f.Text(1008));
    EXPECT_EQ("EUR", f.Text(1036));
    g_Prop.SelectedEntry = 0;
    f.Reload();
    EXPECT_EQ("7.00", f.Text(1008));
    EXPECT_EQ("$", f.Text(1036));
    EXPECT_EQ(278u, live->DayRate);
}

TEST_F(RatesPageTest, ApplyWithZeroNightRateSwitchesItOffOnThePage)
{
    f.Open(RatesPage);
    f.Type(1009, "0");
    EXPECT_EQ(1u, Work()->EnableNightRate);   // typing does not touch the night switch
    EXPECT_TRUE(Checked(1161));
    ApplyRates();
    EXPECT_EQ(0u, live->EnableNightRate);
    EXPECT_EQ(0u, live->NightRate);
    EXPECT_EQ(0u, Work()->EnableNightRate);
    EXPECT_FALSE(Checked(1161));
    EXPECT_FALSE(f.Enabled(1009));
}

TEST_F(RatesPageTest, Screenshot)
{
    live->DayCounter = 3 * kHour + 1234000;
    live->FreeHours = kHour;
    memcpy(live->CurrencySymbol, "руб.", 5);
    f.Open(RatesPage);
    Show();
    UpdateWindow(f.Frame);
    Pump();
    Sleep(200);
    Pump();
    std::string path = ArtifactFolder() + "\\settings-rates-page.bmp";
    EXPECT_TRUE(CaptureWindow(f.Page, path)) << path;
}

}

// Whole per-minute prices typed key by key into a field that shows a price: each keystroke's text
// is read as it stands, so "1" is 60.00 an hour and "16" 960.00.
TEST_F(RatesPageTest, WholeMinutelyPricesTypedKeyByKey)
{
    live->ShowMinutelyRates = 1;
    f.Open(RatesPage);
    Show();
    struct Case { const char* Keys; const char* PerHour; };
    const Case cases[] = {{"1", "60.00"}, {"2", "120.00"}, {"16", "960.00"}, {"5", "300.00"}};
    for (const Case& c : cases) {
        HWND edit = f.Item(1008);
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, 0, -1);
        real_input::Type(c.Keys);
        real_input::Pump();
        unsigned long expected = 0;
        ASSERT_TRUE(ReadRateFromString(c.PerHour, &expected));
        EXPECT_EQ(expected, Work()->DayRate) << c.Keys;
        EXPECT_EQ(c.Keys, f.Text(1008)) << "the typed price stays while the field has the focus";
    }
}

// The preview of the month's amount with its cents up to the budget's maximum, whole on screen in
// both languages: the text's extent in the field's font within the field's client width, and the
// field clear of every other control. The field once held 22 DLU: past 999.99 it showed whole
// units, and "100000" was cut at its left.
TEST(RatesPageAmounts, MonthCostShownWholeWithItsCents)
{
    for (UiLanguage language : {LANGUAGE_ENGLISH, LANGUAGE_RUSSIAN})
        for (const AmountCase& c : kAmounts) {
            PageFixture f;
            f.Language = language;
            ConnectionEntry* e = f.Main.AddEntry("Line");
            e->DayRate = c.Rate;
            e->DayCounter = c.Counter;
            f.Open(RatesPage);
            const char* in = language == LANGUAGE_RUSSIAN ? ", ru" : ", en";
            EXPECT_EQ(c.Text, f.Text(1031)) << c.Amount << in;
            HWND field = f.Item(1031);
            EXPECT_LE(TextWidth(field, c.Text), ClientWidth(field)) << c.Text << in;
            if (c.Amount == kAmounts[sizeof kAmounts / sizeof kAmounts[0] - 1].Amount) {
                // The wider field takes no room of its label or its currency symbol.
                RECT at;
                GetWindowRect(field, &at);
                for (HWND other = GetWindow(f.Page, GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
                    RECT r, both;
                    GetWindowRect(other, &r);
                    EXPECT_TRUE(other == field || !IntersectRect(&both, &at, &r))
                        << "control " << GetDlgCtrlID(other) << " overlaps the amount" << in;
                }
                ShowWindow(f.Frame, SW_SHOWNORMAL);
                ShowWindow(f.Page, SW_SHOW);
                UpdateWindow(f.Frame);
                std::string shot = ArtifactFolder() + "\\settings-rates-largest-amount" +
                                   (language == LANGUAGE_RUSSIAN ? "-ru" : "") + ".bmp";
                EXPECT_TRUE(CaptureWindow(f.Page, shot)) << shot;
            }
        }
}
