// The settings dialog frame: exports, working copies, connection list, tabs, Apply/Reset/OK/Cancel.
// (Placeholder until the frame lands.)
#include "settings/prop_state.h"
#include "settings/pages.h"

extern "C" HWND WINAPI CreatePropDialog(HWND, DWORD, void*)
{
    return NULL;
}

extern "C" BOOL WINAPI IsPropDialogMessage(MSG*)
{
    return FALSE;
}
