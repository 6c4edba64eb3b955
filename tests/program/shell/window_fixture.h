// Test fixture of the timer window: one real main window of the program (class MenkorOrvanta,
// the real window procedure) created once per test program, with the program's texts, font and
// icons. Engine messages the window receives are recorded and not passed on, so that the
// tests see what a click or a menu choice asked for without running the dialer.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "program/shell/app.h"

struct RecordedMessage {
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    bool operator==(const RecordedMessage& o) const
    {
        return Message == o.Message && WParam == o.WParam && LParam == o.LParam;
    }
};
void PrintTo(const RecordedMessage& m, std::ostream* os);

// Creates the window on first use; returns it.
HWND ProgramWindow();
// Messages recorded since the last call (MSG_ENTRY_COMMAND, MSG_RUN_APPS, MSG_COPY_IP,
// MSG_PLAY_EVENT_SOUND), after dispatching everything queued for the thread.
std::vector<RecordedMessage> TakeRecorded();
// Messages recorded since the last call without dispatching the queue first: the ones that were
// sent (done at once), not posted.
std::vector<RecordedMessage> TakeSent();
// Dispatches every message queued for the thread.
void PumpMessages();

// Replaces the connection array by one fresh record per name, idle.
void ResetConnections(const std::vector<std::string>& names);
// Builds the display rows for the current connections and options and sizes the window, with
// the program's Layout when it builds rows, else with the same geometry computed here.
void BuildRows();
// Width of a text in the program font.
LONG TextWidth(const char* text);
// Client point at the middle of row i.
LPARAM RowPoint(LONG i);

// Resets window-wide state between tests: options to their defaults, window hidden, no hot row.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    HWND window = nullptr;
};

// Watches for the popup menu of this process from a second thread, reads its items, then picks
// the item with the given command (0 closes the menu without a choice).
class MenuDriver {
public:
    struct Item {
        UINT Id;          // 0 for a separator
        std::string Text;
        bool Checked;
    };
    explicit MenuDriver(UINT pick);
    ~MenuDriver();
    // Waits for the driver thread; true when a menu was seen.
    bool Finish();
    std::vector<Item> Items;

private:
    static DWORD WINAPI Run(void* self);
    UINT pick_;
    HANDLE thread_;
    bool seen_ = false;
};
