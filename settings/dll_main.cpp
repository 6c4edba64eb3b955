// Entry point of orvanta0.dll: remembers the module, whose resources every dialog of the library
// is made from.
#include "settings/prop_state.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(module);
        SetSettingsModule(module);
    }
    return TRUE;
}
