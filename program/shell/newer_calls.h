// Calls of the shell that Windows 2000 does not have, bound by name at their first use, each
// with what stands in for it on an older Windows.
#pragma once
#include <windows.h>

// AttachConsole(ATTACH_PARENT_PROCESS), from Windows XP on. Before XP a windowed program cannot
// take its parent's console: FALSE with ERROR_CALL_NOT_IMPLEMENTED, and the command line's
// output goes only where it is redirected, its errors to a message box.
BOOL AttachParentConsole();
