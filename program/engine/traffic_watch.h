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
// as they were. The status text that says the line came up shows the call's traffic below the
// number in place of the state, as long as nothing has replaced it.
void ReadLineTraffic(LONG index);
// The status text now is the one of connection `index` coming up.
void NoteConnectedStatus(LONG index);

// Megabytes as shown everywhere: 1 MB = 1 000 000 bytes, two decimals rounded down, then the
// unit: "12.34 MB" (text 140 the unit). `out` of at least TRAFFIC_TEXT_SIZE bytes.
#define TRAFFIC_TEXT_SIZE 40
void FormatMegabytes(ULONGLONG bytes, char* out);
// Text `id` with its inserts %1 and %2 (%3) replaced by the given texts, cut to `size`.
void FormatTrafficText(int id, char* out, int size, const char* a, const char* b, const char* c = "");
