// Reading a line's byte counters through the service's statistics call, the call's traffic in
// the status text, and the megabytes as every place shows them.
#include "program/engine/traffic_watch.h"
#include "program/engine/ras_api.h"
#include "program/engine/engine_state.h"
#include "program/engine/status_text.h"
#include "program/engine/view.h"
#include "program/store/entry_traffic.h"
#include "common/amount_text.h"
#include <stdio.h>
#include <string.h>

#define TEXT_MEGABYTES        140
#define TEXT_TRAFFIC_STATUS   143   // received %1, sent %2

// The status text of a line that came up, and the same with the traffic line as last shown: a
// reading changes the text only while it still is what was shown.
static char s_statusEntry[RAS_MaxEntryName + 1];
static char s_statusBase[STATUS_TEXT_SIZE];
static char s_statusShown[STATUS_TEXT_SIZE];

int TrafficCounted()
{
    return g_Ras.GetConnectionStatistics != NULL;
}

void FormatMegabytes(ULONGLONG bytes, char* out)
{
    char number[AMOUNT_TEXT_SIZE];
    PrintMegabytesToString(bytes, number);
    _snprintf(out, TRAFFIC_TEXT_SIZE, "%s %s", number, Text(TEXT_MEGABYTES));
    out[TRAFFIC_TEXT_SIZE - 1] = 0;
}

void FormatTrafficText(int id, char* out, int size, const char* a, const char* b, const char* c)
{
    const char* inserts[] = {a ? a : "", b ? b : "", c ? c : ""};
    if (size > 0 && !FormatText(id, inserts, 3, out, size))
        out[0] = 0;
}

static BOOL ReadCounters(LONG index, TrafficReading* reading)
{
    memset(reading, 0, sizeof *reading);
    const ConnectionEntry* e = EntryAt(index);
    if (!e || !e->RasConn || !g_Ras.GetConnectionStatistics)
        return FALSE;
    RAS_STATS stats;
    memset(&stats, 0, sizeof stats);
    stats.dwSize = sizeof stats;
    if (g_Ras.GetConnectionStatistics(e->RasConn, &stats) != 0)
        return FALSE;
    reading->Valid = TRUE;
    reading->Rx = stats.dwBytesRcved;
    reading->Tx = stats.dwBytesXmited;
    return TRUE;
}

void StartLineTraffic(LONG index)
{
    if (!TrafficCounted())
        return;
    TrafficReading start;
    ReadCounters(index, &start);   // failed: counted from the next reading
    StartSessionTraffic(index, &start);
}

void NoteConnectedStatus(LONG index)
{
    const ConnectionEntry* e = EntryAt(index);
    if (!e || !TrafficCounted())
        return;
    lstrcpynA(s_statusEntry, e->EntryName, sizeof s_statusEntry);
    lstrcpynA(s_statusBase, g_Engine.StatusText, sizeof s_statusBase);
    lstrcpynA(s_statusShown, g_Engine.StatusText, sizeof s_statusShown);
}

static void ShowStatusTraffic(LONG index)
{
    const ConnectionEntry* e = EntryAt(index);
    if (!e || !s_statusEntry[0] || strcmp(e->EntryName, s_statusEntry) != 0 ||
        strcmp(g_Engine.StatusText, s_statusShown) != 0)
        return;
    const TrafficFigures* f = EntryTraffic(index);
    if (!f)
        return;
    char rx[TRAFFIC_TEXT_SIZE], tx[TRAFFIC_TEXT_SIZE], line[STATUS_TEXT_SIZE];
    FormatMegabytes(f->Rx[TRAFFIC_SESSION], rx);
    FormatMegabytes(f->Tx[TRAFFIC_SESSION], tx);
    FormatTrafficText(TEXT_TRAFFIC_STATUS, line, sizeof line, rx, tx);
    // The number's line stays; the traffic takes the place of the state's, which the row's icon
    // and time show as well: the status row's default height has room for three lines only.
    const char* numberEnd = strchr(s_statusBase, '\n');
    char number[STATUS_TEXT_SIZE];
    lstrcpynA(number, s_statusBase, numberEnd ? (int)(numberEnd - s_statusBase) + 2 : (int)sizeof number);
    SetStatusText(number);
    if (!numberEnd)
        AppendStatusText("\n");
    AppendStatusText(line);
    if (strcmp(g_Engine.StatusText, s_statusShown) == 0)
        return;
    lstrcpynA(s_statusShown, g_Engine.StatusText, sizeof s_statusShown);
    g_View.StatusChanged();
}

void ReadLineTraffic(LONG index)
{
    TrafficReading r;
    if (!ReadCounters(index, &r))
        return;
    AddTrafficReading(index, r.Rx, r.Tx);
    ShowStatusTraffic(index);
}
