// Reading a phonebook file into memory for the parser (phonebook_parse.cpp): opening it while
// the entry dialog may be replacing it, the size limit, and the read itself.
#include "rassim/phonebook.h"
#include "rassim/paths.h"
#include <raserror.h>
#include <string.h>

DWORD PbkLoad(const char* path, int missingIsEmpty, Phonebook* pb)
{
    memset(pb, 0, sizeof *pb);
    pb->Devices = 1;
    RsCopy(pb->Path, sizeof pb->Path, path);
    HANDLE file = INVALID_HANDLE_VALUE;
    // The entry dialog replaces the file as a whole; a reader may meet the moment of the swap.
    for (int attempt = 0; attempt < 20; attempt++) {
        file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
            break;
        Sleep(10);
    }
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (missingIsEmpty && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
            return 0;
        return ERROR_CANNOT_OPEN_PHONEBOOK;
    }
    pb->Exists = 1;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        CloseHandle(file);
        return ERROR_CANNOT_OPEN_PHONEBOOK;
    }
    if (high || size > PBK_MAX_FILE) {
        CloseHandle(file);
        PbkAddProblem(pb, 0, "the file is larger than %d bytes", PBK_MAX_FILE);
        return ERROR_CORRUPT_PHONEBOOK;
    }
    char* text = (char*)HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
    if (!text) {
        CloseHandle(file);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    DWORD got = 0;
    BOOL ok = ReadFile(file, text, size, &got, NULL);
    CloseHandle(file);
    DWORD result = ok ? PbkParseText(text, got, pb) : ERROR_CANNOT_OPEN_PHONEBOOK;
    HeapFree(GetProcessHeap(), 0, text);
    return result;
}
