// Paths beside the program: the string library and the settings library.
#include "program/shell/program_path.h"
#include <string.h>

void ProgramSiblingPath(const char* fileName, char* path, DWORD size)
{
    DWORD n = GetModuleFileNameA(NULL, path, size);
    char* slash = (n > 0 && n < size) ? strrchr(path, '\\') : NULL;
    if (!slash) {
        lstrcpynA(path, fileName, size);
        return;
    }
    lstrcpynA(slash + 1, fileName, (int)(size - (DWORD)(slash + 1 - path)));
}
