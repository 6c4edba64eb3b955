// The lists kept under a connection's subkey: session log, applications and timers (numbered
// binary records in their own subkeys), the two sound paths and the previous month's record.
// Every function takes the connection's index; a missing record makes it do nothing and return
// 0, and so does a record without an open registry key, except for the clears, which find
// nothing stored and answer 1. The results are the answers of the matching messages.
#pragma once
#include <windows.h>
#include "common/records.h"
#include "program/store/entry_traffic.h"

// List readers. Without a buffer: the bytes the list needs (records x record size), 0 when it is
// empty. With a buffer whose first 32-bit word states its byte size: 1 and the records from the
// buffer's first byte on, in index order; when the stated size is below the need, the need again
// and nothing written. Values that are not a record of the list (another name or type, wrong
// size) are left out.
DWORD ReadLogRecords(LONG index, void* buffer);
DWORD ReadAppRecords(LONG index, void* buffer);
DWORD ReadTimerRecords(LONG index, void* buffer);
// The calls' traffic beside the session log (SessionTraffic records), read the same way.
DWORD ReadLogTraffic(LONG index, void* buffer);

// Appends one record after the last one; 1 when written.
DWORD AppendLogRecord(LONG index, const LogRecord* record);
DWORD AppendAppRecord(LONG index, const AppRecord* record);
DWORD AppendTimerRecord(LONG index, const TimerRecord* record);
DWORD AppendLogTraffic(LONG index, const SessionTraffic* record);

// Deletes the whole list; 1 when it is gone. The next append starts again at index 000. The
// session log's clear takes the calls' traffic with it.
DWORD ClearLogRecords(LONG index);
DWORD ClearAppRecords(LONG index);
DWORD ClearTimerRecords(LONG index);

// Sound paths in a 1024-byte buffer: connect sound at offset 0, disconnect sound at 512.
#define SOUND_OPEN        1
#define SOUND_CLOSE       2
#define SOUND_HALF        512
#define SOUND_BUFFER_SIZE 1024
// Bit set of the halves read (SOUND_OPEN, SOUND_CLOSE); a half not read keeps its content.
DWORD ReadSounds(LONG index, char* buffer);
// Writes each half that holds text; an empty half leaves its stored value. Bit set of the halves
// written.
DWORD WriteSounds(LONG index, const char* buffer);
// Deletes both values; 1.
DWORD ClearSounds(LONG index);

// The previous month's statistics: 1 when read (a REG_BINARY of exactly 56 bytes) or written.
DWORD ReadPrevMonth(LONG index, PrevMonthStat* stat);
DWORD WritePrevMonth(LONG index, const PrevMonthStat* stat);
// The previous month's cost in 64 bits, stored beside the record as "PrevMonthCost64"
// (REG_QWORD): the record's PrevMonthCost is that cost saturated at 0xFFFFFFFF. The read gives
// the stored value when the record's field is its narrowed form, else the field (a record written
// without it); a missing or damaged value is written back from the record.
ULONGLONG ReadPrevMonthCost(LONG index, const PrevMonthStat* stat);
DWORD     WritePrevMonthCost(LONG index, ULONGLONG cost);
