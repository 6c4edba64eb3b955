// The end of a connection as the service signals it. The dial notifier is not called after a
// connection is established on every service, so a line that drops or is hung up remotely is
// learnt from the service's connection notification: a thread of its own waits on the event and
// hands each signal to the user-interface thread through the notice queue.
#pragma once
#include <windows.h>

// Registers the event for the end of any connection and starts the waiting thread. 0 when the
// service offers no connection notification (drops are then found by the scan alone).
int  StartLineWatch();
// Ends the thread and closes the event. Safe to call when nothing was started.
void StopLineWatch();
