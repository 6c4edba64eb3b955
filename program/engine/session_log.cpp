// Placeholder until the session log lands.
#include "program/engine/actions.h"
void WriteSessionLog(LONG) {}
