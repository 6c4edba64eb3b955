// Context help: the control-to-text tables of the frame and of each page, and the mouse hook that
// shows the text of the control the pointer moves onto. A control is known by its window: the
// same id names different controls in the frame and in a page (1009 is Apply in the frame and
// "&Add phone" on the connection page), so the frame's table is looked up in the frame and a
// page's table only in the current page.
#include "settings/help.h"
#include "settings/prop_state.h"

#define HELP_TEXT_SIZE 512

struct HelpItem {
    WORD ControlId;
    WORD TextId;
};

struct HelpTable {
    const HelpItem* Items;
    int             Count;
};

#define TABLE(items) {items, (int)(sizeof items / sizeof items[0])}

static const HelpItem kFrameHelp[] = {
    {1082, 75},   // Edit
    {1012, 76},   // Delete
    {1032, 77},   // New
    {1010, 78},   // Reset
    {1009, 79},   // Apply
    {2, 80},      // Cancel
    {1, 81},      // OK
    {1000, 82},   // connection list
};

static const HelpItem kConnectionHelp[] = {
    {1003, 83},   // user name
    {1004, 84},   // password
    {1006, 85},   // password confirmation
    {1016, 86},   // domain
    {1033, 87},   // new phone number
    {1009, 88},   // "&Add phone"
    {1010, 89},   // "&Delete phone"
    {1007, 90},   // phone list
    {1011, 91},   // move up
    {1079, 92},   // move down
    {1015, 93},   // switch the number off or on
    {1017, 94},   // prefix
    {1111, 95},   // time-out up-down
    {1109, 96},   // dialing mode up-down
};

static const HelpItem kActionsHelp[] = {
    {1100, 97},   // applications or timers
    {1162, 98},   // "Run an Application"
    {1163, 99},   // "Connection Scheduling"
    {1028, 100},  // "Disable"
    {1009, 101},  // "Add new..."
    {1012, 102},  // "Delete"
};

static const HelpItem kRatesHelp[] = {
    {1017, 103},  // minimum fee
    {1030, 104},  // "Weekends rate:"
    {1010, 105},  // weekend rate
    {1161, 106},  // "Night rate:"
    {1009, 107},  // night rate
    {1008, 108},  // day rate
    {1158, 109},  // "fixed amount:"
    {1020, 110},  // fixed amount
    {1155, 111},  // "from:"
    {1023, 112},  // free hours start
    {1024, 113},  // free hours end
    {1157, 114},  // "within the limits of the minimum fee"
    {1021, 115},  // day rate start
    {1022, 116},  // day rate end
    {1029, 117},  // currency symbol
    {1190, 416},  // "Limits…"
};

static const HelpItem kStatisticsHelp[] = {
    {1072, 118},  // currency up-down of the all-connections total
    {1058, 119},  // "day"
    {1057, 120},  // "week"
    {1056, 121},  // "current month"
    {1153, 122},  // "previous month"
    {1191, 417},  // "Report…"
};

static const HelpItem kOtherHelp[] = {
    {1090, 123},  // "Connect when Internet connection required"
    {1076, 124},  // "Hungup on exit"
    {1091, 125},  // "Keep connection"
    {1029, 126},  // "Limit the dialing time"
    {1111, 127},  // dialing time up-down
    {1092, 128},  // "Re-dial busy lines"
    {1110, 129},  // redial delay up-down
    {1075, 130},  // "Logs all connections"
    {1166, 131},  // "Show logs"
    {1089, 132},  // "Copy the local IP addresse into clipboard"
    {1028, 133},  // "Play sounds"
    {1150, 134},  // connect sound file
    {1153, 135},  // disconnect sound file
    {1151, 136},  // "Browse" connect sound
    {1154, 137},  // "Browse" disconnect sound
    {1152, 138},  // "Test" connect sound
    {1155, 139},  // "Test" disconnect sound
};

static const HelpTable kFrameTable = TABLE(kFrameHelp);

// By tab: Connection, Actions, Rates, Statistics, Other.
static const HelpTable kPageTables[5] = {
    TABLE(kConnectionHelp), TABLE(kActionsHelp), TABLE(kRatesHelp), TABLE(kStatisticsHelp), TABLE(kOtherHelp),
};

static HHOOK s_hook;
static HWND  s_lastHovered;

static UINT FindIn(const HelpTable& table, HWND parent, HWND window)
{
    if (!parent)
        return 0;
    for (int i = 0; i < table.Count; i++)
        if (GetDlgItem(parent, table.Items[i].ControlId) == window)
            return table.Items[i].TextId;
    return 0;
}

UINT HelpTextIdFor(HWND window)
{
    if (!window)
        return 0;
    UINT id = FindIn(kFrameTable, g_Prop.Frame, window);
    if (!id && g_Prop.CurrentTab >= 0 && g_Prop.CurrentTab < 5)
        id = FindIn(kPageTables[g_Prop.CurrentTab], g_Prop.CurrentPage, window);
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
