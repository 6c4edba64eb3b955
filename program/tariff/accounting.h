// Once-a-second accounting of online time and cost under the connection's tariff.
#pragma once
#include <windows.h>
#include "common/records.h"

void  AccountElapsed(LONG index, DWORD now, DWORD timeOfDay);
void  StartSessionCost(ConnectionEntry* entry);
void  FinishSessionAccounting(LONG index, DWORD now);
DWORD ChargedUsage(const ConnectionEntry* entry);
// Stores the settings and counters of every connected connection at most once a minute, so a
// killed program loses at most a minute of accounted time. Called by the tick once a second.
void  SaveCountersPeriodically(DWORD now);
