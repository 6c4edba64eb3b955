// The program's traffic figures of a connection and the month's amount payable with its traffic,
// as the settings pages ask the program for them (MSG_READ_TRAFFIC, MSG_READ_TRAFFIC_LIMITS), so
// that every page shows the amount the program itself keeps.
#pragma once
#include <windows.h>
#include "common/records.h"

// The traffic of connection `index` by period; false when the program reports none (the service
// counts no traffic, or the program does not know the request).
bool ReadTraffic(LONG index, TrafficTotals* traffic);
// A month's amount payable of connection `index`: `timeCost` with the month's traffic of
// `traffic` priced at the connection's prices; without figures or prices, `timeCost` as it is.
ULONGLONG WithMonthTraffic(LONG index, ULONGLONG timeCost, const TrafficTotals* traffic);
// The same, reading the figures itself.
ULONGLONG WithMonthTraffic(LONG index, ULONGLONG timeCost);
