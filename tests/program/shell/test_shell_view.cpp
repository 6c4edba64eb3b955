// The shell's side of the engine's notices and questions: which become a message box (its owner,
// caption, text and buttons, answered with a real key press), which the status row.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "window_fixture.h"
#include "support/real_input.h"
#include "program/shell/app.h"
#include "program/shell/shell_view.h"
#include "program/engine/view.h"
#include "program/engine/texts.h"

namespace {

struct Box {
    HWND Owner;
    std::string Caption, Text;
    bool Ok, Yes, No;
    bool Pressed;   // closed by the Enter key (not by the watcher's fallback)
};
std::vector<Box> g_boxes;
HWND volatile g_box;   // the box up now, for the answering thread

// Reads each message box of this thread as it comes up.
LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND box = (HWND)wParam;
        char cls[32] = "", caption[300] = "", text[1024] = "";
        GetClassNameA(box, cls, sizeof cls);
        if (lstrcmpA(cls, "#32770") == 0 && GetDlgItem(box, 0xFFFF) && box != g_box) {
            GetWindowTextA(box, caption, sizeof caption);
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            g_boxes.push_back({GetWindow(box, GW_OWNER), caption, text, GetDlgItem(box, IDOK) != NULL,
                               GetDlgItem(box, IDYES) != NULL, GetDlgItem(box, IDNO) != NULL, true});
            g_box = box;
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// Presses Enter, the default button, once the box is the active window; a box that never becomes
// it is closed by a message after a few seconds, and marked so, to free the test.
DWORD WINAPI AnswerBoxes(LPVOID stop)
{
    while (!*(volatile bool*)stop) {
        HWND box = g_box;
        if (!box || !IsWindow(box)) {
            Sleep(20);
            continue;
        }
        DWORD until = GetTickCount() + 5000;
        while (GetForegroundWindow() != box && (LONG)(GetTickCount() - until) < 0)
            Sleep(20);
        Sleep(100);
        real_input::Key(VK_RETURN);
        until = GetTickCount() + 3000;
        while (IsWindow(box) && (LONG)(GetTickCount() - until) < 0)
            Sleep(20);
        if (IsWindow(box)) {
            g_boxes.back().Pressed = false;
            PostMessageA(box, WM_COMMAND, GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
            for (int k = 0; k < 100 && IsWindow(box); k++)
                Sleep(20);
        }
        // The next box may be up already (its hook set it the moment this one closed): only this
        // box is done with.
        InterlockedCompareExchangePointer((PVOID volatile*)&g_box, NULL, box);
    }
    return 0;
}

class ShellView : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        InstallShellView();
        g_App.MainWindow = window;
        g_App.SettingsDialog = NULL;
        g_boxes.clear();
        g_box = NULL;
        stop_ = false;
        hook_ = SetWindowsHookExA(WH_CBT, WatchBoxes, NULL, GetCurrentThreadId());
        answerer_ = CreateThread(NULL, 0, AnswerBoxes, (LPVOID)&stop_, 0, NULL);
    }
    void TearDown() override
    {
        stop_ = true;
        WaitForSingleObject(answerer_, 10000);
        CloseHandle(answerer_);
        UnhookWindowsHookEx(hook_);
        for (const Box& b : g_boxes)
            EXPECT_TRUE(b.Pressed) << b.Caption << ": the box took the Enter key";
        WindowTest::TearDown();
    }
    HHOOK hook_ = NULL;
    HANDLE answerer_ = NULL;
    bool stop_ = false;
};

TEST_F(ShellView, NoticesThatAreBoxes)
{
    struct Case {
        EngineNotice Notice;
        HWND Owner;
        const char* Caption;
        std::string Text;
    } cases[] = {
        {{NOTICE_YEAR_CHANGED, -1, 0, TEXT_NEW_YEAR, 0, {}}, NULL, Text(2), Text(44)},
        {{NOTICE_ENTRY_LEFT_OUT, -1, 0, TEXT_ENTRY_LEFT_OUT, 2, {"beta", "Beta"}}, window, Text(3),
         std::string(Text(52)) + "beta" + Text(53) + "Beta"},
    };
    for (const Case& c : cases) {
        g_boxes.clear();
        g_View.Notice(&c.Notice);
        ASSERT_EQ(1u, g_boxes.size()) << c.Notice.Kind;
        const Box& b = g_boxes[0];
        EXPECT_EQ(c.Owner, b.Owner) << c.Notice.Kind;
        EXPECT_EQ(std::string(c.Caption), b.Caption) << c.Notice.Kind;
        EXPECT_EQ(c.Text, b.Text) << c.Notice.Kind;
        EXPECT_TRUE(b.Ok && !b.Yes && !b.No) << c.Notice.Kind << ": OK only";
        EXPECT_TRUE(IsWindowEnabled(window)) << c.Notice.Kind;
    }
}

// A refresh the settings dialog asked for tells of an entry left out over the dialog.
TEST_F(ShellView, EntryLeftOutOverTheSettingsDialog)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "settings", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    g_App.SettingsDialog = dialog;
    EngineNotice n = {NOTICE_ENTRY_LEFT_OUT, -1, 0, TEXT_ENTRY_LEFT_OUT, 2, {"a", "A"}};
    g_View.Notice(&n);
    g_App.SettingsDialog = NULL;
    DestroyWindow(dialog);
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ(dialog, g_boxes[0].Owner);
}

// The question whether to dial past the budget: yes or no, no the default, so Enter answers no.
TEST_F(ShellView, DialAnywayIsAskedWithNoAsTheDefault)
{
    EngineNotice q = {QUESTION_DIAL_ANYWAY, 0, 0, TEXT_ASK_DIAL_ANYWAY, 4, {"Work", "10.00", "10.00", "$"}};
    EXPECT_EQ(0, g_View.Ask(&q)) << "Enter, on the default button, answers no";
    ASSERT_EQ(1u, g_boxes.size());
    const Box& b = g_boxes[0];
    EXPECT_EQ(window, b.Owner);
    EXPECT_EQ(std::string(Text(2)), b.Caption);
    char text[1024];
    FormatNoticeText(&q, text, sizeof text);
    EXPECT_EQ(std::string(text), b.Text);
    EXPECT_TRUE(b.Yes && b.No && !b.Ok);

    EngineNotice other = {NOTICE_YEAR_CHANGED, -1, 0, TEXT_NEW_YEAR, 0, {}};
    EXPECT_EQ(0, g_View.Ask(&other)) << "what the shell does not ask is answered no";
    EXPECT_EQ(1u, g_boxes.size());
}

// A refused dial is the status row's, and no box.
TEST_F(ShellView, RefusedDialIsTheStatusRow)
{
    EngineNotice n = {NOTICE_DIAL_REFUSED, 0, 0, TEXT_BUDGET_REFUSED, 4, {"Work", "10.00", "10.00", "$"}};
    g_View.Notice(&n);
    char text[1024];
    FormatNoticeText(&n, text, sizeof text);
    EXPECT_STREQ(text, g_Engine.StatusText);
    EXPECT_TRUE(g_boxes.empty());
}

}  // namespace
