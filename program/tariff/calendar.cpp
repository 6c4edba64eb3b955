// Placeholder until the calendar lands.
#include "program/tariff/calendar.h"
LONG SyncLocalClock() { return 0; }
void CheckDateChange() {}
