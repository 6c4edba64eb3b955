// The built program's traffic on the simulated dial-up service: a line at a known byte rate for a
// known time gives the call's and the month's bytes within one accounting step, shown in the
// /status report while the line is up and stored at the exit; a killed program loses at most the
// traffic of the time it loses, and the restarted program counts on from what was stored.
#include <gtest/gtest.h>
#include <stdio.h>
#include "e2e/program_driver.h"
#include "common/messages.h"

namespace {

const ULONGLONG kRxPerSecond = 10000, kTxPerSecond = 1000;   // the line of traffic.pbk

class TrafficE2E : public RassimRunTest {
protected:
    TrafficE2E() : RassimRunTest("traffic", "tests/fixtures/e2e/traffic.pbk", {"Meter"}) {}
    // Starts the program and waits until its start-up has finished.
    HWND Start()
    {
        RassimRunTest::Start();
        return Settle();
    }
    // Dials and returns the tick count at which the line was seen connected.
    DWORD Connect()
    {
        PostMessageA(window, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
        EXPECT_TRUE(WaitRassimLine("Meter", "connected", env, 10000));
        return GetTickCount();
    }
    DWORD Exit()
    {
        PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
        return WaitExit(program, 10000);
    }
    static ULONGLONG Stored(const char* name) { return EntryNumberOf("Meter", name); }
    static ULONGLONG StoredTime()
    {
        ULONGLONG sum = 0;
        HKEY key = OpenEntryKeyOf("Meter", false);
        for (const char* name : {"DayCounter", "NightCounter", "WeekendCounter"}) {
            DWORD v = 0, size = sizeof v;
            if (key && RegQueryValueExA(key, name, NULL, NULL, (BYTE*)&v, &size) == 0)
                sum += v;
        }
        if (key)
            RegCloseKey(key);
        return sum;
    }
};

}  // namespace

TEST_F(TrafficE2E, KnownRateForAKnownTimeIsCountedShownAndStored)
{
    ASSERT_TRUE(Start());
    DWORD connected = Connect();
    Sleep(20000);
    std::string out, err;
    EXPECT_EQ(0u, RunOrvantaCommand("/status /csv", env, &out, &err)) << err;
    EXPECT_NE(std::string::npos, out.find(",ip,rx_today,tx_today,rx_month,tx_month")) << out;
    DWORD before = GetTickCount();
    EXPECT_EQ(1u, Exit());   // a line was up: the exit hangs it up, reading its last bytes first
    DWORD after = GetTickCount();
    // The line connected before the test saw it (by at most its poll) and ended between the two
    // ticks; a second of slack for the accounting step.
    ULONGLONG rx = Stored("TrafficMonthRx"), tx = Stored("TrafficMonthTx");
    EXPECT_GE(rx, kRxPerSecond * (before - connected) / 1000 - kRxPerSecond);
    EXPECT_LE(rx, kRxPerSecond * (after - connected + 2000) / 1000);
    EXPECT_GE(tx, kTxPerSecond * (before - connected) / 1000 - kTxPerSecond);
    EXPECT_LE(tx, kTxPerSecond * (after - connected + 2000) / 1000);
    EXPECT_EQ(rx, Stored("TrafficTodayRx"));
    EXPECT_EQ(rx, Stored("TrafficWeekRx"));
    printf("online about %lu ms: received %lu, sent %lu bytes\n", before - connected, (unsigned long)rx, (unsigned long)tx);
}

TEST_F(TrafficE2E, KilledProgramLosesNoMoreTrafficThanTime)
{
    ASSERT_TRUE(Start());
    DWORD connected = Connect();
    Sleep(62000);
    DWORD online = GetTickCount() - connected;
    ASSERT_TRUE(TerminateProcess(program.Process.hProcess, 99));
    WaitForSingleObject(program.Process.hProcess, 5000);
    KillProgram(program);
    ULONGLONG killed = Stored("TrafficMonthRx");
    // Stored with the time counters, so it loses what they lose: the traffic of the stored time,
    // but for the bytes since the last reading (the scan's, every 8 s) and a second of slack.
    ULONGLONG time = StoredTime();
    EXPECT_GT(time, 0u);
    EXPECT_GE(killed + kRxPerSecond * 9, kRxPerSecond * time / 1000) << "time " << time << " ms";
    EXPECT_LE(killed, kRxPerSecond * (time + 1000) / 1000) << "time " << time << " ms";
    EXPECT_LE(time, online + 1000);

    ASSERT_TRUE(Start());
    Sleep(20000);   // adoption within a scan period, then readings with the scans
    EXPECT_EQ(1u, Exit());
    ULONGLONG later = Stored("TrafficMonthRx");
    EXPECT_GE(later, killed + kRxPerSecond * 5) << "killed at " << killed;
    printf("online %lu ms when killed: stored %lu ms and %lu bytes, after the second run %lu\n", online, (unsigned long)time, (unsigned long)killed, (unsigned long)later);
}
