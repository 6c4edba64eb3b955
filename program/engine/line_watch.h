// The end of a connection as the service signals it. The dial notifier is not called after a
// connection is established on every service, so a line that drops or is hung up remotely is
// learnt from the service's connection notification: one event, which the message loop waits on
// with the queue and hands over to the notice queue.
#pragma once
#include <windows.h>

// Registers the event for the end of any connection. 0 when the service offers no connection
// notification (drops are then found by the scan alone).
int  StartLineWatch();
// Closes the event. Safe to call when nothing was started.
void StopLineWatch();
// The event for the message loop's wait; null when no watch runs.
HANDLE LineWatchEvent();
// UI thread, when a wait on the event ended with it signalled: one RAS_NOTICE_LINE_ENDED notice
// after those already queued, and the queue is drained.
void LineWatchSignalled();
// The message loop, around its dispatch of a tick that it took after finding the event
// unsignalled (true before, false after): the tick's own check is not needed.
void LineWatchCheckedByLoop(bool checked);
// UI thread, first thing at every tick: unless the message loop has just looked, a signal since
// the last check is handled as by LineWatchSignalled.
void CheckLineWatch();
