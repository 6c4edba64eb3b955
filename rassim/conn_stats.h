// A connection's statistics as RasGetConnectionStatistics gives them, shared with the command
// line's list.
#pragma once
#include <windows.h>
#include "rassim/store.h"

// Milliseconds the connection has been connected at `now` (0 while it dials, and for a clock that
// went back).
ULONGLONG ConnectedMs(const StoredConn* conn, ULONGLONG now);
