// Full paths of the system folder's libraries, and their loading.
#include "common/system_library.h"
#include "common/text_builder.h"

int SystemLibraryPath(const char* fileName, char* path, DWORD size)
{
    UINT n = size ? GetSystemDirectoryA(path, size) : 0;
    if (n == 0 || n >= size) {
        if (size)
            path[0] = 0;
        return 0;
    }
    TextBuilder out = TextAfter(path, size);
    Put(&out, "\\");
    Put(&out, fileName);
    if (out.Cut) {
        path[0] = 0;
        return 0;
    }
    return 1;
}

HMODULE LoadSystemLibrary(const char* fileName)
{
    char path[MAX_PATH];
    if (!SystemLibraryPath(fileName, path, sizeof path))
        return NULL;
    return LoadLibraryA(path);
}

FARPROC LoadSystemFunction(const char* fileName, const char* name)
{
    HMODULE library = LoadSystemLibrary(fileName);
    return library ? GetProcAddress(library, name) : NULL;
}

WORD RunningWindowsVersion()
{
    static WORD version;
    if (!version) {
        OSVERSIONINFOA info = {};
        info.dwOSVersionInfoSize = sizeof info;
        if (GetVersionExA(&info))
            version = (WORD)((info.dwMajorVersion << 8) | (info.dwMinorVersion & 0xFF));
        else
            version = 0x0500;
    }
    return version;
}

FARPROC LoadNewerSystemFunction(const char* fileName, const char* name, WORD since)
{
    return RunningWindowsVersion() >= since ? LoadSystemFunction(fileName, name) : NULL;
}
