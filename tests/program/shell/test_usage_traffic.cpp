// The usage report's traffic: each call's bytes found beside its log record by date and time and
// added to the day it started on, priced into the days' costs as the month prices it, and the
// traffic columns at the end of both CSV exports (and only where the service counts traffic: the
// designed texts otherwise, byte for byte).
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "program/shell/usage_report.h"
#include "program/shell/report_chart.h"
#include "program/shell/report_export.h"
#include "program/shell/startup.h"
#include "common/month_cost.h"
#include <vector>
#include <stdlib.h>

namespace {

LogRecord Call(DWORD day, DWORD hangUpMs, DWORD duration)
{
    LogRecord r = {};
    r.LogDate = day | 3 << 8 | 2027 << 16;
    r.LogTime = hangUpMs;
    r.LogDuration = duration;
    return r;
}

std::string Sessions(const LogRecord* records, DWORD count, BOOL withTraffic, const SessionTraffic* traffic,
                     DWORD trafficCount)
{
    std::string text(SessionsCsv("Work", records, count, NULL, 0, withTraffic, traffic, trafficCount), '\0');
    SessionsCsv("Work", records, count, &text[0], (DWORD)text.size() + 1, withTraffic, traffic, trafficCount);
    return text;
}

std::string Days(const UsageMonth& m)
{
    std::string text(DaysCsv(&m, NULL, 0), '\0');
    DaysCsv(&m, &text[0], (DWORD)text.size() + 1);
    return text;
}

const DWORD kHour = 3600000;

}  // namespace

TEST(UsageTraffic, CallsBytesGoToTheirStartDayAndTheCsvEnds)
{
    // 2 March 10:00-11:00; 2 March 23:30 to 3 March 00:30 (started on the 2nd); 5 March without
    // a traffic record; a traffic record of no call.
    LogRecord calls[] = {Call(2, 11 * kHour, kHour), Call(3, kHour / 2, kHour), Call(5, 12 * kHour, kHour)};
    SessionTraffic traffic[] = {
        {calls[0].LogDate, calls[0].LogTime + 1000, 777, 7},
        {calls[1].LogDate, calls[1].LogTime, 2000000, 20},
        {calls[0].LogDate, calls[0].LogTime, 1000000, 10},
    };
    UsageMonth m;
    StartUsageMonth(&m, 2027, 3);
    m.Traffic = TRUE;
    AddTrafficToMonth(&m, calls, 3, traffic, 3);
    EXPECT_EQ(3000000u, m.Days[1].Rx);
    EXPECT_EQ(30u, m.Days[1].Tx);
    EXPECT_EQ(0u, m.Days[2].Rx);
    EXPECT_EQ(0u, m.Days[4].Rx);

    std::string days = Days(m);
    EXPECT_EQ(0u, days.find("date,day_seconds,night_seconds,weekend_seconds,seconds,sessions,cost,cumulative_cost,"
                            "rx_bytes,tx_bytes,traffic_cost\r\n"));
    EXPECT_NE(std::string::npos, days.find("2027-03-02,0,0,0,0,0,0.00,0.00,3000000,30,0.00\r\n")) << days;
    EXPECT_NE(std::string::npos, days.find("2027-03-05,0,0,0,0,0,0.00,0.00,0,0,0.00\r\n")) << days;

    std::string sessions = Sessions(calls, 3, TRUE, traffic, 3);
    EXPECT_EQ("connection,start,end,seconds,cost,rx_bytes,tx_bytes\r\n"
              "Work,2027-03-02T10:00:00,2027-03-02T11:00:00,3600,0.00,1000000,10\r\n"
              "Work,2027-03-02T23:30:00,2027-03-03T00:30:00,3600,0.00,2000000,20\r\n"
              "Work,2027-03-05T11:00:00,2027-03-05T12:00:00,3600,0.00,0,0\r\n",
              sessions);

    // Without traffic: the designed columns alone.
    m.Traffic = FALSE;
    EXPECT_EQ(0u, Days(m).find("date,day_seconds,night_seconds,weekend_seconds,seconds,sessions,cost,"
                               "cumulative_cost\r\n2027-03-01,0,0,0,0,0,0.00,0.00\r\n"));
    EXPECT_EQ("connection,start,end,seconds,cost\r\nWork,2027-03-02T10:00:00,2027-03-02T11:00:00,3600,0.00\r\n",
              Sessions(calls, 1, FALSE, traffic, 3));
}

const ULONGLONG kMb = 1000000;

// One connection of a case: its calls (day, bytes received, bytes sent) and its prices.
struct CallBytes {
    DWORD Day;
    ULONGLONG Rx, Tx;
};
struct Connection {
    std::vector<CallBytes> Calls;
    TrafficLimits Prices;
    bool Priced, Logged;   // prices set; the calls' traffic beside the log
};

// A day's traffic cost is what the month's traffic cost of the connection's calls so far grew by
// that day, summed over the connections shown: the included megabytes are used up in the order of
// the days, a megabyte started one day is not charged again the next, each connection has its own
// prices and its own included megabytes, and the days add up to the month's traffic cost.
TEST(UsageTraffic, DaysTrafficCostIsWhatTheMonthsTrafficCostGrewBy)
{
    const TrafficLimits rx10tx5in5 = {sizeof(TrafficLimits), 100000, 50000, 5, 0, 0};
    const TrafficLimits rx25 = {sizeof(TrafficLimits), 250000, 0, 0, 0, 0};
    const TrafficLimits rx10in1 = {sizeof(TrafficLimits), 100000, 0, 1, 0, 0};
    const TrafficLimits rx30 = {sizeof(TrafficLimits), 300000, 0, 0, 0, 0};
    struct Case {
        const char* Name;
        std::vector<Connection> Connections;
        std::vector<ULONGLONG> DayCost;   // days 1, 2, ... as far as given; 0 after
    } cases[] = {
        // 4 MB received within the 5 included; 1.5 MB sent: the last included megabyte, then half
        // a megabyte started; 2 MB received: the received take the included back from the sent,
        // 1 MB received and 2 MB sent started are charged, less what was charged before.
        {"included megabytes used up across the days",
         {{{{2, 4 * kMb, 0}, {3, 0, 1500000}, {5, 2 * kMb, 0}}, rx10tx5in5, true, true}},
         {0, 0, 50000, 0, 150000}},
        // One byte starts a megabyte; the next byte lies in it; 999 999 more start the second.
        {"a megabyte started is charged once",
         {{{{1, 1, 0}, {2, 1, 0}, {3, 999999, 0}, {4, 500000, 0}, {4, 500000, 0}}, rx25, true, true}},
         {250000, 0, 250000, 250000}},
        {"two connections at their own prices",
         {{{{1, kMb, 0}, {2, kMb, 0}}, rx10in1, true, true}, {{{1, kMb, 0}}, rx30, true, true}},
         {300000, 100000}},
        {"no prices: bytes, no cost", {{{{1, 5 * kMb, 0}}, {}, false, true}}, {}},
        {"a connection without traffic", {{{{1, 5 * kMb, 0}}, rx25, true, false}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        UsageMonth m;
        StartUsageMonth(&m, 2027, 3);
        ULONGLONG monthTraffic = 0, monthRx = 0;
        for (const Connection& k : c.Connections) {
            std::vector<LogRecord> calls;
            std::vector<SessionTraffic> traffic;
            ULONGLONG rx = 0, tx = 0;
            for (size_t i = 0; i < k.Calls.size(); i++) {
                // Each call an hour, the n-th of its day ending at n + 1 o'clock.
                calls.push_back(Call(k.Calls[i].Day, (DWORD)(i + 2) * kHour, kHour));
                traffic.push_back({calls.back().LogDate, calls.back().LogTime, k.Calls[i].Rx, k.Calls[i].Tx});
                rx += k.Calls[i].Rx;
                tx += k.Calls[i].Tx;
            }
            AddTrafficToMonth(&m, calls.data(), (DWORD)calls.size(), k.Logged ? traffic.data() : NULL,
                              k.Logged ? (DWORD)traffic.size() : 0, k.Priced ? &k.Prices : NULL);
            if (k.Priced && k.Logged)
                monthTraffic += TrafficCostOf(rx, tx, &k.Prices);
            if (k.Logged)
                monthRx += rx;
        }
        ULONGLONG sum = 0, bytes = 0;
        for (DWORD d = 0; d < m.DayCount; d++) {
            ULONGLONG want = d < c.DayCost.size() ? c.DayCost[d] : 0;
            EXPECT_EQ(want, m.Days[d].TrafficCost) << "day " << d + 1;
            EXPECT_EQ(want, m.Days[d].Cost) << "day " << d + 1 << ": the day's cost is its traffic's";
            sum += m.Days[d].TrafficCost;
            bytes += m.Days[d].Rx;
        }
        EXPECT_EQ(monthTraffic, sum) << "the days add up to the month's traffic cost";
        EXPECT_EQ(monthTraffic, CumulativeCost(&m, m.DayCount));
        EXPECT_EQ(monthRx, bytes);
    }
}

// The days CSV with time and traffic: "cost" and "cumulative_cost" are both together, as the
// title's total; "traffic_cost" at the end is the traffic's part, rounded so that it adds up to
// the month's traffic cost; the sessions CSV keeps each call's logged cost of its time.
TEST(UsageTraffic, DaysCsvCostsIncludeTheTrafficAndItsColumnAddsUp)
{
    // 2 March 10:00-11:00 at 1.00 of time; a megabyte received on the 2nd, 3rd and 4th at 0.005.
    LogRecord calls[] = {Call(2, 11 * kHour, kHour), Call(3, 12 * kHour, 0), Call(4, 12 * kHour, 0)};
    calls[0].LogCost = 1000000;
    SessionTraffic traffic[3];
    for (int i = 0; i < 3; i++)
        traffic[i] = {calls[i].LogDate, calls[i].LogTime, kMb, 0};
    const TrafficLimits prices = {sizeof prices, 5000, 0, 0, 0, 0};
    UsageMonth m;
    StartUsageMonth(&m, 2027, 3);
    m.Traffic = TRUE;
    PeriodRules rules = {};
    SYSTEMTIME now = {2027, 4, 0, 1};
    AddLogToMonth(&m, calls, 3, &rules, &now);
    AddTrafficToMonth(&m, calls, 3, traffic, 3, &prices);
    std::string days = Days(m);
    EXPECT_NE(std::string::npos, days.find("2027-03-01,0,0,0,0,0,0.00,0.00,0,0,0.00\r\n"
                                           "2027-03-02,3600,0,0,3600,1,1.00,1.00,1000000,0,0.00\r\n"
                                           "2027-03-03,0,0,0,0,1,0.01,1.01,1000000,0,0.01\r\n"
                                           "2027-03-04,0,0,0,0,1,0.00,1.01,1000000,0,0.00\r\n"))
        << days;
    EXPECT_NE(std::string::npos, days.find("2027-03-31,0,0,0,0,0,0.00,1.01,0,0,0.00\r\n")) << days;
    EXPECT_EQ(1015000ull, CumulativeCost(&m, 31)) << "the title's total: time and traffic";
    EXPECT_EQ("connection,start,end,seconds,cost,rx_bytes,tx_bytes\r\n"
              "Work,2027-03-02T10:00:00,2027-03-02T11:00:00,3600,1.00,1000000,0\r\n",
              Sessions(calls, 1, TRUE, traffic, 3));
}

// A damaged log's bytes priced at the largest price: the month's cost stops at the report's
// ceiling, and the chart's scale is laid out above it without a wrap.
TEST(UsageTraffic, HugeStoredBytesStopAtTheReportsCeiling)
{
    LogRecord calls[] = {Call(2, 11 * kHour, kHour), Call(3, 11 * kHour, kHour)};
    SessionTraffic traffic[] = {{calls[0].LogDate, calls[0].LogTime, ~0ull, ~0ull},
                                {calls[1].LogDate, calls[1].LogTime, ~0ull, 1}};
    const TrafficLimits prices = {sizeof prices, MAX_TRAFFIC_PRICE, MAX_TRAFFIC_PRICE, 0, 0, 0};
    UsageMonth m;
    StartUsageMonth(&m, 2027, 3);
    m.Traffic = TRUE;
    m.Days[0].Cost = 5000000;
    AddTrafficToMonth(&m, calls, 2, traffic, 2, &prices);
    AddTrafficToMonth(&m, calls, 2, traffic, 2, &prices);   // a second connection alike
    EXPECT_EQ(REPORT_MAX_COST, CumulativeCost(&m, 31));
    EXPECT_EQ(REPORT_MAX_COST - 5000000, m.Days[1].Cost);
    RECT area = {0, 0, 640, 400};
    ChartLayout l;
    LayoutChart(&area, &m, 96, &l);
    EXPECT_GE(l.MaxCost, REPORT_MAX_COST);
    EXPECT_EQ(l.Plot.top, CostY(&l, l.MaxCost));
}

// The report's ceiling lies far above any month a budget allows: twenty times the largest budget
// of traffic is shown whole, and only a damaged log's bytes stop at 1 000 000 000.00.
TEST(UsageTraffic, CeilingLiesAboveTwentyLargestBudgets)
{
    LogRecord calls[] = {Call(2, 11 * kHour, kHour)};
    // 200 000 MB received at the largest price, 1000.00 a megabyte.
    SessionTraffic traffic[] = {{calls[0].LogDate, calls[0].LogTime, 200000 * kMb, 0}};
    const TrafficLimits prices = {sizeof prices, MAX_TRAFFIC_PRICE, 0, 0, 0, 0};
    UsageMonth m;
    StartUsageMonth(&m, 2027, 3);
    m.Traffic = TRUE;
    AddTrafficToMonth(&m, calls, 1, traffic, 1, &prices);
    char text[32];
    PrintReportCost(CumulativeCost(&m, 31), text);
    EXPECT_STREQ("200000000.00", text);
    EXPECT_EQ(20 * MAX_MONTH_BUDGET, m.Days[1].TrafficCost);
    traffic[0].Rx = ~0ull;   // a second connection's damaged log
    AddTrafficToMonth(&m, calls, 1, traffic, 1, &prices);
    PrintReportCost(CumulativeCost(&m, 31), text);
    EXPECT_STREQ("1000000000.00", text);
}

// The traffic column is rounded as the cost column is, from the month's running figure, to the
// nearest cent (up only past half of one): a megabyte on each of three days at a price below, at
// and above half a cent, the days adding up to the month's rounded traffic cost.
TEST(UsageTraffic, TrafficColumnRoundsTheRunningFigureToTheNearestCent)
{
    const struct { DWORD Price; const char* Days[3]; } cases[] = {
        {4000, {"0.00", "0.01", "0.00"}},   // 0.004, 0.008, 0.012
        {5000, {"0.00", "0.01", "0.00"}},   // 0.005, 0.010, 0.015
        {6000, {"0.01", "0.00", "0.01"}},   // 0.006, 0.012, 0.018
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Price);
        const TrafficLimits prices = {sizeof prices, c.Price, 0, 0, 0, 0};
        UsageMonth m;
        StartUsageMonth(&m, 2027, 3);
        m.Traffic = TRUE;
        LogRecord calls[3];
        SessionTraffic traffic[3];
        for (int k = 0; k < 3; k++) {
            calls[k] = Call(k + 2, 12 * kHour, 0);
            traffic[k] = {calls[k].LogDate, calls[k].LogTime, kMb, 0};
        }
        AddTrafficToMonth(&m, calls, 3, traffic, 3, &prices);
        std::string days = Days(m);
        for (int k = 0; k < 3; k++) {
            // The day's cost and its traffic cost, the traffic being all of it.
            std::string row = "2027-03-0" + std::to_string(k + 2) + ",0,0,0,0,0," + c.Days[k] + ",";
            size_t at = days.find(row);
            ASSERT_NE(std::string::npos, at) << row << "\n" << days;
            size_t end = days.find("\r\n", at);
            EXPECT_EQ(std::string(",1000000,0,") + c.Days[k], days.substr(end - 15, 15)) << row;
        }
    }
}

// A call that started on the month's last day brings its bytes and their cost to that day, in
// months of 31, 30 and 29 days.
TEST(UsageTraffic, LastDayOfTheMonthKeepsItsTraffic)
{
    const struct { WORD Year, Month, Days; } months[] = {{2027, 3, 31}, {2027, 4, 30}, {2028, 2, 29}};
    const TrafficLimits prices = {sizeof prices, 100000, 0, 0, 0, 0};
    for (const auto& c : months) {
        SCOPED_TRACE(c.Month);
        LogRecord call = Call(c.Days, 12 * kHour, kHour);
        call.LogDate = c.Days | c.Month << 8 | c.Year << 16;
        SessionTraffic traffic = {call.LogDate, call.LogTime, 3 * kMb, kMb};
        UsageMonth m;
        StartUsageMonth(&m, c.Year, c.Month);
        ASSERT_EQ(c.Days, m.DayCount);
        AddTrafficToMonth(&m, &call, 1, &traffic, 1, &prices);
        EXPECT_EQ(3 * kMb, m.Days[c.Days - 1].Rx);
        EXPECT_EQ(kMb, m.Days[c.Days - 1].Tx);
        EXPECT_EQ(300000u, m.Days[c.Days - 1].TrafficCost);
        EXPECT_EQ(300000u, CumulativeCost(&m, c.Days));
    }
}

// A call's bytes belong to the day it started on: one that started in the month before (and
// ended on this month's first day) or on the same day of another year brings none to this month.
TEST(UsageTraffic, CallsStartedOutsideTheMonthBringNoTraffic)
{
    LogRecord calls[] = {Call(1, kHour / 2, kHour), Call(28, 12 * kHour, kHour)};   // from 28 February 23:30
    calls[1].LogDate = 28 | 3 << 8 | 2026 << 16;
    const TrafficLimits prices = {sizeof prices, 100000, 0, 0, 0, 0};
    for (const LogRecord& call : calls) {
        SessionTraffic traffic = {call.LogDate, call.LogTime, 3 * kMb, kMb};
        UsageMonth m;
        StartUsageMonth(&m, 2027, 3);
        AddTrafficToMonth(&m, &call, 1, &traffic, 1, &prices);
        for (DWORD d = 0; d < m.DayCount; d++) {
            EXPECT_EQ(0u, m.Days[d].Rx + m.Days[d].Tx) << call.LogDate << " day " << d + 1;
            EXPECT_EQ(0u, m.Days[d].Cost) << call.LogDate << " day " << d + 1;
        }
    }
}

// The chart's second series: each day's bytes as a narrow bar beside its time bar, the largest day
// at the plot's top, drawn only where the service counts traffic.
TEST(UsageTraffic, DaysTrafficBarsOnTheirOwnScale)
{
    ASSERT_TRUE(LoadProgramTexts("orvstr.dll"));
    UsageMonth m;
    StartUsageMonth(&m, 2027, 3);
    m.Days[1].Day = kHour;
    m.Days[1].Rx = 3000000;   // the 2nd: the largest day, 3 MB + 1 MB
    m.Days[1].Tx = 1000000;
    m.Days[5].Rx = 2000000;   // the 6th: half of it, without online time
    RECT area = {0, 0, 640, 400};
    ChartLayout l;
    LayoutChart(&area, &m, 96, &l);
    EXPECT_EQ(0u, l.MaxTraffic);   // the service counts no traffic: no series
    RECT none = TrafficBarRect(&l, &m, 2);
    EXPECT_TRUE(IsRectEmpty(&none));

    m.Traffic = TRUE;
    LayoutChart(&area, &m, 96, &l);
    EXPECT_EQ(4000000u, l.MaxTraffic);
    RECT second = TrafficBarRect(&l, &m, 2), sixth = TrafficBarRect(&l, &m, 6), third = TrafficBarRect(&l, &m, 3);
    EXPECT_EQ(l.Plot.top, second.top);
    EXPECT_EQ(l.Plot.bottom - (l.Plot.bottom - l.Plot.top) / 2, sixth.top);
    EXPECT_EQ(third.bottom, third.top);
    RECT bar = BarRect(&l, 2, kHour);
    EXPECT_EQ(bar.right, second.left);   // in the gap, beside the time bar
    EXPECT_GT(second.right, second.left);

    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawUsageChart(dc, &area, &m, 96, 0, "Трафик, март 2027", NULL);
    EXPECT_EQ(CHART_TRAFFIC, GetPixel(dc, second.left, l.Plot.top + 2));
    EXPECT_EQ(CHART_TRAFFIC, GetPixel(dc, sixth.left, l.Plot.bottom - 2));
    EXPECT_NE(CHART_TRAFFIC, GetPixel(dc, sixth.left, sixth.top - 2));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);

    // The chart as an image for a look at it.
    if (const char* folder = getenv("ORVANTA_ARTIFACTS"))
        SaveChartImage((std::string(folder) + "\\usage_traffic_chart.png").c_str(), 1, 640, 400, 96, &m, 0,
                       "Трафик, март 2027", NULL);
}
