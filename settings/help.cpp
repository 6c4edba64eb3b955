// Context help: the mouse hook that shows the text of the control the pointer moves onto. The
// texts are held in the control tables of the frame and of each page. A control is known by its
// window: the same id names different controls in the frame and in a page (1009 is Apply in the
// frame and "&Add phone" on the connection page), so the frame's texts are looked up for the
// frame's children only and a page's texts only for the current page's. The texts of a tab are
// those of the library's own page, whatever page a test has the frame create.
#include "settings/help.h"
#include "settings/frame.h"
#include "settings/prop_state.h"

#define HELP_TEXT_SIZE 512

static HHOOK s_hook;
static HWND  s_lastHovered;

UINT HelpTextIn(const ControlHelp* table, int count, int id)
{
    for (int i = 0; i < count; i++)
        if (table[i].Id == id)
            return table[i].Text;
    return 0;
}

// The text of `window` when it is a control of `parent` that `textOf` knows.
static UINT ControlText(HWND parent, HWND window, UINT (*textOf)(int))
{
    if (!parent || !textOf)
        return 0;
    int id = GetDlgCtrlID(window);
    if (GetDlgItem(parent, id) != window)
        return 0;
    return textOf(id);
}

UINT HelpTextIdFor(HWND window)
{
    if (!window)
        return 0;
    UINT id = ControlText(g_Prop.Frame, window, FrameHelpText);
    if (!id && g_Prop.CurrentTab >= 0 && g_Prop.CurrentTab < 5)
        id = ControlText(g_Prop.CurrentPage, window, TabPages[g_Prop.CurrentTab]->HelpText);
    return id;
}

static void ShowHelpText(UINT id)
{
    char text[HELP_TEXT_SIZE];
    LoadTableString(id, text, sizeof text);
    if (g_Prop.HelpText)
        SetWindowTextA(g_Prop.HelpText, text);
}

void ShowPageHelp(int tab)
{
    ShowHelpText(140 + tab);
}

// Every mouse event of the thread passes here; only a change of the window under the pointer
// looks anything up, so moving within one control does not reload its text.
static LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && lParam) {
        HWND w = ((const MOUSEHOOKSTRUCT*)lParam)->hwnd;
        if (w != s_lastHovered) {
            s_lastHovered = w;
            UINT id = HelpTextIdFor(w);
            if (id)
                ShowHelpText(id);
        }
    }
    return CallNextHookEx(s_hook, code, wParam, lParam);
}

void InstallContextHelp()
{
    RemoveContextHelp();
    s_lastHovered = NULL;
    s_hook = SetWindowsHookExA(WH_MOUSE, MouseHookProc, NULL, GetCurrentThreadId());
    g_Prop.MouseHook = s_hook;
}

void RemoveContextHelp()
{
    if (s_hook)
        UnhookWindowsHookEx(s_hook);
    s_hook = NULL;
    g_Prop.MouseHook = NULL;
    s_lastHovered = NULL;
}
