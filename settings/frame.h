// The settings dialog frame: the two exports of orvanta0.dll, the table of pages the frame
// creates by tab and the help texts of the frame's own controls.
#pragma once
#include <windows.h>
#include "settings/pages.h"

extern "C" HWND WINAPI CreatePropDialog(HWND owner, DWORD reserved, void* connections);
extern "C" BOOL WINAPI IsPropDialogMessage(MSG* message);

// The library's five pages by tab (Connection, Actions, Rates, Statistics, Other).
extern const PageDesc* const TabPages[5];
// The pages the frame creates by tab: TabPages; a test may point this at pages of its own
// before creating the dialog.
extern const PageDesc* const* FramePages;

// The context-help text of frame control `id`; 0 when it has none.
UINT FrameHelpText(int id);
