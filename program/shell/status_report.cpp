// The /status report, read from the connection records and their counters.
#include "program/shell/status_report.h"
#include "program/shell/app.h"
#include "program/shell/command_texts.h"
#include "formats/orvanta1.h"
#include "common/amount_text.h"
#include "common/month_cost.h"
#include "program/engine/traffic_watch.h"
#include "program/engine/limit_watch.h"
#include "program/store/entry_traffic.h"
#include <stdio.h>
#include <string.h>

namespace {

// The traffic columns come last, and only where the service counts traffic.
enum Column { COL_NAME, COL_STATE, COL_TODAY, COL_MONTH, COL_COST, COL_LINE, COL_IP, COL_TRAFFIC_TODAY,
              COL_TRAFFIC_MONTH, COLUMNS };

// One connection's fields as text.
struct StatusLine {
    char Name[RAS_MaxEntryName + 1];
    int  State;   // 0 idle, 1 dialing, 2 connected, 3 waiting
    char Today[24], Month[24], Cost[AMOUNT_TEXT_SIZE];
    char Currency[9];
    char Line[RAS_MaxDeviceName + 1];
    char Ip[17];
    // Received and sent today and this month: bytes for the CSV, "rx / tx" megabytes for the table.
    char RxToday[24], TxToday[24], RxMonth[24], TxMonth[24];
    char TrafficToday[2 * TRAFFIC_TEXT_SIZE + 4], TrafficMonth[2 * TRAFFIC_TEXT_SIZE + 4];
};

// The table's state words come from the texts; the CSV's are fixed, for the scripts that read them.
const int  kStateText[] = {TXT_STATE_IDLE, TXT_STATE_DIALING, TXT_STATE_CONNECTED, TXT_STATE_WAITING};
const char* const kStateWord[] = {"idle", "dialing", "connected", "waiting"};
const int  kTitleText[COLUMNS] = {TXT_STATUS_ENTRY, TXT_STATUS_STATE, TXT_STATUS_TODAY, TXT_STATUS_MONTH,
                                  TXT_STATUS_COST,  TXT_STATUS_LINE,  TXT_STATUS_IP, 141, 142};

int Columns()
{
    return TrafficCounted() ? COLUMNS : COL_TRAFFIC_TODAY;
}

void TrafficCells(ULONGLONG rx, ULONGLONG tx, char* rxBytes, char* txBytes, char* both)
{
    _snprintf(rxBytes, 24, "%I64u", rx);
    _snprintf(txBytes, 24, "%I64u", tx);
    char a[TRAFFIC_TEXT_SIZE], b[TRAFFIC_TEXT_SIZE];
    FormatMegabytes(rx, a);
    FormatMegabytes(tx, b);
    lstrcpyA(both, a);
    lstrcatA(both, " / ");
    lstrcatA(both, b);
}

// A fixed field read within its size, terminated.
void CopyField(char* out, size_t outSize, const char* field, size_t fieldSize)
{
    // A field filled to its last byte has no terminator, so the search is bounded by the field's
    // size; strlen could run on into whatever follows.
    const char* end = (const char*)memchr(field, 0, fieldSize);
    size_t n = end ? (size_t)(end - field) : fieldSize;
    if (n >= outSize)
        n = outSize - 1;
    memcpy(out, field, n);
    out[n] = 0;
}

// The traffic is kept for the program's own connection array only.
void ReadLine(DynArray* connections, LONG index, StatusLine* s)
{
    const ConnectionEntry* e = (const ConnectionEntry*)DynGet(connections, index);
    CopyField(s->Name, sizeof s->Name, e->EntryName, sizeof e->EntryName);
    if (e->DialState & DS_CONNECTED)
        s->State = 2;
    else if (e->DialState & DS_DIALING)
        s->State = 1;
    else if (e->DialState & DS_WAITING)
        s->State = 3;
    else
        s->State = 0;
    PrintTimeToString(e->TodayDayCounter + e->TodayNightCounter + e->TodayWeekendCounter, s->Today, 1);
    PrintTimeToString(e->DayCounter + e->NightCounter + e->WeekendCounter, s->Month, 1);
    // The traffic's cost joins the month's cost where the program counts traffic.
    PrintAmountToString(connections == &g_Connections ? EntryCostWithTraffic(index) : EntryMonthCost(e),
                        s->Cost);
    CopyField(s->Currency, sizeof s->Currency, e->CurrencySymbol, sizeof e->CurrencySymbol);
    s->Line[0] = s->Ip[0] = 0;
    if (e->RasConn) {
        CopyField(s->Line, sizeof s->Line, e->DeviceName, sizeof e->DeviceName);
        CopyField(s->Ip, sizeof s->Ip, e->IpAddress, sizeof e->IpAddress);
    }
    const TrafficFigures* f = connections == &g_Connections && TrafficCounted() ? EntryTraffic(index) : NULL;
    TrafficFigures none = {};
    if (!f)
        f = &none;
    TrafficCells(f->Rx[TRAFFIC_TODAY], f->Tx[TRAFFIC_TODAY], s->RxToday, s->TxToday, s->TrafficToday);
    TrafficCells(f->Rx[TRAFFIC_MONTH], f->Tx[TRAFFIC_MONTH], s->RxMonth, s->TxMonth, s->TrafficMonth);
}

// Appends within the buffer; the report is cut where it is full. Needed counts the whole report.
struct Writer {
    char*  Out;
    size_t Size, Length, Needed;
    void Add(const char* text, size_t n)
    {
        Needed += n;
        if (Length + 1 >= Size)
            return;
        if (n > Size - 1 - Length)
            n = Size - 1 - Length;
        memcpy(Out + Length, text, n);
        Length += n;
        Out[Length] = 0;
    }
    void Add(const char* text) { Add(text, strlen(text)); }
    void Pad(size_t n)
    {
        while (n--)
            Add(" ", 1);
    }
};

void Cell(const StatusLine& s, int column, char* cost, size_t costSize, const char** text)
{
    switch (column) {
    case COL_NAME:  *text = s.Name; break;
    case COL_STATE: *text = Text(kStateText[s.State]); break;
    case COL_TODAY: *text = s.Today; break;
    case COL_MONTH: *text = s.Month; break;
    case COL_COST:
        lstrcpynA(cost, s.Cost, (int)costSize);
        if (s.Currency[0]) {
            lstrcatA(cost, " ");
            lstrcatA(cost, s.Currency);
        }
        *text = cost;
        break;
    case COL_LINE:  *text = s.Line; break;
    case COL_IP:    *text = s.Ip; break;
    case COL_TRAFFIC_TODAY: *text = s.TrafficToday; break;
    default:        *text = s.TrafficMonth; break;
    }
}

void CsvField(Writer& w, const char* text)
{
    size_t n = strlen(text);
    // The test of n comes first because an empty text has no last character to look at. Blanks at
    // either end are quoted too, so that a reader does not trim them.
    bool quote = n && (strpbrk(text, ",\"\r\n") || text[0] == ' ' || text[n - 1] == ' ');
    if (!quote) {
        w.Add(text, n);
        return;
    }
    w.Add("\"", 1);
    for (const char* p = text; *p; p++) {
        w.Add(p, 1);
        if (*p == '"')
            w.Add("\"", 1);   // a quote inside is doubled
    }
    w.Add("\"", 1);
}

void WriteCsv(Writer& w, DynArray* connections)
{
    BOOL traffic = TrafficCounted();
    w.Add(traffic ? "name,state,today,month,cost,currency,line,ip,rx_today,tx_today,rx_month,tx_month\n"
                  : "name,state,today,month,cost,currency,line,ip\n");
    for (LONG i = 0; i < connections->Count; i++) {
        StatusLine s;
        ReadLine(connections, i, &s);
        const char* fields[] = {s.Name, kStateWord[s.State], s.Today, s.Month, s.Cost, s.Currency, s.Line, s.Ip,
                                s.RxToday, s.TxToday, s.RxMonth, s.TxMonth};
        size_t count = traffic ? sizeof fields / sizeof fields[0] : 8;
        for (size_t k = 0; k < count; k++) {
            if (k)
                w.Add(",", 1);
            CsvField(w, fields[k]);
        }
        w.Add("\n", 1);
    }
}

void WriteTable(Writer& w, DynArray* connections, DWORD linesUsed, DWORD lineCount)
{
    int columns = Columns();
    size_t width[COLUMNS];
    for (int c = 0; c < columns; c++)
        width[c] = strlen(Text(kTitleText[c]));
    char cost[40];
    const char* text;
    for (LONG i = 0; i < connections->Count; i++) {
        StatusLine s;
        ReadLine(connections, i, &s);
        for (int c = 0; c < columns; c++) {
            Cell(s, c, cost, sizeof cost, &text);
            size_t n = strlen(text);
            if (n > width[c])
                width[c] = n;
        }
    }
    for (int c = 0; c < columns; c++) {
        text = Text(kTitleText[c]);
        w.Add(text);
        if (c + 1 < columns)
            w.Pad(width[c] - strlen(text) + 2);
    }
    w.Add("\n", 1);
    for (LONG i = 0; i < connections->Count; i++) {
        StatusLine s;
        ReadLine(connections, i, &s);
        // Blanks after the last cell that has text are left out.
        int last = columns - 1;
        for (; last > 0; last--) {
            Cell(s, last, cost, sizeof cost, &text);
            if (text[0])
                break;
        }
        for (int c = 0; c <= last; c++) {
            Cell(s, c, cost, sizeof cost, &text);
            w.Add(text);
            if (c < last)
                w.Pad(width[c] - strlen(text) + 2);
        }
        w.Add("\n", 1);
    }
    char number[16];
    w.Add(Text(TXT_STATUS_LINES_USED));
    PrintNumberToString(linesUsed, number, 0);
    w.Add(number);
    w.Add(Text(TXT_STATUS_LINES_OF));
    PrintNumberToString(lineCount, number, 0);
    w.Add(number);
    w.Add("\n", 1);
}

}  // namespace

size_t BuildStatusReport(DynArray* connections, DWORD linesUsed, DWORD lineCount, BOOL csv, char* out,
                         size_t size, size_t* needed)
{
    char none[1];
    if (!size) {
        out = none;
        size = 1;
    }
    out[0] = 0;
    Writer w = {out, size, 0, 0};
    if (csv)
        WriteCsv(w, connections);
    else
        WriteTable(w, connections, linesUsed, lineCount);
    if (needed)
        *needed = w.Needed;
    return w.Length;
}

size_t BuildWholeStatusReport(DynArray* connections, DWORD linesUsed, DWORD lineCount, BOOL csv, char* out,
                              size_t size, BOOL* complete)
{
    size_t needed = 0;
    size_t n = BuildStatusReport(connections, linesUsed, lineCount, csv, out, size, &needed);
    *complete = n == needed;
    if (*complete)
        return n;
    while (n > 0 && out[n - 1] != '\n')
        n--;
    if (size)
        out[n] = 0;
    return n;
}
