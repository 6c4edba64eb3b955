// The writer thread of the counters stored while lines are up. Under Wine a registry write is a
// round trip to the server, which now and then takes milliseconds; the once-a-second pass of the
// user-interface thread hands its counter writes to this thread instead of waiting for them.
// Every other registry access of the store first waits until the handed writes are done, so the
// writes of the program land in the order in which it made them.
#pragma once
#include <windows.h>

// Hands a REG_DWORD write to the writer thread, started at the first one. `name` must stay valid
// (a name of the store's tables). 0 when it cannot be handed (the queue is full, or the thread
// cannot start); the caller then writes it itself.
int  QueueCounterWrite(HKEY key, const char* name, DWORD value);
// Returns once every handed write is done; at once when none is waiting or on the writer thread.
void WaitCounterWrites();
// 1 once after a handed write failed: what the caller took to be stored is unknown.
int  TakeCounterWriteFailure();
// Waits for the handed writes and ends the thread (the store closes); a later write starts it again.
void StopCounterWriter();
