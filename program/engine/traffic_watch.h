// The engine's side of the traffic: it reads a connected line's byte counters from the service
// when the line comes up, in the accounting step that runs with the connection scan, and before
// a hang-up, and hands them to the kept figures (store/entry_traffic.h). Where the service has no
// statistics call, nothing is read and no traffic is shown anywhere.
#pragma once
#include <windows.h>

// 1 when the service reports traffic (its statistics call is bound).
int  TrafficCounted();
// The line of connection `index` has just come up (dialed or found): its call's figures start
// from the counters as they stand.
void StartLineTraffic(LONG index);
// Reads the line's counters and counts what they moved; a reading that fails leaves the figures
// as they were.
void ReadLineTraffic(LONG index);
