// The connection page of the settings dialog. (Placeholder until the page lands.)
#include "settings/prop_state.h"
#include "settings/pages.h"
#include "common/messages.h"

static INT_PTR CALLBACK ConnectionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        PlacePage(page);
        return TRUE;
    }
    if (message == MSG_PAGE_STATE && wParam == PAGE_COMMIT && lParam)
        *(int*)lParam = 1;
    (void)wParam;
    return FALSE;
}

void ApplyConnectionPage()
{
}

const PageDesc ConnectionPage = {130, ConnectionPageProc, ApplyConnectionPage};
