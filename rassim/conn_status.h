// A connection's state as RasGetConnectStatusA gives it, and the events of
// RasConnectionNotificationA, which this process signals when one of the connections it watches
// is created or ends.
#pragma once
#include <windows.h>

// Signals every event registered for `flags` (RASCN_Connection or RASCN_Disconnection) of the
// connection `handle` or of every connection. A connection's own registrations end with it.
void SignalConnectionEvent(DWORD handle, DWORD flags);
