// The connection array itself (connections.h): created before the entry point, destroyed after
// it returns.
#include "program/store/connections.h"

DynArray g_Connections;
static ArrayLifetime s_connections(&g_Connections, 0, 16384);
