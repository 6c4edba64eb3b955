// Paths beside the program (the string library, the settings library) and of the system folder.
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

HMODULE LoadSystemLibrary(const char* fileName)
{
    char path[MAX_PATH];
    UINT n = GetSystemDirectoryA(path, sizeof path);
    size_t length = strlen(fileName);
    if (n == 0 || n + 1 + length + 1 > sizeof path)
        return NULL;
    path[n] = '\\';
    memcpy(path + n + 1, fileName, length + 1);
    return LoadLibraryA(path);
}
