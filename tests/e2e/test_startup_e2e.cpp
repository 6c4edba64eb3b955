// The built program started from outside: string library rules, single instance, clean exits.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "e2e/program_driver.h"
#include "tools/screenshot/screen_capture.h"

// Runs orvanta.exe as a separate process and judges it by what shows from outside: message boxes,
// the main window and the exit code. Each test keeps its processes in the fixture's `first` and
// `second`, so that TearDown can end whatever a failed assertion left running. Expected box texts
// come from orvstr.dll, except in the test that starts the program without it. The main window is
// looked up by class name across the desktop, so one test's copy must be gone before the next test
// starts its own.
static const WPARAM IDM_EXIT_CMD = 0x4402;

static std::string LibraryText(int id)
{
    // Loaded as data, the library runs no code of its own; a missing library or an unknown id
    // gives an empty string.
    HMODULE lib = LoadLibraryExA((BinFolder() + "\\orvstr.dll").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    char buf[1024] = "";
    if (lib) {
        LoadStringA(lib, id, buf, sizeof buf);
        FreeLibrary(lib);
    }
    return buf;
}

// The box's caption is wide enough for its whole text beside the close button; a screenshot
// of the box is kept as `shot`.
static void ExpectCaptionFits(HWND box, const std::string& caption, const char* shot)
{
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    // A failed ASSERT leaves only this helper; the calling test goes on and still answers the box.
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    HDC dc = GetDC(NULL);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE text = {};
    GetTextExtentPoint32A(dc, caption.c_str(), (int)caption.size(), &text);
    // The font must be out of the DC before DeleteObject can free it.
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    DeleteObject(font);
    RECT r;
    GetWindowRect(box, &r);
    // Width left for text after both frames, one caption button and 8 px of margin: a 300 px box
    // with 3 px frames and an 18 px button leaves 300 - 6 - 18 - 8 = 268.
    int room = r.right - r.left - 2 * GetSystemMetrics(SM_CXDLGFRAME) - GetSystemMetrics(SM_CXSIZE) - 8;
    EXPECT_GE(room, text.cx) << caption << ": the caption is cut";
    Sleep(300);
    CaptureWindow(box, ArtifactFolder() + "\\" + shot);
}

class ProgramE2E : public testing::Test {
protected:
    // Asks for a normal exit first and kills only after the wait. It runs for both members even if
    // a test never started them, so the helpers must accept an unused ProgramRun.
    void TearDown() override
    {
        HWND w = FindWindowA("MenkorOrvanta", NULL);
        if (w)
            PostMessageA(w, WM_COMMAND, IDM_EXIT_CMD, 0);
        for (ProgramRun* r : {&first, &second}) {
            WaitExit(*r, 5000);
            KillProgram(*r);
        }
    }
    ProgramRun first, second;
};

TEST_F(ProgramE2E, MissingStringLibraryEndsBeforeAnyWindow)
{
    // Only the program and orvanta1.dll are copied here, so orvstr.dll is not beside the program
    // and the expected texts below are literals.
    std::string dir = ScratchFolder("nostrings");
    ASSERT_TRUE(CopyBinFile("orvanta.exe", dir));
    ASSERT_TRUE(CopyBinFile("orvanta1.dll", dir));
    first = StartProgram(dir + "\\orvanta.exe");
    ASSERT_TRUE(first.Started);
    std::string caption, text;
    HWND box = WaitMessageBox(first.Process.dwProcessId, 10000, &caption, &text);
    ASSERT_TRUE(box != NULL);
    EXPECT_EQ("Vuruzi rez Ovudiv avezo", caption);
    EXPECT_EQ("String resources not found", text);
    // Checked while the box is still open, which shows that the failure comes before the main
    // window is created.
    EXPECT_EQ(NULL, FindWindowA("MenkorOrvanta", NULL));
    AnswerMessageBox(box);
    EXPECT_EQ(1u, WaitExit(first, 10000));
}

// A service whose only devices are a virtual private network and a broadband port has nothing a
// dial-up entry can dial through: the start-up ends with text 4 as with no device at all.
TEST_F(ProgramE2E, ServiceWithoutADialDeviceEndsWithTextFour)
{
    std::string dir = ScratchFolder("nodialdevice");
    std::string pbk = dir + "\\nodial.pbk";
    const char text[] = "[rassim]\r\nDevices=0\r\nExtraDevices=vpn,pppoe\r\n\r\n[Work]\r\nPhoneNumber=5550100\r\n";
    HANDLE f = CreateFileA(pbk.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    DWORD written = 0;
    // The size less one keeps the string's terminating zero out of the phonebook.
    WriteFile(f, text, sizeof text - 1, &written, NULL);
    CloseHandle(f);
    first = StartProgram(BinFolder() + "\\orvanta.exe",
                         "ORVANTA_RAS=rassim.dll\nRASSIM_PHONEBOOK=" + pbk + "\nRASSIM_STATE=" + dir + "\\lines.dat");
    ASSERT_TRUE(first.Started);
    std::string caption, message;
    HWND box = WaitMessageBox(first.Process.dwProcessId, 10000, &caption, &message);
    ASSERT_TRUE(box != NULL);
    EXPECT_EQ(LibraryText(3), caption);
    EXPECT_EQ(LibraryText(4), message);
    ExpectCaptionFits(box, caption, "startup-no-device.bmp");
    AnswerMessageBox(box);
    EXPECT_EQ(1u, WaitExit(first, 10000));
}

TEST_F(ProgramE2E, SecondInstanceIsRefusedAndFirstKeepsRunning)
{
    first = StartProgram(BinFolder() + "\\orvanta.exe");
    // The first copy must have its window before the second starts, or it would be unclear which
    // of them gets refused.
    HWND window = WaitMainWindow(10000);
    ASSERT_TRUE(window != NULL);

    second = StartProgram(BinFolder() + "\\orvanta.exe");
    std::string caption, text;
    HWND box = WaitMessageBox(second.Process.dwProcessId, 10000, &caption, &text);
    ASSERT_TRUE(box != NULL);
    EXPECT_EQ(LibraryText(3), caption);
    EXPECT_EQ(LibraryText(1), text);
    EXPECT_FALSE(text.empty());
    ExpectCaptionFits(box, caption, "startup-second-copy.bmp");
    AnswerMessageBox(box);
    EXPECT_EQ(1u, WaitExit(second, 10000));

    EXPECT_EQ(window, FindWindowA("MenkorOrvanta", NULL));
    // A wait of 0 ms only polls: STILL_ACTIVE means the process has not ended.
    EXPECT_EQ(STILL_ACTIVE, WaitExit(first, 0));
    EXPECT_FALSE(IsWindowVisible(window)) << "the running copy is not activated";
}

TEST_F(ProgramE2E, CancelledLogoffChangesNothingAndExitEndsWithCodeOne)
{
    first = StartProgram(BinFolder() + "\\orvanta.exe");
    HWND window = WaitMainWindow(10000);
    ASSERT_TRUE(window != NULL);
    // A wParam of 0 says that the session is not ending after all. SendMessage returns once the
    // window has handled it, and the pause leaves time for a wrongly started exit to show.
    SendMessageA(window, WM_ENDSESSION, 0, 0);
    Sleep(300);
    EXPECT_EQ(STILL_ACTIVE, WaitExit(first, 0));
    EXPECT_EQ(window, FindWindowA("MenkorOrvanta", NULL));

    PostMessageA(window, WM_COMMAND, IDM_EXIT_CMD, 0);
    EXPECT_EQ(1u, WaitExit(first, 10000));
}

TEST_F(ProgramE2E, ClosingTheWindowShutsDownWithCodeOne)
{
    first = StartProgram(BinFolder() + "\\orvanta.exe");
    HWND window = WaitMainWindow(10000);
    ASSERT_TRUE(window != NULL);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(1u, WaitExit(first, 10000));
    EXPECT_EQ(NULL, FindWindowA("MenkorOrvanta", NULL));
}

// Not a check: prints the median time from process start to the main window (5 runs).
TEST_F(ProgramE2E, StartupTimeFigure)
{
    std::vector<DWORD> times;
    for (int i = 0; i < 5; i++) {
        DWORD t0 = GetTickCount();
        first = StartProgram(BinFolder() + "\\orvanta.exe");
        HWND w = WaitMainWindow(10000);
        ASSERT_TRUE(w != NULL);
        times.push_back(GetTickCount() - t0);
        PostMessageA(w, WM_COMMAND, IDM_EXIT_CMD, 0);
        // The copy must be gone before the next round, which would otherwise meet the
        // single-instance refusal and also overwrite `first`.
        ASSERT_EQ(1u, WaitExit(first, 10000));
        KillProgram(first);
    }
    std::sort(times.begin(), times.end());
    // With five sorted times, index 2 is the median: 310, 290, 300, 350, 295 sort to 290, 295,
    // 300, 310, 350 and give 300.
    printf("startup-to-window median: %lu ms (min %lu, max %lu)\n", times[2], times[0], times[4]);
}
