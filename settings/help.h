// Context help of the settings dialog: a thread mouse hook that puts a sentence about the control
// under the pointer into the frame's HelpText, and the page sentence shown when a tab is chosen.
#pragma once
#include <windows.h>

// Installs the WH_MOUSE hook for the calling thread; nothing is hovered yet.
void InstallContextHelp();
// Removes the hook (nothing when none is installed).
void RemoveContextHelp();

// The help text number of `window`: a frame control first, then a control of CurrentPage looked
// up in CurrentTab's table; 0 when the window has no text.
UINT HelpTextIdFor(HWND window);

// Shows the page sentence of `tab` (140 + tab) in HelpText.
void ShowPageHelp(int tab);

// A control and its help text, for the controls a page or the frame keeps in no other table.
struct ControlHelp {
    int  Id;
    UINT Text;
};

// The help text of control `id` in `table` of `count` rows; 0 when it is not there.
UINT HelpTextIn(const ControlHelp* table, int count, int id);
#define HELP_TEXT_IN(table, id) HelpTextIn(table, (int)(sizeof table / sizeof table[0]), id)
