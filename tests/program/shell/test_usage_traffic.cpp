// The usage report's traffic: each call's bytes found beside its log record by date and time and
// added to the day it started on, and the traffic columns at the end of both CSV exports (and
// only where the service counts traffic: the designed texts otherwise, byte for byte).
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "program/shell/usage_report.h"
#include "program/shell/report_chart.h"
#include "program/shell/report_export.h"
#include "program/shell/startup.h"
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
                            "rx_bytes,tx_bytes\r\n"));
    EXPECT_NE(std::string::npos, days.find("2027-03-02,0,0,0,0,0,0.00,0.00,3000000,30\r\n")) << days;
    EXPECT_NE(std::string::npos, days.find("2027-03-05,0,0,0,0,0,0.00,0.00,0,0\r\n")) << days;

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
