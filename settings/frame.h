// The settings dialog frame: the two exports of orvanta0.dll and the table of pages the frame
// creates by tab.
#pragma once
#include <windows.h>
#include "settings/pages.h"

extern "C" HWND WINAPI CreatePropDialog(HWND owner, DWORD reserved, void* connections);
extern "C" BOOL WINAPI IsPropDialogMessage(MSG* message);

// The five pages by tab (Connection, Actions, Rates, Statistics, Other). The frame always uses
// the real descriptors; a test may point this at pages of its own before creating the dialog.
extern const PageDesc* const* FramePages;
