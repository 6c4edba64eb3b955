// Local clock kept from the tick count, midnight and date changes, counter roll-over.
#pragma once
#include <windows.h>

// Re-reads the local time; returns the shift in ms against the clock kept so far.
LONG SyncLocalClock();
void CheckDateChange();
