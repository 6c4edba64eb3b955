// Scheduled events: the event list of stored timers and of the engine's internal events.
#pragma once
#include <windows.h>
#include "common/records.h"

// Event list core (scheduler.cpp).
ScheduledEvent* AddEvent(LONG entry, DWORD flags, DWORD dueTick, DWORD word2, DWORD word3);
int  DropTimerEvents(LONG entry);
int  DropInternalEvents(LONG entry);
void ShiftEvents(LONG entry, LONG shift);
void ArmDisconnectAfter(LONG entry, DWORD connectTick);
void RunScheduler(DWORD now);
// After the connection array changed shape: drops every event and plans the timers anew, so that
// no event aims at a connection that moved to another index.
void ReplanAllEvents();

// Stored timers (timers.cpp).
void ExpandTimers(LONG entry);
void RePlanTimers(LONG entry);
