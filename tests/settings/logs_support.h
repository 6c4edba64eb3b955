// Helpers of the statistics, other-page and logs-dialog tests: driving a modal dialog from
// inside its own loop, finding the thread's dialogs, reading a list view, and showing a page for
// a screenshot.
#pragma once
#include <windows.h>
#include <functional>
#include <string>

// Calls `step` every 50 ms from a thread timer, which the modal loop the thread is in (a dialog,
// a message box, a common file dialog) dispatches, until it returns true. After `timeoutMs` it
// gives up and cancels every dialog of the thread, so a test fails instead of hanging.
class ModalDriver {
public:
    explicit ModalDriver(std::function<bool()> step, DWORD timeoutMs = 15000);
    ~ModalDriver();
    bool Done() const { return m_done; }
    bool TimedOut() const { return m_timedOut; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    std::function<bool()> m_step;
    DWORD m_deadline;
    UINT_PTR m_timer;
    bool m_done = false, m_timedOut = false, m_inStep = false;
};

// A visible top-level dialog (#32770) of this thread whose caption is `caption` (any caption
// when null) and that is not `except`; null when there is none.
HWND FindThreadDialog(const char* caption, HWND except = NULL);
// The file name control of a common file dialog, or null.
HWND FileNameControl(HWND fileDialog);

// A mouse click on the up (increment) or down arrow of an up-down control.
void ClickUpDownArrow(HWND upDown, bool up);

// Number of rows and the text of one cell of a list view.
int ListRows(HWND list);
std::string ListCell(HWND list, int row, int column);

// A file of the source tree as a Windows path (ORVANTA_SOURCE + relative).
std::string SourceFile(const std::string& relative);
// The bytes of a file, or "<missing>".
std::string FileBytes(const std::string& path);
// A fresh temporary folder of this test process (created), with a trailing backslash.
std::string TempFolder();

// Shows the fixture's frame and page and saves a screenshot of the page as ArtifactFolder()\name.
bool CapturePage(HWND frame, HWND page, const std::string& name);
