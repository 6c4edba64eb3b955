// Per-connection lists under the connection's registry subkey: applications and sound paths.
// Temporary: only the two readers the connect and disconnect actions use.
#pragma once
#include <windows.h>

// Size-query protocol: a null buffer gets the byte size the list needs (0 when empty); a buffer
// whose first DWORD holds its byte size gets 1 and the 776-byte AppRecords in stored order.
DWORD ReadAppRecords(LONG index, void* buffer);
// Reads "OpenSound" to offset 0 and "CloseSound" to offset 512 of a 1024-byte buffer.
// Bit 0 of the result: the open path was read; bit 1: the close path was read.
DWORD ReadSounds(LONG index, char* buffer1024);
