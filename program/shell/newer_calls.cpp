// The shell's calls newer than Windows 2000 and their stand-ins.
#include "program/shell/newer_calls.h"
#include "common/system_library.h"

// Looks AttachConsole up on the first call only and keeps the outcome, null included, so on a
// system without it later calls fail without another lookup.
BOOL AttachParentConsole()
{
    typedef BOOL(WINAPI * AttachConsoleFn)(DWORD);
    static AttachConsoleFn attach;
    static bool bound;
    if (!bound) {
        attach = (AttachConsoleFn)(void*)LoadNewerSystemFunction("kernel32.dll", "AttachConsole", 0x0501);
        bound = true;
    }
    if (!attach) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    return attach(ATTACH_PARENT_PROCESS);
}
