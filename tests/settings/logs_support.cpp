// Helpers of the statistics, other-page and logs-dialog tests; see logs_support.h.
#include "logs_support.h"
#include "tools/screenshot/screen_capture.h"
#include <commctrl.h>
#include <vector>

// Lets a test act inside a modal loop that blocks its own thread, and gives the tests their list,
// file and capture helpers. A ModalDriver starts a thread timer; the modal loop dispatches it to
// Tick, which calls the test's step until that returns true or the deadline passes. The timer
// callback carries no context pointer, so this variable leads Tick to the driver, and one driver
// can work at a time.
static ModalDriver* s_driver;

ModalDriver::ModalDriver(std::function<bool()> step, DWORD timeoutMs)
    : m_step(step), m_deadline(GetTickCount() + timeoutMs)
{
    s_driver = this;
    // Without a window the timer gets a new id, which KillTimer needs later, and it fires only
    // while this thread runs a message loop.
    m_timer = SetTimer(NULL, 0, 50, Tick);
}

ModalDriver::~ModalDriver()
{
    KillTimer(NULL, m_timer);
    s_driver = NULL;
}

static BOOL CALLBACK CollectDialog(HWND w, LPARAM list)
{
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(w))
        ((std::vector<HWND>*)list)->push_back(w);
    return TRUE;
}

static std::vector<HWND> ThreadDialogs()
{
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), CollectDialog, (LPARAM)&found);
    return found;
}

void CALLBACK ModalDriver::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    ModalDriver* d = s_driver;
    // A step may itself run a message loop, and the timer can then fire inside it; m_inStep keeps
    // the step from being entered twice.
    if (!d || d->m_done || d->m_inStep)
        return;
    // The signed difference survives the tick counter's wrap: a deadline of 0x10 seen at
    // 0xFFFFFFF0 gives -32, not yet due.
    if ((LONG)(GetTickCount() - d->m_deadline) > 0) {
        // m_done stays false, so the cancels are repeated each tick until nested dialogs have
        // closed.
        d->m_timedOut = true;
        for (HWND w : ThreadDialogs())
            PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    d->m_inStep = true;
    bool done = d->m_step();
    d->m_inStep = false;
    if (done)
        d->m_done = true;
}

HWND FindThreadDialog(const char* caption, HWND except)
{
    for (HWND w : ThreadDialogs()) {
        if (w == except)
            continue;
        char text[256] = "";
        GetWindowTextA(w, text, sizeof text);
        if (!caption || lstrcmpA(text, caption) == 0)
            return w;
    }
    return NULL;
}

HWND FileNameControl(HWND fileDialog)
{
    HWND edit = GetDlgItem(fileDialog, 0x480);   // edt1
    if (!edit)
        edit = GetDlgItem(fileDialog, 0x47c);    // cmb13
    return edit;
}

void ClickUpDownArrow(HWND upDown, bool up)
{
    RECT r;
    GetClientRect(upDown, &r);
    // Middle of the upper or lower half: a height of 20 gives y 5 or 15.
    LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
    SendMessageA(upDown, WM_MOUSEMOVE, 0, at);   // the control picks its arrow from the pointer
    SendMessageA(upDown, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(upDown, WM_LBUTTONUP, 0, at);
}

int ListRows(HWND list)
{
    return (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
}

std::string ListCell(HWND list, int row, int column)
{
    char text[256] = "";
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
    return text;
}

std::string SourceFile(const std::string& relative)
{
    char unix[MAX_PATH] = "";
    GetEnvironmentVariableA("ORVANTA_SOURCE", unix, MAX_PATH);
    // With the variable set to /src, tests/a.txt becomes Z:\src\tests\a.txt.
    std::string path = std::string("Z:") + unix + "/" + relative;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string FileBytes(const std::string& path)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD got;
    // Ends at end of file or on a read error, keeping what was read so far.
    while (ReadFile(f, buffer, sizeof buffer, &got, NULL) && got)
        bytes.append(buffer, got);
    CloseHandle(f);
    return bytes;
}

std::string TempFolder()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // Process id and counter give each call a folder of its own; the trailing backslash lets
    // callers append a file name.
    static int serial;
    std::string folder = std::string(temp) + "orv-stats-" + std::to_string(GetCurrentProcessId()) + "-" +
                         std::to_string(++serial) + "\\";
    CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}

bool CapturePage(HWND frame, HWND page, const std::string& name)
{
    // Shown without activation, so the capture leaves the focus where it was.
    ShowWindow(frame, SW_SHOWNOACTIVATE);
    ShowWindow(page, SW_SHOWNOACTIVATE);
    RedrawWindow(frame, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG msg;
    for (int i = 0; i < 20; i++) {
        // Paint only: posted messages stay queued for the test to pump and record.
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE | PM_QS_PAINT)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
    return CaptureWindow(page, ArtifactFolder() + "\\" + name);
}
