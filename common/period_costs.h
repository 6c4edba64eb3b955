// The cost figures the settings dialog shows for one connection: the day, night and weekend cost
// of today, this week and this month, and the month's amount payable. Shared by the rates and the
// statistics pages. Arithmetic is done in 64 bits and stored saturated at 0xFFFFFFFF, as the
// program's accounting does, so no figure wraps to a small amount; the wide figures keep it all.
#pragma once
#include <windows.h>
#include "common/records.h"

struct PeriodFigures {
    DWORD Day, Night, Weekend, Total;
};

struct PeriodCosts {
    PeriodFigures Today, Week, Month;
};

// The same figures in full, for what is shown past the designed fields' ceiling.
struct WidePeriodFigures {
    ULONGLONG Day, Night, Weekend, Total;
};

struct WidePeriodCosts {
    WidePeriodFigures Today, Week, Month;
};

// Fills `costs` (optional) from the counters of `counters` and the rates of `tariff` (counter /
// 1000 x rate, without free time or minimum fee), then sets tariff->MonthCost to the month's
// amount payable by the program's own rule (MonthCostOf, month_cost.h): the amount previewed is
// the amount the program keeps once the tariff is applied. `counters` and `tariff` may be the
// same record.
void ComputePeriodCosts(const ConnectionEntry* counters, ConnectionEntry* tariff, PeriodCosts* costs);
// The figures of ComputePeriodCosts unsaturated; changes nothing.
void WidePeriodCostsOf(const ConnectionEntry* counters, const ConnectionEntry* tariff, WidePeriodCosts* costs);
