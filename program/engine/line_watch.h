// The end of a connection as the service signals it. The dial notifier is not called after a
// connection is established on every service, so a line that drops or is hung up remotely is
// learnt from the service's connection notification: one event, which the user-interface thread
// checks at every tick and hands over to the notice queue.
#pragma once
#include <windows.h>

// Registers the event for the end of any connection. 0 when the service offers no connection
// notification (drops are then found by the scan alone).
int  StartLineWatch();
// Closes the event. Safe to call when nothing was started.
void StopLineWatch();
// UI thread, first thing at every tick: a signal since the last check becomes one
// RAS_NOTICE_LINE_ENDED notice after those already queued, and the queue is drained.
void CheckLineWatch();
