// Benchmark, not a check: the cost of one OnTick with 50 connected connections, median over
// 10 000 ticks, and the worst tick, on a real (sandboxed) store so that the periodic stores of
// the counters are real registry writes. Run with --gtest_also_run_disabled_tests
// --gtest_filter='*TickBenchmark*'.
#include "scenario.h"
#include "support/registry_sandbox.h"
#include "program/engine/dialer.h"
#include "program/store/registry.h"
#include "program/tariff/accounting.h"
#include "common/timesource.h"
#include <algorithm>
#include <stdio.h>

TEST_F(Scenario, DISABLED_TickBenchmarkWithFiftyConnections)
{
    RegistrySandbox sandbox;
    ASSERT_TRUE(sandbox.Active());
    OpenStore();
    ASSERT_NE(nullptr, g_EntriesKey);
    RestartCounterSaves();
    Devices = 64;
    fake_ras::Install(Devices);
    g_Engine.DeviceCount = Devices;
    for (int i = 0; i < 50; i++) {
        std::string name = "Line " + std::to_string(i);
        AddConnection({name.c_str(), {"1"}, [](ConnectionEntry* e) {
                           e->DayRate = 278;
                           e->StartDayRate = 8 * 3600000;
                           e->EndDayRate = 20 * 3600000;
                           e->EnableNightRate = 1;
                           e->NightRate = 139;
                       }});
    }
    Layout();
    DWORD now = CurrentTick();
    for (LONG i = 0; i < EntryCount(); i++) {   // connected, as a scan of open lines leaves them
        ConnectionEntry* e = Entry(i);
        e->RasConn = fake_ras::OpenExternal(e->EntryName);
        e->DialState = DS_CONNECTED;
        e->ConnectTick = e->AccountedTick = now;
    }
    std::vector<double> micro, accounting, scans;   // every tick; the once-a-second ones; with a scan
    std::vector<double> quietWrites, quiet;          // the other ticks, with and without a registry write
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    for (int k = 0; k < 10000; k++) {
        AdvanceSimulatedClock(ORV_TICK_MS);
        DWORD writes = g_RegistryWrites;
        QueryPerformanceCounter(&t0);
        OnTick(Window);
        QueryPerformanceCounter(&t1);
        double us = (t1.QuadPart - t0.QuadPart) * 1e6 / freq.QuadPart;
        micro.push_back(us);
        if (g_Engine.TickCount % 32 == 31)
            scans.push_back(us);
        else if (g_Engine.TickCount % 4 == 3)
            accounting.push_back(us);
        else
            (g_RegistryWrites != writes ? quietWrites : quiet).push_back(us);
    }
    std::sort(micro.begin(), micro.end());
    std::sort(accounting.begin(), accounting.end());
    std::sort(scans.begin(), scans.end());
    std::sort(quietWrites.begin(), quietWrites.end());
    std::sort(quiet.begin(), quiet.end());
    printf("OnTick, 50 connected connections: median %.1f us over 10000 ticks, 99.9th percentile %.1f us, "
           "max %.1f us; once-a-second ticks without a scan: median %.1f us, 99.9th percentile %.1f us, "
           "max %.1f us; with the scan: median %.1f us, max %.1f us\n",
           micro[micro.size() / 2], micro[micro.size() * 999 / 1000], micro.back(),
           accounting[accounting.size() / 2], accounting[accounting.size() * 999 / 1000], accounting.back(),
           scans[scans.size() / 2], scans.back());
    printf("the other ticks: %zu with queued counter writes, median %.1f us, max %.1f us; %zu without any "
           "registry write, median %.1f us, max %.1f us\n",
           quietWrites.size(), quietWrites.empty() ? 0 : quietWrites[quietWrites.size() / 2],
           quietWrites.empty() ? 0 : quietWrites.back(), quiet.size(), quiet.empty() ? 0 : quiet[quiet.size() / 2],
           quiet.empty() ? 0 : quiet.back());
    EXPECT_EQ(50, fake_ras::ActiveCount());
    for (LONG i = 0; i < EntryCount(); i++)   // every line stayed up and was accounted
        EXPECT_GE(Entry(i)->DayCounter, 9990u * ORV_TICK_MS) << i;
    CloseStore();
}
