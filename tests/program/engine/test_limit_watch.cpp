// Month limits on the real window in virtual time: a month of calls with a budget that hangs up,
// the free-hours warning, the refusal of later dials and the user's choice to dial anyway, the
// warnings afresh in the next month, a call across the month's end, a tariff edit during a call,
// amounts past the designed 32-bit ceiling, the status row after the hang-up, and the stored
// values.
#include "scenario.h"
#include "support/registry_sandbox.h"
#include "program/engine/dialer.h"
#include "program/engine/limit_watch.h"
#include "program/tariff/limits.h"
#include "common/timesource.h"
#include "program/store/registry.h"
#include "program/store/lists.h"
#include "common/period_costs.h"
#include "common/month_cost.h"
#include "program/engine/phonebook.h"
#include "program/shell/limit_notice.h"
#include "program/shell/shell_view.h"
#include "program/engine/view.h"
#include "program/engine/texts.h"
#include "program/shell/tray.h"
#include <shellapi.h>
#include <functional>
#include <memory>

namespace {

struct Warning {
    DWORD Threshold;
    DWORD MonthTotal;   // the month's online time when it came, ms
    ULONGLONG MonthCost;
    DWORD Day;
    std::string Text;
};

std::vector<Warning> g_warnings;
std::vector<std::string> g_refusals;
int g_questions;
int g_answer;   // what the user answers the question (1 = dial anyway)

DWORD MonthTotal(const ConnectionEntry* e)
{
    return e->DayCounter + e->NightCounter + e->WeekendCounter;
}

std::string NoticeText(const EngineNotice* n)
{
    char text[1024];
    FormatNoticeText(n, text, sizeof text);
    return text;
}

// The recording view's notices and questions: warnings and refusals kept with their texts.
void RecordNotice(const EngineNotice* n)
{
    if (n->Kind == NOTICE_LIMIT_WARNING) {
        const ConnectionEntry* e = EntryAt(n->Index);
        g_warnings.push_back({n->Threshold, MonthTotal(e), EntryMonthCost(e), g_Options.CurrentDay, NoticeText(n)});
        fake_ras::Record("warn " + std::to_string(n->Threshold));
    } else if (n->Kind == NOTICE_DIAL_REFUSED) {
        g_refusals.push_back(NoticeText(n));
        fake_ras::Record("refused");
    }
}

int AnswerQuestion(const EngineNotice* n)
{
    EXPECT_EQ(QUESTION_DIAL_ANYWAY, n->Kind);
    g_questions++;
    fake_ras::Record("ask");
    return g_answer;
}

const DWORD kRate = 10000;          // 36.00 per hour: 0.01 a second
const DWORD kHourMs = 3600000;

bool Dialed(const Timeline& t)
{
    for (const std::string& line : t)
        if (line.find("RasDial") != std::string::npos)
            return true;
    return false;
}

bool HungUp(const Timeline& t)
{
    for (const std::string& line : t)
        if (line.find("RasHangUp") != std::string::npos)
            return true;
    return false;
}

class Limits : public Scenario {
protected:
    void SetUp() override
    {
        Scenario::SetUp();
        sandbox_.reset(new RegistrySandbox);
        ASSERT_TRUE(sandbox_->Active());
        OpenStore();
        ForgetLimits();
        g_View.Notice = RecordNotice;
        g_View.Ask = AnswerQuestion;
        g_warnings.clear();
        g_refusals.clear();
        g_questions = 0;
        g_answer = 0;
    }
    void TearDown() override
    {
        ForgetLimits();
        CloseStore();
        Scenario::TearDown();
        sandbox_.reset();
    }

    LONG AddTariffed(DWORD freeHours)
    {
        LONG i = AddConnection({"Work", {"111"}, [&](ConnectionEntry* e) {
            e->DayRate = kRate;
            e->FreeHours = freeHours;
        }});
        EXPECT_TRUE(OpenEntryKeyFor(Entry(i)));
        Layout();
        return i;
    }
    // The limits through the settings library's request, as the limits dialog sends it.
    void SetLimits(ULONGLONG budget, DWORD action, DWORD lead)
    {
        EntryLimits l = {budget, action, lead, 0};
        ASSERT_EQ(1, SendMessageA(Window, MSG_WRITE_LIMITS, 0, (LPARAM)&l));
    }
    void Connect()
    {
        UserDial(0);
        Pump();
        Notice(RASCS_Connected);
    }
    // Once-a-second passes until the connection is no longer connected or `ms` have passed.
    void Online(DWORD ms)
    {
        for (DWORD t = 0; t < ms && (Entry(0)->DialState & DS_CONNECTED); t += ORV_TICK_MS)
            Tick();
    }
    // The clock moved on to `day` of the month (or the next month's `day`) at 10:00, ticking.
    void NextDay(WORD month, WORD day)
    {
        MoveTo(month, day, 10);
        ASSERT_EQ(day, g_Options.CurrentDay);
    }
    // The clock moved on to `hour`:00 of that day, ticking through the passes of a date change.
    void MoveTo(WORD month, WORD day, WORD hour)
    {
        SYSTEMTIME now;
        CurrentLocalTime(&now);
        FILETIME a, b;
        SYSTEMTIME then = now;
        then.wMonth = month;
        then.wDay = day;
        then.wHour = hour;
        then.wMinute = then.wSecond = then.wMilliseconds = 0;
        SystemTimeToFileTime(&now, &a);
        SystemTimeToFileTime(&then, &b);
        ULARGE_INTEGER from, to;
        from.LowPart = a.dwLowDateTime;
        from.HighPart = a.dwHighDateTime;
        to.LowPart = b.dwLowDateTime;
        to.HighPart = b.dwHighDateTime;
        // The simulated clock moves by a DWORD of milliseconds: a long way in steps of 30 days,
        // each with its date change.
        for (ULONGLONG ms = (to.QuadPart - from.QuadPart) / 10000; ms > 0;) {
            DWORD step = ms > 30 * 86400000ull ? 30 * 86400000u : (DWORD)ms;
            AdvanceSimulatedClock(step);
            RunFor(2000);   // the midnight pass and the roll-over it posts
            ms -= step;
        }
    }
    // A call until the budget (with "hang up") ends it, the refused click, a yes to the next one
    // and the line up again past the budget.
    void SpendTheBudgetAndDialAnyway()
    {
        Connect();
        Online(kHourMs);
        ASSERT_FALSE(Entry(0)->DialState & DS_CONNECTED);
        UserDial(0);
        Pump();
        g_answer = 1;
        UserDial(0);
        Pump();
        ASSERT_EQ(1, g_questions);
        ASSERT_TRUE(Dialed(Take()));
        Notice(RASCS_Connected);
    }
    std::unique_ptr<RegistrySandbox> sandbox_;
};

// Budget 100.00 with hang-up and a 10-minute lead on a free hour, at 0.01 a second beyond it:
// the lead comes when 50 minutes are used, 80 % after 8000 charged seconds, the budget after 10000.
TEST_F(Limits, AMonthOfCallsWarnsOnceEachHangsUpAtTheBudgetAndRefusesThen)
{
    AddTariffed(kHourMs);
    SetLimits(100000000, BUDGET_HANG_UP, 10);
    Take();

    // 5 March: an hour online, the lead warning once, at the second 50 minutes are used.
    Connect();
    Online(kHourMs);
    ASSERT_EQ(1u, g_warnings.size());
    EXPECT_EQ((DWORD)LIMIT_FREE_LEAD, g_warnings[0].Threshold);
    EXPECT_GE(g_warnings[0].MonthTotal, 50 * 60000u);
    EXPECT_LT(g_warnings[0].MonthTotal, 50 * 60000u + 1000);
    EXPECT_NE(std::string::npos, g_warnings[0].Text.find("10 мин"));
    UserHangUp(0, TRUE);
    Pump();

    // 12 March: two hours, no threshold on the way (72.00 spent).
    NextDay(3, 12);
    Connect();
    Online(2 * kHourMs);
    EXPECT_EQ(1u, g_warnings.size());
    UserHangUp(0, TRUE);
    Pump();

    // 20 March: 80 % after 800 s, the budget after 2800 s, and the line hung up in that pass.
    NextDay(3, 20);
    Connect();
    Take();
    Online(2 * kHourMs);
    ASSERT_EQ(3u, g_warnings.size());
    EXPECT_EQ((DWORD)LIMIT_BUDGET_80, g_warnings[1].Threshold);
    // Each pass adds one second, 0.01: the warning came in the pass that reached the threshold.
    EXPECT_GE(g_warnings[1].MonthCost, 80000000u);
    EXPECT_LT(g_warnings[1].MonthCost, 80000000u + kRate);
    EXPECT_EQ((DWORD)LIMIT_BUDGET_FULL, g_warnings[2].Threshold);
    EXPECT_GE(g_warnings[2].MonthCost, 100000000u);
    EXPECT_LT(g_warnings[2].MonthCost, 100000000u + kRate);
    EXPECT_EQ(20u, g_warnings[2].Day);
    EXPECT_FALSE(Entry(0)->DialState & DS_CONNECTED) << "hung up at the budget";
    EXPECT_EQ(g_warnings[2].MonthCost, Entry(0)->MonthCost) << "hung up in the pass that reached it";
    EXPECT_TRUE(HungUp(Take()));

    // A timer's dial is refused and says why; the user's click then asks, and a no dials nothing.
    SendMessageA(Window, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
    Pump();
    ASSERT_EQ(1u, g_refusals.size());
    EXPECT_NE(std::string::npos, g_refusals[0].find("100.00"));
    UserDial(0);
    Pump();
    EXPECT_EQ(1, g_questions);
    EXPECT_FALSE(Dialed(Take()));
    // A yes dials, and the line stays up past the budget for the rest of the month.
    g_answer = 1;
    UserDial(0);
    Pump();
    EXPECT_EQ(2, g_questions);
    EXPECT_TRUE(Dialed(Take()));
    Notice(RASCS_Connected);
    Online(10 * 60000);
    EXPECT_TRUE(Entry(0)->DialState & DS_CONNECTED);
    EXPECT_EQ(3u, g_warnings.size()) << "no warning twice in a month";
    UserHangUp(0, TRUE);
    Pump();
    UserDial(0);
    Pump();
    EXPECT_EQ(2, g_questions) << "asked once";
    EXPECT_TRUE(Dialed(Take()));
    UserHangUp(0, TRUE);
    Pump();
    DWORD stored = 0;
    ASSERT_TRUE(ReadValue(Entry(0)->SettingsKey, "LimitWarnings", &stored, REG_DWORD, 4));
    EXPECT_EQ(MakeLimitState(LIMIT_STATE_BITS, 3, 2024), stored);

    // 2 April: the month rolled over; the lead warns again and dials are not refused.
    NextDay(4, 2);
    EXPECT_EQ(0u, MonthTotal(Entry(0)));
    Connect();
    Online(55 * 60000);
    ASSERT_EQ(4u, g_warnings.size());
    EXPECT_EQ((DWORD)LIMIT_FREE_LEAD, g_warnings[3].Threshold);
    EXPECT_EQ(2u, g_warnings[3].Day);
    EXPECT_EQ(1u, g_refusals.size());
}

// Rates doubled while the line is up (the rates page's Apply): the next pass prices the month
// anew and the budget of 10.00 ends the call after 500 s instead of 1000 s.
TEST_F(Limits, ATariffEditDuringACallMovesTheHangUp)
{
    AddTariffed(0);
    SetLimits(10000000, BUDGET_HANG_UP, 0);
    Connect();
    Online(300000);
    ASSERT_TRUE(Entry(0)->DialState & DS_CONNECTED);
    ASSERT_TRUE(g_warnings.empty());
    Entry(0)->DayRate = 2 * kRate;
    PeriodCosts costs;
    ComputePeriodCosts(Entry(0), Entry(0), &costs);
    SendMessageA(Window, MSG_SETTINGS_CHANGED, 0, PAGE_RATES);
    Online(kHourMs);
    ASSERT_EQ(2u, g_warnings.size());
    EXPECT_EQ((DWORD)LIMIT_BUDGET_80, g_warnings[0].Threshold);
    EXPECT_GE(g_warnings[0].MonthTotal, 400000u);
    EXPECT_LT(g_warnings[0].MonthTotal, 401000u);
    EXPECT_EQ((DWORD)LIMIT_BUDGET_FULL, g_warnings[1].Threshold);
    EXPECT_GE(g_warnings[1].MonthTotal, 500000u);
    EXPECT_LT(g_warnings[1].MonthTotal, 501000u);
    EXPECT_FALSE(Entry(0)->DialState & DS_CONNECTED);
}

// Warn only: the thresholds come, the line stays up and the next dial goes through.
TEST_F(Limits, WarnOnlyNeitherHangsUpNorRefuses)
{
    AddTariffed(0);
    SetLimits(10000000, BUDGET_WARN_ONLY, 0);
    Connect();
    Online(1200000);
    ASSERT_EQ(2u, g_warnings.size());
    EXPECT_TRUE(Entry(0)->DialState & DS_CONNECTED);
    UserHangUp(0, TRUE);
    Pump();
    Take();
    UserDial(0);
    Pump();
    EXPECT_TRUE(Dialed(Take()));
    EXPECT_TRUE(g_refusals.empty());
    EXPECT_EQ(0, g_questions);
}

// A changed budget warns afresh; the request refuses values out of range and reads back what
// was stored.
TEST_F(Limits, RequestsStoreTheLimitsAndANewBudgetWarnsAgain)
{
    AddTariffed(0);
    SetLimits(10000000, BUDGET_WARN_ONLY, 0);
    Connect();
    Online(900000);
    ASSERT_EQ(1u, g_warnings.size());   // 80 %
    SetLimits(20000000, BUDGET_WARN_ONLY, 0);
    Online(800000);                     // 17.00: past 80 % of 20.00
    ASSERT_EQ(2u, g_warnings.size());
    EXPECT_EQ((DWORD)LIMIT_BUDGET_80, g_warnings[1].Threshold);
    EXPECT_GE(g_warnings[1].MonthTotal, 1600000u);

    EntryLimits bad[] = {{1, 2, 0, 0}, {1, 0, MAX_FREE_HOURS_LEAD + 1, 0}};
    for (EntryLimits& l : bad)
        EXPECT_EQ(0, SendMessageA(Window, MSG_WRITE_LIMITS, 0, (LPARAM)&l));
    EXPECT_EQ(0, SendMessageA(Window, MSG_WRITE_LIMITS, 7, (LPARAM)&bad[0])) << "no such connection";
    EntryLimits back = {};
    ASSERT_EQ(1, SendMessageA(Window, MSG_READ_LIMITS, 0, (LPARAM)&back));
    EXPECT_EQ(20000000u, back.MonthBudget);
    DWORD budget = 0;
    ASSERT_TRUE(ReadValue(Entry(0)->SettingsKey, "MonthBudget", &budget, REG_DWORD, 4));
    EXPECT_EQ(20000000u, budget);
}

// 23:00 on 31 March to 00:15 on 1 April at 36.00 an hour with a budget of 10.00. Until the
// roll-over has closed March, the cost the passes see is March's, and so is the warned state.
TEST_F(Limits, ACallAcrossTheMonthsEndIsJudgedByTheMonthItsCostBelongsTo)
{
    AddTariffed(0);
    SetLimits(10000000, BUDGET_WARN_ONLY, 0);
    MoveTo(3, 31, 23);
    Connect();
    Online(kHourMs + 900000);
    ASSERT_TRUE(Entry(0)->DialState & DS_CONNECTED);
    ASSERT_EQ(3u, g_warnings.size());
    EXPECT_EQ((DWORD)LIMIT_BUDGET_FULL, g_warnings[1].Threshold);
    EXPECT_EQ(31u, g_warnings[1].Day);
    EXPECT_EQ((DWORD)LIMIT_BUDGET_80, g_warnings[2].Threshold) << "April warns at its own 80 %";
    EXPECT_EQ(1u, g_warnings[2].Day);
    EXPECT_GE(g_warnings[2].MonthCost, 8000000u);
    EXPECT_LT(g_warnings[2].MonthCost, 8000000u + kRate);
    DWORD stored = 0;
    ASSERT_TRUE(ReadValue(Entry(0)->SettingsKey, "LimitWarnings", &stored, REG_DWORD, 4));
    EXPECT_EQ(MakeLimitState(LIMIT_BUDGET_80, 4, 2024), stored);
}

// What a changed setting takes back of the month's warned state: a new budget its thresholds and
// the choice to dial past it, a new lead its warning, a new price (received, sent or included)
// the budget's thresholds, a new cap or cap action the cap's thresholds and the choice; the same
// values written again, or another budget action, take back nothing.
TEST_F(Limits, EachChangedSettingWarnsAfreshOfWhatItChanges)
{
    AddTariffed(0);
    const EntryLimits budget = {10000000, BUDGET_HANG_UP, 10, 0};
    const TrafficLimits traffic = {sizeof traffic, 500000, 300000, 2, 10, BUDGET_HANG_UP};
    const DWORD all = LIMIT_ALL_STATE_BITS;
    const DWORD budgetBits = LIMIT_BUDGET_80 | LIMIT_BUDGET_FULL, capBits = LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL;
    struct Row {
        const char* What;
        std::function<void(EntryLimits*, TrafficLimits*)> Change;
        DWORD Kept;
    } rows[] = {
        {"the same again", [](EntryLimits*, TrafficLimits*) {}, all},
        {"budget", [](EntryLimits* l, TrafficLimits*) { l->MonthBudget++; }, all & ~(budgetBits | LIMIT_DIAL_ANYWAY)},
        {"budget action", [](EntryLimits* l, TrafficLimits*) { l->BudgetAction = BUDGET_WARN_ONLY; }, all},
        {"lead", [](EntryLimits* l, TrafficLimits*) { l->FreeHoursLead++; }, all & ~LIMIT_FREE_LEAD},
        {"received price", [](EntryLimits*, TrafficLimits* t) { t->RxPrice++; }, all & ~budgetBits},
        {"sent price", [](EntryLimits*, TrafficLimits* t) { t->TxPrice++; }, all & ~budgetBits},
        {"included", [](EntryLimits*, TrafficLimits* t) { t->IncludedMb++; }, all & ~budgetBits},
        {"cap", [](EntryLimits*, TrafficLimits* t) { t->CapMb++; }, all & ~(capBits | LIMIT_DIAL_ANYWAY)},
        {"cap action", [](EntryLimits*, TrafficLimits* t) { t->CapAction = BUDGET_WARN_ONLY; },
         all & ~(capBits | LIMIT_DIAL_ANYWAY)},
    };
    for (const Row& row : rows) {
        EntryLimits l = budget;
        TrafficLimits t = traffic;
        ASSERT_EQ(1, SendMessageA(Window, MSG_WRITE_LIMITS, 0, (LPARAM)&l));
        ASSERT_EQ(1, SendMessageA(Window, MSG_WRITE_TRAFFIC_LIMITS, 0, (LPARAM)&t));
        // Every threshold warned and the choice made this month, as read at the next start.
        WriteDword(Entry(0)->SettingsKey, "LimitWarnings", MakeLimitState(all, 3, 2024), 0);
        ForgetLimits();
        ASSERT_EQ(all, LimitWarnings(0)) << row.What;
        row.Change(&l, &t);
        ASSERT_EQ(1, SendMessageA(Window, MSG_WRITE_LIMITS, 0, (LPARAM)&l)) << row.What;
        ASSERT_EQ(1, SendMessageA(Window, MSG_WRITE_TRAFFIC_LIMITS, 0, (LPARAM)&t)) << row.What;
        EXPECT_EQ(row.Kept, LimitWarnings(0)) << row.What;
        DWORD stored = 0;
        ASSERT_TRUE(ReadValue(Entry(0)->SettingsKey, "LimitWarnings", &stored, REG_DWORD, 4));
        EXPECT_EQ(MakeLimitState(row.Kept, 3, 2024), stored) << row.What;
    }
}

// The same across the year's end: until the roll-over has run, the counters' month is December
// of the old year, so the midnight pass does not warn again of what December warned.
TEST_F(Limits, ACallAcrossTheYearsEndIsJudgedByTheYearItsCostBelongsTo)
{
    AddTariffed(0);
    Entry(0)->WeekendRate = Entry(0)->NightRate = kRate;   // 1 January is a holiday
    SetLimits(10000000, BUDGET_WARN_ONLY, 0);
    MoveTo(12, 31, 23);
    Connect();
    Online(kHourMs + 900000);
    ASSERT_TRUE(Entry(0)->DialState & DS_CONNECTED);
    ASSERT_EQ(3u, g_warnings.size());
    EXPECT_EQ((DWORD)LIMIT_BUDGET_80, g_warnings[0].Threshold);
    EXPECT_EQ((DWORD)LIMIT_BUDGET_FULL, g_warnings[1].Threshold);
    EXPECT_EQ(31u, g_warnings[1].Day);
    EXPECT_EQ((DWORD)LIMIT_BUDGET_80, g_warnings[2].Threshold) << "January warns at its own 80 %";
    EXPECT_EQ(1u, g_warnings[2].Day);
    EXPECT_GE(g_warnings[2].MonthCost, 8000000u);
    DWORD stored = 0;
    ASSERT_TRUE(ReadValue(Entry(0)->SettingsKey, "LimitWarnings", &stored, REG_DWORD, 4));
    EXPECT_EQ(MakeLimitState(LIMIT_BUDGET_80, 1, 2025), stored);
}

// A threshold first reached in the pass that finds midnight, before the roll-over it posts has
// run: that pass still judges March's cost, so the warning and its stored state are March's,
// and April warns afresh at its own thresholds. The budget is lowered below the day's cost just
// before the last pass of 31 March, so the next pass, the midnight one, is the first to see it.
TEST_F(Limits, AThresholdFirstReachedInTheMidnightPassIsMarchs)
{
    AddTariffed(0);
    MoveTo(3, 31, 23);
    Connect();
    // Up to the pass of the last second of the day.
    for (;;) {
        DWORD before = MonthTotal(Entry(0));
        Tick();
        SYSTEMTIME now;
        CurrentLocalTime(&now);
        ASSERT_EQ(31, now.wDay);
        if (MonthTotal(Entry(0)) != before && now.wHour == 23 && now.wMinute == 59 && now.wSecond == 59)
            break;
    }
    SetLimits(10000000, BUDGET_WARN_ONLY, 0);
    ASSERT_TRUE(g_warnings.empty());
    // The midnight pass, then the roll-over.
    DWORD before = MonthTotal(Entry(0));
    while (MonthTotal(Entry(0)) == before)
        Tick();
    ASSERT_EQ(1u, g_Options.CurrentDay);
    ASSERT_EQ(1u, g_warnings.size());
    EXPECT_EQ((DWORD)LIMIT_BUDGET_FULL, g_warnings[0].Threshold);
    DWORD stored = 0;
    ASSERT_TRUE(ReadValue(Entry(0)->SettingsKey, "LimitWarnings", &stored, REG_DWORD, 4));
    EXPECT_EQ(MakeLimitState(LIMIT_BUDGET_80 | LIMIT_BUDGET_FULL, 3, 2024), stored);
    EXPECT_EQ(0u, LimitWarnings(0)) << "April's state starts empty";
    // April: 80 % after 800 s, the budget after 1000 s.
    Online(1100000);
    ASSERT_EQ(3u, g_warnings.size());
    EXPECT_EQ((DWORD)LIMIT_BUDGET_80, g_warnings[1].Threshold);
    EXPECT_EQ((DWORD)LIMIT_BUDGET_FULL, g_warnings[2].Threshold);
    EXPECT_EQ(1u, g_warnings[2].Day);
}

// With "hang up": the choice to dial past March's budget holds through midnight; April's own
// budget ends the call when April's cost reaches it.
TEST_F(Limits, TheChoiceToDialPastTheBudgetLastsUntilTheMonthsCountersAreClosed)
{
    AddTariffed(0);
    SetLimits(10000000, BUDGET_HANG_UP, 0);
    MoveTo(3, 31, 23);
    SpendTheBudgetAndDialAnyway();   // hung up at 23:16:40, up again at once
    Online(45 * 60000);   // to 00:01:41
    EXPECT_EQ(1u, g_Options.CurrentDay);
    EXPECT_TRUE(Entry(0)->DialState & DS_CONNECTED) << "not hung up in April's first seconds";
    Online(kHourMs);
    EXPECT_FALSE(Entry(0)->DialState & DS_CONNECTED);
    ASSERT_EQ(4u, g_warnings.size());
    EXPECT_EQ((DWORD)LIMIT_BUDGET_FULL, g_warnings[3].Threshold);
    EXPECT_EQ(1u, g_warnings[3].Day);
    EXPECT_GE(g_warnings[3].MonthCost, 10000000u);
    EXPECT_LT(g_warnings[3].MonthCost, 10000000u + kRate);
}

// "Hang up", a yes to dialing past the budget, then a new budget that is spent as well: the
// choice was for the old budget, so the next dial is refused again.
TEST_F(Limits, ANewBudgetTakesBackTheChoiceToDialPastTheOldOne)
{
    AddTariffed(0);
    SetLimits(10000000, BUDGET_HANG_UP, 0);
    SpendTheBudgetAndDialAnyway();
    Online(60000);
    UserHangUp(0, TRUE);
    Pump();
    Take();
    SetLimits(5000000, BUDGET_HANG_UP, 0);
    UserDial(0);
    Pump();
    EXPECT_FALSE(Dialed(Take()));
    EXPECT_EQ(2u, g_refusals.size());
    EXPECT_EQ(1, g_questions) << "refused first, as any spent budget is";
}

// A spent budget's first click is refused and says why, and only the next one asks: in a later
// month as well, once the line has dialed there (by a timer or by a click) and spent that
// month's budget too.
TEST_F(Limits, ASpentBudgetsFirstClickIsRefusedInEveryMonth)
{
    AddTariffed(0);
    SetLimits(10000000, BUDGET_HANG_UP, 0);
    Connect();
    Online(kHourMs);
    ASSERT_FALSE(Entry(0)->DialState & DS_CONNECTED);
    UserDial(0);
    Pump();
    ASSERT_EQ(1u, g_refusals.size());
    struct Way {
        const char* What;
        bool Timer;
    } ways[] = {{"a timer's dial", true}, {"a click", false}};
    WORD month = 3;
    for (const Way& w : ways) {
        NextDay(++month, 2);
        Take();
        if (w.Timer)
            SendMessageA(Window, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
        else
            UserDial(0);
        Pump();
        ASSERT_TRUE(Dialed(Take())) << w.What;
        Notice(RASCS_Connected);
        Online(kHourMs);
        ASSERT_FALSE(Entry(0)->DialState & DS_CONNECTED) << w.What;
        size_t refusals = g_refusals.size();
        UserDial(0);
        Pump();
        EXPECT_EQ(refusals + 1, g_refusals.size()) << w.What;
        EXPECT_EQ(0, g_questions) << w.What;
    }
}

// The request answers failure, and keeps the limits as they were, when the store takes nothing:
// a connection without a settings key, and a key that refuses writes.
TEST_F(Limits, LimitsTheStoreDidNotTakeAreNeitherAppliedNorReportedStored)
{
    AddConnection({"Bare", {"222"}});
    AddTariffed(0);
    EntryLimits l = {10000000, BUDGET_HANG_UP, 5, 0};
    EXPECT_EQ(0, SendMessageA(Window, MSG_WRITE_LIMITS, 0, (LPARAM)&l)) << "no settings key";
    EntryLimits back = {};
    ASSERT_EQ(1, SendMessageA(Window, MSG_READ_LIMITS, 0, (LPARAM)&back));
    EXPECT_EQ(0u, back.MonthBudget);

    HKEY key = Entry(1)->SettingsKey, readOnly = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(key, "", 0, KEY_READ, &readOnly));
    Entry(1)->SettingsKey = readOnly;
    LRESULT stored = SendMessageA(Window, MSG_WRITE_LIMITS, 1, (LPARAM)&l);
    Entry(1)->SettingsKey = key;
    RegCloseKey(readOnly);
    EXPECT_EQ(0, stored) << "writes refused";
    ASSERT_EQ(1, SendMessageA(Window, MSG_READ_LIMITS, 1, (LPARAM)&back));
    EXPECT_EQ(0u, back.MonthBudget);
    DWORD budget = 0;
    ReadValue(key, "MonthBudget", &budget, REG_DWORD, 4);
    EXPECT_NE(10000000u, budget);
}

// A connection deleted from the phonebook takes its limits along: a new one of the same name
// made in the same run has none, no warned state and no refusal.
TEST_F(Limits, ADeletedConnectionsLimitsDoNotPassToANewOneOfItsName)
{
    AddTariffed(0);
    SetLimits(10000000, BUDGET_HANG_UP, 5);
    Connect();
    Online(kHourMs);
    UserDial(0);
    Pump();
    ASSERT_EQ(1u, g_refusals.size());
    fake_ras::SetPhonebook({});
    ASSERT_EQ(1, SyncEntries(&g_Connections));
    ASSERT_EQ(0, EntryCount());
    fake_ras::SetPhonebook({{"Work", "111"}});
    ASSERT_EQ(1, SyncEntries(&g_Connections));
    ASSERT_EQ(1, EntryCount());
    EntryLimits back = {1, 1, 1, 0};
    ASSERT_EQ(1, SendMessageA(Window, MSG_READ_LIMITS, 0, (LPARAM)&back));
    EXPECT_EQ(0u, back.MonthBudget);
    EXPECT_EQ(0u, back.BudgetAction);
    EXPECT_EQ(0u, back.FreeHoursLead);
    EXPECT_EQ(0u, LimitWarnings(0));
}

// 1.00 a second: the month passes 4 294.97, the designed field stays at its ceiling, and the
// budget of 6 000.00 warns at 4 800.00 and at 6 000.00 with the amounts printed in full.
TEST_F(Limits, AmountsPastTheDesignedCeilingAreCountedComparedAndPrinted)
{
    const DWORD unitRate = 1000000;
    LONG i = AddConnection({"Work", {"111"}, [&](ConnectionEntry* e) { e->DayRate = unitRate; }});
    ASSERT_TRUE(OpenEntryKeyFor(Entry(i)));
    Layout();
    SetLimits(6000000000ull, BUDGET_WARN_ONLY, 0);
    Connect();
    Online(2 * kHourMs);
    EXPECT_EQ(0xFFFFFFFFu, Entry(0)->MonthCost) << "the designed field as it was";
    EXPECT_EQ(MonthTotal(Entry(0)) / 1000 * (ULONGLONG)unitRate, EntryMonthCost(Entry(0)));
    EXPECT_GT(EntryMonthCost(Entry(0)), 7000000000ull);
    ASSERT_EQ(2u, g_warnings.size());
    EXPECT_GE(g_warnings[0].MonthCost, 4800000000ull);
    EXPECT_LT(g_warnings[0].MonthCost, 4800000000ull + unitRate);
    EXPECT_EQ((DWORD)LIMIT_BUDGET_FULL, g_warnings[1].Threshold);
    EXPECT_GE(g_warnings[1].MonthCost, 6000000000ull);
    EXPECT_LT(g_warnings[1].MonthCost, 6000000000ull + unitRate);
    EXPECT_NE(std::string::npos, g_warnings[1].Text.find("Work, 6000.00 из 6000.00 $")) << g_warnings[1].Text;

    // Stored: the DWORD at its ceiling beside the budget itself; a DWORD changed alone (a program
    // that knows only it) is the budget at the next read.
    DWORD narrow = 0;
    ULONGLONG wide = 0;
    HKEY key = Entry(0)->SettingsKey;
    ASSERT_TRUE(ReadValue(key, "MonthBudget", &narrow, REG_DWORD, 4));
    ASSERT_TRUE(ReadValue(key, "MonthBudget64", &wide, REG_QWORD, 8));
    EXPECT_EQ(0xFFFFFFFFu, narrow);
    EXPECT_EQ(6000000000ull, wide);
    WriteDword(key, "MonthBudget", 30000000, 0);
    ForgetLimits();
    EntryLimits back = {};
    ASSERT_EQ(1, SendMessageA(Window, MSG_READ_LIMITS, 0, (LPARAM)&back));
    EXPECT_EQ(30000000u, back.MonthBudget);
    EntryLimits largest = {MAX_MONTH_BUDGET, BUDGET_WARN_ONLY, 0, 0};
    EXPECT_EQ(1, SendMessageA(Window, MSG_WRITE_LIMITS, 0, (LPARAM)&largest));
    largest.MonthBudget++;
    EXPECT_EQ(0, SendMessageA(Window, MSG_WRITE_LIMITS, 0, (LPARAM)&largest));
    ForgetLimits();
    ASSERT_EQ(1, SendMessageA(Window, MSG_READ_LIMITS, 0, (LPARAM)&back));
    EXPECT_EQ(MAX_MONTH_BUDGET, back.MonthBudget);

    // The month closes: the previous month's record keeps its designed field, and its cost in
    // full beside it.
    UserHangUp(0, TRUE);
    Pump();
    ULONGLONG march = EntryMonthCost(Entry(0));
    NextDay(4, 2);
    PrevMonthStat prev = {};
    ASSERT_EQ(1u, ReadPrevMonth(0, &prev));
    EXPECT_EQ(0xFFFFFFFFu, prev.PrevMonthCost);
    EXPECT_EQ(march, ReadPrevMonthCost(0, &prev));
    // The settings dialog's request for it gives it in full.
    ULONGLONG asked = 0;
    EXPECT_EQ(1, SendMessageA(Window, MSG_READ_PREV_MONTH_COST64, 0, (LPARAM)&asked));
    EXPECT_GT(asked, 0xFFFFFFFFull);
    EXPECT_EQ(march, asked);
}

std::vector<std::string> g_balloons;

BOOL WINAPI RecordBalloon(DWORD, PNOTIFYICONDATAA d)
{
    if (d->uFlags & NIF_INFO) {
        g_balloons.push_back(d->szInfo);
        fake_ras::Record("balloon");
    }
    return TRUE;
}

// The shell's own notices: after the budget's hang-up the status row gives its reason, not the
// hang-up's "disconnected", and the balloon is asked for in the same pass.
TEST_F(Limits, AfterTheBudgetsHangUpTheStatusRowGivesItsReason)
{
    InstallShellView();   // the shell's notices, over the recording view
    auto saved = g_ShellNotifyIcon;
    g_ShellNotifyIcon = RecordBalloon;
    g_balloons.clear();
    AddTariffed(0);
    SetLimits(10000000, BUDGET_HANG_UP, 0);
    Connect();
    Online(kHourMs);
    g_ShellNotifyIcon = saved;
    ASSERT_FALSE(Entry(0)->DialState & DS_CONNECTED);
    std::string reason = "Бюджет месяца исчерпан: Work, 10.00 из 10.00 $. Соединение разорвано.";
    EXPECT_EQ(reason, std::string(g_Engine.StatusText));
    ASSERT_EQ(2u, g_balloons.size());
    EXPECT_EQ(reason, g_balloons[1]);
    Timeline t = Take();
    size_t hangUp = t.size(), balloon = t.size();
    for (size_t k = 0; k < t.size(); k++) {
        if (t[k].find("RasHangUp") != std::string::npos)
            hangUp = k;
        if (t[k].find("balloon") != std::string::npos)
            balloon = k;
    }
    ASSERT_LT(hangUp, t.size());
    ASSERT_LT(balloon, t.size());
    EXPECT_EQ(t[hangUp].substr(0, t[hangUp].find(' ')), t[balloon].substr(0, t[balloon].find(' ')))
        << "the balloon in the pass of the hang-up";
}

}  // namespace
