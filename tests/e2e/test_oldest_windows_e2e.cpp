// The program on the oldest Windows it runs on: its seat's Wine reports Windows 2000
// (ORV_SEAT_WINDOWS=win2k, tests/CMakeLists.txt), so every call newer than that is left unbound
// and its stand-in runs. The demo's path on the demo phonebook: the window shown from the tray
// beside the click (no icon rectangle from the shell before Windows 7), a dial by a click on its
// row, the settings dialog by a click on the settings row, Exit from the tray menu; and a command
// line started from a console, which the program cannot attach to before XP.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "e2e/program_driver.h"
#include "common/messages.h"
#include "common/system_library.h"
#include "support/real_input.h"
#include "tools/screenshot/screen_capture.h"

namespace {

const int kRowPitch = 22;
const int kSettingsRow = 3;   // after the demo's three connections
// Texts of orvstr.dll: the caption of the program's errors, "not running".
const int kErrorCaption = 3, kNotRunning = 55;

class OldestWindowsE2E : public RassimRunTest {
protected:
    OldestWindowsE2E()
        : RassimRunTest("oldwin", "tools/demo.pbk", {"Demo Online", "Busy Provider", "Silent Provider"}) {}
};

}  // namespace

// The seat is what the other tests rely on: Wine says Windows 2000 and still exports the newer
// calls, which the program's binder then leaves alone.
TEST_F(OldestWindowsE2E, TheSeatIsWindows2000)
{
    ASSERT_EQ(0x0500, RunningWindowsVersion());
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    EXPECT_NE(nullptr, GetProcAddress(kernel32, "AttachConsole"));
    EXPECT_EQ(nullptr, LoadNewerSystemFunction("kernel32.dll", "AttachConsole", 0x0501));
}

TEST_F(OldestWindowsE2E, DemoPathStartDialSettingsExit)
{
    ASSERT_EQ(0x0500, RunningWindowsVersion());
    program = StartProgram(BinFolder() + "\\orvanta.exe", env);
    HWND window = WaitMainWindow(10000);
    ChooseEnglishSettings(window);
    ASSERT_TRUE(window != NULL);
    DWORD pid = program.Process.dwProcessId;

    // The shell's press on the icon with the pointer at (300, 200): without the icon's rectangle
    // the program keeps the window off a small icon's size around the click point, above it.
    SetCursorPos(300, 200);
    Sleep(200);
    PostMessageA(window, MSG_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);
    ASSERT_TRUE(WaitVisible(window, true, 5000));
    Sleep(300);
    RECT placed;
    GetWindowRect(window, &placed);
    EXPECT_EQ(300, placed.right);
    EXPECT_EQ(200 - GetSystemMetrics(SM_CYSMICON), placed.bottom) << "above the click point's icon";

    real_input::Click(window, 30, 12);
    ASSERT_TRUE(WaitRassimLine("Demo Online", "\tconnected\t", env, 15000)) << RassimLine("Demo Online", env);
    // The online time runs: the window a few seconds later shows another time, nothing else changed.
    Sleep(1500);
    std::string shot = ArtifactFolder() + "\\oldest-windows-connected.bmp";
    EXPECT_TRUE(CaptureWindow(window, shot)) << shot;
    Sleep(2500);
    std::string later = ArtifactFolder() + "\\oldest-windows-connected-later.bmp";
    EXPECT_TRUE(CaptureWindow(window, later)) << later;
    EXPECT_NE(FileText(shot), FileText(later)) << "the connection's time stands still";

    real_input::Click(window, 30, 12 + kRowPitch * kSettingsRow);
    HWND frame = WaitDialog(pid, "Orvanta customizing", 10000);
    ASSERT_TRUE(frame != NULL) << "the settings dialog opens on Windows 2000";
    Sleep(500);
    shot = ArtifactFolder() + "\\oldest-windows-settings.bmp";
    EXPECT_TRUE(CaptureWindow(frame, shot)) << shot;
    real_input::Click(GetDlgItem(frame, IDCANCEL));
    EXPECT_TRUE(WaitGone(frame, 10000));

    // Exit, the last item of the tray menu, chosen with the keys.
    PostMessageA(window, MSG_TRAY_NOTIFY, 1, WM_RBUTTONDOWN);
    ASSERT_TRUE(WaitMenuWindow(pid, 5000) != NULL);
    Sleep(200);
    real_input::Key(VK_UP);
    real_input::Key(VK_RETURN);
    EXPECT_EQ(1u, WaitExit(program, 15000)) << "a normal end";
    EXPECT_NE(std::string::npos, RassimLine("Demo Online", env).find("\tidle")) << "hung up at exit";
}

// Started from a console with nothing redirected, the command line has nowhere to print before
// XP: its error is shown in a message box, as from a shortcut.
TEST_F(OldestWindowsE2E, AnErrorFromAConsoleIsShownInAMessageBox)
{
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    std::string line = "cmd.exe /c orvanta.exe /status";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION cmd;
    ASSERT_TRUE(CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, BinFolder().c_str(), &si, &cmd));
    HWND box = NULL;
    std::string caption, text;
    for (DWORD start = GetTickCount(); !box && GetTickCount() - start < 15000; Sleep(50)) {
        HWND found = FindWindowA("#32770", StringLibraryText(kErrorCaption).c_str());
        if (found && IsWindowVisible(found)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(found, &owner);
            if (owner != GetCurrentProcessId())
                box = WaitMessageBox(owner, 1000, &caption, &text);
        }
    }
    ASSERT_TRUE(box != NULL) << "no message box";
    EXPECT_EQ(StringLibraryText(kNotRunning), text);
    AnswerMessageBox(box);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(cmd.hProcess, 15000));
    DWORD code = 99;
    GetExitCodeProcess(cmd.hProcess, &code);
    CloseHandle(cmd.hProcess);
    CloseHandle(cmd.hThread);
    FreeConsole();
    EXPECT_EQ(4u, code) << "not running";
}
