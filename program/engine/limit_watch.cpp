// The month limits of the connections at work: a table of each connection's limits and warned
// state by entry name (records move when their phone list grows; the name is the subkey the
// values live in), the check after the accounting step, and the dial refusal.
#include "program/engine/limit_watch.h"
#include "program/tariff/limits.h"
#include "program/tariff/calendar.h"
#include "common/month_cost.h"
#include "program/store/entry_limits.h"
#include "program/store/entry_traffic.h"
#include "program/engine/traffic_watch.h"
#include "program/store/registry.h"
#include "program/engine/engine_state.h"
#include "program/engine/texts.h"
#include "program/engine/view.h"
#include "program/store/named_table.h"
#include "formats/orvanta1.h"
#include <string.h>

struct KeptLimits {
    char        EntryName[RAS_MaxEntryName + 1];
    EntryLimits Limits;
    TrafficLimits Traffic;
    DWORD       State;     // stored form: bits, month, year
    BOOL        Refused;   // a dial was refused since the last dial
};

static NamedTable s_kept = {NULL, 0, 0, sizeof(KeptLimits)};

void ForgetLimits()
{
    s_kept.Count = 0;
}

void ForgetEntryLimits(const char* name)
{
    ForgetNamed(&s_kept, name);
}

static KeptLimits* Kept(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e)
        return NULL;
    // Looked up after every accounting step of every connected line: the exact name, usually kept
    // at the connection's own index, is found without folding the letter case. The folded
    // comparison finds the limits of a connection renamed in case only.
    KeptLimits* k = (KeptLimits*)FindNamed(&s_kept, e->EntryName, index, FALSE);
    if (k)
        return k;
    k = (KeptLimits*)AddNamed(&s_kept, e->EntryName);
    if (!k)
        return NULL;
    LoadEntryLimits(e, &k->Limits, &k->State);
    LoadTrafficLimits(e, &k->Traffic);
    return k;
}

// The month's traffic of connection `index` with its price and cap; without figures (a service
// that does not report traffic, a connection no longer there) none.
static MonthTraffic TrafficOf(LONG index, const KeptLimits* k)
{
    MonthTraffic t = {0, 0, NULL};
    const TrafficFigures* f = TrafficCounted() ? EntryTraffic(index) : NULL;
    if (f) {
        t.Rx = f->Rx[TRAFFIC_MONTH];
        t.Tx = f->Tx[TRAFFIC_MONTH];
        t.Limits = &k->Traffic;
    }
    return t;
}

ULONGLONG EntryCostWithTraffic(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    KeptLimits* k = e ? Kept(index) : NULL;
    if (!k)
        return e ? EntryMonthCost(e) : 0;
    MonthTraffic t = TrafficOf(index, k);
    return MonthCostWithTraffic(e, &t);
}

// The warned state is that of the month the counters belong to: between the midnight that ends
// a month and the roll-over it posts, the cost is still the old month's and so is the state.
static DWORD MonthBits(const KeptLimits* k)
{
    DWORD month, year;
    CountersMonth(&month, &year);
    return LimitStateBits(k->State, month, year);
}

static void StoreBits(LONG index, KeptLimits* k, DWORD bits)
{
    DWORD month, year;
    CountersMonth(&month, &year);
    DWORD state = MakeLimitState(bits, month, year);
    if (state == k->State)
        return;
    k->State = state;
    SaveLimitState(EntryAt(index), state);
}

int GetEntryLimits(LONG index, EntryLimits* limits)
{
    KeptLimits* k = Kept(index);
    if (!k || !limits)
        return 0;
    *limits = k->Limits;
    return 1;
}

int SetEntryLimits(LONG index, const EntryLimits* limits)
{
    KeptLimits* k = Kept(index);
    if (!k || !limits || limits->MonthBudget > MAX_MONTH_BUDGET ||
        limits->BudgetAction > BUDGET_HANG_UP || limits->FreeHoursLead > MAX_FREE_HOURS_LEAD)
        return 0;
    EntryLimits taken = *limits;
    taken.Reserved = 0;
    // What is not stored is not applied either: it would be gone at the next start. A write
    // that failed half-way is put back as far as the store lets it.
    if (!SaveEntryLimits(EntryAt(index), &taken)) {
        SaveEntryLimits(EntryAt(index), &k->Limits);
        return 0;
    }
    DWORD bits = MonthBits(k);
    if (limits->MonthBudget != k->Limits.MonthBudget)
        bits &= ~(LIMIT_BUDGET_80 | LIMIT_BUDGET_FULL | LIMIT_DIAL_ANYWAY);
    if (limits->FreeHoursLead != k->Limits.FreeHoursLead)
        bits &= ~LIMIT_FREE_LEAD;
    k->Limits = taken;
    k->Refused = FALSE;
    StoreBits(index, k, bits);
    return 1;
}

int GetTrafficLimits(LONG index, TrafficLimits* limits)
{
    KeptLimits* k = Kept(index);
    if (!k || !limits || limits->Size != sizeof *limits)
        return 0;
    *limits = k->Traffic;
    return 1;
}

int SetTrafficLimits(LONG index, const TrafficLimits* limits)
{
    KeptLimits* k = Kept(index);
    if (!k || !limits || limits->Size != sizeof *limits || limits->RxPrice > MAX_TRAFFIC_PRICE ||
        limits->TxPrice > MAX_TRAFFIC_PRICE || limits->IncludedMb > MAX_TRAFFIC_MB ||
        limits->CapMb > MAX_TRAFFIC_MB || limits->CapAction > BUDGET_HANG_UP)
        return 0;
    if (!SaveTrafficLimits(EntryAt(index), limits)) {
        SaveTrafficLimits(EntryAt(index), &k->Traffic);
        return 0;
    }
    // A changed price changes the month's cost, so the budget warns afresh as for a new budget;
    // a changed cap warns afresh of the cap.
    DWORD bits = MonthBits(k);
    if (limits->RxPrice != k->Traffic.RxPrice || limits->TxPrice != k->Traffic.TxPrice ||
        limits->IncludedMb != k->Traffic.IncludedMb)
        bits &= ~(LIMIT_BUDGET_80 | LIMIT_BUDGET_FULL);
    if (limits->CapMb != k->Traffic.CapMb || limits->CapAction != k->Traffic.CapAction)
        bits &= ~(LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL | LIMIT_DIAL_ANYWAY);
    k->Traffic = *limits;
    k->Refused = FALSE;
    StoreBits(index, k, bits);
    return 1;
}

DWORD LimitWarnings(LONG index)
{
    KeptLimits* k = Kept(index);
    return k ? MonthBits(k) : 0;
}

// A notice of connection `index` with the inserts of the budget texts: the entry name, the month's
// cost, the budget and the currency symbol, the last three written into `texts`, which the notice
// points into.
struct BudgetInserts {
    char Cost[AMOUNT_TEXT_SIZE], Budget[AMOUNT_TEXT_SIZE];
    char Symbol[sizeof ((ConnectionEntry*)0)->CurrencySymbol + 1];
};

static EngineNotice BudgetNotice(NoticeKind kind, LONG index, int textId, const KeptLimits* k,
                                 BudgetInserts* texts)
{
    const ConnectionEntry* e = EntryAt(index);
    MonthTraffic t = TrafficOf(index, k);
    PrintAmountToString(MonthCostWithTraffic(e, &t), texts->Cost);
    PrintAmountToString(k->Limits.MonthBudget, texts->Budget);
    memcpy(texts->Symbol, e->CurrencySymbol, sizeof e->CurrencySymbol);
    texts->Symbol[sizeof e->CurrencySymbol] = 0;
    EngineNotice n = {kind, index, 0, textId, 4, {e->EntryName, texts->Cost, texts->Budget, texts->Symbol}};
    return n;
}

// A notice of the traffic cap with its inserts: the entry name, the month's megabytes (both
// directions, started ones) and the cap, the last two written into `texts`.
struct CapInserts {
    char Used[24], Cap[16];
};

static EngineNotice CapNotice(NoticeKind kind, LONG index, int textId, const KeptLimits* k,
                              CapInserts* texts)
{
    const ConnectionEntry* e = EntryAt(index);
    MonthTraffic t = TrafficOf(index, k);
    ULONGLONG bytes = t.Rx + t.Tx;
    wsprintfA(texts->Used, "%I64u", bytes / TRAFFIC_BYTES_PER_MB + (bytes % TRAFFIC_BYTES_PER_MB != 0));
    wsprintfA(texts->Cap, "%lu", k->Traffic.CapMb);
    EngineNotice n = {kind, index, 0, textId, 3, {e->EntryName, texts->Used, texts->Cap}};
    return n;
}

void CheckLimits(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    KeptLimits* k = e ? Kept(index) : NULL;
    if (!k)
        return;
    DWORD bits = MonthBits(k);
    MonthTraffic traffic = TrafficOf(index, k);
    LimitStep step = DecideLimitStep(e, &k->Limits, bits, &traffic);
    // The budget is the reason of a hang-up when it blocks; otherwise the cap is.
    BOOL byCap = step.HangUp && !BudgetBlocks(e, &k->Limits, bits, &traffic);
    BOOL hangUp = step.HangUp && (e->DialState & DS_CONNECTED);
    DWORD shown = MostSevereLimit(step.Warn);
    // One notice is shown a step: the thresholds of the limit it tells are marked warned; those of
    // another limit reached in the same step stay unmarked and are told at a later step.
    BOOL capTold = (shown & LIMIT_TRAFFIC_BITS) || (byCap && (hangUp || !shown));
    DWORD told = shown == LIMIT_FREE_LEAD && !hangUp ? LIMIT_FREE_LEAD
                 : capTold                           ? step.Warn & LIMIT_TRAFFIC_BITS
                                                     : step.Warn & (LIMIT_BUDGET_80 | LIMIT_BUDGET_FULL);
    if (told)
        StoreBits(index, k, bits | told);
    if (hangUp) {
        // As a disconnect timer does, the dial run ends; the line is hung up at once, so that
        // the reason below replaces the hang-up's own status text instead of giving way to it.
        e->DialState &= ~(DS_WAITING | DS_DIALING | DS_AUTHENTICATING);
        SendMessageA(g_Engine.CommandWindow, MSG_ENTRY_COMMAND, CMD_HANG_UP, index);
        e = EntryAt(index);
        k = Kept(index);
        if (!e || !k)
            return;
    }
    if (!shown && !hangUp)
        return;
    if (shown == LIMIT_FREE_LEAD && !hangUp) {
        char minutes[16];
        wsprintfA(minutes, "%lu", (FreeTimeLeft(e) + 59999) / 60000);
        EngineNotice n = {NOTICE_LIMIT_WARNING, index, shown, TEXT_FREE_LEAD, 2, {minutes, e->EntryName}};
        g_View.Notice(&n);
        return;
    }
    if (capTold) {
        CapInserts capTexts;
        int capId = hangUp ? TEXT_CAP_HUNG_UP : shown == LIMIT_TRAFFIC_FULL ? TEXT_CAP_FULL : TEXT_CAP_80;
        EngineNotice n = CapNotice(shown ? NOTICE_LIMIT_WARNING : NOTICE_DIAL_REFUSED, index, capId, k, &capTexts);
        n.Threshold = !shown ? 0 : hangUp ? LIMIT_TRAFFIC_FULL : shown;
        g_View.Notice(&n);
        return;
    }
    // Not shown: spent before this call (an adopted line), so the reason only.
    BudgetInserts texts;
    int textId = hangUp ? TEXT_BUDGET_HUNG_UP : shown == LIMIT_BUDGET_FULL ? TEXT_BUDGET_FULL : TEXT_BUDGET_80;
    EngineNotice n = BudgetNotice(shown ? NOTICE_LIMIT_WARNING : NOTICE_DIAL_REFUSED, index, textId, k, &texts);
    n.Threshold = !shown ? 0 : hangUp ? LIMIT_BUDGET_FULL : shown;
    g_View.Notice(&n);
}

// 0 when nothing blocks a dial, else 1 for the budget or 2 for the traffic cap.
static int Blocking(LONG index, const ConnectionEntry* e, const KeptLimits* k, DWORD bits)
{
    MonthTraffic t = TrafficOf(index, k);
    if (BudgetBlocks(e, &k->Limits, bits, &t))
        return 1;
    return CapBlocks(&t, bits) ? 2 : 0;
}

static void SayRefused(LONG index, KeptLimits* k, int blocking)
{
    k->Refused = TRUE;
    if (blocking == 2) {
        CapInserts texts;
        EngineNotice n = CapNotice(NOTICE_DIAL_REFUSED, index, TEXT_CAP_REFUSED, k, &texts);
        g_View.Notice(&n);
        return;
    }
    BudgetInserts texts;
    EngineNotice n = BudgetNotice(NOTICE_DIAL_REFUSED, index, TEXT_BUDGET_REFUSED, k, &texts);
    g_View.Notice(&n);
}

int AllowDial(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    KeptLimits* k = e ? Kept(index) : NULL;
    if (!k)
        return 1;
    int blocking = Blocking(index, e, k, MonthBits(k));
    if (!blocking) {
        k->Refused = FALSE;
        return 1;
    }
    SayRefused(index, k, blocking);
    return 0;
}

int DialBlocking(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    KeptLimits* k = e ? Kept(index) : NULL;
    return k ? Blocking(index, e, k, MonthBits(k)) : 0;
}

int AllowUserDial(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    KeptLimits* k = e ? Kept(index) : NULL;
    if (!k)
        return 1;
    DWORD bits = MonthBits(k);
    int blocking = Blocking(index, e, k, bits);
    if (!blocking)
        return 1;
    if (!k->Refused) {
        SayRefused(index, k, blocking);
        return 0;
    }
    BudgetInserts texts;
    CapInserts capTexts;
    EngineNotice question = blocking == 2
        ? CapNotice(QUESTION_DIAL_ANYWAY, index, TEXT_CAP_ASK_DIAL_ANYWAY, k, &capTexts)
        : BudgetNotice(QUESTION_DIAL_ANYWAY, index, TEXT_ASK_DIAL_ANYWAY, k, &texts);
    if (!g_View.Ask(&question))
        return 0;
    // The record may have moved while the question was open; the table has not.
    k = Kept(index);
    if (!k)
        return 0;
    k->Refused = FALSE;
    StoreBits(index, k, MonthBits(k) | LIMIT_DIAL_ANYWAY);
    return 1;
}
