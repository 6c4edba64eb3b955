// Placeholder until the connection lists land: every list reads as empty.
#include "program/store/lists.h"

DWORD ReadLogRecords(LONG, void*) { return 0; }
DWORD ClearLogRecords(LONG) { return 1; }
DWORD ReadAppRecords(LONG, void*) { return 0; }
void  AppendAppRecord(LONG, const AppRecord*) {}
DWORD ClearAppRecords(LONG) { return 1; }
DWORD ReadTimerRecords(LONG, void*) { return 0; }
void  AppendTimerRecord(LONG, const TimerRecord*) {}
DWORD ClearTimerRecords(LONG) { return 1; }
DWORD ReadSounds(LONG, char*) { return 0; }
void  WriteSounds(LONG, const char*) {}
DWORD ClearSounds(LONG) { return 1; }
DWORD ReadPrevMonth(LONG, PrevMonthStat*) { return 0; }
