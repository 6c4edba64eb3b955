// Stand-ins for the event list core and the store, so the tariff and timer code can be watched
// without the registry. The linker prefers these definitions to the program's own (see
// tests/CMakeLists.txt); each keeps the contract of the routine it replaces.
#pragma once
#include <windows.h>
#include <map>
#include <vector>
#include "common/records.h"

struct SavedCounters {
    const ConnectionEntry* Entry;
    DWORD Tick;
    DWORD DayCounter, NightCounter, WeekendCounter, TodayDayCounter, MonthCost;
};

struct FakeStore {
    std::map<LONG, std::vector<TimerRecord>> Timers;
    std::map<LONG, std::vector<LogRecord>> Logs;
    std::map<LONG, PrevMonthStat> PrevMonth;
    int TimerClears = 0;
    std::vector<SavedCounters> Saves;
    int GlobalSaves = 0;
    SYSTEMTIME GlobalSavedDate = {};
};
extern FakeStore g_Fake;

void ResetFakes();
// Events of one connection in list order.
std::vector<ScheduledEvent> EventsOf(LONG entry);
