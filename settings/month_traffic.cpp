// The program's traffic figures and the month's amount payable with them; see month_traffic.h.
#include "settings/month_traffic.h"
#include "settings/prop_state.h"
#include "common/limits.h"
#include "common/messages.h"
#include "common/month_cost.h"
#include <string.h>

bool ReadTraffic(LONG index, TrafficTotals* traffic)
{
    memset(traffic, 0, sizeof *traffic);
    traffic->Size = sizeof *traffic;
    return SendMessageA(g_Prop.MainWindow, MSG_READ_TRAFFIC, (WPARAM)index, (LPARAM)traffic) != 0;
}

ULONGLONG WithMonthTraffic(LONG index, ULONGLONG timeCost, const TrafficTotals* traffic)
{
    if (!traffic)
        return timeCost;
    TrafficLimits prices;
    memset(&prices, 0, sizeof prices);
    prices.Size = sizeof prices;
    if (!SendMessageA(g_Prop.MainWindow, MSG_READ_TRAFFIC_LIMITS, (WPARAM)index, (LPARAM)&prices))
        return timeCost;
    return WithTrafficCost(timeCost, traffic->Received[TRAFFIC_SHOWN_MONTH], traffic->Sent[TRAFFIC_SHOWN_MONTH],
                           &prices);
}

ULONGLONG WithMonthTraffic(LONG index, ULONGLONG timeCost)
{
    TrafficTotals traffic;
    return WithMonthTraffic(index, timeCost, ReadTraffic(index, &traffic) ? &traffic : NULL);
}
