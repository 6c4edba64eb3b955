// Cost of one accounting pass over 50 connected connections; disabled by default, run with
//   wine test_tariff.exe --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*
#include "tariff_fixture.h"
#include <algorithm>
#include <cstdio>

namespace {

class Benchmark : public TariffTest {};

TEST_F(Benchmark, DISABLED_AccountElapsedOverFiftyConnections)
{
    StartClock(2024, 3, 5, 7, 0, 0);
    for (int i = 0; i < 50; i++) {
        ConnectionEntry* e = AddConnection("Line");
        e->EnableNightRate = 1;
        e->StartDayRate = Ms(8, 0);
        e->EndDayRate = Ms(20, 0);
        e->DayRate = 278;
        e->NightRate = 139;
        e->MinimumRate = 1000;
        e->FreeHours = Ms(1, 0);
        // The mode cycles through 0, 1 and 2, so a pass mixes entries of different cost modes;
        // entry 0, the one checked at the end, has mode 0.
        e->HoursForMinimumRate = (DWORD)(i % 3);
        Connect(i);
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> passes;
    for (int tick = 0; tick < 10000; tick++) {
        // The clock step and the tick conversion stay outside the two counter readings, so a
        // sample holds the 50 AccountElapsed calls alone.
        AdvanceSimulatedClock(1000);
        DWORD now = CurrentTick();
        DWORD t = TickToTimeOfDay(now, NULL);
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        for (LONG i = 0; i < 50; i++)
            AccountElapsed(i, now, t);
        QueryPerformanceCounter(&b);
        passes.push_back((b.QuadPart - a.QuadPart) * 1e6 / frequency.QuadPart);
    }
    std::sort(passes.begin(), passes.end());
    std::printf("[ figure ] one AccountElapsed pass over 50 connections: median %.2f us, "
                "90th percentile %.2f us, max %.2f us (10000 ticks)\n",
                passes[passes.size() / 2], passes[passes.size() * 9 / 10], passes.back());
    // 10000 passes of 1000 ms must add up to 10,000,000 ms. The run goes from 07:00 to 09:46:40
    // and crosses the 08:00 start of the day rate, so the sum needs both counters.
    EXPECT_EQ(10000u * 1000u, EntryAt(0)->DayCounter + EntryAt(0)->NightCounter);
}

}  // namespace
