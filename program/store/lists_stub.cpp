// Placeholder until the connection lists land.
#include "program/store/lists.h"
DWORD ReadTimerRecords(LONG, void*) { return 0; }
DWORD ClearTimerRecords(LONG) { return 1; }
void  AppendTimerRecord(LONG, const TimerRecord*) {}
void  AppendLogRecord(LONG, const LogRecord*) {}
void  WritePrevMonth(LONG, const PrevMonthStat*) {}
