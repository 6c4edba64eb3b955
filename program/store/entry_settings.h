// Per-connection settings and counters in the connection's registry subkey (the phone list:
// entry_phones.h).
#pragma once
#include <windows.h>
#include "common/records.h"

// Reads every stored setting of connection `index` into its record, repairing missing or
// unreadable values with the record's current ones. Needs the record's SettingsKey. A protected
// password is kept to be turned back when first needed (password.h).
void LoadEntrySettings(LONG index);
// Calls `load` for every connection from index `first` up to `end`. Many connections are shared
// out over a few threads; `load` may change only the record it is given (which may move, the
// array's table does not) and must be safe on several threads. Nothing else may change the
// array meanwhile.
void LoadOnThreads(LONG first, LONG end, void (*load)(LONG index));
// LoadOnThreads in two halves, so that the caller can do other work while the threads load:
// StartLoadOnThreads starts them (none for few connections) and returns; FinishLoadOnThreads
// has the caller load what is left and waits for the threads. The run must outlive both.
#define MAX_LOAD_THREADS 4
struct LoadRun {
    LONG   Next;
    LONG   End;
    void (*Load)(LONG index);
    HANDLE Threads[MAX_LOAD_THREADS];
    DWORD  Started;
};
void StartLoadOnThreads(LoadRun* run, LONG first, LONG end, void (*load)(LONG index));
void FinishLoadOnThreads(LoadRun* run);
// Turns back every connection's kept password (ResolvePassword), on a few threads when there are
// many still protected: the save at exit must know which stored values are not ours, and turning
// one back is mostly waiting. Each thread takes whole connections, so a record is touched by one
// only. Those already turned back in the background only take their text.
void ResolveAllPasswords();
// Writes every setting of the record (opening its subkey when needed), then flushes the key.
void SaveEntrySettings(ConnectionEntry* entry);
// The same for the values that differ from what the subkey holds as last loaded or stored
// (stored_image.h), after the same repairs; the key is flushed only when something was written.
// The save at exit, which would otherwise write every value of every connection again.
void SaveChangedEntrySettings(ConnectionEntry* entry);
// The values the once-a-second accounting changes, in this order: the free time used of the day,
// night and weekend periods, their month, today and week counters, and the month's cost.
#define ENTRY_COUNTER_VALUES 13
#define COUNTER_FREE_USED(period) (period)
#define COUNTER_MONTH(period)     (3 + (period))
#define COUNTER_TODAY(period)     (6 + (period))
#define COUNTER_WEEK(period)      (9 + (period))
#define COUNTER_MONTH_COST        12
// What SaveEntryCounters takes to be stored: Values, except the values whose bit (1 << index)
// is set in Unknown. Any SaveEntrySettings since it was taken makes every value unknown.
struct StoredCounters {
    DWORD Unknown;
    DWORD Generation;
    DWORD Values[ENTRY_COUNTER_VALUES];
};
// Takes the record's counter values as stored, but for those in `unknown`.
void TakeStoredCounters(const ConnectionEntry* entry, DWORD unknown, StoredCounters* stored);
// Writes the counter values that are unknown or differ from `stored`, and records what it wrote;
// no flush. The writes are queued and made by the following ticks (counter_writer.h). The store of a connection's counters while it is online: the other settings change
// only with their own saves.
void SaveEntryCounters(ConnectionEntry* entry, StoredCounters* stored);
