// The counter writes of the stores made while lines are up, spread over the ticks. Under Wine a
// registry write is a round trip to the server (about 20 µs here, at times far more); a store of
// a connection writes up to 13 values, and the pass that decides it would wait for them all.
// The writes wait in a queue instead, and each tick makes a few of them. Every other registry
// access of the store first makes the ones still queued, so that the writes land in the order in
// which the program made them and nothing reads past one.
#pragma once
#include <windows.h>

// Queues a REG_DWORD write. `name` must stay valid (a name of the store's tables). 0 when the
// queue is full; the caller then writes it itself.
int  QueueCounterWrite(HKEY key, const char* name, DWORD value);
// The same for a REG_QWORD (the traffic counters).
int  QueueCounterWriteQword(HKEY key, const char* name, ULONGLONG value);
// Makes a few of the queued writes: two, or more while more than a few ticks' worth wait.
void WriteQueuedCounters();
// Makes every queued write now; a no-op while none is queued, and on any thread but the one that
// queued them (the loader threads write no counter, so their order does not matter).
void FlushCounterWrites();
// 1 once after a queued write failed: what the caller took to be stored is unknown.
int  TakeCounterWriteFailure();
