// The parsed phonebook kept between calls, as a service keeps its phonebook in memory: a call
// parses the file again only when its size or last write time has changed since the last parse,
// so a caller that asks about every entry in turn does not parse the whole file for each one.
#include "rassim/phonebook.h"
#include "rassim/bounded_text.h"
#include <raserror.h>
#include <string.h>

namespace {

// A write time this close to the moment the file was looked at may be shared by a later write of
// the same size (file times are kept at a coarse granularity): such a parse is used once only.
const ULONGLONG kSettleTime = 500 * 10000ull;   // 500 ms in 100 ns units

struct FileStamp {
    int       Exists;
    ULONGLONG Size;
    ULONGLONG WriteTime;
};

volatile LONG s_lock;
Phonebook     s_book;
int           s_cached;            // s_book holds a parse that may be used again
int           s_missingIsEmpty;
FileStamp     s_stamp;

ULONGLONG Wide(DWORD high, DWORD low) { return ((ULONGLONG)high << 32) | low; }

// 0 when the file's attributes cannot be read for another reason than its absence.
int StampOf(const char* path, FileStamp* stamp)
{
    memset(stamp, 0, sizeof *stamp);
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &a)) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    stamp->Exists = 1;
    stamp->Size = Wide(a.nFileSizeHigh, a.nFileSizeLow);
    stamp->WriteTime = Wide(a.ftLastWriteTime.dwHighDateTime, a.ftLastWriteTime.dwLowDateTime);
    return 1;
}

int SameStamp(const FileStamp& a, const FileStamp& b)
{
    return a.Exists == b.Exists && a.Size == b.Size && a.WriteTime == b.WriteTime;
}

void Drop()
{
    if (s_book.Entries)
        SecureZeroMemory(s_book.Entries, s_book.EntryCount * sizeof(PbkEntry));   // saved passwords
    PbkFree(&s_book);
    memset(&s_book, 0, sizeof s_book);
    s_cached = 0;
}

}  // namespace

DWORD PbkAcquire(const char* path, int missingIsEmpty, const Phonebook** pb)
{
    while (InterlockedCompareExchange(&s_lock, 1, 0) != 0)
        Sleep(0);
    if (!path) {
        Drop();
        *pb = &s_book;
        return ERROR_CANNOT_OPEN_PHONEBOOK;
    }
    FileStamp stamp;
    int stamped = StampOf(path, &stamp);
    if (s_cached && stamped && SameStamp(stamp, s_stamp) && s_missingIsEmpty == missingIsEmpty &&
        _stricmp(s_book.Path, path) == 0) {
        *pb = &s_book;
        return 0;
    }
    Drop();
    DWORD error = PbkLoad(path, missingIsEmpty, &s_book);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    s_cached = error == 0 && stamped &&
               (!stamp.Exists || stamp.WriteTime + kSettleTime < Wide(now.dwHighDateTime, now.dwLowDateTime));
    s_stamp = stamp;
    s_missingIsEmpty = missingIsEmpty;
    *pb = &s_book;
    return error;
}

void PbkRelease()
{
    InterlockedExchange(&s_lock, 0);
}

void PbkForget()
{
    while (InterlockedCompareExchange(&s_lock, 1, 0) != 0)
        Sleep(0);
    Drop();
    InterlockedExchange(&s_lock, 0);
}
