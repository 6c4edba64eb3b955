// The connection array kept in step with the phonebook of the Remote Access Service: device
// count, entry sync, credentials and numbers of new entries, and the scan of open connections.
#pragma once
#include <windows.h>
#include "common/dynarray.h"
#include "common/records.h"
#include "program/store/entry_settings.h"

// The devices a dial-up entry can use (modem, ISDN, X.25, PAD, serial and parallel ports); 0
// when there is none or the enumeration fails.
DWORD CountDialDevices();
// Adds records for new phonebook entries and drops those whose entry is gone; 1 when the array
// changed. A failed enumeration changes nothing.
int   SyncEntries(DynArray* array);
// The start: a record for every phonebook entry the program's array lacks, each loaded as a sync
// adds one (key, stored phones, phonebook values), given its stored settings and its timers read
// (planned later by PlanStartTimers), on a few threads (LoadOnThreads). 0 when the phonebook
// could not be listed.
int   LoadEntries();
// LoadEntries in two halves: BeginLoadEntries creates the records and starts the threads (0, and
// nothing to finish, when the phonebook could not be listed); FinishLoadEntries loads the rest
// and waits. In between, the program's array and its records are the threads'.
int   BeginLoadEntries(LoadRun* run);
void  FinishLoadEntries(LoadRun* run);
ConnectionEntry* FindEntry(DynArray* array, const char* name);
int   ReadPhonebookEntry(DynArray* array, LONG index);
int   OpenEntryKey(DynArray* array, LONG index);
// Raises LINK_FOUND / LINK_LOST and fills DeviceName and IpAddress; returns the number of open
// connections (0 on failure).
int   ScanConnections(DynArray* array);
int   ReadLocalIp(HRASCONN handle, char* text16);
// Fills DeviceName of each connection that holds a line still being dialed with the device the
// service gives it (the scan names only established lines); empty when the service does not say.
void  ReadDialingDevices(DynArray* array);
// MSG_ENTRY_ADDED / MSG_ENTRY_DELETED: syncs the program's array and, when it changed, the
// caller's copy; stores every record and has the rows laid out again. Returns SyncEntries' result.
int   RefreshEntries(DynArray* callerArray);
// Start-up step after the first scan: NoFreeDevice when the open lines take every device, and
// every connection reported (those found open then show as connected).
void  ApplyStartupConnectionState(int openCount);
