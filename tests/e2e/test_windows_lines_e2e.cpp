// The built program on rassim behaving as the Windows service does where the program's paths
// depend on it: no dial notice after Connected (Notices=windows), so a lost line is learnt from
// the connection notification, and ports that settle after a hang-up (settle=MS). The lost-line
// cases run on both kinds of service.
#include <gtest/gtest.h>
#include <algorithm>
#include <stdio.h>
#include <vector>
#include "e2e/program_driver.h"
#include "common/messages.h"

namespace {

const int kRowPitch = 22;
const int kStatusDrop = 2;   // the status row sits 2 px lower

class WindowsLinesE2E : public RassimRunTest {
protected:
    WindowsLinesE2E() : RassimRunTest("winlines", nullptr, {"Online", "Slow Port", "Exit Port"}) {}
    // A phonebook of one modem: "Online" connects at once; "Slow Port" is busy on its first
    // number and connects on its second, and its port settles for 2 s after each hang-up; the
    // port of "Exit Port" settles for 2.9 s, longer than the rest of an exit under Wine takes.
    void UseService(bool windows)
    {
        scratch = ScratchFolder("winlines");
        std::string text = std::string("[rassim]\r\nDevices=1\r\n") + (windows ? "Notices=windows\r\n" : "") +
                           "[Online]\r\nPhoneNumber=5550100\r\n"
                           "[Slow Port]\r\nPhoneNumber=5550300\r\nAlternatePhoneNumbers=5550301\r\n"
                           "[Exit Port]\r\nPhoneNumber=5550400\r\n"
                           "[lines]\r\n5550100=connect step=0 auth=0\r\n"
                           "5550300=busy step=0 settle=2000\r\n5550301=connect step=0 auth=0 settle=2000\r\n"
                           "5550400=connect step=0 auth=0 settle=2900\r\n";
        ASSERT_TRUE(WritePhonebook("lines.pbk", text));
    }
    // Starts the program and waits until its start-up has finished.
    HWND Start()
    {
        RassimRunTest::Start();
        return Settle();
    }
    static void SetGlobalDword(const char* name, DWORD value)
    {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta", 0, NULL, 0,
                                                 KEY_ALL_ACCESS, NULL, &key, NULL));
        RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&value, 4);
        RegCloseKey(key);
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
        DWORD size = sizeof rec;
        bool found = RegQueryValueExA(key, "rec000", NULL, NULL, rec, &size) == ERROR_SUCCESS && size == 24;
        RegCloseKey(key);
        return found;
    }
    void Command(WPARAM code, LPARAM index) { PostMessageA(window, MSG_ENTRY_COMMAND, code, index); }
    bool WaitLine(const char* entry, const char* part, DWORD ms) { return WaitRassimLine(entry, part, env, ms); }
    std::string Line(const char* entry) { return RassimLine(entry, env); }
    DWORD RunTimed(const std::string& args, DWORD* startedAt)
    {
        *startedAt = GetTickCount();
        return RunRassim(args, env, nullptr);
    }

    // The status row's label as the screen shows it (the window's last row, 2 px lower), read in
    // one copy of the screen so that it can be polled every few milliseconds.
    std::vector<DWORD> StatusPixels(int statusRow)
    {
        RECT client;
        GetClientRect(window, &client);
        POINT origin = {24, 3 + kRowPitch * statusRow + kStatusDrop};
        ClientToScreen(window, &origin);
        int w = client.right - 27, h = 16;
        std::vector<DWORD> px((size_t)w * h);
        HDC screen = GetDC(NULL);
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
        HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
        SelectObject(mem, old);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        GetDIBits(mem, bmp, 0, h, px.data(), &bi, DIB_RGB_COLORS);
        DeleteObject(bmp);
        DeleteDC(mem);
        ReleaseDC(NULL, screen);
        return px;
    }
};

}  // namespace

// A dropped line (628) and a remote hang-up take the program's lost-line paths at once on both
// kinds of service: the 628 without RestoreConnection shows the window with the reason, the remote
// hang-up with RestoreConnection dials again after Timeout. Without the connection notification a
// Windows-like service leaves both to the scan, which shows no window and needs up to 8 s.
TEST_F(WindowsLinesE2E, LostLineTakesItsPathAtOnceOnBothServices)
{
    struct Case {
        const char* Drop;
        DWORD Restore;
    } const cases[] = {{"", 0}, {"--remote", 1}};
    for (bool windows : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(windows ? "Notices=windows " : "Notices=all ") + "drop " + c.Drop);
            UseService(windows);
            DeleteProgramKey();
            SetGlobalDword("AlwaysTop", 0);
            SetEntryDword("Online", "LogRecords", 1);
            SetEntryDword("Online", "RestoreConnection", c.Restore);
            ASSERT_TRUE(Start());
            Command(CMD_DIAL, 0);
            ASSERT_TRUE(WaitLine("Online", "\tconnected\t", 10000)) << Line("Online");
            std::string before = Line("Online");
            Sleep(1500);
            ASSERT_FALSE(IsWindowVisible(window));
            DWORD dropAt;
            ASSERT_EQ(0u, RunTimed(std::string("drop Online ") + c.Drop, &dropAt));
            while (!LogRecordStored("Online") && GetTickCount() - dropAt < 10000)
                Sleep(20);
            DWORD hungUp = GetTickCount() - dropAt;
            EXPECT_TRUE(LogRecordStored("Online"));
            EXPECT_LT(hungUp, 2000u) << "hung up " << hungUp << " ms after the drop";
            if (c.Restore) {
                EXPECT_TRUE(WaitLine("Online", "\tconnected\t", 5000)) << "dialed again";
                EXPECT_NE(before, Line("Online")) << "a new connection";
            } else {
                EXPECT_TRUE(WaitVisible(window, true, 2000)) << "the 628 path shows the window";
            }
            printf("%s, drop %s: hung up %lu ms after the drop command started\n",
                   windows ? "windows" : "all", c.Drop, hungUp);
            PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
            EXPECT_EQ(1u, WaitExit(program, 10000));
            KillProgram(program);
            RunRassim("hangup Online", env, nullptr);
        }
    }
}

// A busy first number on a port that settles for 2 s after the hang-up: the second number is
// dialed once the port is free (without the wait the dial fails with 602 and the walk ends).
TEST_F(WindowsLinesE2E, NextNumberWaitsForTheSettlingPort)
{
    UseService(true);
    ASSERT_TRUE(Start());
    Command(CMD_DIAL, 1);
    EXPECT_TRUE(WaitLine("Slow Port", "\tconnected\t", 10000)) << Line("Slow Port");
    EXPECT_NE(std::string::npos, Line("Slow Port").find("5550301")) << Line("Slow Port");
}

// The exit hangs up and waits until the port has settled, so the line is free when it ends.
TEST_F(WindowsLinesE2E, ExitWaitsForTheHungUpPortToSettle)
{
    UseService(true);
    ASSERT_TRUE(Start());
    Command(CMD_DIAL, 2);
    ASSERT_TRUE(WaitLine("Exit Port", "\tconnected\t", 10000)) << Line("Exit Port");
    DWORD start = GetTickCount();
    PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(1u, WaitExit(program, 10000));
    DWORD took = GetTickCount() - start;
    EXPECT_EQ(0u, Line("Exit Port").find("Exit Port\tidle")) << Line("Exit Port") << ": no port left settling";
    EXPECT_GE(took, 2800u);
    printf("exit took %lu ms with a port that settles for 2900 ms\n", took);
}

// Figure: time from `rassim drop` on a Windows-like line to the lost-line status text on the
// screen, median of 5; and, for comparison, a drop that nothing signals (`--silent`), which only
// the 8-second scan finds.
TEST_F(WindowsLinesE2E, DISABLED_DropToStatusTextFigure)
{
    UseService(true);
    ASSERT_TRUE(Start());
    PostMessageA(window, MSG_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);
    ASSERT_TRUE(WaitVisible(window, true, 3000));
    const int statusRow = 4;   // three entries, the settings row, then the status row
    for (const char* how : {"", "--silent"}) {
        std::vector<double> fromStart, fromExit;
        for (int run = 0; run < 5; run++) {
            Command(CMD_DIAL, 0);
            ASSERT_TRUE(WaitLine("Online", "\tconnected\t", 10000));
            Sleep(1200);
            std::vector<DWORD> connected = StatusPixels(statusRow);
            LARGE_INTEGER f, t0, t1, t2;
            QueryPerformanceFrequency(&f);
            QueryPerformanceCounter(&t0);
            ASSERT_EQ(0u, RunRassim(std::string("drop Online ") + how, env, nullptr));
            QueryPerformanceCounter(&t1);
            bool changed = false;
            for (DWORD start = GetTickCount(); !changed && GetTickCount() - start < 12000;) {
                changed = StatusPixels(statusRow) != connected;
                if (!changed)
                    Sleep(2);
            }
            QueryPerformanceCounter(&t2);
            ASSERT_TRUE(changed) << how;
            fromStart.push_back((double)(t2.QuadPart - t0.QuadPart) * 1000.0 / (double)f.QuadPart);
            fromExit.push_back((double)(t2.QuadPart - t1.QuadPart) * 1000.0 / (double)f.QuadPart);
            Sleep(300);
            // Back to the window the figure watches: the 628 path may have moved it to the front.
            PostMessageA(window, MSG_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);
            Sleep(300);
        }
        std::sort(fromStart.begin(), fromStart.end());
        std::sort(fromExit.begin(), fromExit.end());
        printf("drop %s to the status text: median %.0f ms from starting rassim.exe (min %.0f, max %.0f), "
               "%.0f ms from its exit\n",
               how[0] ? how : "(628)", fromStart[2], fromStart[0], fromStart[4], fromExit[2]);
    }
}
