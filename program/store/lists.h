// Per-connection lists in the registry: session log, applications, timers, sounds and the
// previous month's statistics. The readers follow the size-query protocol: without a buffer they
// answer the byte size needed; with one whose first word states a size below it they answer that
// size again and write nothing; otherwise they fill it and answer 1.
#pragma once
#include <windows.h>
#include "common/records.h"

DWORD ReadLogRecords(LONG index, void* buffer);
DWORD ClearLogRecords(LONG index);
DWORD ReadAppRecords(LONG index, void* buffer);
void  AppendAppRecord(LONG index, const AppRecord* record);
DWORD ClearAppRecords(LONG index);
DWORD ReadTimerRecords(LONG index, void* buffer);
void  AppendTimerRecord(LONG index, const TimerRecord* record);
DWORD ClearTimerRecords(LONG index);
DWORD ReadSounds(LONG index, char* buffer1024);
void  WriteSounds(LONG index, const char* buffer1024);
DWORD ClearSounds(LONG index);
DWORD ReadPrevMonth(LONG index, PrevMonthStat* stat);
