// The usage report's core without its window: sessions split into the month's days as the
// counters split time (at midnight, at the month's end, at the day interval, weekends whole),
// the CSV texts byte for byte against fixtures, the chart drawn into memory bitmaps at 96 and
// 144 DPI and read at known pixels, the image encoders, and whole-file writes that fail cleanly.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "program/shell/usage_report.h"
#include "program/shell/report_chart.h"
#include "program/shell/report_export.h"
#include "formats/orvanta1.h"
#include "support/inflate.h"
#include "support/scratch_folder.h"
#include "tools/screenshot/screen_capture.h"

namespace {

// Feeds hand-made log records and months to the report code and compares the results with figures,
// fixture files and pixels worked out beforehand. Rec builds the records; a UsageMonth has to go
// through StartUsageMonth before sessions are added or its days are filled in, and it then serves
// the CSV, chart and image functions alike. The chart is drawn into a MemoryChart and checked at
// places taken from LayoutChart. The encoder and file tests stand apart: they use small pixel
// arrays and a scratch folder.
const DWORD kHour = 3600000, kMin = 60000;

// The date is packed with the day in the low byte, the month in the next and the year above: 5
// March 2024 is 0x07E80305. The time is the hang-up, in milliseconds after midnight, so a session
// starts at hangUpMs minus duration, possibly on an earlier day. Nothing is checked here, which
// lets a case build month 13 or 30 February.
LogRecord Rec(DWORD y, DWORD m, DWORD d, DWORD hangUpMs, DWORD duration, DWORD cost)
{
    LogRecord r = {};
    r.LogDate = d | m << 8 | y << 16;
    r.LogTime = hangUpMs;
    r.LogDuration = duration;
    r.LogCost = cost;
    return r;
}

struct DayFigures {
    DWORD Day, DayMs, NightMs, WeekendMs, Cost, Sessions;
};

// Days names just the days that receive something. A session counts once on each day it touches,
// so one across midnight gives Sessions 1 on both days, and one across the month's end counts in
// both months.
struct SplitCase {
    const char* Name;
    std::vector<LogRecord> Records;
    PeriodRules Rules;
    DWORD Year, Month;
    std::vector<DayFigures> Days;   // every other day is empty
};

// Day time runs from 8:00 to 20:00 and the outer two 1s turn on the night and weekend rates. A
// session from 7:30 to 8:30 on a Tuesday thus gives 30 minutes of night and 30 of day.
const PeriodRules kNightAndWeekend = {1, 8 * kHour, 20 * kHour, 1};
// With both rates off the hours have no effect: Sunday 10 March, 18:00 to 22:00, is 4 hours of day
// time.
const PeriodRules kDayOnly = {0, 8 * kHour, 20 * kHour, 0};

// March 2024 began on a Friday.
const SplitCase kSplits[] = {
    {"within a day", {Rec(2024, 3, 5, 11 * kHour, kHour, 360000)}, kNightAndWeekend, 2024, 3,
     {{5, kHour, 0, 0, 360000, 1}}},
    {"across the start of the day interval", {Rec(2024, 3, 5, 8 * kHour + 30 * kMin, kHour, 100)},
     kNightAndWeekend, 2024, 3, {{5, 30 * kMin, 30 * kMin, 0, 100, 1}}},
    {"across midnight", {Rec(2024, 3, 6, 30 * kMin, kHour, 1000000)}, kNightAndWeekend, 2024, 3,
     {{5, 0, 30 * kMin, 0, 500000, 1}, {6, 0, 30 * kMin, 0, 500000, 1}}},
    {"into a Saturday", {Rec(2024, 3, 9, kHour, 2 * kHour, 3)}, kNightAndWeekend, 2024, 3,
     {{8, 0, kHour, 0, 1, 1}, {9, 0, 0, kHour, 2, 1}}},
    {"across the month's end, March part", {Rec(2024, 4, 1, kHour, 2 * kHour, 2000000)}, kNightAndWeekend,
     2024, 3, {{31, 0, 0, kHour, 1000000, 1}}},
    {"across the month's end, April part", {Rec(2024, 4, 1, kHour, 2 * kHour, 2000000)}, kNightAndWeekend,
     2024, 4, {{1, 0, kHour, 0, 1000000, 1}}},
    {"from the leap day", {Rec(2024, 3, 1, 30 * kMin, kHour, 10), Rec(2024, 2, 29, 23 * kHour, kHour, 10)},
     kNightAndWeekend, 2024, 3, {{1, 0, 30 * kMin, 0, 5, 1}}},
    {"no night or weekend rate", {Rec(2024, 3, 10, 22 * kHour, 4 * kHour, 40)}, kDayOnly, 2024, 3,
     {{10, 4 * kHour, 0, 0, 40, 1}}},
    {"two sessions on one day", {Rec(2024, 3, 12, 10 * kHour, kHour, 7), Rec(2024, 3, 12, 15 * kHour, kHour, 8)},
     kDayOnly, 2024, 3, {{12, 2 * kHour, 0, 0, 15, 2}}},
    {"no length: costs on its day", {Rec(2024, 3, 14, 10 * kHour, 0, 9)}, kDayOnly, 2024, 3,
     {{14, 0, 0, 0, 9, 1}}},
    {"not a date", {Rec(2024, 13, 1, kHour, kHour, 9), Rec(2024, 2, 30, kHour, kHour, 9)}, kDayOnly, 2024, 3, {}},
};

// Cost is shared by time and the parts must add up to the whole. A cost of 3 over 23:00 to 1:00 is
// 1.5 for each hour; the earlier day gets 1 and the last part takes the remaining 2.
TEST(UsageReport, SessionsSplitAtTheBoundariesAsTheCounters)
{
    for (const SplitCase& c : kSplits) {
        SCOPED_TRACE(c.Name);
        UsageMonth m;
        StartUsageMonth(&m, c.Year, c.Month);
        for (const LogRecord& r : c.Records)
            AddSessionToMonth(&m, &r, &c.Rules);
        for (DWORD d = 1; d <= m.DayCount; d++) {
            // Starts from zeros so that days missing from the case are checked as empty, which
            // catches time booked on a wrong day.
            DayFigures want = {d, 0, 0, 0, 0, 0};
            for (const DayFigures& f : c.Days)
                if (f.Day == d)
                    want = f;
            const DayUsage& got = m.Days[d - 1];
            SCOPED_TRACE(d);
            EXPECT_EQ(want.DayMs, got.Day);
            EXPECT_EQ(want.NightMs, got.Night);
            EXPECT_EQ(want.WeekendMs, got.Weekend);
            EXPECT_EQ(want.Cost, got.Cost);
            EXPECT_EQ(want.Sessions, got.Sessions);
        }
    }
}

// Two lines online 22 hours a day all month: 1 364 hours (past 2^32 ms) and 6 200.00 (past 2^32
// cost units) in the month's sums and texts.
TEST(UsageReport, MonthSumsAndTheirTextsHoldPast32Bits)
{
    UsageMonth m;
    StartUsageMonth(&m, 2024, 3);
    for (int line = 0; line < 2; line++)
        for (DWORD d = 1; d <= 31; d++) {
            LogRecord r = Rec(2024, 3, d, 23 * kHour, 22 * kHour, 100000000);   // 100.00
            AddSessionToMonth(&m, &r, &kDayOnly);
        }
    EXPECT_EQ(1364ull * kHour, m.LoggedTime);
    EXPECT_EQ(6200000000ull, CumulativeCost(&m, 31));
    char text[32];
    PrintReportTime(m.LoggedTime, text);
    EXPECT_STREQ("1364:00:00", text);
    std::string days(DaysCsv(&m, NULL, 0), 0);
    DaysCsv(&m, &days[0], (DWORD)days.size() + 1);
    EXPECT_NE(std::string::npos, days.find("2024-03-31,158400,0,0,158400,2,200.00,6200.00\r\n")) << days;

    // Cost texts: the program's rounding below 1 000, cents kept above it.
    const ULONGLONG kAmounts[] = {0, 5000, 5001, 361250, 998765432, 999994999};
    for (ULONGLONG a : kAmounts) {
        char mine[32], program[32];
        PrintReportCost(a, mine);
        PrintCostToString((unsigned long)a, program);
        EXPECT_STREQ(program, mine) << a;
    }
    // Days of half a cent and a little: each day's cost is what the rounded running sum grew by.
    UsageMonth halves;
    StartUsageMonth(&halves, 2024, 3);
    for (DWORD d = 0; d < 4; d++)
        halves.Days[d].Cost = 5001;
    std::string daysText(DaysCsv(&halves, NULL, 0), 0);
    DaysCsv(&halves, &daysText[0], (DWORD)daysText.size() + 1);
    EXPECT_NE(std::string::npos, daysText.find("2024-03-01,0,0,0,0,0,0.01,0.01\r\n2024-03-02,0,0,0,0,0,0.00,0.01\r\n"
                                                "2024-03-03,0,0,0,0,0,0.01,0.02\r\n2024-03-04,0,0,0,0,0,0.00,0.02\r\n"))
        << daysText;
    PrintReportCost(999995001, text);
    EXPECT_STREQ("1000.00", text);
    PrintReportCost(12345678901ull, text);
    EXPECT_STREQ("12345.68", text);
    PrintReportTime(1487 * (ULONGLONG)kHour + 58 * kMin + 58000, text);
    EXPECT_STREQ("1487:58:58", text);
}

// One export's figures add up to the other's: a session's seconds are those between its start
// and end as printed, and a day's seconds are the sum of its sessions'.
TEST(UsageReport, SessionSecondsAddUpToTheDays)
{
    // 16:48:41.305 to 16:48:48.300 is printed as 16:48:41 to 16:48:48: 7 seconds.
    std::vector<LogRecord> log = {Rec(2024, 3, 12, 16 * kHour + 48 * kMin + 48300, 6995, 0)};
    for (DWORD k = 1; k < 10; k++)
        log.push_back(Rec(2024, 3, 12, (10 + k) * kHour + k * 137, 1000 * k + 999 - k * 97, 0));
    std::string sessions(SessionsCsv("Home", log.data(), (DWORD)log.size(), NULL, 0), 0);
    SessionsCsv("Home", log.data(), (DWORD)log.size(), &sessions[0], (DWORD)sessions.size() + 1);
    EXPECT_NE(std::string::npos, sessions.find("Home,2024-03-12T16:48:41,2024-03-12T16:48:48,7,0.00\r\n")) << sessions;
    unsigned long sum = 0;
    size_t at = sessions.find("\r\n") + 2;
    while (at < sessions.size()) {
        size_t end = sessions.find("\r\n", at);
        std::string row = sessions.substr(at, end - at);
        size_t last = row.rfind(','), before = row.rfind(',', last - 1);
        sum += strtoul(row.substr(before + 1, last - before - 1).c_str(), NULL, 10);
        at = end + 2;
    }
    UsageMonth m;
    StartUsageMonth(&m, 2024, 3);
    for (const LogRecord& r : log)
        AddSessionToMonth(&m, &r, &kDayOnly);
    EXPECT_EQ(sum * 1000, m.LoggedTime);
    std::string days(DaysCsv(&m, NULL, 0), 0);
    DaysCsv(&m, &days[0], (DWORD)days.size() + 1);
    std::string day12 = "2024-03-12," + std::to_string(sum) + ",0,0," + std::to_string(sum) + ",10,";
    EXPECT_NE(std::string::npos, days.find(day12)) << day12 << "\n" << days;
}

// Records hung up after the present, and one lying over an earlier one, are no bars and no time
// in the month; they are counted, with the first of each.
TEST(UsageReport, RecordsAfterThePresentAndOverlappingOnesAreLeftOut)
{
    SYSTEMTIME now = {};
    now.wYear = 2024;
    now.wMonth = 3;
    now.wDay = 15;
    now.wHour = 12;
    const LogRecord log[] = {
        Rec(2024, 3, 5, 11 * kHour, kHour, 100),
        Rec(2024, 3, 20, 11 * kHour, kHour, 100),             // a day to come
        Rec(2024, 3, 15, 13 * kHour, 2 * kHour, 100),         // today, hung up in an hour
        Rec(2024, 3, 6, 11 * kHour + 30 * kMin, kHour, 100),  // over the next one, which began first
        Rec(2024, 3, 6, 11 * kHour, kHour, 100),
        Rec(2024, 3, 6, 12 * kHour, kHour, 100),              // starts as the other ends: no overlap
        Rec(2024, 4, 2, 11 * kHour, kHour, 100),              // another month to come
    };
    UsageMonth m;
    StartUsageMonth(&m, 2024, 3);
    AddLogToMonth(&m, log, sizeof log / sizeof log[0], &kDayOnly, &now);
    EXPECT_EQ(kHour, m.Days[4].Day);
    EXPECT_EQ(2 * kHour, m.Days[5].Day);
    EXPECT_EQ(2u, m.Days[5].Sessions);
    EXPECT_EQ(0u, m.Days[14].Day);
    EXPECT_EQ(0u, m.Days[19].Day);
    EXPECT_EQ(3 * (ULONGLONG)kHour, m.LoggedTime);
    EXPECT_EQ(300ull, CumulativeCost(&m, 31));
    EXPECT_EQ(2u, m.Future);
    EXPECT_EQ(log[1].LogDate, m.FutureDate);
    EXPECT_EQ(1u, m.Overlapping);
    EXPECT_EQ(log[3].LogDate, m.OverlapDate);
    EXPECT_EQ(log[3].LogTime, m.OverlapTime);

    // The sessions' export holds the records the month counts, in their order.
    std::vector<LogRecord> kept(log, log + sizeof log / sizeof log[0]);
    kept.resize(KeepSessionsOfMonth(&m, kept.data(), (DWORD)kept.size(), &now));
    ASSERT_EQ(3u, kept.size());
    EXPECT_EQ(0, memcmp(&kept[0], &log[0], sizeof(LogRecord)));
    EXPECT_EQ(0, memcmp(&kept[1], &log[4], sizeof(LogRecord)));
    EXPECT_EQ(0, memcmp(&kept[2], &log[5], sizeof(LogRecord)));
}

// A field is quoted when a reader would otherwise take it apart or trim it; quotes are doubled.
TEST(UsageReport, CsvFieldsAreQuotedWhereAReaderNeedsIt)
{
    struct { const char* Name; const char* Field; } kFields[] = {
        {"Home", "Home"},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a,b", "\"a,b\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\nfeed", "\"line\nfeed\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"in side", "in side"},
    };
    LogRecord r = Rec(2024, 3, 5, 11 * kHour, kHour, 0);
    for (const auto& f : kFields) {
        SCOPED_TRACE(f.Name);
        char text[512];
        SessionsCsv(f.Name, &r, 1, text, sizeof text);
        std::string row = strstr(text, "\r\n") + 2;
        EXPECT_EQ(std::string(f.Field) + ",2024-03-05T10:00:00,2024-03-05T11:00:00,3600,0.00\r\n", row);
    }
}

TEST(UsageReport, CalendarHelpers)
{
    EXPECT_EQ(29, DaysInMonth(2024, 2));
    // 2100 divides by 100 but not by 400, so it is no leap year, while 2000 is one.
    EXPECT_EQ(28, DaysInMonth(2100, 2));
    EXPECT_EQ(29, DaysInMonth(2000, 2));
    EXPECT_EQ(5, DayOfWeek(2024, 3, 1));    // Friday
    EXPECT_EQ(0, DayOfWeek(2024, 3, 31));   // Sunday
    EXPECT_EQ(1, DayOfWeek(1601, 1, 1));
    SYSTEMTIME start;
    // Hung up at 0:30 on 1 March after one hour, so the start has to step back over the month's
    // end to 23:30 on 29 February.
    LogRecord r = Rec(2024, 3, 1, 30 * kMin, kHour, 0);
    ASSERT_TRUE(SessionStart(&r, &start));
    EXPECT_EQ(2024, start.wYear);
    EXPECT_EQ(2, start.wMonth);
    EXPECT_EQ(29, start.wDay);
    EXPECT_EQ(23, start.wHour);
    EXPECT_EQ(30, start.wMinute);
}

std::string Fixture(const char* name)
{
    char source[MAX_PATH] = "";
    // When the variable is not set, source stays empty and the open below fails, with the path in
    // the message.
    GetEnvironmentVariableA("ORVANTA_SOURCE", source, MAX_PATH);
    std::string path = std::string("Z:") + source + "/tests/fixtures/report/" + name;
    for (char& ch : path)
        if (ch == '/')
            ch = '\\';
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string. After a failed open nothing is read and the text comes back empty.
    EXPECT_NE(INVALID_HANDLE_VALUE, f) << path;
    // Room for 65536 bytes; a longer fixture would be cut there and no longer match.
    std::string text(1 << 16, 0);
    DWORD got = 0;
    ReadFile(f, &text[0], (DWORD)text.size(), &got, NULL);
    CloseHandle(f);
    text.resize(got);
    return text;
}

// Tied to sessions.csv and days.csv: a changed record needs both fixtures changed. The sessions
// cover seconds in the times, a midnight crossing and a Friday running into a Saturday.
const LogRecord kFixtureLog[] = {
    Rec(2024, 3, 5, 11 * kHour + 15 * kMin + 30000, kHour + 5000, 361250),
    Rec(2024, 3, 6, 30 * kMin, kHour, 1000000),
    Rec(2024, 3, 9, kHour, 2 * kHour, 2500000),
};

TEST(UsageReport, CsvTextsMatchTheirFixturesByteForByte)
{
    DWORD count = sizeof kFixtureLog / sizeof kFixtureLog[0];
    // The first call has no buffer and just returns the length without the terminator. The second
    // gets one byte more, which is the string's own terminator. The comma and quotes in the name
    // are characters that CSV has to quote.
    std::string sessions(SessionsCsv("Home, \"office\"", kFixtureLog, count, NULL, 0), 0);
    ASSERT_EQ(sessions.size(), SessionsCsv("Home, \"office\"", kFixtureLog, count, &sessions[0], (DWORD)sessions.size() + 1));
    EXPECT_EQ(Fixture("sessions.csv"), sessions);

    UsageMonth m;
    StartUsageMonth(&m, 2024, 3);
    for (const LogRecord& r : kFixtureLog)
        AddSessionToMonth(&m, &r, &kNightAndWeekend);
    std::string days(DaysCsv(&m, NULL, 0), 0);
    ASSERT_EQ(days.size(), DaysCsv(&m, &days[0], (DWORD)days.size() + 1));
    EXPECT_EQ(Fixture("days.csv"), days);

    // A buffer one byte short gets nothing but its terminator.
    std::string shortBuffer(days.size(), 'x');
    // The result is still the full length, so a caller can see that the buffer was too small. The
    // x filling shows that the terminator was really written.
    EXPECT_EQ(days.size(), DaysCsv(&m, &shortBuffer[0], (DWORD)days.size()));
    EXPECT_EQ(0, shortBuffer[0]);
}

// A chart in a 24-bit memory bitmap, readable pixel by pixel.
struct MemoryChart {
    HDC Dc = NULL;
    HBITMAP Bitmap = NULL;
    BYTE* Bits = nullptr;
    int Width, Height;
    MemoryChart(int w, int h) : Width(w), Height(h)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // A negative height makes the bitmap top-down, so row 0 in Bits is the top row and At can
        // use y as it is.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        Dc = CreateCompatibleDC(NULL);
        Bitmap = CreateDIBSection(Dc, &info, DIB_RGB_COLORS, (void**)&Bits, NULL, 0);
        SelectObject(Dc, Bitmap);
    }
    ~MemoryChart()
    {
        // The DC goes first, since a bitmap cannot be deleted while it is selected into one. Bits
        // belongs to the bitmap and ends with it.
        DeleteDC(Dc);
        DeleteObject(Bitmap);
    }
    COLORREF At(int x, int y) const
    {
        // Bitmap rows are padded to a multiple of 4 bytes: a width of 3 takes 9 bytes and is
        // stored in 12.
        const BYTE* p = Bits + y * ((Width * 3 + 3) & ~3) + x * 3;
        // The bytes lie in the order blue, green, red.
        return RGB(p[2], p[1], p[0]);
    }
};

TEST(UsageChart, BarsBudgetAndTodayAtTheirPixelsAt96And144Dpi)
{
    UsageMonth m;
    StartUsageMonth(&m, 2024, 3);
    m.Days[11].Day = 2 * kHour;   // the 12th: half of the tallest bar
    m.Days[11].Cost = 2000000;
    m.Days[12].Day = 3 * kHour;   // the 13th: 3 h day and 1 h night, the tallest
    m.Days[12].Night = kHour;
    m.Days[12].Cost = 4000000;
    m.Budget = 10000000;
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        MemoryChart chart(MulDiv(640, dpi, 96), MulDiv(400, dpi, 96));
        RECT area = {0, 0, chart.Width, chart.Height};
        DrawUsageChart(chart.Dc, &area, &m, dpi, 20, "Тест, март 2024", "Журнал сеансов выключен.");
        GdiFlush();
        ChartLayout l;
        LayoutChart(&area, &m, dpi, &l);
        EXPECT_EQ(4 * kHour, l.MaxTime);
        int plotHeight = l.Plot.bottom - l.Plot.top;
        // The 12th: day colour from the zero line up to half the plot, nothing above it.
        int x = l.Plot.left + 11 * l.Slot + l.Slot / 2;
        int top = l.Plot.bottom - plotHeight / 2;
        EXPECT_EQ(CHART_DAY, chart.At(x, l.Plot.bottom - 2));
        EXPECT_EQ(CHART_DAY, chart.At(x, top + 1));
        EXPECT_NE(CHART_DAY, chart.At(x, top - 2));
        // The 13th: 3 h of day colour, then the night hour up to the plot's top.
        x += l.Slot;
        EXPECT_EQ(CHART_DAY, chart.At(x, l.Plot.bottom - plotHeight * 3 / 4 + 2));
        EXPECT_EQ(CHART_NIGHT, chart.At(x, l.Plot.bottom - plotHeight * 3 / 4 - 2));
        EXPECT_EQ(CHART_NIGHT, chart.At(x, l.Plot.top + 1));
        // The current day's band, and the budget line across the plot (dashed: most of its row).
        EXPECT_EQ(CHART_TODAY, chart.At(l.Plot.left + 19 * l.Slot + l.Slot / 2, l.Plot.top + plotHeight * 3 / 8));
        int y = CostY(&l, m.Budget);
        // The scale runs to four round steps above the budget with a tenth to spare: 20.00.
        EXPECT_EQ(20000000u, l.MaxCost);
        EXPECT_EQ(y, l.Plot.bottom - plotHeight / 2);
        int budget = 0;
        for (int row = y - 1; row <= y + 1; row++) {
            int n = 0;
            for (int px = l.Plot.left + 1; px < l.Plot.right; px++)
                n += chart.At(px, row) == CHART_BUDGET;
            budget = n > budget ? n : budget;
        }
        EXPECT_GT(budget, (l.Plot.right - l.Plot.left) / 2);
        // A budget past 2^32 cost units (two of 3 000.00): the scale runs to 8 000.00, the line at
        // three quarters of the plot.
        UsageMonth big = m;
        big.Budget = 6000000000ull;
        ChartLayout bl;
        LayoutChart(&area, &big, dpi, &bl);
        EXPECT_EQ(8000000000ull, bl.MaxCost);
        EXPECT_EQ(bl.Plot.bottom - plotHeight * 3 / 4, CostY(&bl, big.Budget));
        // For a look at both sizes.
        std::string shot = ArtifactFolder() + "\\report-chart-" + std::to_string(dpi) + "dpi.png";
        SaveChartImage(shot.c_str(), 1, chart.Width, chart.Height, dpi, &m, 20, "Тест, март 2024",
                       "Журнал сеансов выключен.");
    }
}

DWORD BigEndian(const BYTE* p)
{
    return (DWORD)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The raw rows of a PNG as a reader gets them: every chunk's CRC checked, the IDAT chunks'
// zlib stream decoded and its Adler-32 checked; the first fault found in `error`.
std::string PngRows(const BYTE* png, DWORD size, std::string* error)
{
    std::string z;
    DWORD at = 8;
    while (at + 12 <= size) {
        DWORD n = BigEndian(png + at);
        if (n > size - at - 12) {
            *error = "a chunk runs past the file";
            return "";
        }
        std::string type((const char*)png + at + 4, 4);
        if (Crc32Of(png + at + 4, n + 4) != BigEndian(png + at + 8 + n)) {
            *error = "the CRC of " + type + " does not match";
            return "";
        }
        if (type == "IDAT")
            z.append((const char*)png + at + 8, n);
        at += 12 + n;
    }
    if (at != size) {
        *error = "bytes after the last chunk";
        return "";
    }
    InflateResult rows = ZlibInflate((const unsigned char*)z.data(), z.size());
    *error = rows.Error;
    return rows.Data;
}

TEST(ReportImages, TheTestsDecoderRefusesABadChecksumAndDecodesEveryBlockKind)
{
    // "hello hello hello" by a common encoder (fixed codes with a back reference), and the same
    // with its Adler-32 halves swapped.
    const unsigned char fixed[] = {0x78, 0x9c, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x57, 0xc8, 0x40, 0x90, 0x00,
                                   0x3a, 0x2e, 0x06, 0x7d};
    InflateResult r = ZlibInflate(fixed, sizeof fixed);
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ("hello hello hello", r.Data);
    unsigned char swapped[sizeof fixed];
    memcpy(swapped, fixed, sizeof fixed);
    swapped[12] = 0x06, swapped[13] = 0x7d, swapped[14] = 0x3a, swapped[15] = 0x2e;
    EXPECT_FALSE(ZlibInflate(swapped, sizeof swapped).Ok);
    // A dynamic-code block by the same encoder at its best compression.
    std::string text;
    for (int i = 0; i < 40; i++)
        text += std::to_string(i) + " the quick brown fox " + std::to_string(i * i) + " jumps; ";
    std::string dynamic = Fixture("dynamic.zlib");
    ASSERT_EQ(2, dynamic[2] >> 1 & 3) << "the fixture's first block has dynamic codes";
    r = ZlibInflate((const unsigned char*)dynamic.data(), dynamic.size());
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(text, r.Data);
    EXPECT_EQ(0xCBF43926ul, Crc32Of((const unsigned char*)"123456789", 9));
}

TEST(ReportImages, PngAndBmpHoldThePixels)
{
    const int w = 3, h = 2, stride = 12;
    BYTE pixels[stride * h] = {};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            pixels[y * stride + x * 3] = (BYTE)(10 * x);        // blue
            pixels[y * stride + x * 3 + 1] = (BYTE)(100 + y);   // green
            pixels[y * stride + x * 3 + 2] = 200;               // red
        }
    DWORD size = 0;
    BYTE* png = EncodePng(pixels, w, h, &size);
    ASSERT_NE(nullptr, png);
    EXPECT_EQ(0, memcmp(png, "\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(0, memcmp(png + 12, "IHDR\0\0\0\3\0\0\0\2\x08\x02", 14));
    EXPECT_EQ(0, memcmp(png + size - 8, "IEND\xae\x42\x60\x82", 8));
    std::string error;
    std::string rows = PngRows(png, size, &error);
    EXPECT_EQ("", error);
    std::string want;
    for (int y = 0; y < h; y++) {
        want += '\0';
        for (int x = 0; x < w; x++)
            want += std::string{(char)200, (char)(100 + y), (char)(10 * x)};
    }
    EXPECT_EQ(want, rows);
    HeapFree(GetProcessHeap(), 0, png);

    BYTE* bmp = EncodeBmp(pixels, w, h, &size);
    ASSERT_NE(nullptr, bmp);
    EXPECT_EQ(54u + stride * h, size);
    EXPECT_EQ('B', bmp[0]);
    EXPECT_EQ('M', bmp[1]);
    EXPECT_EQ(0, memcmp(bmp + 54, pixels + stride, stride)) << "bottom row first";
    HeapFree(GetProcessHeap(), 0, bmp);
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Folders are left out, so neither the dot entries nor the taken.csv folder appear in the
        // lists compared below.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

TEST(ReportFiles, AFailedWriteGivesTheSystemsReasonAndLeavesNoPartialFile)
{
    std::string folder = ScratchFolderNamed("orvanta-report-files");
    std::string good = folder + "\\days.csv";
    EXPECT_EQ((DWORD)ERROR_SUCCESS, WriteWholeFile(good.c_str(), "a,b\r\n", 5));
    EXPECT_EQ(std::vector<std::string>{"days.csv"}, FilesIn(folder));

    // A folder that does not exist: the system's error, nothing made.
    std::string missing = folder + "\\no such folder\\x.csv";
    DWORD error = WriteWholeFile(missing.c_str(), "x", 1);
    EXPECT_TRUE(error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY || error == ERROR_FILE_NOT_FOUND) << error;

    // A target the file cannot replace (a folder of that name): the error, the folder as it was,
    // no temporary file left, and the file written before untouched.
    std::string taken = folder + "\\taken.csv";
    ASSERT_TRUE(CreateDirectoryA(taken.c_str(), NULL));
    EXPECT_NE((DWORD)ERROR_SUCCESS, WriteWholeFile(taken.c_str(), "new text", 8));
    EXPECT_TRUE(GetFileAttributesA(taken.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(std::vector<std::string>{"days.csv"}, FilesIn(folder));
    HANDLE f = CreateFileA(good.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    char text[16] = "";
    DWORD got = 0;
    ReadFile(f, text, sizeof text, &got, NULL);
    CloseHandle(f);
    EXPECT_EQ("a,b\r\n", std::string(text, got));

    // A chart image is written whole.
    UsageMonth m;
    StartUsageMonth(&m, 2024, 3);
    m.Days[0].Day = kHour;
    std::string image = folder + "\\chart.png";
    EXPECT_EQ((DWORD)ERROR_SUCCESS, SaveChartImage(image.c_str(), 1, 320, 200, 96, &m, 1, "t", NULL));
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(image.c_str(), GetFileExInfoStandard, &data));
    EXPECT_GT(data.nFileSizeLow, 320u * 200 * 3);
    // Its rows span three stored blocks; a reader checks each chunk's CRC and the Adler-32.
    std::vector<BYTE> png(data.nFileSizeLow);
    f = CreateFileA(image.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ReadFile(f, png.data(), (DWORD)png.size(), &got, NULL);
    CloseHandle(f);
    std::string fault;
    EXPECT_EQ(200u * (1 + 320 * 3), PngRows(png.data(), got, &fault).size());
    EXPECT_EQ("", fault);
}

}  // namespace
