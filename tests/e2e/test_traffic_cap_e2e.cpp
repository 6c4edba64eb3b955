// The built program's traffic cap and price on the simulated dial-up service: a line receiving
// 100 000 bytes a second against a 1 MB cap that hangs up is warned and hung up within a counter
// step of the cap, the next dial is refused, and the month's cost is the started megabytes
// received at the price.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include "e2e/program_driver.h"
#include "common/messages.h"
#include "common/limits.h"

namespace {

class TrafficCapE2E : public RassimRunTest {
protected:
    TrafficCapE2E() : RassimRunTest("traffic_cap", "tests/fixtures/e2e/traffic_cap.pbk", {"Meter"}) {}
    static void SetDword(const char* name, DWORD value)
    {
        HKEY key = OpenEntryKeyOf("Meter", true);
        ASSERT_TRUE(key != NULL);
        RegCloseKey(key);
        SetEntryDwordOf("Meter", name, value);
    }
    static ULONGLONG Stored(const char* name) { return EntryNumberOf("Meter", name); }
    bool Up() { return RassimLine("Meter", env).find("\tconnected") != std::string::npos; }
};

// The CSV field `n` (from 0) of the line of "Meter".
std::string Field(const std::string& csv, int n)
{
    size_t at = csv.find("\nMeter,");
    if (at == std::string::npos)
        return "";
    at++;
    for (int k = 0; k < n; k++)
        at = csv.find(',', at) + 1;
    return csv.substr(at, csv.find_first_of(",\r\n", at) - at);
}

}  // namespace

TEST_F(TrafficCapE2E, TheCapHangsUpRefusesAndTheMegabytesArePriced)
{
    SetDword("TrafficPriceRx", 1000000);   // 1.00 a megabyte received, sent free
    SetDword("TrafficCap", 1);
    SetDword("TrafficCapAction", BUDGET_HANG_UP);
    RassimRunTest::Start();
    ASSERT_TRUE(Settle());
    PostMessageA(window, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
    ASSERT_TRUE(WaitRassimLine("Meter", "\tconnected", env, 10000));
    DWORD connected = GetTickCount();
    while (Up() && GetTickCount() - connected < 40000)
        Sleep(100);
    DWORD online = GetTickCount() - connected;
    EXPECT_FALSE(Up()) << "the cap hangs the line up";
    // 1 MB at 110 000 bytes a second is 9.1 s; the counters are read every 8 s.
    EXPECT_GE(online, 8000u);
    EXPECT_LE(online, 20000u);
    printf("hung up %lu ms after connecting, at a cap of 1 MB\n", online);

    std::string out, err;
    EXPECT_EQ(0u, RunOrvantaCommand("/status /csv", env, &out, &err)) << err;
    PostMessageA(window, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
    Sleep(2500);
    EXPECT_FALSE(Up()) << "no dial past the cap";
    EXPECT_EQ(std::string::npos, RassimLine("Meter", env).find("dialing"));
    // From the command line the refusal names the cap, not the budget.
    std::string dialOut, dialErr;
    EXPECT_EQ(1u, RunOrvantaCommand("/dial Meter", env, &dialOut, &dialErr));
    EXPECT_EQ(StringLibraryText(151) + "Meter\r\n", dialErr);
    PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
    WaitExit(program, 10000);

    ULONGLONG rx = Stored("TrafficMonthRx");
    EXPECT_GE(rx + Stored("TrafficMonthTx"), 1000000u);
    // No time rates: the cost is the started megabytes received at 1.00.
    ULONGLONG megabytes = (rx + 999999) / 1000000;
    char expected[32];
    sprintf(expected, "%llu.00", megabytes);
    EXPECT_EQ(expected, Field(out, 4)) << out;
    HKEY key = OpenEntryKeyOf("Meter", false);
    DWORD state = 0, size = 4;
    if (key) {
        RegQueryValueExA(key, "LimitWarnings", NULL, NULL, (BYTE*)&state, &size);
        RegCloseKey(key);
    }
    EXPECT_EQ(0x30u, state & 0xFF) << "80 % and the cap warned, once each";
}
