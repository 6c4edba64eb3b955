// The usage report's chart drawn with GDI into any device context: the month's days as stacked
// bars of day, night and weekend time, where the service counts traffic the days' bytes as narrow
// bars on their own scale, the cumulative cost as a line on its own scale, the
// budget as a horizontal line, the current day marked, axes, legend and a note. Sizes follow
// the given DPI, so the chart reads the same at 96 and at 144.
#pragma once
#include <windows.h>
#include "program/shell/usage_report.h"

#define CHART_BACK     RGB(255, 255, 255)
#define CHART_GRID     RGB(224, 224, 224)
#define CHART_TEXT     RGB(32, 32, 32)
#define CHART_DAY      RGB(70, 130, 200)
#define CHART_NIGHT    RGB(30, 50, 120)
#define CHART_WEEKEND  RGB(240, 160, 40)
#define CHART_COST     RGB(200, 30, 30)
#define CHART_BUDGET   RGB(0, 150, 60)
#define CHART_TODAY    RGB(255, 244, 190)
#define CHART_NOTE     RGB(160, 0, 0)
#define CHART_TRAFFIC  RGB(130, 60, 170)

struct ChartLayout {
    RECT      Plot;      // the bars' area; its bottom is the zero line
    DWORD     MaxTime;   // online time at the top of the plot, ms (whole hours)
    ULONGLONG MaxCost;   // cost at the top of the plot
    int       Slot;      // pixels per day
    int       Gap;       // pixels left free at each side of a bar
    int       Dpi;
    ULONGLONG MaxTraffic;   // the largest day's bytes (received and sent) at the top; 0: none shown
};

void LayoutChart(const RECT* area, const UsageMonth* month, int dpi, ChartLayout* layout);
// The bar of `day` (1-based) for an online time of `time` ms: its left, right and top; the
// bottom is the plot's.
RECT BarRect(const ChartLayout* layout, DWORD day, DWORD time);
int  CostY(const ChartLayout* layout, ULONGLONG cost);
// The narrow bar of the day's traffic on its own scale (the largest day at the plot's top), in
// the gap right of the day's time bar; an empty rectangle when none is shown.
RECT TrafficBarRect(const ChartLayout* layout, const UsageMonth* month, DWORD day);

// Draws the chart into `area` of `dc`. `today` is the day to mark (0 for none) and the last day
// of the cost line; `title` and `note` (may be null) are shown above and below the plot.
void DrawUsageChart(HDC dc, const RECT* area, const UsageMonth* month, int dpi, DWORD today,
                    const char* title, const char* note);
