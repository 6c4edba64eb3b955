// Placeholder until the tariff accounting lands.
#include "program/tariff/accounting.h"
void  AccountElapsed(LONG, DWORD, DWORD) {}
void  StartSessionCost(ConnectionEntry*) {}
void  FinishSessionAccounting(LONG, DWORD) {}
DWORD ChargedUsage(const ConnectionEntry*) { return 0; }
void  SaveCountersPeriodically(DWORD) {}
