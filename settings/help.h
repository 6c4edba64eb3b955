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
