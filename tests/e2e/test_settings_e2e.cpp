// The settings dialog on the real program: opened by CMD_SETTINGS (once, however often it is
// asked for), seen on the screen, closed by Cancel and unloaded; connections added and deleted
// through the dialog reach the phonebook, the program's array and the list; the time to open it.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>
#include <algorithm>
#include <vector>
#include "e2e/program_driver.h"
#include "common/messages.h"
#include "tools/screenshot/screen_capture.h"

namespace {

bool ModuleLoaded(DWORD pid, const char* name)
{
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snap == INVALID_HANDLE_VALUE)
        return false;
    MODULEENTRY32 m = {};
    m.dwSize = sizeof m;
    bool found = false;
    for (BOOL more = Module32First(snap, &m); more && !found; more = Module32Next(snap, &m))
        found = lstrcmpiA(m.szModule, name) == 0;
    CloseHandle(snap);
    return found;
}

double Ms(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (to.QuadPart - from.QuadPart) * 1000.0 / f.QuadPart;
}

class SettingsE2E : public testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramKey();
        scratch = ScratchFolder("settings");
        pbk = scratch + "\\settings.pbk";
        ASSERT_TRUE(CopyFileA(SourcePath("tests/fixtures/e2e/settings.pbk").c_str(), pbk.c_str(), FALSE));
        env = "ORVANTA_RAS=rassim.dll\nRASSIM_PHONEBOOK=" + pbk + "\nRASSIM_STATE=" + scratch + "\\lines.dat";
        program = StartProgram(BinFolder() + "\\orvanta.exe", env);
        window = WaitMainWindow(10000);
        ASSERT_TRUE(window != NULL);
        DWORD_PTR r;
        ASSERT_TRUE(SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r));
        pid = program.Process.dwProcessId;
    }
    void TearDown() override
    {
        HWND w = FindWindowA("MenkorOrvanta", NULL);
        if (w)
            PostMessageA(w, WM_COMMAND, IDM_EXIT, 0);
        WaitExit(program, 10000);
        KillProgram(program);
        DeleteProgramKey();
    }
    // CMD_SETTINGS, then the frame once it is visible (null after the time-out).
    HWND OpenSettings(DWORD timeoutMs = 10000)
    {
        PostMessageA(window, MSG_ENTRY_COMMAND, CMD_SETTINGS, 0);
        for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(1)) {
            std::vector<HWND> d = ProcessDialogs(pid, "Orvanta customizing");
            if (!d.empty() && IsWindowVisible(d[0]))
                return d[0];
        }
        return NULL;
    }
    void Cancel(HWND frame)
    {
        PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(frame, IDCANCEL));
    }
    int ListCount(HWND frame) { return (int)SendMessageA(GetDlgItem(frame, 1000), LVM_GETITEMCOUNT, 0, 0); }

    std::string scratch, pbk, env;
    ProgramRun program;
    HWND window = NULL;
    DWORD pid = 0;
};

}  // namespace

TEST_F(SettingsE2E, OpensOnceComesToTheFrontAndUnloadsAfterCancel)
{
    EXPECT_FALSE(ModuleLoaded(pid, "orvanta0.dll"));
    HWND frame = OpenSettings();
    ASSERT_TRUE(frame != NULL);
    EXPECT_TRUE(ModuleLoaded(pid, "orvanta0.dll"));
    EXPECT_EQ(3, ListCount(frame));
    RECT r;
    GetWindowRect(frame, &r);
    int cx = GetSystemMetrics(SM_CXFULLSCREEN), cy = GetSystemMetrics(SM_CYFULLSCREEN);
    EXPECT_EQ((cx - (r.right - r.left)) / 2, r.left) << "centred by the program";
    EXPECT_EQ((cy - (r.bottom - r.top)) / 2, r.top);
    Sleep(300);
    std::string shot = ArtifactFolder() + "\\settings-frame-program.bmp";
    EXPECT_TRUE(CaptureWindow(frame, shot)) << shot;

    // A window of someone else on top; a second CMD_SETTINGS lifts the same dialog above it.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, r.left, r.top, 200, 200, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND again = OpenSettings();
    EXPECT_EQ(frame, again);
    Sleep(300);
    EXPECT_EQ(1u, ProcessDialogs(pid, "Orvanta customizing").size()) << "never opened twice";
    bool frameAbove = false;
    for (HWND w = GetTopWindow(NULL); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == frame) { frameAbove = true; break; }
        if (w == other) break;
    }
    EXPECT_TRUE(frameAbove) << "the open dialog is brought to the front";
    DestroyWindow(other);

    Cancel(frame);
    EXPECT_TRUE(WaitGone(frame, 10000)) << "destroyed on MSG_QUERY_CLOSE";
    // The program frees the library right after it destroys the dialog, in the same message: once
    // its window has answered one more message, the library is gone. (Looked at as soon as the
    // dialog was gone, it could still be loaded; and a module list read while the program
    // unloads it can crash the reader under Wine.)
    DWORD_PTR answer;
    ASSERT_TRUE(SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer));
    EXPECT_FALSE(ModuleLoaded(pid, "orvanta0.dll")) << "the library is freed with the dialog";

    // Every opening starts afresh.
    frame = OpenSettings();
    ASSERT_TRUE(frame != NULL);
    EXPECT_EQ(3, ListCount(frame));
    Cancel(frame);
    EXPECT_TRUE(WaitGone(frame, 10000));
}

TEST_F(SettingsE2E, DeleteRemovesTheConnectionFromPhonebookProgramAndList)
{
    HWND frame = OpenSettings();
    ASSERT_TRUE(frame != NULL);
    PostMessageA(frame, WM_COMMAND, MAKEWPARAM(1012, BN_CLICKED), (LPARAM)GetDlgItem(frame, 1012));
    HWND box = NULL;
    for (DWORD start = GetTickCount(); !box && GetTickCount() - start < 10000; Sleep(20)) {
        std::vector<HWND> d = ProcessDialogs(pid, "Delete connection");
        if (!d.empty() && IsWindowVisible(d[0]))
            box = d[0];
    }
    ASSERT_TRUE(box != NULL);
    PostMessageA(box, WM_COMMAND, IDYES, 0);
    for (DWORD start = GetTickCount(); ListCount(frame) != 2 && GetTickCount() - start < 10000; Sleep(20))
        ;
    EXPECT_EQ(2, ListCount(frame));
    std::string out;
    EXPECT_EQ(0u, RunRassim("list", env, &out));
    EXPECT_EQ(std::string::npos, out.find("Home")) << out;
    EXPECT_NE(std::string::npos, out.find("Office")) << out;
    Cancel(frame);
    EXPECT_TRUE(WaitGone(frame, 10000));
}

TEST_F(SettingsE2E, NewAddsTheServicesEntryToProgramAndList)
{
    HWND frame = OpenSettings();
    ASSERT_TRUE(frame != NULL);
    PostMessageA(frame, WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), (LPARAM)GetDlgItem(frame, 1032));
    HWND entry = NULL;
    for (DWORD start = GetTickCount(); !entry && GetTickCount() - start < 10000; Sleep(20)) {
        std::vector<HWND> d = ProcessDialogs(pid, "rassim: new phonebook entry");
        if (!d.empty() && IsWindowVisible(d[0]))
            entry = d[0];
    }
    ASSERT_TRUE(entry != NULL) << "the service's own entry dialog";
    SetDlgItemTextA(entry, 101, "Night Line");   // entry name and number of rassim's dialog
    SetDlgItemTextA(entry, 102, "5550900");
    PostMessageA(entry, WM_COMMAND, IDOK, 0);
    for (DWORD start = GetTickCount(); ListCount(frame) != 4 && GetTickCount() - start < 10000; Sleep(20))
        ;
    EXPECT_EQ(4, ListCount(frame));
    std::string out;
    EXPECT_EQ(0u, RunRassim("list", env, &out));
    EXPECT_NE(std::string::npos, out.find("Night Line")) << out;
    Cancel(frame);
    EXPECT_TRUE(WaitGone(frame, 10000));
}

// Figure: CMD_SETTINGS to the frame visible, warm (the first opening is not counted); median of 5.
TEST_F(SettingsE2E, FigureTimeToOpen)
{
    std::vector<double> times;
    for (int i = 0; i < 6; i++) {
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        HWND frame = OpenSettings();
        QueryPerformanceCounter(&t1);
        ASSERT_TRUE(frame != NULL);
        if (i > 0)
            times.push_back(Ms(t0, t1));
        Cancel(frame);
        ASSERT_TRUE(WaitGone(frame, 10000));
    }
    std::sort(times.begin(), times.end());
    printf("CMD_SETTINGS to the frame visible: median of 5 %.1f ms (min %.1f, max %.1f)\n", times[2], times[0],
           times[4]);
}
