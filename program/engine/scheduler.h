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
// Before the connection array may change shape: remembers which connection (by name) each index
// names, so that the internal events can find theirs again.
void PinInternalEvents();
// After the connection array changed shape: internal events follow their connection to its new
// index and go with a removed one; timer events are dropped and every connection's timers
// planned anew. So no event fires for a connection that moved to another index, and a pending
// redial, reconnect or disconnect limit survives an edit of the phonebook.
void ReplanAllEvents();

// Stored timers (timers.cpp).
void ExpandTimers(LONG entry);
void RePlanTimers(LONG entry);
