// Hung-up connections whose port the service has not released yet. After RasHangUp the port is
// free only once RasGetConnectStatus answers ERROR_INVALID_HANDLE; a dial before that can fail
// with 602 or 633 on a real modem, and a program that exits before it can leave the port open.
// Dials wait for the ports on the tick, the exit waits for them, each at most SETTLE_LIMIT_MS.
#pragma once
#include <windows.h>
#include <ras.h>

#define SETTLE_LIMIT_MS 3000

// After RasHangUp of `handle`: remembered unless the service already answers that it is gone.
void NoteHangUp(HRASCONN handle);
// Asks the service about every remembered handle and forgets those that are gone or older than
// SETTLE_LIMIT_MS. 1 while one still settles.
int  PortsSettling();
// Exit: waits until no port settles, polling every 50 ms, at most SETTLE_LIMIT_MS in all.
void WaitPortsSettled();
// The dial of the connection named `entry` waits for the ports (TakeWaitingDials hands it back).
// 0 when no room is left: the dial is then made at once.
int  DeferDial(const char* entry);
// The connection named `entry` dials now: a wait of it that is still listed is over.
void ForgetWaitingDial(const char* entry);
// Tick: once no port settles, the connections whose dial waited, by name; their count.
int  TakeWaitingDials(char names[][RAS_MaxEntryName + 1], int room);
// Forgets every handle and waiting dial (tests).
void ForgetSettling();
