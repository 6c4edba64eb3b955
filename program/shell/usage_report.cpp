// The usage report's figures: sessions of the log walked from their start to their hang-up in
// pieces that end at midnight and at the tariff's day interval, added to the days of the month
// they fall in; and the CSV texts of sessions and days.
#include "program/shell/usage_report.h"
#include "formats/orvanta1.h"
#include "common/month_cost.h"
#include <stdlib.h>
#include <string.h>

#define MS_PER_DAY 86400000ll

PeriodRules PeriodRulesOf(const ConnectionEntry* e)
{
    PeriodRules r = {e->EnableNightRate, e->StartDayRate, e->EndDayRate, e->EnableWeekendRate};
    return r;
}

int DaysInMonth(DWORD year, DWORD month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Days since 1 January 1601 (the first year a LogDate may hold), by the civil-calendar
// conversion of era, year of era and day of year; and back.
static constexpr LONGLONG DaysSince1970(LONGLONG y, LONGLONG m, LONGLONG d)
{
    y -= m <= 2;
    LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    LONGLONG yoe = y - era * 400;
    LONGLONG doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    LONGLONG doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

static constexpr LONGLONG kDay1601 = DaysSince1970(1601, 1, 1);

static LONGLONG DayNumber(LONG y, LONG m, LONG d)
{
    return DaysSince1970(y, m, d) - kDay1601;
}

static void DateOfNumber(LONGLONG n, DWORD* year, DWORD* month, DWORD* day)
{
    LONGLONG z = n + kDay1601 + 719468;
    LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    LONGLONG doe = z - era * 146097;
    LONGLONG yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    LONGLONG doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    LONGLONG mp = (5 * doy + 2) / 153;
    LONGLONG m = mp < 10 ? mp + 3 : mp - 9;
    *day = (DWORD)(doy - (153 * mp + 2) / 5 + 1);
    *month = (DWORD)m;
    *year = (DWORD)(yoe + era * 400 + (m <= 2));
}

int DayOfWeek(DWORD year, DWORD month, DWORD day)
{
    // 1 January 1601 was a Monday.
    return (int)((DayNumber((LONG)year, (LONG)month, (LONG)day) + 1) % 7);
}

static bool ValidDate(DWORD logDate, DWORD* year, DWORD* month, DWORD* day)
{
    *day = logDate & 0xFF;
    *month = logDate >> 8 & 0xFF;
    *year = logDate >> 16;
    return *year >= 1601 && *month >= 1 && *month <= 12 && *day >= 1 &&
           (int)*day <= DaysInMonth(*year, *month);
}

void StartUsageMonth(UsageMonth* m, DWORD year, DWORD month)
{
    memset(m, 0, sizeof *m);
    m->Year = year;
    m->Month = month;
    m->DayCount = (DWORD)DaysInMonth(year, month);
}

// Inside the day interval from start to end, both ends excluded; start >= end runs across
// midnight. The accounting's rule.
static bool InsideInterval(DWORD t, DWORD start, DWORD end)
{
    if (start < end)
        return start < t && t < end;
    return t > start || t < end;
}

// The moments of a day after `t` at which the period can change: the interval's two ends.
static DWORD NextBoundary(DWORD t, const PeriodRules* r)
{
    DWORD next = (DWORD)MS_PER_DAY;
    if (r->EnableNightRate) {
        if (r->StartDayRate > t && r->StartDayRate < next)
            next = r->StartDayRate;
        if (r->EndDayRate > t && r->EndDayRate < next)
            next = r->EndDayRate;
    }
    return next;
}

// A session's start and hang-up in ms since 1 January 1601, both cut to their whole second, so
// that its length is the difference of the clock times the report prints; 0 when its date is
// not a date.
static int SessionSpan(const LogRecord* r, LONGLONG* start, LONGLONG* end)
{
    DWORD y, mo, d;
    if (!ValidDate(r->LogDate, &y, &mo, &d))
        return 0;
    LONGLONG hangUp = DayNumber((LONG)y, (LONG)mo, (LONG)d) * MS_PER_DAY + r->LogTime % MS_PER_DAY;
    LONGLONG at = hangUp - r->LogDuration;
    if (at < 0)
        at = 0;
    *start = at - at % 1000;
    *end = hangUp - hangUp % 1000;
    return 1;
}

static void TimeOfMoment(LONGLONG at, SYSTEMTIME* t)
{
    DWORD y, m, d;
    DateOfNumber(at / MS_PER_DAY, &y, &m, &d);
    DWORD ms = (DWORD)(at % MS_PER_DAY);
    memset(t, 0, sizeof *t);
    t->wYear = (WORD)y;
    t->wMonth = (WORD)m;
    t->wDay = (WORD)d;
    t->wDayOfWeek = (WORD)DayOfWeek(y, m, d);
    t->wHour = (WORD)(ms / 3600000);
    t->wMinute = (WORD)(ms / 60000 % 60);
    t->wSecond = (WORD)(ms / 1000 % 60);
    t->wMilliseconds = (WORD)(ms % 1000);
}

int SessionStart(const LogRecord* r, SYSTEMTIME* start)
{
    DWORD y, mo, d;
    if (!ValidDate(r->LogDate, &y, &mo, &d))
        return 0;
    LONGLONG at = DayNumber((LONG)y, (LONG)mo, (LONG)d) * MS_PER_DAY + r->LogTime % MS_PER_DAY - r->LogDuration;
    TimeOfMoment(at < 0 ? 0 : at, start);
    return 1;
}

// A session with time in the month, or of no length hung up in it.
static bool InMonth(const UsageMonth* m, const LogRecord* r)
{
    LONGLONG start, end;
    if (!SessionSpan(r, &start, &end) || m->DayCount == 0)
        return false;
    LONGLONG first = DayNumber((LONG)m->Year, (LONG)m->Month, 1) * MS_PER_DAY;
    LONGLONG last = first + (LONGLONG)m->DayCount * MS_PER_DAY;   // just past the month
    return !(end < first || start >= last || (end == first && end != start));
}

void AddSessionToMonth(UsageMonth* m, const LogRecord* r, const PeriodRules* rules)
{
    LONGLONG at, end;
    if (!InMonth(m, r) || !SessionSpan(r, &at, &end))
        return;
    LONGLONG length = end - at;
    LONGLONG first = DayNumber((LONG)m->Year, (LONG)m->Month, 1) * MS_PER_DAY;
    LONGLONG last = first + (LONGLONG)m->DayCount * MS_PER_DAY;   // just past the month
    // The cost goes to the days in proportion to their time; what the divisions leave goes to
    // the last piece in the month, so the days add up to the session's cost where it lies wholly
    // in the month. A session of no length costs on its hang-up day.
    ULONGLONG costShared = 0;
    DWORD lastDay = 0, inMonth = 0;
    bool touched[REPORT_MAX_DAYS] = {};
    if (length == 0) {
        lastDay = (DWORD)((end - first) / MS_PER_DAY);
        touched[lastDay] = true;
    }
    while (at < end) {
        LONGLONG dayNumber = at / MS_PER_DAY;
        DWORD t = (DWORD)(at % MS_PER_DAY);
        LONGLONG pieceEnd = dayNumber * MS_PER_DAY + NextBoundary(t, rules);
        if (pieceEnd > end)
            pieceEnd = end;
        if (at >= first && at < last) {
            DWORD ms = (DWORD)(pieceEnd - at);
            DWORD index = (DWORD)((at - first) / MS_PER_DAY);
            DayUsage& u = m->Days[index];
            DWORD sy, sm, sd;
            DateOfNumber(dayNumber, &sy, &sm, &sd);
            int weekday = DayOfWeek(sy, sm, sd);
            DWORD mid = t + ms / 2;
            if (rules->EnableWeekendRate == 1 && (weekday == 0 || weekday == 6))
                u.Weekend += ms;
            else if (rules->EnableNightRate && !InsideInterval(mid, rules->StartDayRate, rules->EndDayRate))
                u.Night += ms;
            else
                u.Day += ms;
            ULONGLONG share = (ULONGLONG)r->LogCost * ms / (ULONGLONG)length;
            u.Cost += share;
            costShared += share;
            inMonth += ms;
            lastDay = index;
            touched[index] = true;
        }
        at = pieceEnd;
    }
    // The remainder of the divisions, for the part of the session in the month.
    ULONGLONG due = length ? (ULONGLONG)r->LogCost * inMonth / (ULONGLONG)length : r->LogCost;
    if (inMonth == length)
        due = r->LogCost;
    if (due > costShared)
        m->Days[lastDay].Cost += due - costShared;
    for (DWORD k = 0; k < m->DayCount; k++)
        m->Days[k].Sessions += touched[k];
    m->Sessions++;
    m->LoggedTime += inMonth;
}

struct SessionOrder {
    LONGLONG Start, End;
    DWORD    Index;
};

static int CompareStarts(const void* a, const void* b)
{
    const SessionOrder* x = (const SessionOrder*)a;
    const SessionOrder* y = (const SessionOrder*)b;
    if (x->Start != y->Start)
        return x->Start < y->Start ? -1 : 1;
    return x->Index < y->Index ? -1 : x->Index > y->Index;
}

enum Verdict { COUNTED, NOT_A_DATE, FUTURE, OVERLAPPING };

// The verdict on each record of a log, on the process heap (null when out of memory): hung up
// after `now`, or starting before the latest end of the records that started before it (one
// line is online once at a time), or counted.
static BYTE* JudgeLog(const LogRecord* records, DWORD count, const SYSTEMTIME* now)
{
    HANDLE heap = GetProcessHeap();
    BYTE* verdict = (BYTE*)HeapAlloc(heap, 0, count ? count : 1);
    SessionOrder* order = (SessionOrder*)HeapAlloc(heap, 0, (count ? count : 1) * sizeof(SessionOrder));
    if (!verdict || !order) {
        HeapFree(heap, 0, verdict);
        HeapFree(heap, 0, order);
        return NULL;
    }
    LONGLONG present = DayNumber(now->wYear, now->wMonth, now->wDay) * MS_PER_DAY +
                       ((now->wHour * 60 + now->wMinute) * 60 + now->wSecond) * 1000ll;
    DWORD n = 0;
    for (DWORD i = 0; i < count; i++) {
        SessionOrder& o = order[n];
        o.Index = i;
        verdict[i] = !SessionSpan(&records[i], &o.Start, &o.End) ? NOT_A_DATE : o.End > present ? FUTURE : COUNTED;
        n += verdict[i] == COUNTED;
    }
    qsort(order, n, sizeof *order, CompareStarts);
    LONGLONG latestEnd = 0;
    for (DWORD k = 0; k < n; k++) {
        if (order[k].Start < latestEnd)
            verdict[order[k].Index] = OVERLAPPING;
        else
            latestEnd = order[k].End;
    }
    HeapFree(heap, 0, order);
    return verdict;
}

// Counts a left-out record of the month, and keeps the first one's date.
static void CountLeftOut(const UsageMonth* m, const LogRecord* r, DWORD* count, DWORD* date, DWORD* time)
{
    if (!InMonth(m, r))
        return;
    if ((*count)++ == 0) {
        *date = r->LogDate;
        *time = r->LogTime;
    }
}

void AddLogToMonth(UsageMonth* m, const LogRecord* records, DWORD count, const PeriodRules* rules,
                   const SYSTEMTIME* now)
{
    BYTE* verdict = count ? JudgeLog(records, count, now) : NULL;
    if (!verdict)
        return;
    for (DWORD i = 0; i < count; i++) {
        const LogRecord* r = &records[i];
        if (verdict[i] == COUNTED)
            AddSessionToMonth(m, r, rules);
        else if (verdict[i] == FUTURE)
            CountLeftOut(m, r, &m->Future, &m->FutureDate, &m->FutureTime);
        else if (verdict[i] == OVERLAPPING)
            CountLeftOut(m, r, &m->Overlapping, &m->OverlapDate, &m->OverlapTime);
    }
    HeapFree(GetProcessHeap(), 0, verdict);
}

DWORD KeepSessionsOfMonth(const UsageMonth* m, LogRecord* records, DWORD count, const SYSTEMTIME* now)
{
    BYTE* verdict = count ? JudgeLog(records, count, now) : NULL;
    if (!verdict)
        return 0;
    DWORD kept = 0;
    for (DWORD i = 0; i < count; i++)
        if (verdict[i] == COUNTED && InMonth(m, &records[i]))
            records[kept++] = records[i];
    HeapFree(GetProcessHeap(), 0, verdict);
    return kept;
}

ULONGLONG CumulativeCost(const UsageMonth* m, DWORD day)
{
    ULONGLONG sum = 0;
    for (DWORD k = 0; k < day && k < m->DayCount; k++)
        sum += m->Days[k].Cost;
    return sum;
}

// Digits of a 64-bit number, at least `minDigits` of them; returns the end of the text.
static char* PutDigits(char* out, ULONGLONG value, int minDigits)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value || n < minDigits);
    while (n)
        *out++ = digits[--n];
    *out = 0;
    return out;
}

// Hundredths of cost units, rounded up when the dropped part exceeds half of one.
static ULONGLONG Cents(ULONGLONG amount)
{
    return amount / 10000 + (amount % 10000 > 5000);
}

void PrintReportCost(ULONGLONG amount, char* text)
{
    ULONGLONG cents = Cents(amount);
    char* out = PutDigits(text, cents / 100, 1);
    *out++ = '.';
    PutDigits(out, cents % 100, 2);
}

void PrintReportTime(ULONGLONG ms, char* text)
{
    ULONGLONG s = ms / 1000;
    char* out = PutDigits(text, s / 3600, 2);
    *out++ = ':';
    out = PutDigits(out, s % 3600 / 60, 2);
    *out++ = ':';
    PutDigits(out, s % 60, 2);
}

// A growing text that counts what it needs and writes only while it has room.
struct CsvText {
    char* Out;
    DWORD Size, Length;
};

static void Put(CsvText* c, const char* text, DWORD n)
{
    if (c->Out && c->Length + n < c->Size)
        memcpy(c->Out + c->Length, text, n);
    c->Length += n;
}

static void Put(CsvText* c, const char* text)
{
    Put(c, text, (DWORD)strlen(text));
}

static void PutNumber(CsvText* c, unsigned long value)
{
    char text[16];
    PrintNumberToString(value, text, 1);
    Put(c, text);
}

static void PutCost(CsvText* c, ULONGLONG cost)
{
    char text[32];
    PrintReportCost(cost, text);
    Put(c, text);
}

// A field in double quotes when it holds a comma, a quote or a line break, or begins or ends with
// a blank (which some readers trim); quotes doubled.
static void PutField(CsvText* c, const char* text)
{
    size_t n = strlen(text);
    bool blankEnd = n && (text[0] == ' ' || text[n - 1] == ' ');
    if (!blankEnd && !strpbrk(text, ",\"\r\n")) {
        Put(c, text);
        return;
    }
    Put(c, "\"");
    for (const char* p = text; *p; p++) {
        Put(c, p, 1);
        if (*p == '"')
            Put(c, p, 1);
    }
    Put(c, "\"");
}

static void PutIsoDate(CsvText* c, DWORD year, DWORD month, DWORD day)
{
    char text[16];
    wsprintfA(text, "%04lu-%02lu-%02lu", year, month, day);
    Put(c, text);
}

static void PutIsoDateTime(CsvText* c, const SYSTEMTIME* t)
{
    char text[32];
    wsprintfA(text, "%04u-%02u-%02uT%02u:%02u:%02u", t->wYear, t->wMonth, t->wDay, t->wHour, t->wMinute,
              t->wSecond);
    Put(c, text);
}

static DWORD Finish(CsvText* c)
{
    if (c->Out && c->Length < c->Size)
        c->Out[c->Length] = 0;
    else if (c->Out && c->Size)
        c->Out[0] = 0;
    return c->Length;
}

static const SessionTraffic* FindTraffic(const LogRecord* r, const SessionTraffic* traffic, DWORD count)
{
    for (DWORD k = 0; traffic && k < count; k++)
        if (traffic[k].LogDate == r->LogDate && traffic[k].LogTime == r->LogTime)
            return &traffic[k];
    return NULL;
}

void AddTrafficToMonth(UsageMonth* m, const LogRecord* kept, DWORD keptCount, const SessionTraffic* traffic,
                       DWORD trafficCount, const TrafficLimits* prices)
{
    // This connection's bytes by day, then priced as the month's running total.
    ULONGLONG rx[REPORT_MAX_DAYS] = {}, tx[REPORT_MAX_DAYS] = {};
    for (DWORD i = 0; i < keptCount; i++) {
        const SessionTraffic* t = FindTraffic(&kept[i], traffic, trafficCount);
        SYSTEMTIME start;
        if (!t || !SessionStart(&kept[i], &start) || start.wYear != m->Year || start.wMonth != m->Month ||
            start.wDay < 1 || start.wDay > m->DayCount)
            continue;
        rx[start.wDay - 1] = SaturatingSum(rx[start.wDay - 1], t->Rx);
        tx[start.wDay - 1] = SaturatingSum(tx[start.wDay - 1], t->Tx);
    }
    ULONGLONG before = CumulativeCost(m, m->DayCount);
    ULONGLONG room = before < REPORT_MAX_COST ? REPORT_MAX_COST - before : 0;
    ULONGLONG sumRx = 0, sumTx = 0, priced = 0;
    for (DWORD k = 0; k < m->DayCount; k++) {
        DayUsage& u = m->Days[k];
        u.Rx = SaturatingSum(u.Rx, rx[k]);
        u.Tx = SaturatingSum(u.Tx, tx[k]);
        if (!prices)
            continue;
        sumRx = SaturatingSum(sumRx, rx[k]);
        sumTx = SaturatingSum(sumTx, tx[k]);
        ULONGLONG cost = TrafficCostOf(sumRx, sumTx, prices);
        if (cost > room)
            cost = room;
        u.TrafficCost += cost - priced;
        u.Cost += cost - priced;
        priced = cost;
    }
}

static void PutBytes(CsvText* c, ULONGLONG bytes)
{
    char text[24];
    PutDigits(text, bytes, 1);
    Put(c, text);
}

static void PutTraffic(CsvText* c, ULONGLONG rx, ULONGLONG tx)
{
    Put(c, ",");
    PutBytes(c, rx);
    Put(c, ",");
    PutBytes(c, tx);
}

DWORD SessionsCsv(const char* connection, const LogRecord* records, DWORD count, char* out, DWORD size,
                  BOOL withTraffic, const SessionTraffic* traffic, DWORD trafficCount)
{
    CsvText c = {out, size, 0};
    Put(&c, withTraffic ? "connection,start,end,seconds,cost,rx_bytes,tx_bytes\r\n"
                        : "connection,start,end,seconds,cost\r\n");
    for (DWORD i = 0; i < count; i++) {
        const LogRecord* r = &records[i];
        LONGLONG from, to;
        if (!SessionSpan(r, &from, &to))
            continue;
        SYSTEMTIME start, end;
        TimeOfMoment(from, &start);
        TimeOfMoment(to, &end);
        PutField(&c, connection);
        Put(&c, ",");
        PutIsoDateTime(&c, &start);
        Put(&c, ",");
        PutIsoDateTime(&c, &end);
        Put(&c, ",");
        PutNumber(&c, (unsigned long)((to - from) / 1000));
        Put(&c, ",");
        PutCost(&c, r->LogCost);
        if (withTraffic) {
            const SessionTraffic* t = FindTraffic(r, traffic, trafficCount);
            PutTraffic(&c, t ? t->Rx : 0, t ? t->Tx : 0);
        }
        Put(&c, "\r\n");
    }
    return Finish(&c);
}

DWORD DaysCsv(const UsageMonth* m, char* out, DWORD size)
{
    CsvText c = {out, size, 0};
    Put(&c, m->Traffic ? "date,day_seconds,night_seconds,weekend_seconds,seconds,sessions,cost,cumulative_cost,"
                         "rx_bytes,tx_bytes,traffic_cost\r\n"
                       : "date,day_seconds,night_seconds,weekend_seconds,seconds,sessions,cost,cumulative_cost\r\n");
    ULONGLONG running = 0, shownCents = 0, runningTraffic = 0, shownTrafficCents = 0;
    for (DWORD k = 0; k < m->DayCount; k++) {
        const DayUsage& u = m->Days[k];
        running += u.Cost;
        runningTraffic += u.TrafficCost;
        PutIsoDate(&c, m->Year, m->Month, k + 1);
        Put(&c, ",");
        PutNumber(&c, u.Day / 1000);
        Put(&c, ",");
        PutNumber(&c, u.Night / 1000);
        Put(&c, ",");
        PutNumber(&c, u.Weekend / 1000);
        Put(&c, ",");
        PutNumber(&c, (u.Day + u.Night + u.Weekend) / 1000);
        Put(&c, ",");
        PutNumber(&c, u.Sessions);
        Put(&c, ",");
        // The day's cost is what its cumulative figure grew by, so the column adds up to it.
        ULONGLONG cents = Cents(running);
        PutCost(&c, (cents - shownCents) * 10000);
        shownCents = cents;
        Put(&c, ",");
        PutCost(&c, running);
        if (m->Traffic) {
            PutTraffic(&c, u.Rx, u.Tx);
            Put(&c, ",");
            // Rounded as the day's cost is, so the column adds up to the month's traffic cost.
            ULONGLONG trafficCents = Cents(runningTraffic);
            PutCost(&c, (trafficCents - shownTrafficCents) * 10000);
            shownTrafficCents = trafficCents;
        }
        Put(&c, "\r\n");
    }
    return Finish(&c);
}
