// The connection array kept in step with the phonebook of the Remote Access Service.
#pragma once
#include <windows.h>
#include "common/dynarray.h"
#include "common/records.h"

DWORD CountDialDevices();
int   SyncEntries(DynArray* array);
int   OpenEntryKey(DynArray* array, LONG index);
int   ScanConnections(DynArray* array);
// Start-up step after the first scan: rows disabled when every device is in use, connections
// found open marked connected.
void  ApplyStartupConnectionState(int openCount);
