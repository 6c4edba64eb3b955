// Drawing of the usage chart: layout from the month's figures and the DPI, then background,
// grid, the current day's band, the bars, the budget and cost lines, axes and legend.
#include "program/shell/report_chart.h"
#include "program/engine/texts.h"
#include "program/engine/text_numbers.h"
#include "common/language.h"
#include "program/engine/traffic_watch.h"
#include <string.h>

// Turns a month's figures into pixels and paints them. LayoutChart settles the plot rectangle and
// the time, cost and traffic scales; BarRect, CostY and TrafficBarRect only read that layout, so
// it must be filled before they are called. DrawUsageChart makes its own layout and paints back to
// front, later shapes covering earlier ones. Its text is measured with the font selected in the
// device context, so the font goes in before the first measurement.
#define HOUR_MS 3600000u

static int Px(int v, int dpi) { return MulDiv(v, dpi, 96); }

void LayoutChart(const RECT* area, const UsageMonth* m, int dpi, ChartLayout* l)
{
    memset(l, 0, sizeof *l);
    l->Dpi = dpi;
    l->Plot.left = area->left + Px(44, dpi);
    l->Plot.right = area->right - Px(60, dpi);
    l->Plot.top = area->top + Px(40, dpi);
    l->Plot.bottom = area->bottom - Px(40, dpi);
    // An area smaller than the margins would give an empty or inverted plot. One pixel keeps the
    // height positive, which matters because it is cast to an unsigned type when scaling.
    if (l->Plot.right <= l->Plot.left)
        l->Plot.right = l->Plot.left + 1;
    if (l->Plot.bottom <= l->Plot.top)
        l->Plot.bottom = l->Plot.top + 1;
    DWORD most = 0;
    for (DWORD k = 0; k < m->DayCount; k++) {
        const DayUsage& u = m->Days[k];
        DWORD t = u.Day + u.Night + u.Weekend;
        if (t > most)
            most = t;
    }
    // Rounds up to whole hours: 9,000,000 ms (2.5 hours) becomes 10,800,000. A month with no
    // online time gets one hour, because TimeHeight divides by MaxTime.
    l->MaxTime = (most + HOUR_MS - 1) / HOUR_MS * HOUR_MS;
    if (l->MaxTime == 0)
        l->MaxTime = HOUR_MS;
    ULONGLONG top = CumulativeCost(m, m->DayCount);
    if (m->Budget > top)
        top = m->Budget;
    // A tenth of headroom keeps the higher of total cost and budget below the plot's top edge.
    top = top * 11 / 10;
    // Four steps of 1, 2 or 5 times a power of ten, from 0.01 on: round labels on the scale.
    static const ULONGLONG kMantissa[] = {1, 2, 5};
    // The step runs 10000, 20000, 50000, 100000 and so on until four of them cover the top. A top
    // of 330000 passes 50000 (200000 is too little) and stops at 100000, so MaxCost is 400000. A
    // top of 0 skips the loop and leaves 40000, so CostY never divides by zero.
    ULONGLONG base = 10000, step = base;
    for (int k = 0; step * 4 < top;) {
        if (++k == 3) {
            k = 0;
            base *= 10;
        }
        step = base * kMantissa[k];
    }
    top = step * 4;
    l->MaxCost = top;
    // A month without days is laid out as 31, which avoids a division by zero.
    int days = m->DayCount ? (int)m->DayCount : 31;
    // Whole pixels per day: 400 pixels over 31 days give 12, and the remaining 28 stay free at the
    // right.
    l->Slot = (l->Plot.right - l->Plot.left) / days;
    if (l->Slot < 1)
        l->Slot = 1;
    // A 12-pixel slot leaves 2 free on each side and a bar of 8. Slots under 6 pixels get no gap.
    l->Gap = l->Slot >= 6 ? l->Slot / 6 : 0;
    for (DWORD k = 0; m->Traffic && k < m->DayCount; k++)
        if (m->Days[k].Rx + m->Days[k].Tx > l->MaxTraffic)
            l->MaxTraffic = m->Days[k].Rx + m->Days[k].Tx;
}

RECT TrafficBarRect(const ChartLayout* l, const UsageMonth* m, DWORD day)
{
    RECT r = {0, 0, 0, 0};
    if (!l->MaxTraffic || day < 1 || day > m->DayCount)
        return r;
    const DayUsage& u = m->Days[day - 1];
    RECT bar = BarRect(l, day, 0);
    r.left = bar.right;
    // Fills the gap up to the slot's edge. With no gap it is still one pixel wide and lies on the
    // first column of the next slot.
    r.right = bar.right + (l->Gap > 1 ? l->Gap : 1);
    r.bottom = l->Plot.bottom;
    r.top = l->Plot.bottom - (LONG)((u.Rx + u.Tx) * (ULONGLONG)(l->Plot.bottom - l->Plot.top) / l->MaxTraffic);
    return r;
}

static int TimeHeight(const ChartLayout* l, DWORD time)
{
    // The product needs 64 bits: 10,800,000 ms times 400 pixels already exceeds a DWORD.
    return (int)((ULONGLONG)time * (ULONGLONG)(l->Plot.bottom - l->Plot.top) / l->MaxTime);
}

RECT BarRect(const ChartLayout* l, DWORD day, DWORD time)
{
    RECT r;
    // With Plot.left 44, Slot 12 and Gap 2, day 3 spans 70 to 78. A time of 0 gives a bar without
    // height, which TrafficBarRect uses for its right edge alone.
    r.left = l->Plot.left + (LONG)(day - 1) * l->Slot + l->Gap;
    r.right = l->Plot.left + (LONG)day * l->Slot - l->Gap;
    r.bottom = l->Plot.bottom;
    r.top = l->Plot.bottom - TimeHeight(l, time);
    return r;
}

int CostY(const ChartLayout* l, ULONGLONG cost)
{
    // Client y grows downward, so cost is subtracted from the bottom: with MaxCost 400000 and 300
    // pixels, 100000 lies 75 pixels up. A cost above MaxCost would land above the plot.
    return l->Plot.bottom - (int)(cost * (ULONGLONG)(l->Plot.bottom - l->Plot.top) / l->MaxCost);
}

static void Fill(HDC dc, const RECT* r, COLORREF color)
{
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, r, b);
    DeleteObject(b);
}

static void Line(HDC dc, int x0, int y0, int x1, int y1, HPEN pen)
{
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, NULL);
    LineTo(dc, x1, y1);
    // Puts the former pen back so that the caller can delete its own; a pen must not be deleted
    // while selected.
    SelectObject(dc, old);
}

// An overload beside the one-argument Text that returns a string by its id. Colour and alignment
// stay set in the device context afterwards, so each call passes both.
static void Text(HDC dc, int x, int y, const char* text, UINT align, COLORREF color)
{
    SetTextColor(dc, color);
    SetTextAlign(dc, align);
    TextOutA(dc, x, y, text, lstrlenA(text));
}

// A legend item on the text line at `y`: a swatch (or a short line) centred on the line's height
// and its text; returns the x after it.
static int LegendItem(HDC dc, int x, int y, int size, COLORREF color, bool line, const char* text)
{
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    int textY = y;
    y += (metrics.tmHeight - size) / 2;
    if (line) {
        HPEN pen = CreatePen(PS_SOLID, size / 4 > 1 ? size / 4 : 1, color);
        Line(dc, x, y + size / 2, x + size, y + size / 2, pen);
        DeleteObject(pen);
    } else {
        RECT r = {x, y, x + size, y + size};
        Fill(dc, &r, color);
    }
    x += size + size / 2;
    Text(dc, x, textY, text, TA_LEFT | TA_TOP, CHART_TEXT);
    SIZE extent;
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent);
    return x + extent.cx + size;
}

static void HoursText(DWORD hours, char* text, int size)
{
    char number[16];
    wsprintfA(number, "%lu", hours);
    // The number is inserted into a translated text, so the language decides where the unit
    // stands.
    const char* inserts[] = {number};
    FormatText(TXT_CHART_HOURS, inserts, 1, text, size);
}

void DrawUsageChart(HDC dc, const RECT* area, const UsageMonth* m, int dpi, DWORD today,
                    const char* title, const char* note)
{
    ChartLayout l;
    LayoutChart(area, m, dpi, &l);
    Fill(dc, area, CHART_BACK);
    SetBkMode(dc, TRANSPARENT);
    // A negative height asks for the character height without internal leading: 9 points are 12
    // pixels at 96 DPI and 18 at 144.
    HFONT font = CreateFontA(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, TextCharset(),
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    int lineHeight = metrics.tmHeight;

    // The current day's band behind its bar.
    if (today >= 1 && today <= m->DayCount) {
        RECT band = {l.Plot.left + (LONG)(today - 1) * l.Slot, l.Plot.top,
                     l.Plot.left + (LONG)today * l.Slot, l.Plot.bottom};
        Fill(dc, &band, CHART_TODAY);
    }

    // Hour grid and its labels: at most about eight lines.
    DWORD hours = l.MaxTime / HOUR_MS;
    // Rounded up, so 24 hours give a line every 3 and 9 hours one every 2. MaxTime is at least one
    // hour, so the step is never 0 and the loop ends.
    DWORD step = (hours + 7) / 8;
    HPEN grid = CreatePen(PS_SOLID, 1, CHART_GRID);
    for (DWORD h = step; h <= hours; h += step) {
        int y = l.Plot.bottom - TimeHeight(&l, h * HOUR_MS);
        Line(dc, l.Plot.left, y, l.Plot.right, y, grid);
        char text[32];
        HoursText(h, text, sizeof text);
        Text(dc, l.Plot.left - Px(4, dpi), y - lineHeight / 2, text, TA_RIGHT | TA_TOP, CHART_TEXT);
    }
    DeleteObject(grid);

    // Bars: day time at the bottom, then night, then weekend.
    for (DWORD d = 1; d <= m->DayCount; d++) {
        const DayUsage& u = m->Days[d - 1];
        // Each boundary is measured from the zero line as a running total, not as a part's own
        // height, so rounding leaves no seam between parts. A part without time becomes an empty
        // rectangle and paints nothing.
        RECT all = BarRect(&l, d, u.Day + u.Night + u.Weekend);
        RECT dayPart = BarRect(&l, d, u.Day);
        RECT nightPart = BarRect(&l, d, u.Day + u.Night);
        RECT r = {all.left, dayPart.top, all.right, all.bottom};
        Fill(dc, &r, CHART_DAY);
        r.bottom = dayPart.top;
        r.top = nightPart.top;
        Fill(dc, &r, CHART_NIGHT);
        r.bottom = nightPart.top;
        r.top = all.top;
        Fill(dc, &r, CHART_WEEKEND);
    }

    // The days' traffic beside their bars.
    for (DWORD d = 1; l.MaxTraffic && d <= m->DayCount; d++) {
        // Drawn after all the time bars: without gaps, the next day's bar would otherwise cover
        // this one-pixel column.
        RECT r = TrafficBarRect(&l, m, d);
        Fill(dc, &r, CHART_TRAFFIC);
    }

    // Axes and day numbers (every day when they fit, else 1, 5, 10, ...).
    HPEN axis = CreatePen(PS_SOLID, Px(1, dpi), CHART_TEXT);
    Line(dc, l.Plot.left, l.Plot.bottom, l.Plot.right, l.Plot.bottom, axis);
    Line(dc, l.Plot.left, l.Plot.top, l.Plot.left, l.Plot.bottom, axis);
    Line(dc, l.Plot.right, l.Plot.top, l.Plot.right, l.Plot.bottom, axis);
    DeleteObject(axis);
    SIZE wide;
    GetTextExtentPoint32A(dc, "30", 2, &wide);
    bool every = l.Slot > wide.cx + Px(2, dpi);
    for (DWORD d = 1; d <= m->DayCount; d++) {
        if (!every && d != 1 && d % 5 != 0)
            continue;
        char text[8];
        wsprintfA(text, "%lu", d);
        int x = l.Plot.left + (LONG)(d - 1) * l.Slot + l.Slot / 2;
        Text(dc, x, l.Plot.bottom + Px(3, dpi), text, TA_CENTER | TA_TOP, d == today ? CHART_NOTE : CHART_TEXT);
    }

    // Cost scale on the right.
    for (int k = 1; k <= 4; k++) {
        // MaxCost is four equal steps, so the division is exact: 400000 gives 100000, 200000,
        // 300000 and 400000.
        ULONGLONG cost = l.MaxCost / 4 * k;
        char text[32];
        PrintReportCost(cost, text);
        Text(dc, l.Plot.right + Px(4, dpi), CostY(&l, cost) - lineHeight / 2, text, TA_LEFT | TA_TOP, CHART_COST);
    }

    // The budget line and the cumulative cost line.
    if (m->Budget) {
        int y = CostY(&l, m->Budget);
        LOGBRUSH brush = {BS_SOLID, CHART_BUDGET, 0};
        // A plain CreatePen pen wider than one pixel loses its dashes; a geometric pen keeps them
        // at higher DPI. Flat caps stop the dashes from growing into the spaces.
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, Px(2, dpi), &brush, 0, NULL);
        Line(dc, l.Plot.left, y, l.Plot.right, y, pen);
        DeleteObject(pen);
    }
    // Without a valid day to mark, the cost line runs to the month's end.
    DWORD lastDay = today >= 1 && today <= m->DayCount ? today : m->DayCount;
    if (lastDay) {
        HPEN pen = CreatePen(PS_SOLID, Px(2, dpi), CHART_COST);
        HGDIOBJ old = SelectObject(dc, pen);
        ULONGLONG sum = 0;
        // Starts at zero cost in the left corner; each day's point lies at its slot's right edge,
        // showing the sum once that day is over.
        MoveToEx(dc, l.Plot.left, l.Plot.bottom, NULL);
        for (DWORD d = 1; d <= lastDay; d++) {
            sum += m->Days[d - 1].Cost;
            LineTo(dc, l.Plot.left + (LONG)d * l.Slot, CostY(&l, sum));
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    }

    // Title and legend above the plot, the note below it.
    int y = area->top + Px(4, dpi);
    if (title)
        Text(dc, l.Plot.left, y, title, TA_LEFT | TA_TOP, CHART_TEXT);
    int swatch = lineHeight * 2 / 3;
    int x = l.Plot.left;
    y += lineHeight + Px(2, dpi);
    x = LegendItem(dc, x, y, swatch, CHART_DAY, false, Text(TXT_CHART_DAY));
    x = LegendItem(dc, x, y, swatch, CHART_NIGHT, false, Text(TXT_CHART_NIGHT));
    x = LegendItem(dc, x, y, swatch, CHART_WEEKEND, false, Text(TXT_CHART_WEEKEND));
    x = LegendItem(dc, x, y, swatch, CHART_COST, true, Text(TXT_CHART_COST));
    if (m->Budget)
        x = LegendItem(dc, x, y, swatch, CHART_BUDGET, true, Text(TXT_CHART_BUDGET));
    if (l.MaxTraffic) {
        char most[TRAFFIC_TEXT_SIZE], legend[128];
        FormatMegabytes(l.MaxTraffic, most);
        FormatTrafficText(145, legend, sizeof legend, most, "");
        LegendItem(dc, x, y, swatch, CHART_TRAFFIC, false, legend);
    }
    if (note && *note)
        Text(dc, l.Plot.left, l.Plot.bottom + Px(3, dpi) + lineHeight + Px(2, dpi), note, TA_LEFT | TA_TOP, CHART_NOTE);

    // The font must leave the device context before it can be deleted.
    SelectObject(dc, oldFont);
    DeleteObject(font);
}
