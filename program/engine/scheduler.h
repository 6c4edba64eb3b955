// Scheduled events: the event list of stored timers and of the engine's internal events.
#pragma once
#include <windows.h>
#include "common/records.h"

// Event list core (scheduler.cpp).
ScheduledEvent* AddEvent(LONG entry, DWORD flags, DWORD dueTick, DWORD word2, DWORD word3);
int  DropTimerEvents(LONG entry);
int  DropInternalEvents(LONG entry);
void ArmDisconnectAfter(LONG entry, DWORD connectTick);
void RunScheduler(DWORD now);
// Ticks wrap every 49.7 days, so a due tick is compared with now by their signed difference;
// EV_NOT_ARMED is never due. A delay is therefore held below 2^31 ms (24.8 days).
#define MAX_EVENT_DELAY 0x7FFFFFFEu
BOOL  IsDue(DWORD dueTick, DWORD now);
// The due tick `delay` ms after `now`, the delay held to MAX_EVENT_DELAY; never EV_NOT_ARMED.
DWORD DueAfter(DWORD now, DWORD delay);
// Before the connection array may change shape: remembers which connection (by name) each index
// names, so that the internal events can find theirs again.
void PinInternalEvents();
// After the connection array changed shape: internal events follow their connection to its new
// index and go with a removed one; timer events are dropped and every connection's timers
// planned anew. So no event fires for a connection that moved to another index, and a pending
// redial, reconnect or disconnect limit survives an edit of the phonebook.
void ReplanAllEvents();

// Stored timers (timers.cpp).
// The kind bit that decides for timer flags with several: the first of TF_ONCE, TF_HOURLY,
// TF_DAILY, TF_WEEKLY, TF_MONTHLY, TF_PERIODIC; 0 for none. Planning and re-arming both use it.
DWORD TimerKind(DWORD flags);
void ExpandTimers(LONG entry);
// The start (LoadEntries) reads every connection's timers on its load threads, and
// PlanStartTimers plans them afterwards in connection order: BeginStartTimers(count) before the
// load, ReadStartTimers(entry) on a load thread (touching only that entry's slot). A connection
// whose timers were not read then reads them itself. EndStartTimers frees what is left; the
// next BeginStartTimers does too. Only PlanStartTimers uses what the start read.
void BeginStartTimers(LONG count);
void ReadStartTimers(LONG entry);
void PlanStartTimers();
void EndStartTimers();
void RePlanTimers(LONG entry);
// The day's planning after the date changed: as RePlanTimers, except that while the new day's
// first minute lasts a timer at 00:00 is still ahead (the pass that notices midnight runs a
// little after it) and comes due at once.
void RePlanTimersForNewDay(LONG entry);
