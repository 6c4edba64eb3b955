// The shared timer-window fixture: the program's window, a recorder of the engine messages it
// is sent or posted, display rows for hand-made connections, and a driver for popup menus.
#include "window_fixture.h"
#include "program/shell/startup.h"
#include "program/shell/main_window.h"
#include "program/shell/tray.h"
#include <string.h>

// Runs the program's one real window under test: ProgramWindow creates it once and puts
// RecordingProc in front of its own procedure, so four engine messages end in s_recorded while the
// others pass on. Tests fill g_Connections through ResetConnections, BuildRows derives g_Rows from
// it, and RowPoint turns a row into a click position. TakeRecorded and TakeSent hand over and
// empty the same record. MenuDriver needs a second thread because an open popup menu keeps the
// thread that opened it in a modal loop.
static WNDPROC s_programProc;
static std::vector<RecordedMessage> s_recorded;

// Googletest finds this by name when an assertion fails. LParam is shown as a signed decimal, so
// -1 reads as -1, and the stream is back in decimal at the end.
void PrintTo(const RecordedMessage& m, std::ostream* os)
{
    *os << std::hex << "{0x" << m.Message << ", 0x" << m.WParam << ", " << std::dec << (LONG)m.LParam << "}";
}

static LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case MSG_ENTRY_COMMAND:
    case MSG_RUN_APPS:
    case MSG_COPY_IP:
    case MSG_PLAY_EVENT_SOUND:
        s_recorded.push_back({message, wParam, lParam});
        return 0;
    }
    // The saved value may be a handle rather than a plain function pointer, so it has to go
    // through CallWindowProcA.
    return CallWindowProcA(s_programProc, window, message, wParam, lParam);
}

static HICON LoadProgramIcon(HMODULE exe, int id)
{
    return (HICON)LoadImageA(exe, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
}

HWND ProgramWindow()
{
    static HWND window;
    if (window)
        return window;
    LoadProgramTexts("orvstr.dll");

    CreateProgramFont();

    // The icons are resources of the program itself, built beside the tests.
    HMODULE exe = LoadLibraryExA("orvanta.exe", NULL, LOAD_LIBRARY_AS_DATAFILE);
    Icons& ic = g_App.Icon;
    ic.Dial = LoadProgramIcon(exe, IDI_DIAL);
    ic.Dial2 = LoadProgramIcon(exe, IDI_DIAL_2);
    ic.Dial3 = LoadProgramIcon(exe, IDI_DIAL_3);
    ic.Dial4 = LoadProgramIcon(exe, IDI_DIAL_4);
    ic.NoDevice = LoadProgramIcon(exe, IDI_NO_DEVICE);
    ic.Failed = LoadProgramIcon(exe, IDI_FAILED);
    ic.Settings = LoadProgramIcon(exe, IDI_SETTINGS);
    ic.Disconnected = LoadProgramIcon(exe, IDI_DISCONNECTED);
    ic.Connected = LoadProgramIcon(exe, IDI_CONNECTED);
    ic.Status = LoadProgramIcon(exe, IDI_STATUS);
    // Five animation frames come from four icons; the fourth fills the last two.
    HICON anim[5] = {ic.Dial, ic.Dial2, ic.Dial3, ic.Dial4, ic.Dial4};
    memcpy(ic.Anim, anim, sizeof anim);

    g_App.Instance = GetModuleHandleA(NULL);
    g_App.ScreenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    g_App.ScreenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    ReadFrameSize();
    g_App.WindowWidth = 200;
    g_App.WindowHeight = 100;
    g_Engine.DeviceCount = 1;
    window = CreateMainWindow(g_App.Instance);
    g_App.MainWindow = window;
    g_Engine.CommandWindow = window;
    // The recorder goes in only after creation, so messages sent while the window is being created
    // reach the program's procedure directly and are not recorded.
    s_programProc = (WNDPROC)SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)RecordingProc);
    return window;
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::vector<RecordedMessage> TakeRecorded()
{
    // Posted messages reach RecordingProc only when dispatched, so the queue is emptied before the
    // swap; otherwise they would turn up in a later call.
    PumpMessages();
    std::vector<RecordedMessage> out;
    out.swap(s_recorded);
    return out;
}

std::vector<RecordedMessage> TakeSent()
{
    std::vector<RecordedMessage> out;
    out.swap(s_recorded);
    return out;
}

void ResetConnections(const std::vector<std::string>& names)
{
    ForgetHotRow();
    DynClear(&g_Rows);
    DynClear(&g_Connections);
    for (const std::string& name : names) {
        // The name is cut to fit the field and stays terminated.
        ConnectionEntry* e = (ConnectionEntry*)DynAppend(&g_Connections, ENTRY_NEW_SIZE);
        lstrcpynA(e->EntryName, name.c_str(), sizeof e->EntryName);
    }
}

LONG TextWidth(const char* text)
{
    HDC dc = GetDC(ProgramWindow());
    // Without this the width would be measured in the font the DC already holds. The old object
    // goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, g_App.Font);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    ReleaseDC(ProgramWindow(), dc);
    return size.cx;
}

// Places row k on a 22-pixel pitch, shifted by down. With k = 1, down = 0, w1 = 80 and w2 = 50,
// top is 22 and right is 172: the row is {1, 23, 172, 44}, its label spans x 24 to 104 and its
// value 120 to 170.
static EntryView* AddRow(LONG k, LONG down, LONG w1, LONG w2, const char* label)
{
    EntryView* row = (EntryView*)DynAppend(&g_Rows, sizeof(EntryView));
    LONG top = 22 * k + down, right = w1 + 42 + w2;
    row->RowRect = {1, 1 + top, right, 22 + top};
    row->HighlightRect = {22, 1 + top, right, 22 + top};
    row->LabelRect = {24, 3 + top, w1 + 24, 19 + top};
    row->ValueRect = {w1 + 40, 3 + top, w1 + 40 + w2, 19 + top};
    row->IconX = 4;
    row->IconY = 3 + top;
    lstrcpynA(row->Label, label, sizeof row->Label);
    row->LabelLength = lstrlenA(row->Label);
    return row;
}

// The geometry of the program's Layout with the height flag, for as long as the tests run
// against a placeholder Layout.
static void LayOutRowsHere()
{
    // The label column starts at the width of Text(41), the settings row's label, and grows to the
    // widest connection name. The status text is not measured.
    LONG w1 = TextWidth(Text(41)), w2 = TextWidth("00:00:00");
    for (LONG i = 0; i < EntryCount(); i++) {
        LONG w = TextWidth(EntryAt(i)->EntryName);
        if (w > w1)
            w1 = w;
    }
    LONG k = 0;
    for (LONG i = 0; i < EntryCount(); i++, k++) {
        EntryView* row = AddRow(k, 0, w1, w2, EntryAt(i)->EntryName);
        lstrcpyA(row->Value, "00:00:00");
        row->ValueLength = 8;
        row->Command = CMD_DIAL;
        row->EntryIndex = i;
        row->Icon = g_App.Icon.Dial;
    }
    if (g_Options.Customize == 1) {
        // k moves on only if this row exists, so the status row follows the last row without a
        // hole.
        EntryView* row = AddRow(k++, 0, w1, w2, Text(41));
        row->Command = CMD_SETTINGS;
        row->EntryIndex = -1;
        row->Icon = g_App.Icon.Settings;
    }
    if (g_Options.StatusLine == 1) {
        // The status row sits 2 pixels lower than the pitch gives. Its label takes over the value
        // column, and the value rectangle shrinks to zero width.
        EntryView* row = AddRow(k, 2, w1, w2, g_Engine.StatusText);
        row->LabelRect.right = row->ValueRect.right;
        row->ValueRect.left = row->ValueRect.right;
        row->Command = CMD_RETRY;
        row->Icon = g_App.Icon.Status;
    }
    if (g_Rows.Count == 0)
        return;
    const RECT& last = RowAt(g_Rows.Count - 1)->RowRect;
    // Turns the client extent into an outer size: a frame on both sides plus a one-pixel margin. A
    // last.right of 172 with a FrameWidth of 3 gives 179.
    g_App.WindowWidth = last.right + 2 * g_App.FrameWidth + 1;
    g_App.WindowHeight = last.bottom + 2 * g_App.FrameHeight + 1;
    SetWindowPos(ProgramWindow(), NULL, 0, 0, g_App.WindowWidth, g_App.WindowHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void BuildRows()
{
    ForgetHotRow();
    DynClear(&g_Rows);
    Layout(ProgramWindow(), TRUE);
    // The local geometry is used only when Layout leaves no rows.
    if (g_Rows.Count == 0)
        LayOutRowsHere();
}

LPARAM RowPoint(LONG i)
{
    // The index must name an existing row. A row of {1, 23, 172, 44} gives the point (86, 33).
    const RECT& r = RowAt(i)->RowRect;
    return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void WindowTest::SetUp()
{
    window = ProgramWindow();
    g_Options.AlwaysTop = 0;
    g_Options.StatusLine = 1;
    g_Options.Customize = 1;
    g_Options.ConfirmHungup = 1;
    g_Options.XPos = g_Options.YPos = 0;
    g_Engine.ActiveCount = 0;
    g_Engine.NoFreeDevice = FALSE;
    g_Engine.DeviceCount = 1;
    lstrcpynA(g_Engine.StatusText, Text(2), STATUS_TEXT_SIZE);
    // Drops whatever an earlier test or this setup left queued or recorded, so a test sees only
    // its own messages.
    TakeRecorded();
}

void WindowTest::TearDown()
{
    StopTracking();
    if (GetCapture() == window)
        ReleaseCapture();
    ShowWindow(window, SW_HIDE);
    // Comes last, so that messages caused by releasing the capture and hiding the window are
    // discarded too.
    TakeRecorded();
}

// --- popup menus --------------------------------------------------------------------------------

MenuDriver::MenuDriver(UINT pick) : pick_(pick)
{
    // Started in the constructor body, when pick_, seen_ and Items are already initialised for the
    // new thread.
    thread_ = CreateThread(NULL, 0, Run, this, 0, NULL);
}

MenuDriver::~MenuDriver()
{
    Finish();
}

// Items is filled by the other thread, so read it after this returns. A second call, such as the
// destructor's, finds thread_ null and just repeats the result.
bool MenuDriver::Finish()
{
    if (thread_) {
        WaitForSingleObject(thread_, 10000);
        CloseHandle(thread_);
        thread_ = NULL;
    }
    return seen_;
}

static BOOL CALLBACK FindMenuWindow(HWND w, LPARAM out)
{
    char cls[16];
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // "#32768" is the system's window class for menus; the process check keeps out menus of other
    // programs.
    if (pid == GetCurrentProcessId() && IsWindowVisible(w) && GetClassNameA(w, cls, sizeof cls) &&
        strcmp(cls, "#32768") == 0) {
        *(HWND*)out = w;
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI MenuDriver::Run(void* p)
{
    MenuDriver* self = (MenuDriver*)p;
    HWND menuWindow = NULL;
    // Polls for up to 5 seconds, 250 tries of 20 ms, since the test may open its menu after the
    // driver starts.
    for (int i = 0; i < 250 && !menuWindow; i++) {
        EnumWindows(FindMenuWindow, (LPARAM)&menuWindow);
        if (!menuWindow)
            Sleep(20);
    }
    if (!menuWindow)
        return 0;
    self->seen_ = true;
    HMENU menu = (HMENU)SendMessageA(menuWindow, MN_GETHMENU, 0, 0);
    int target = -1;
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        char text[256] = {};
        // Set up afresh for each item, because the call overwrites cch with the length of the text
        // it copied.
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        GetMenuItemInfoA(menu, i, TRUE, &info);
        bool separator = (info.fType & MFT_SEPARATOR) != 0;
        self->Items.push_back({separator ? 0 : info.wID, text, (info.fState & MFS_CHECKED) != 0});
        // Separators are excluded so that a pick of 0 cannot match one and still means no choice.
        if (!separator && info.wID == self->pick_)
            target = i;
    }
    // Move the highlight down item by item until it rests on the wanted one, then choose it.
    bool chosen = false;
    // A posted key takes effect later, so each press is given up to 500 ms for the highlight to
    // arrive. The limit of three presses per item, 30 for a menu of 10, ends the search if it
    // never does.
    for (int press = 0; target >= 0 && press < 3 * GetMenuItemCount(menu) && !chosen; press++) {
        PostMessageA(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
        for (int wait = 0; wait < 50; wait++) {
            Sleep(10);
            if (GetMenuState(menu, self->pick_, MF_BYCOMMAND) & MF_HILITE) {
                PostMessageA(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
                chosen = true;
                break;
            }
        }
    }
    // Closes the menu for a pick of 0, a command not in the menu, or a highlight that never
    // arrived, so the test's thread can leave the menu loop.
    if (!chosen)
        PostMessageA(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    // Gives the menu up to 5 seconds to disappear before the thread ends.
    for (int i = 0; i < 250 && IsWindowVisible(menuWindow); i++)
        Sleep(20);
    return 0;
}
