// The logs dialog over the real frame, by real clicks: its question box is its own, so the frame
// behind stays disabled after the box is answered, a click on another connection does nothing,
// and Clear removes the log of the connection the dialog was opened for.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <atomic>
#include <thread>
#include "frame_fixture.h"
#include "page_fixture.h"
#include "settings/logs_dialog.h"
#include "support/real_input.h"
#include "common/messages.h"

namespace {

struct FindArgs {
    const char* Caption;
    HWND Found;
};

BOOL CALLBACK FindCaption(HWND w, LPARAM lp)
{
    FindArgs* a = (FindArgs*)lp;
    char caption[256] = "";
    GetWindowTextA(w, caption, sizeof caption);
    if (IsWindowVisible(w) && lstrcmpA(caption, a->Caption) == 0) {
        a->Found = w;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of thread `thread` with this caption, waiting up to 5 s.
HWND WaitCaption(DWORD thread, const char* caption)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < 5000; Sleep(20)) {
        FindArgs a = {caption, NULL};
        EnumThreadWindows(thread, FindCaption, (LPARAM)&a);
        if (a.Found) {
            Sleep(200);   // placed and painted
            return a.Found;
        }
    }
    return NULL;
}

LogRecord Session(DWORD day)
{
    LogRecord r = {};
    r.LogDate = (2026u << 16) | (12u << 8) | day;
    r.LogDuration = 60000;
    return r;
}

}  // namespace

TEST(LogsOwnership, ClearKeepsToTheConnectionTheDialogShows)
{
    FrameFixture f;
    f.Main.AddEntry("Alpha")->LogRecords = 1;
    f.Main.AddEntry("Beta")->LogRecords = 1;
    f.Main.Lists(0).Log = {Session(1)};
    f.Main.Lists(1).Log = {Session(2), Session(3)};
    ASSERT_NE(nullptr, f.Open(false, true));
    f.ChooseTab(4);
    HWND other = g_Prop.CurrentPage;
    ASSERT_TRUE(GetDlgItem(other, 1166) != NULL);
    real_input::Pump();

    // What the user's hand does, from a thread of its own while this one runs the modal loops.
    DWORD ui = GetCurrentThreadId();
    HWND frame = f.Frame, list = f.Item(1000);
    RECT beta = {LVIR_BOUNDS};
    SendMessageA(list, LVM_GETITEMRECT, 1, (LPARAM)&beta);
    std::atomic<bool> done(false);
    HWND logs = NULL, question = NULL, questionOwner = NULL;
    BOOL frameEnabledWithBox = TRUE, frameEnabledAfterNo = TRUE;
    std::thread hand([&] {
        real_input::Click(GetDlgItem(other, 1166));                // "Show logs"
        logs = WaitCaption(ui, "Logs");
        if (logs) {
            real_input::Click(GetDlgItem(logs, IDC_LOGS_CLEAR));
            question = WaitCaption(ui, "The clearance of connection logs");
            if (question) {
                questionOwner = GetWindow(question, GW_OWNER);
                frameEnabledWithBox = IsWindowEnabled(frame);
                real_input::Click(GetDlgItem(question, IDNO));
                Sleep(300);
                frameEnabledAfterNo = IsWindowEnabled(frame);
            }
            // The other connection in the list behind the dialog.
            real_input::Click(list, (beta.left + beta.right) / 2, (beta.top + beta.bottom) / 2);
            Sleep(300);
            real_input::Click(GetDlgItem(logs, IDC_LOGS_CLEAR));
            if (HWND again = WaitCaption(ui, "The clearance of connection logs")) {
                real_input::Click(GetDlgItem(again, IDYES));
                Sleep(300);
            }
            real_input::Click(GetDlgItem(logs, IDCANCEL));        // "Close"
        }
        // Whatever the clicks missed is cancelled, so that the modal loops end.
        for (int i = 0; i < 50; i++, Sleep(100)) {
            FindArgs box = {"The clearance of connection logs", NULL}, dialog = {"Logs", NULL};
            EnumThreadWindows(ui, FindCaption, (LPARAM)&box);
            EnumThreadWindows(ui, FindCaption, (LPARAM)&dialog);
            if (!box.Found && !dialog.Found)
                break;
            PostMessageA(box.Found ? box.Found : dialog.Found, WM_COMMAND, IDCANCEL, 0);
        }
        done = true;
    });
    for (DWORD start = GetTickCount(); !done && GetTickCount() - start < 20000;)
        real_input::Pump(50);
    hand.join();

    ASSERT_TRUE(logs != NULL);
    ASSERT_TRUE(question != NULL);
    EXPECT_EQ(logs, questionOwner) << "the box is the logs dialog's";
    EXPECT_FALSE(frameEnabledWithBox);
    EXPECT_FALSE(frameEnabledAfterNo) << "answering the box leaves the frame disabled";
    EXPECT_EQ(0, g_Prop.SelectedEntry) << "the connection could not change behind the dialog";
    std::vector<StandInMessage> cleared = f.Main.MessagesOf(MSG_CLEAR_LOG);
    ASSERT_EQ(1u, cleared.size());
    EXPECT_EQ(0u, cleared[0].WParam);
    EXPECT_TRUE(f.Main.Lists(0).Log.empty());
    EXPECT_EQ(2u, f.Main.Lists(1).Log.size()) << "the other connection's log stays";
    EXPECT_TRUE(IsWindowEnabled(frame)) << "enabled again once the dialog is closed";
}
