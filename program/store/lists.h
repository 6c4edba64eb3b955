// The connection lists kept under the connection's registry subkey: timers, session log and the
// previous month's statistics. Read operations answer a call without a buffer with the bytes needed.
#pragma once
#include <windows.h>
#include "common/records.h"

DWORD ReadTimerRecords(LONG index, void* buffer);
DWORD ClearTimerRecords(LONG index);
void  AppendTimerRecord(LONG index, const TimerRecord* record);
void  AppendLogRecord(LONG index, const LogRecord* record);
void  WritePrevMonth(LONG index, const PrevMonthStat* stat);
