// The built program on the simulated dial-up service: dialing through a busy number, noticing a
// line that vanished, adopting a connection opened elsewhere and hanging up at exit. Observed
// through `rassim list` and the registry.
#include <gtest/gtest.h>
#include "e2e/program_driver.h"
#include "common/messages.h"

namespace {

class DialingE2E : public RassimRunTest {
protected:
    DialingE2E() : RassimRunTest("dial", "tests/fixtures/e2e/dialing.pbk", {"Busy First", "Online", "Second"}) {}
    std::string List()
    {
        std::string out;
        RunRassim("list", env, &out);
        return out;
    }
    std::string Line(const std::string& entry) { return RassimLine(entry, env); }
    bool WaitLine(const std::string& entry, const std::string& part, DWORD ms)
    {
        return WaitRassimLine(entry, part, env, ms);
    }
    static void SetEntryDword(const char* entry, const char* name, DWORD value)
    {
        HKEY key = OpenEntryKeyOf(entry, true);
        ASSERT_TRUE(key != NULL);
        RegCloseKey(key);
        SetEntryDwordOf(entry, name, value);
    }
    static bool LogRecordStored(const char* entry)
    {
        HKEY key = OpenEntryKeyOf((std::string(entry) + "\\LogRecords").c_str(), false);
        if (!key)
            return false;
        BYTE rec[24];
        DWORD size = sizeof rec, type = 0;
        bool found = RegQueryValueExA(key, "rec000", NULL, &type, rec, &size) == ERROR_SUCCESS && size == 24;
        RegCloseKey(key);
        return found;
    }
    void Command(WPARAM code, LPARAM index) { PostMessageA(window, MSG_ENTRY_COMMAND, code, index); }
};

}  // namespace

TEST_F(DialingE2E, BusyNumberIsFollowedByTheAlternateThatConnects)
{
    ASSERT_TRUE(Start());
    Command(CMD_DIAL, 0);
    EXPECT_TRUE(WaitLine("Busy First", "\tconnected\t", 15000)) << List();
    EXPECT_NE(std::string::npos, Line("Busy First").find("5550201")) << List();
}

TEST_F(DialingE2E, SilentlyVanishedLineIsNoticedWithinNineSeconds)
{
    SetEntryDword("Online", "LogRecords", 1);
    ASSERT_TRUE(Start());
    Command(CMD_DIAL, 1);
    ASSERT_TRUE(WaitLine("Online", "\tconnected\t", 10000)) << List();
    Sleep(1500);
    ASSERT_EQ(0u, RunRassim("drop Online --silent", env, nullptr));
    DWORD start = GetTickCount();
    while (!LogRecordStored("Online") && GetTickCount() - start < 12000)
        Sleep(100);
    DWORD noticed = GetTickCount() - start;
    EXPECT_TRUE(LogRecordStored("Online")) << "the hang-up of the lost line writes the session log";
    EXPECT_LE(noticed, 9500u);
    printf("lost line noticed after %lu ms\n", noticed);
}

// The row turning to the connected icon is the adoption's doing alone: the scan only notes the
// line (and a hang-up would work on the handle it noted even without the adoption).
TEST_F(DialingE2E, ConnectionOpenedElsewhereIsAdoptedAndCanBeHungUp)
{
    ASSERT_TRUE(Start());
    PostMessageA(window, MSG_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);   // shown, so that its rows can be seen
    ASSERT_TRUE(WaitVisible(window, true, 3000));
    Sleep(300);
    const std::vector<COLORREF> idle = RowIconPixels(window, 2);
    ASSERT_EQ(0u, RunRassim("dial Second", env, nullptr));
    bool adopted = false;
    DWORD start = GetTickCount();   // a scan every 8 s, adoption on the next once-a-second pass
    while (!adopted && GetTickCount() - start < 12000) {
        Sleep(250);
        adopted = RowIconPixels(window, 2) != idle;
    }
    EXPECT_TRUE(adopted) << "the adopted connection's row shows the connected icon";
    Command(CMD_HANG_UP, 2);
    EXPECT_TRUE(WaitLine("Second", "\tidle", 5000)) << List();
}

TEST_F(DialingE2E, ExitHangsUpOnlyConnectionsMarkedForIt)
{
    SetEntryDword("Second", "HungUpOnExit", 0);
    ASSERT_TRUE(Start());
    Command(CMD_DIAL, 1);
    ASSERT_TRUE(WaitLine("Online", "\tconnected\t", 10000)) << List();
    Command(CMD_DIAL, 2);
    ASSERT_TRUE(WaitLine("Second", "\tconnected\t", 10000)) << List();
    PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(1u, WaitExit(program, 10000));
    EXPECT_TRUE(WaitLine("Online", "\tidle", 3000)) << List();
    EXPECT_NE(std::string::npos, Line("Second").find("\tconnected\t")) << List();
}

// Values another program writes while this one runs (a text and an option the call does not
// change) are still there after a call's hang-up and after the exit: both store only what the
// program changed.
TEST_F(DialingE2E, OutsideChangeSurvivesACallAndTheExit)
{
    SetEntryDword("Online", "LogRecords", 1);
    ASSERT_TRUE(Start());
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer));   // loaded
    const char name[] = "written outside";
    HKEY key = OpenEntryKeyOf("Online", false);
    ASSERT_TRUE(key != NULL);
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "UserName", 0, REG_SZ, (const BYTE*)name, sizeof name));
    RegCloseKey(key);
    SetEntryDwordOf("Online", "ShowMinutelyRates", 1);
    auto expectOutside = [&](const char* when) {
        HKEY k = OpenEntryKeyOf("Online", false);
        ASSERT_TRUE(k != NULL) << when;
        char text[64] = "";
        DWORD size = sizeof text - 1, option = 0, optionSize = 4;
        RegQueryValueExA(k, "UserName", NULL, NULL, (BYTE*)text, &size);
        RegQueryValueExA(k, "ShowMinutelyRates", NULL, NULL, (BYTE*)&option, &optionSize);
        RegCloseKey(k);
        EXPECT_STREQ(name, text) << when;
        EXPECT_EQ(1u, option) << when;
    };

    Command(CMD_DIAL, 1);
    ASSERT_TRUE(WaitLine("Online", "\tconnected\t", 10000)) << List();
    Sleep(1500);
    Command(CMD_HANG_UP, 1);
    ASSERT_TRUE(WaitLine("Online", "\tidle", 5000)) << List();
    DWORD start = GetTickCount();   // the hang-up stores the call with its log record
    while (!LogRecordStored("Online") && GetTickCount() - start < 5000)
        Sleep(50);
    ASSERT_TRUE(LogRecordStored("Online"));
    ASSERT_TRUE(SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer));
    expectOutside("after the hang-up");

    PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(1u, WaitExit(program, 10000));
    expectOutside("after the exit");
}
