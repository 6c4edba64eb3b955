// Placeholder until the scheduler lands.
#include "program/engine/scheduler.h"
void ExpandTimers(LONG) {}
void DropTimerEvents(LONG) {}
void ShiftEvents(LONG, LONG) {}
