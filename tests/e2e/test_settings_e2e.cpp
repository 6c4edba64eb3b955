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
#include "common/records.h"
#include "support/real_input.h"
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

class SettingsE2E : public RassimRunTest {
protected:
    SettingsE2E() : RassimRunTest("settings", nullptr, {}) {}
    // The program on a copy of the phonebook (the dialog's Delete, New and Rename change it),
    // started and past its start-up.
    void SetUp() override
    {
        RassimRunTest::SetUp();
        pbk = scratch + "\\settings.pbk";
        ASSERT_TRUE(CopyFileA(SourcePath("tests/fixtures/e2e/settings.pbk").c_str(), pbk.c_str(), FALSE));
        UsePhonebookFile(pbk);
        ASSERT_TRUE(Start() != NULL);
        ChooseEnglishSettings(window);
        DWORD_PTR r;
        ASSERT_TRUE(SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r));
        pid = program.Process.dwProcessId;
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

    std::string pbk;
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

namespace {

// What one connection has stored besides its settings: a program, a timer and an open sound,
// each telling whose it is.
struct StoredLists {
    std::string App, OpenSound;
    DWORD TimerTime;
};

StoredLists ListsNamed(const char* whose, DWORD hour)
{
    return {std::string("C:\\apps\\") + whose + ".exe", std::string("C:\\sounds\\") + whose + ".wav", hour * 3600000};
}

void StoreLists(const char* entry, const StoredLists& l)
{
    HKEY key = OpenEntryKeyOf(entry, true);
    ASSERT_TRUE(key != NULL);
    AppRecord app = {};
    lstrcpynA(app.FileName, l.App.c_str(), sizeof app.FileName);
    TimerRecord timer = {};
    timer.TimerTime = l.TimerTime;
    timer.TimerFlags = TF_DAILY | TF_CONNECT;
    HKEY sub;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(key, "RunApplications", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &sub, NULL));
    RegSetValueExA(sub, "RunApp000", 0, REG_BINARY, (const BYTE*)&app, sizeof app);
    RegCloseKey(sub);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(key, "Timers", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &sub, NULL));
    RegSetValueExA(sub, "Timer000", 0, REG_BINARY, (const BYTE*)&timer, sizeof timer);
    RegCloseKey(sub);
    RegSetValueExA(key, "OpenSound", 0, REG_SZ, (const BYTE*)l.OpenSound.c_str(), (DWORD)l.OpenSound.size() + 1);
    RegCloseKey(key);
}

// The stored lists of a connection as one line, "<no key>" when it has no key.
std::string ListsOf(const char* entry)
{
    HKEY key = OpenEntryKeyOf(entry, false);
    if (!key)
        return "<no key>";
    std::string out;
    AppRecord app = {};
    DWORD size = sizeof app;
    HKEY sub;
    if (RegOpenKeyExA(key, "RunApplications", 0, KEY_READ, &sub) == ERROR_SUCCESS) {
        for (DWORD i = 0;; i++) {
            char name[64];
            DWORD n = sizeof name;
            size = sizeof app;
            if (RegEnumValueA(sub, i, name, &n, NULL, NULL, (BYTE*)&app, &size) != ERROR_SUCCESS)
                break;
            app.FileName[sizeof app.FileName - 1] = 0;
            out += std::string("app ") + app.FileName + "; ";
        }
        RegCloseKey(sub);
    }
    if (RegOpenKeyExA(key, "Timers", 0, KEY_READ, &sub) == ERROR_SUCCESS) {
        for (DWORD i = 0;; i++) {
            char name[64];
            DWORD n = sizeof name;
            TimerRecord timer = {};
            size = sizeof timer;
            if (RegEnumValueA(sub, i, name, &n, NULL, NULL, (BYTE*)&timer, &size) != ERROR_SUCCESS)
                break;
            out += "timer " + std::to_string(timer.TimerTime / 3600000) + "h; ";
        }
        RegCloseKey(sub);
    }
    char sound[600] = "";
    size = sizeof sound - 1;
    if (RegQueryValueExA(key, "OpenSound", NULL, NULL, (BYTE*)sound, &size) == ERROR_SUCCESS)
        out += std::string("sound ") + sound;
    RegCloseKey(key);
    return out;
}

std::string Expected(const StoredLists& l)
{
    return "app " + l.App + "; timer " + std::to_string(l.TimerTime / 3600000) + "h; sound " + l.OpenSound;
}

}  // namespace

// Three connections with their own programs, timers and sounds: the first deleted and the next
// renamed through the service's entry dialog, by clicks; after a change on the actions and the
// other page and Apply, each connection still has what it had, the renamed one under its new name.
TEST_F(SettingsE2E, ListsStayWithTheirConnectionsAfterDeleteAndRename)
{
    const StoredLists home = ListsNamed("home", 1), office = ListsNamed("office", 2), backup = ListsNamed("backup", 3);
    ASSERT_NO_FATAL_FAILURE(StoreLists("Home", home));
    ASSERT_NO_FATAL_FAILURE(StoreLists("Office", office));
    ASSERT_NO_FATAL_FAILURE(StoreLists("Backup", backup));
    HWND frame = OpenSettings();
    ASSERT_TRUE(frame != NULL);
    Sleep(300);

    real_input::Click(GetDlgItem(frame, 1012));   // Delete, "Home" being selected
    HWND box = WaitDialog(pid, "Delete connection", 10000);
    ASSERT_TRUE(box != NULL);
    Sleep(300);   // placed and painted
    real_input::Click(GetDlgItem(box, IDYES));
    for (DWORD start = GetTickCount(); ListCount(frame) != 2 && GetTickCount() - start < 10000; Sleep(20))
        ;
    ASSERT_EQ(2, ListCount(frame));
    HWND list = GetDlgItem(frame, 1000);
    ASSERT_EQ("Office", ListViewCellText(list, 0, 0));

    real_input::Click(GetDlgItem(frame, 1082));   // Edit "Office"
    HWND entry = WaitDialog(pid, "rassim: phonebook entry", 10000);
    ASSERT_TRUE(entry != NULL);
    SetDlgItemTextA(entry, 101, "Workplace");
    Sleep(300);
    real_input::Click(GetDlgItem(entry, IDOK));
    bool renamed = false;
    for (DWORD start = GetTickCount(); !renamed && GetTickCount() - start < 10000; Sleep(20))
        renamed = ListViewCellText(list, 1, 0) == "Workplace";
    ASSERT_TRUE(renamed) << ListViewCellText(list, 0, 0) << ", " << ListViewCellText(list, 1, 0);

    // A change on both list pages: a check box clicked on and off again.
    ASSERT_TRUE(ClickTab(GetDlgItem(frame, 1094), 1));
    HWND actions = WaitChildDialog(frame, 1163, 5000);
    ASSERT_TRUE(actions != NULL);
    for (int i = 0; i < 2; i++, Sleep(200))
        real_input::Click(GetDlgItem(actions, 1028));
    ASSERT_TRUE(ClickTab(GetDlgItem(frame, 1094), 4));
    HWND other = WaitChildDialog(frame, 1166, 5000);
    ASSERT_TRUE(other != NULL);
    for (int i = 0; i < 2; i++, Sleep(200))
        real_input::Click(GetDlgItem(other, 1028));
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(frame, 1009)));
    real_input::Click(GetDlgItem(frame, 1009));   // Apply
    for (DWORD start = GetTickCount(); IsWindowEnabled(GetDlgItem(frame, 1009)) && GetTickCount() - start < 5000; Sleep(20))
        ;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame, 1009)));
    Sleep(300);

    EXPECT_EQ(Expected(backup), ListsOf("Backup"));
    EXPECT_EQ(Expected(office), ListsOf("Workplace"));
    EXPECT_EQ("<no key>", ListsOf("Home"));
    EXPECT_EQ("<no key>", ListsOf("Office"));
    Cancel(frame);
    EXPECT_TRUE(WaitGone(frame, 10000));
}

// A rename through Edit and then OK, the list pages never opened: the renamed connection's
// programs, timers and sounds are stored under its new name all the same.
TEST_F(SettingsE2E, RenameAloneKeepsTheListsUnderTheNewName)
{
    const StoredLists home = ListsNamed("home", 1), office = ListsNamed("office", 2);
    ASSERT_NO_FATAL_FAILURE(StoreLists("Home", home));
    ASSERT_NO_FATAL_FAILURE(StoreLists("Office", office));
    HWND frame = OpenSettings();
    ASSERT_TRUE(frame != NULL);
    Sleep(300);
    HWND list = GetDlgItem(frame, 1000);
    ASSERT_EQ("Home", ListViewCellText(list, 0, 0));

    real_input::Click(GetDlgItem(frame, 1082));   // Edit "Home", selected first
    HWND entry = WaitDialog(pid, "rassim: phonebook entry", 10000);
    ASSERT_TRUE(entry != NULL);
    SetDlgItemTextA(entry, 101, "Homestead");
    Sleep(300);
    real_input::Click(GetDlgItem(entry, IDOK));
    bool renamed = false;
    for (DWORD start = GetTickCount(); !renamed && GetTickCount() - start < 10000; Sleep(20))
        for (int i = 0; i < 3 && !renamed; i++)
            renamed = ListViewCellText(list, i, 0) == "Homestead";
    ASSERT_TRUE(renamed);
    Sleep(300);
    real_input::Click(GetDlgItem(frame, IDOK));
    ASSERT_TRUE(WaitGone(frame, 10000));
    Sleep(300);

    EXPECT_EQ(Expected(home), ListsOf("Homestead"));
    EXPECT_EQ(Expected(office), ListsOf("Office"));
    EXPECT_EQ("<no key>", ListsOf("Home"));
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
