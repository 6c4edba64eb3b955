// The engine's side of a connection's month limits: it keeps each connection's limits and the
// month's warned state, checks them after every accounting step of a connected connection, hangs
// up at the budget, and refuses dials past it. What the user sees goes through a small view that
// the shell installs (limit_notice.cpp); tests install a recording one.
#pragma once
#include <windows.h>
#include "common/records.h"
#include "common/limits.h"

// Texts (code page 1251), the reason first, since the status row shows what fits its width.
// The budget texts take the entry name, the month's cost, the budget and the currency symbol;
// the free-hours text the minutes left and the entry name.
#define LIMIT_TEXT_BUDGET_80   "80%% бюджета месяца: %s, %s из %s %s."
#define LIMIT_TEXT_BUDGET_FULL "Бюджет месяца исчерпан: %s, %s из %s %s."
#define LIMIT_TEXT_HUNG_UP     " Соединение разорвано."
#define LIMIT_TEXT_FREE_LEAD   "Бесплатное время кончится через %lu мин.: %s."
#define LIMIT_TEXT_REFUSED     "Бюджет исчерпан, набор отменен: %s, %s из %s %s. " \
                               "Щелкните строку еще раз, чтобы набрать номер все равно."
#define LIMIT_TEXT_ASK         "Месячный бюджет соединения \"%s\" исчерпан (%s из %s %s).\n\n" \
                               "Набрать номер все равно? До конца месяца бюджет больше не будет " \
                               "ограничивать это соединение."

struct LimitView {
    // A threshold was reached: the status text, a balloon from the tray icon, the sound.
    void (*Warn)(LONG index, DWORD threshold, const char* text);
    // A dial was refused: the status text.
    void (*Refused)(LONG index, const char* text);
    // The user's click after a refusal: 1 to dial anyway.
    int  (*AskDialAnyway)(LONG index, const char* text);
};
// The view in use (none: nothing is shown and every question is answered no).
void SetLimitView(const LimitView* view);

// The limits of connection `index` (read from the store the first time they are needed).
// 0 when there is no such connection.
int  GetEntryLimits(LONG index, EntryLimits* limits);
// Stores and then applies them. A changed budget warns afresh for the month (and clears the
// choice to dial past the old one), and a changed lead for the free hours. 0, with the limits
// as they were, when there is no such connection, a value is out of range or the store refused
// them (no settings key, a failed write).
int  SetEntryLimits(LONG index, const EntryLimits* limits);
// The month's warned state bits of connection `index` (LIMIT_... of tariff/limits.h).
DWORD LimitWarnings(LONG index);
// Drops what is kept, so everything is read from the store again (store closed or reopened).
void ForgetLimits();
// Drops what is kept of the connection `name` (its key deleted with the connection), so that a
// new connection of that name starts from its own store.
void ForgetEntryLimits(const char* name);

// After the accounting step of a connected connection: warns of each threshold reached for the
// first time in the month the counters belong to, and hangs up at the budget when its action
// says so, before the warning, so that the status text after the hang-up is its reason.
void CheckLimits(LONG index);
// Before a dial command dials: 0 when the budget refuses it (the status text says why).
int  AllowDial(LONG index);
// A user's click on an idle row: 0 when the budget refuses it. The first refused click only
// says why; the next one asks whether to dial anyway, and a yes lets the connection dial and
// stay up past the budget for the rest of the month.
int  AllowUserDial(LONG index);
