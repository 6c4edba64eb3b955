// Paths of the phonebook and of the connection store, and the names of the store's kernel objects.
#include "rassim/paths.h"
#include <stdio.h>
#include <string.h>

// A 32-bit FNV-1a hash with a-z folded to capitals, so two spellings of one path that differ only
// in the case of these letters give the same names. The multiplication is meant to wrap around.
DWORD RsHashText(const char* text)
{
    DWORD h = 2166136261u;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        unsigned char c = *p;
        if (c >= 'a' && c <= 'z')
            c = (unsigned char)(c - 'a' + 'A');
        h = (h ^ c) * 16777619u;
    }
    return h;
}

// Full path of `name`, at most size - 1 bytes.
static int FullPath(const char* name, char* path, DWORD size)
{
    char* filePart = NULL;
    // On a buffer too small the call returns the size it needs, so n must be below size as well as
    // above 0.
    DWORD n = GetFullPathNameA(name, size, path, &filePart);
    return n > 0 && n < size;
}

// Returns 1 for a value, 0 when the variable is unset or empty, and -1 when it does not fit.
// Callers fail on -1 instead of falling back to the default, so an overlong setting is not
// silently ignored.
static int EnvValue(const char* name, char* value, DWORD size)
{
    DWORD n = GetEnvironmentVariableA(name, value, size);
    if (n == 0 || n >= size)
        return n >= size ? -1 : 0;
    return 1;
}

int RsDefaultPhonebook(char* path, DWORD size)
{
    char given[MAX_PATH];
    int env = EnvValue("RASSIM_PHONEBOOK", given, sizeof given);
    if (env < 0)
        return 0;
    if (env > 0)
        return FullPath(given, path, size);

    // Finds the module that contains this function, which need not be the running program; the
    // default phonebook lies beside it.
    HMODULE self = NULL;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCSTR)(void*)&RsDefaultPhonebook, &self))
        return 0;
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(self, module, sizeof module);
    if (n == 0 || n >= sizeof module)
        return 0;
    char* slash = strrchr(module, '\\');
    if (!slash)
        return 0;
    slash[1] = 0;
    // The sizeof counts the null, so this one test covers both the copy and the append.
    if (strlen(module) + sizeof "rassim.pbk" > size)
        return 0;
    strcpy(path, module);
    strcat(path, "rassim.pbk");
    return 1;
}

// The flag is set only for a path given by the caller; a phonebook from the environment counts as
// default.
int RsResolvePhonebook(LPCSTR given, char* path, DWORD size, int* explicitPath)
{
    if (explicitPath)
        *explicitPath = 0;
    if (!given || !given[0])
        return RsDefaultPhonebook(path, size);
    if (RsFieldLength(given, MAX_PATH) < 0)
        return 0;
    if (explicitPath)
        *explicitPath = 1;
    return FullPath(given, path, size);
}

int RsStatePath(char* path, DWORD size)
{
    char given[MAX_PATH];
    int env = EnvValue("RASSIM_STATE", given, sizeof given);
    if (env < 0)
        return 0;
    if (env > 0)
        return FullPath(given, path, size);

    // Hashing the default phonebook's path into the file name gives processes with the same
    // default phonebook and temp directory the same store.
    char phonebook[MAX_PATH];
    char temp[MAX_PATH];
    if (!RsDefaultPhonebook(phonebook, sizeof phonebook))
        return 0;
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp)
        return 0;
    int written = _snprintf(path, size, "%srassim-%08lx.dat", temp, RsHashText(phonebook));
    return written > 0 && (DWORD)written < size;
}

// Processes with the same store path build the same names and so reach the same objects. An id of
// 0 is left out of the name; 255 is appended as "-ff".
int RsObjectName(char* name, DWORD size, const char* kind, DWORD id)
{
    char state[MAX_PATH];
    if (!RsStatePath(state, sizeof state))
        return 0;
    int written = id ? _snprintf(name, size, "rassim-%08lx-%s-%lx", RsHashText(state), kind, id)
                     : _snprintf(name, size, "rassim-%08lx-%s", RsHashText(state), kind);
    // _snprintf returns a negative number when the text is cut, and exactly size when the null did
    // not fit; both count as failure.
    return written > 0 && (DWORD)written < size;
}
