// Placeholder until the stored timers land.
#include "program/engine/scheduler.h"
void ExpandTimers(LONG) {}
void RePlanTimers(LONG) {}
