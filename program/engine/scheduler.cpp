// Placeholder until the scheduler lands.
#include "program/engine/scheduler.h"
ScheduledEvent* AddEvent(LONG, DWORD, DWORD, DWORD, DWORD) { return 0; }
int  DropTimerEvents(LONG) { return 0; }
int  DropInternalEvents(LONG) { return 0; }
void ShiftEvents(LONG, LONG) {}
void ArmDisconnectAfter(LONG, DWORD) {}
void RunScheduler(DWORD) {}
void ReplanAllEvents() {}
