// Writing the phonebook file for the entry dialog and RasDeleteEntryA, and the protection of the
// passwords that the dialog saves. Writers of one phonebook are serialised by a named mutex.
#include "rassim/phonebook_edit.h"
#include "rassim/phonebook.h"
#include "rassim/paths.h"
#include <raserror.h>
#include <wincrypt.h>
#include <stdio.h>
#include <string.h>

// Edits the phonebook as raw text, not from parsed entries, so that lines the parser ignores
// survive. PbkWriteEntry and PbkDeleteEntry lock the writer mutex, read the file into a Text,
// parse that same text to check names, and find the section's byte range. The new content is built
// in a second Text, and WriteWhole swaps it in and drops the cached parse. NextLine and HeaderName
// must split text as the parser does, or the range would not fit the entry that was checked. The
// password functions turn a password into a hex value and back.
static const char kProtectedPrefix[] = "protected:";

// The data-protection library is loaded from the system folder at the first protected password,
// not with rassim: most phonebooks hold none, and it is a large part of a process's memory.
typedef BOOL (WINAPI* ProtectFn)(DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*, DWORD,
                                 DATA_BLOB*);
typedef BOOL (WINAPI* UnprotectFn)(DATA_BLOB*, LPWSTR*, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*, DWORD,
                                   DATA_BLOB*);

static FARPROC DataProtection(const char* name)
{
    static HMODULE crypt32;
    if (!crypt32) {
        char path[MAX_PATH];
        UINT n = GetSystemDirectoryA(path, MAX_PATH - 16);
        // GetSystemDirectoryA returns 0 on failure and the size it needs when the buffer is too
        // small. The 16 bytes held back cover the 12 characters of "\crypt32.dll" and the
        // terminator.
        if (n == 0 || n >= MAX_PATH - 16)
            return NULL;
        strcpy(path + n, "\\crypt32.dll");
        crypt32 = LoadLibraryA(path);
        if (!crypt32)
            return NULL;
    }
    return GetProcAddress(crypt32, name);
}

int PbkProtectPassword(const char* plain, char* value, DWORD size)
{
    DATA_BLOB in = { (DWORD)strlen(plain), (BYTE*)plain };
    DATA_BLOB out = { 0, NULL };
    ProtectFn protect = (ProtectFn)(void*)DataProtection("CryptProtectData");
    if (!protect || !protect(&in, L"rassim", NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return 0;
    // Prefix, two digits a byte and the terminator: a blob of 230 bytes needs 10 + 460 + 1 = 471.
    // It is checked before anything is written, as sprintf below has no bound.
    int ok = sizeof kProtectedPrefix - 1 + out.cbData * 2 + 1 <= size;
    if (ok) {
        strcpy(value, kProtectedPrefix);
        char* p = value + sizeof kProtectedPrefix - 1;
        for (DWORD i = 0; i < out.cbData; i++, p += 2)
            sprintf(p, "%02x", out.pbData[i]);
    }
    LocalFree(out.pbData);
    return ok;
}

static int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The parser calls this for a Password value, and 0 marks the entry corrupt: a blob that Windows
// will not decrypt for this user makes the whole entry unusable, not just its password.
int PbkUnprotectPassword(const char* value, char* plain, DWORD size)
{
    if (_strnicmp(value, kProtectedPrefix, sizeof kProtectedPrefix - 1) != 0)
        return RsCopy(plain, size, value);
    const char* hex = value + sizeof kProtectedPrefix - 1;
    size_t digits = strlen(hex);
    if (digits == 0 || digits % 2)
        return 0;
    BYTE blob[2100];
    if (digits / 2 > sizeof blob)
        return 0;
    for (size_t i = 0; i < digits / 2; i++) {
        int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return 0;
        // For "4f", hi is 4 and lo is 15, which gives 4 * 16 + 15 = 79.
        blob[i] = (BYTE)(hi * 16 + lo);
    }
    DATA_BLOB in = { (DWORD)(digits / 2), blob };
    DATA_BLOB out = { 0, NULL };
    UnprotectFn unprotect = (UnprotectFn)(void*)DataProtection("CryptUnprotectData");
    if (!unprotect || !unprotect(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return 0;
    // PbkProtectPassword left the terminator out of the blob, so one byte more is needed for it
    // here.
    int ok = out.cbData + 1 <= size;
    if (ok) {
        memcpy(plain, out.pbData, out.cbData);
        plain[out.cbData] = 0;
    }
    // This buffer holds the plain password, so it is wiped before it is freed, even when it did
    // not fit.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return ok;
}

// Refuses names that the parser would not give back as written: it trims blanks at both ends, and
// brackets or control characters would change the header line.
int PbkValidEntryName(const char* name)
{
    size_t n = strlen(name);
    if (n == 0 || n > RAS_MaxEntryName || name[0] == '.' || name[0] == ' ' || name[n - 1] == ' ')
        return 0;
    for (const unsigned char* p = (const unsigned char*)name; *p; p++)
        if (*p < 32 || *p == '[' || *p == ']')
            return 0;
    return _stricmp(name, "rassim") != 0 && _stricmp(name, "lines") != 0;
}

namespace {

// A growing text buffer on the process heap.
struct Text {
    char* Data;
    DWORD Length;
    DWORD Capacity;
    // Stays set once an allocation has failed. Later appends then do nothing, so a builder can
    // append freely and test this once at the end.
    int Failed;
};

void Append(Text* t, const char* data, DWORD length)
{
    if (t->Failed)
        return;
    if (t->Length + length + 1 > t->Capacity) {
        DWORD wanted = (t->Length + length + 1) * 2;
        void* p = t->Data ? HeapReAlloc(GetProcessHeap(), 0, t->Data, wanted) : HeapAlloc(GetProcessHeap(), 0, wanted);
        if (!p) {
            t->Failed = 1;
            return;
        }
        t->Data = (char*)p;
        t->Capacity = wanted;
    }
    // `data` may be NULL when there is nothing to add: a phonebook that does not exist yet has no
    // old text.
    if (length)
        memcpy(t->Data + t->Length, data, length);
    t->Length += length;
    t->Data[t->Length] = 0;
}

void AppendText(Text* t, const char* s) { Append(t, s, (DWORD)strlen(s)); }

void FreeText(Text* t)
{
    if (t->Data) {
        SecureZeroMemory(t->Data, t->Capacity);
        HeapFree(GetProcessHeap(), 0, t->Data);
    }
    t->Data = NULL;
}

// One line of the file: [Start, End) is its text, Next the start of the following line.
struct LineRef {
    DWORD Start, End, Next;
};

// Ends a line at \n, \r, \r\n or a zero byte, as PbkParseText does. Next equals End only for a
// last line without a terminator. Each successful call moves on by at least one byte, so loops
// over the lines end.
int NextLine(const Text* t, DWORD pos, LineRef* line)
{
    if (pos >= t->Length)
        return 0;
    line->Start = pos;
    while (pos < t->Length && t->Data[pos] != '\n' && t->Data[pos] != '\r' && t->Data[pos] != 0)
        pos++;
    line->End = pos;
    if (pos < t->Length && t->Data[pos] == '\r' && pos + 1 < t->Length && t->Data[pos + 1] == '\n')
        pos++;
    line->Next = pos < t->Length ? pos + 1 : pos;
    return 1;
}

void Trimmed(const Text* t, const LineRef* line, const char** text, DWORD* length)
{
    DWORD s = line->Start, e = line->End;
    while (s < e && (t->Data[s] == ' ' || t->Data[s] == '\t'))
        s++;
    while (e > s && (t->Data[e - 1] == ' ' || t->Data[e - 1] == '\t'))
        e--;
    *text = t->Data + s;
    *length = e - s;
}

// 1 when the line begins a section (as the reader sees it, a broken header too); the name
// (trimmed, cut if long, empty for a broken header) is copied into `name`.
int HeaderName(const Text* t, const LineRef* line, char* name, DWORD size)
{
    const char* s;
    DWORD n;
    Trimmed(t, line, &s, &n);
    name[0] = 0;
    if (n < 1 || s[0] != '[')
        return 0;
    // The last ']' closes the header, as in ParseLine: "[Home] ; note" gives "Home". A `close` of
    // 1 means that none was found, as position 0 is the '['.
    DWORD close = n;
    while (close > 1 && s[close - 1] != ']')
        close--;
    if (close <= 1)
        return 1;
    DWORD a = 1, b = close - 1;
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        a++;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        b--;
    // With FindSection's buffer of 258 bytes, an overlong name is cut to 257 characters and so
    // still cannot equal an entry name of at most 256.
    DWORD len = b - a < size - 1 ? b - a : size - 1;
    memcpy(name, s + a, len);
    name[len] = 0;
    return 1;
}

// 1 when the line sets `key` (compared ignoring case).
int SetsKey(const Text* t, const LineRef* line, const char* key)
{
    const char* s;
    DWORD n;
    Trimmed(t, line, &s, &n);
    const char* eq = (const char*)memchr(s, '=', n);
    if (!eq)
        return 0;
    DWORD k = (DWORD)(eq - s);
    while (k && (s[k - 1] == ' ' || s[k - 1] == '\t'))
        k--;
    return k == strlen(key) && _strnicmp(s, key, k) == 0;
}

// Finds the first section named `name`: [start, end) spans its header and its lines.
int FindSection(const Text* t, const char* name, DWORD* start, DWORD* end)
{
    LineRef line;
    DWORD pos = 0;
    int inside = 0;
    char header[RAS_MaxEntryName + 2];
    while (NextLine(t, pos, &line)) {
        // A section runs up to the next header, so comments just above that header belong to the
        // section before it and are deleted with it. A broken header ends the section too.
        if (HeaderName(t, &line, header, sizeof header)) {
            if (inside) {
                *end = line.Start;
                return 1;
            }
            if (_stricmp(header, name) == 0) {
                inside = 1;
                *start = line.Start;
            }
        }
        pos = line.Next;
    }
    if (inside)
        *end = t->Length;
    return inside;
}

DWORD ReadWhole(const char* path, Text* t, int* exists)
{
    *exists = 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // A missing file counts as empty, so that the first entry can create it. A missing folder
        // is an error, since WriteWhole could not create a file there.
        return error == ERROR_FILE_NOT_FOUND ? 0 : ERROR_CANNOT_OPEN_PHONEBOOK;
    }
    *exists = 1;
    DWORD high = 0, size = GetFileSize(file, &high);
    if (high || size > PBK_MAX_FILE) {
        CloseHandle(file);
        return ERROR_CORRUPT_PHONEBOOK;
    }
    Append(t, "", 0);
    char* buffer = (char*)HeapAlloc(GetProcessHeap(), 0, size + 1);
    DWORD got = 0;
    BOOL ok = buffer && ReadFile(file, buffer, size, &got, NULL);
    CloseHandle(file);
    if (ok)
        Append(t, buffer, got);
    if (buffer)
        HeapFree(GetProcessHeap(), 0, buffer);
    return ok && !t->Failed ? 0 : ERROR_CANNOT_OPEN_PHONEBOOK;
}

DWORD WriteWhole(const char* path, const Text* t)
{
    char temp[MAX_PATH + 8];
    // The temporary file lies beside the phonebook, so the move is a rename within one folder.
    // With ".new" added, the name must stay below MAX_PATH (260), which limits the phonebook's
    // path to 255 characters.
    if (_snprintf(temp, sizeof temp, "%s.new", path) < 0 || strlen(temp) >= MAX_PATH)
        return ERROR_CANNOT_WRITE_PHONEBOOK;
    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return ERROR_CANNOT_WRITE_PHONEBOOK;
    DWORD written = 0;
    BOOL ok = WriteFile(file, t->Data ? t->Data : "", t->Length, &written, NULL) && written == t->Length;
    // CloseHandle stands first so that it runs after a failed write too; the file was opened
    // without sharing and must be closed before it is moved or deleted.
    ok = CloseHandle(file) && ok;
    if (ok)
        ok = MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        DeleteFileA(temp);
        return ERROR_CANNOT_WRITE_PHONEBOOK;
    }
    // PbkAcquire judges by size and write time, which a quick rewrite may leave equal. PbkForget
    // waits for the cache lock, which is not recursive: a thread still between PbkAcquire and
    // PbkRelease would wait here for itself forever.
    PbkForget();
    return 0;
}

// Holds the phonebook's writer mutex for the length of one change.
struct WriterLock {
    HANDLE Mutex;
};

// The mutex is named by the path's hash, so other processes of the session meet on it. Paths with
// equal hashes merely wait for each other, but a relative and a full spelling of one path get
// different mutexes.
int LockWriter(const char* path, WriterLock* lock)
{
    char name[64];
    _snprintf(name, sizeof name, "rassim-pbk-%08lx", RsHashText(path));
    name[sizeof name - 1] = 0;
    lock->Mutex = CreateMutexA(NULL, FALSE, name);
    if (!lock->Mutex)
        return 0;
    DWORD w = WaitForSingleObject(lock->Mutex, 10000);
    // WAIT_ABANDONED grants the mutex as well: its last owner ended without releasing it. The
    // phonebook is still whole then, as only the final move changes it.
    if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) {
        CloseHandle(lock->Mutex);
        return 0;
    }
    return 1;
}

void UnlockWriter(WriterLock* lock)
{
    ReleaseMutex(lock->Mutex);
    CloseHandle(lock->Mutex);
}

void AppendKey(Text* t, const char* key, const char* value)
{
    AppendText(t, key);
    AppendText(t, "=");
    AppendText(t, value);
    AppendText(t, "\r\n");
}

// Joins the text before `start`, the new section, the old section's remaining lines and the text
// from `end` on. An empty range means a new entry at the end of the file; an existing section has
// at least its header line.
DWORD BuildEntry(const Text* old, DWORD start, DWORD end, const PbkEntryFields* f, Text* out)
{
    static const char* const rewritten[] = { "PhoneNumber", "AlternatePhoneNumbers", "UserName", "Password" };
    Append(out, old->Data, start);
    if (start == end && out->Length && out->Data[out->Length - 1] != '\n')
        AppendText(out, "\r\n");
    if (start == end && out->Length)
        AppendText(out, "\r\n");
    AppendText(out, "[");
    AppendText(out, f->Name);
    AppendText(out, "]\r\n");
    AppendKey(out, "PhoneNumber", f->PhoneNumber);
    if (f->Alternates[0])
        AppendKey(out, "AlternatePhoneNumbers", f->Alternates);
    if (f->UserName[0])
        AppendKey(out, "UserName", f->UserName);
    // With KeepPassword nothing is written here; the loop below copies the old Password line as it
    // stands, also under a new entry name.
    if (!f->KeepPassword && f->Password[0]) {
        char value[4300];
        if (!PbkProtectPassword(f->Password, value, sizeof value))
            return ERROR_CANNOT_WRITE_PHONEBOOK;
        AppendKey(out, "Password", value);
    }
    // The rest of the old section (its header excepted) stays, but for the keys written above.
    LineRef line;
    DWORD pos = start;
    int first = 1;
    while (pos < end && NextLine(old, pos, &line)) {
        int drop = first;
        first = 0;
        for (int k = 0; k < 4 && !drop; k++) {
            if (k == 3 && f->KeepPassword)
                continue;
            drop = SetsKey(old, &line, rewritten[k]);
        }
        if (!drop) {
            Append(out, old->Data + line.Start, line.Next - line.Start);
            if (line.Next == line.End)
                AppendText(out, "\r\n");
        }
        pos = line.Next;
    }
    Append(out, old->Data + end, old->Length - end);
    return out->Failed ? ERROR_CANNOT_WRITE_PHONEBOOK : 0;
}

}  // namespace

// The mutex is held from reading to replacing the file; otherwise two writers could start from the
// same old text and one would undo the other's change. After an error `result` skips the remaining
// steps, but the cleanup still runs.
DWORD PbkWriteEntry(const char* path, const char* oldName, const PbkEntryFields* f)
{
    if (!PbkValidEntryName(f->Name))
        return ERROR_INVALID_NAME;
    WriterLock lock;
    if (!LockWriter(path, &lock))
        return ERROR_CANNOT_WRITE_PHONEBOOK;
    Text old = {}, out = {};
    int exists = 0;
    DWORD result = ReadWhole(path, &old, &exists);
    Phonebook pb;
    memset(&pb, 0, sizeof pb);
    if (!result)
        result = PbkParse(old.Data ? old.Data : "", old.Length, &pb);
    DWORD start = old.Length, end = old.Length;
    if (!result && oldName) {
        // Both must succeed: FindSection alone would also find [rassim] or [lines], which the
        // parser does not list as entries.
        if (!PbkFindEntry(&pb, oldName) || !FindSection(&old, oldName, &start, &end))
            result = ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    }
    if (!result) {
        const PbkEntry* taken = PbkFindEntry(&pb, f->Name);
        // The name may be held by the edited entry itself, so changing "home" to "Home" passes.
        if (taken && (!oldName || _stricmp(taken->Name, oldName) != 0))
            result = ERROR_ALREADY_EXISTS;
    }
    if (!result)
        result = BuildEntry(&old, start, end, f, &out);
    if (!result)
        result = WriteWhole(path, &out);
    PbkFree(&pb);
    FreeText(&old);
    FreeText(&out);
    UnlockWriter(&lock);
    return result;
}

DWORD PbkDeleteEntry(const char* path, const char* name)
{
    WriterLock lock;
    if (!LockWriter(path, &lock))
        return ERROR_CANNOT_WRITE_PHONEBOOK;
    Text old = {}, out = {};
    int exists = 0;
    DWORD result = ReadWhole(path, &old, &exists);
    Phonebook pb;
    memset(&pb, 0, sizeof pb);
    if (!result)
        result = PbkParse(old.Data ? old.Data : "", old.Length, &pb);
    DWORD start = 0, end = 0;
    if (!result && (!PbkFindEntry(&pb, name) || !FindSection(&old, name, &start, &end)))
        result = ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    if (!result) {
        Append(&out, old.Data, start);
        Append(&out, old.Data + end, old.Length - end);
        result = out.Failed ? ERROR_CANNOT_WRITE_PHONEBOOK : WriteWhole(path, &out);
    }
    PbkFree(&pb);
    FreeText(&old);
    FreeText(&out);
    UnlockWriter(&lock);
    return result;
}
