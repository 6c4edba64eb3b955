// The engine's own state (engine_state.h): its counts and command window, and the event list the
// scheduler runs, created before the entry point and destroyed after it returns.
#include "program/engine/engine_state.h"

EngineState g_Engine;
DynArray g_Events;
static ArrayLifetime s_events(&g_Events, 0, 16384);
