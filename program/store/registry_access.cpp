// The typed access functions of registry_access.h: the one place that queries, sets and deletes
// registry values, and the index names of list values. Each access first makes the counter
// writes still queued (counter_writer.h), so that it sees and follows them.
#include "program/store/registry_access.h"
#include "program/store/counter_writer.h"
#include "formats/orvanta1.h"
#include <string.h>

DWORD g_RegistryWrites;
DWORD g_RegistryDeletes;
RegistryWriteObserver g_RegistryWriteObserver;

// The last value read or written on each thread (loads run on several threads).
struct LastValue {
    char  Name[64];
    DWORD Type;
    DWORD Size;
    BYTE  Data[LAST_VALUE_BYTES];
};
static thread_local LastValue t_last;

static void KeepLastValue(const char* name, DWORD type, const void* data, DWORD size)
{
    t_last.Name[0] = 0;
    if (size > LAST_VALUE_BYTES || strlen(name) >= sizeof t_last.Name || lstrcmpiA(name, "UserPassword") == 0)
        return;
    memcpy(t_last.Data, data, size);
    t_last.Type = type;
    t_last.Size = size;
    lstrcpynA(t_last.Name, name, sizeof t_last.Name);
}

int LastValueIs(const char* name, DWORD type, const void* data, DWORD size)
{
    return name && t_last.Name[0] && strcmp(t_last.Name, name) == 0 && t_last.Type == type &&
           t_last.Size == size && memcmp(t_last.Data, data, size) == 0;
}

int ValueExists(HKEY key, const char* name)
{
    FlushCounterWrites();
    if (!key || !name)
        return 0;
    // Value names match ignoring case in the registry; a name that does not even match that way
    // is absent without enumerating the key (the common case at the end of a numbered list).
    if (RegQueryValueExA(key, name, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
        return 0;
    char found[256];
    for (DWORD i = 0;; i++) {
        DWORD length = sizeof found;
        LONG rc = RegEnumValueA(key, i, found, &length, NULL, NULL, NULL, NULL);
        if (rc == ERROR_MORE_DATA)
            continue;   // a name longer than 255 characters cannot be the one asked for
        if (rc != ERROR_SUCCESS)
            return 0;
        if (strcmp(found, name) == 0)
            return 1;
    }
}

int ReadValue(HKEY key, const char* name, void* buffer, DWORD type, DWORD size, DWORD* readSize)
{
    FlushCounterWrites();
    if (!key || !name || !buffer)
        return 0;
    // The query goes to a scratch buffer so that a failed read leaves the caller's untouched.
    BYTE local[1024];
    BYTE* scratch = size <= sizeof local ? local : (BYTE*)HeapAlloc(GetProcessHeap(), 0, size);
    if (!scratch)
        return 0;
    DWORD storedType = 0, got = size;
    LONG rc = RegQueryValueExA(key, name, NULL, &storedType, scratch, &got);
    int ok = rc == ERROR_SUCCESS && storedType == type && got <= size;
    if (ok) {
        memcpy(buffer, scratch, got);
        if (readSize)
            *readSize = got;
        KeepLastValue(name, storedType, scratch, got);
    }
    SecureZeroMemory(scratch, size);   // it may have held a password
    if (scratch != local)
        HeapFree(GetProcessHeap(), 0, scratch);
    return ok;
}

int ReadText(HKEY key, const char* name, char* text, DWORD size)
{
    if (!text || size == 0)
        return 0;
    // One byte more than the field: a text that fills the field exactly may come back with a
    // terminator the registry added (Wine does), and is then recognised as too long below.
    char local[1025];
    char* scratch = size < sizeof local ? local : (char*)HeapAlloc(GetProcessHeap(), 0, size + 1);
    if (!scratch)
        return 0;
    memset(scratch, 0, size + 1);
    DWORD got = 0;
    int ok = ReadValue(key, name, scratch, REG_SZ, size + 1, &got);
    size_t length = ok ? strnlen(scratch, got) : 0;
    ok = ok && length < size;
    if (ok) {
        memcpy(text, scratch, length);
        text[length] = 0;
    }
    SecureZeroMemory(scratch, size + 1);
    if (scratch != local)
        HeapFree(GetProcessHeap(), 0, scratch);
    return ok;
}

// Every value write of the program passes here.
static int SetValue(HKEY key, const char* name, DWORD type, const void* data, DWORD size, int flush)
{
    FlushCounterWrites();
    if (!key || !name)
        return 0;
    InterlockedIncrement((LONG*)&g_RegistryWrites);   // loads may run on several threads
    if (g_RegistryWriteObserver)
        g_RegistryWriteObserver(name, type, data, size);
    if (RegSetValueExA(key, name, 0, type, (const BYTE*)data, size) != ERROR_SUCCESS)
        return 0;
    KeepLastValue(name, type, data, size);
    if (flush == 1)
        RegFlushKey(key);
    return 1;
}

int WriteDword(HKEY key, const char* name, DWORD value, int flush)
{
    return SetValue(key, name, REG_DWORD, &value, sizeof value, flush);
}

int WriteQword(HKEY key, const char* name, ULONGLONG value, int flush)
{
    return SetValue(key, name, REG_QWORD, &value, sizeof value, flush);
}

int WriteText(HKEY key, const char* name, const char* text, DWORD size, int flush)
{
    if (!text || size == 0)
        return 0;
    size_t length = strnlen(text, size - 1);
    if (text[length] == 0)
        return SetValue(key, name, REG_SZ, text, (DWORD)length + 1, flush);
    // A field filled to its last byte: write it cut to fit, terminated.
    char* copy = (char*)HeapAlloc(GetProcessHeap(), 0, length + 1);
    if (!copy)
        return 0;
    memcpy(copy, text, length);
    copy[length] = 0;
    int ok = SetValue(key, name, REG_SZ, copy, (DWORD)length + 1, flush);
    HeapFree(GetProcessHeap(), 0, copy);
    return ok;
}

int WriteBinary(HKEY key, const char* name, DWORD type, const void* data, DWORD size, int flush)
{
    return SetValue(key, name, type, data, size, flush);
}

int DeleteValue(HKEY key, const char* name)
{
    FlushCounterWrites();
    if (!key || !name || RegDeleteValueA(key, name) != ERROR_SUCCESS)
        return 0;
    InterlockedIncrement((LONG*)&g_RegistryDeletes);
    return 1;
}

void DeleteIndexedValues(HKEY key, const char* prefix)
{
    // Enumeration starts over after each deletion: a key must not change under an enumeration.
    char name[256];
    for (;;) {
        int deleted = 0;
        for (DWORD i = 0; EnumValueName(key, i, name, sizeof name); i++) {
            DWORD index;
            if (ParseIndexName(prefix, name, &index)) {
                deleted = DeleteValue(key, name);
                break;
            }
        }
        if (!deleted)
            return;
    }
}

void ReadDwordOrDefault(HKEY key, const char* name, DWORD* field, int flush)
{
    DWORD value, got = 0;
    if (ReadValue(key, name, &value, REG_DWORD, sizeof value, &got) && got == sizeof value)
        *field = value;
    else
        WriteDword(key, name, *field, flush);
}

void ReadQwordOrDefault(HKEY key, const char* name, ULONGLONG* field, int flush)
{
    ULONGLONG value;
    DWORD got = 0;
    if (ReadValue(key, name, &value, REG_QWORD, sizeof value, &got) && got == sizeof value)
        *field = value;
    else
        WriteQword(key, name, *field, flush);
}

void ReadDwordIfStored(HKEY key, const char* name, DWORD* field, int flush)
{
    DWORD value, got = 0;
    if (ReadValue(key, name, &value, REG_DWORD, sizeof value, &got) && got == sizeof value)
        *field = value;
    else if (ValueExists(key, name))
        WriteDword(key, name, *field, flush);
}

void ReadQwordIfStored(HKEY key, const char* name, ULONGLONG* field, int flush)
{
    ULONGLONG value;
    DWORD got = 0;
    if (ReadValue(key, name, &value, REG_QWORD, sizeof value, &got) && got == sizeof value)
        *field = value;
    else if (ValueExists(key, name))
        WriteQword(key, name, *field, flush);
}

void ReadTextOrDefault(HKEY key, const char* name, char* field, DWORD size, int flush)
{
    if (!ReadText(key, name, field, size))
        WriteText(key, name, field, size, flush);
}

void ReadSymbolOrDefault(HKEY key, const char* name, char* field, DWORD size, int flush)
{
    char text[64];
    if (size < sizeof text && ReadText(key, name, text, size + 1)) {
        memset(field, 0, size);
        memcpy(field, text, strlen(text));
    } else {
        WriteBinary(key, name, REG_SZ, field, size, flush);
    }
}

// A rate of 1000 units an hour or more is written in whole units ("1000" ... "999999"), which
// the two-decimal form refuses; it is read back here so that such a rate survives a restart.
// The conversion rounds half up as the two-decimal one does.
static int ReadStoredRate(const char* text, unsigned long* rate)
{
    if (ReadRateFromString(text, rate))
        return 1;
    unsigned long units = 0;
    if (!ReadNumberFromString(text, &units) || units < 1000 || units > 999999)
        return 0;
    ULONGLONG d = (ULONGLONG)units * 100000;   // the value times 100000
    *rate = (unsigned long)(d / 360 + ((d / 36) % 10 >= 5 ? 1 : 0));
    return 1;
}

// A value stored in a text form: read through `parse` into a scratch value (a failed conversion
// may set its result to 0), or the current field written back in the form `print` makes.
struct TextForm {
    int  (*Parse)(const char* text, unsigned long* value);
    void (*Print)(unsigned long value, char* buffer, int option);
    int  PrintOption;
};

static void ReadFormOrDefault(HKEY key, const char* name, DWORD* field, int flush, const TextForm& form)
{
    char text[32];
    unsigned long value = *field;
    if (ReadText(key, name, text, sizeof text) && form.Parse(text, &value)) {
        *field = value;
        return;
    }
    form.Print(*field, text, form.PrintOption);
    WriteText(key, name, text, sizeof text, flush);
}

void ReadRateOrDefault(HKEY key, const char* name, DWORD* field, int flush)
{
    static const TextForm kRate = {ReadStoredRate, PrintRateToString, 3};
    ReadFormOrDefault(key, name, field, flush, kRate);
}

void ReadTimeOrDefault(HKEY key, const char* name, DWORD* field, int flush)
{
    static const TextForm kTime = {ReadTimeFromString, PrintTimeToString, 0};
    ReadFormOrDefault(key, name, field, flush, kTime);
}

HKEY CreateKey(HKEY parent, const char* name, int* created)
{
    FlushCounterWrites();
    if (created)
        *created = 0;
    if (!parent || !name)
        return NULL;
    HKEY key;
    DWORD disposition = 0;
    if (RegCreateKeyExA(parent, name, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL,
                        &key, &disposition) != ERROR_SUCCESS)
        return NULL;
    if (created)
        *created = disposition == REG_CREATED_NEW_KEY;
    return key;
}

void CloseKey(HKEY* key)
{
    FlushCounterWrites();
    if (*key)
        RegCloseKey(*key);
    *key = NULL;
}

static LONG DeleteTree(HKEY parent, const char* name)
{
    HKEY key;
    LONG rc = RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    char child[256];
    DWORD i = 0;
    for (;;) {
        DWORD length = sizeof child;
        if (RegEnumKeyExA(key, i, child, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        if (DeleteTree(key, child) != ERROR_SUCCESS)
            i++;   // step over a subkey that cannot be deleted
    }
    RegCloseKey(key);
    rc = RegDeleteKeyA(parent, name);
    if (rc == ERROR_SUCCESS)
        InterlockedIncrement((LONG*)&g_RegistryDeletes);
    return rc;
}

int DeleteKeyTree(HKEY parent, const char* name)
{
    FlushCounterWrites();
    if (!parent || !name || !name[0])
        return 0;
    LONG rc = DeleteTree(parent, name);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

int CountValues(HKEY key, DWORD* count)
{
    FlushCounterWrites();
    return key && RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, count, NULL, NULL,
                                   NULL, NULL) == ERROR_SUCCESS;
}

int EnumValueName(HKEY key, DWORD i, char* name, DWORD size)
{
    FlushCounterWrites();
    if (!key || size == 0)
        return 0;
    DWORD length = size;
    LONG rc = RegEnumValueA(key, i, name, &length, NULL, NULL, NULL, NULL);
    if (rc == ERROR_MORE_DATA) {
        // A longer name than any of ours: the walk goes on past it instead of ending there,
        // which would hide every value behind it.
        name[0] = 0;
        return -1;
    }
    return rc == ERROR_SUCCESS;
}

void FlushKey(HKEY key)
{
    FlushCounterWrites();
    if (key)
        RegFlushKey(key);
}

int IndexName(const char* prefix, DWORD index, char* name, DWORD size)
{
    size_t length = strlen(prefix);
    if (index > MAX_LIST_INDEX || length + 4 > size)
        return 0;
    memcpy(name, prefix, length);
    name[length] = (char)('0' + index / 100);
    name[length + 1] = (char)('0' + index % 100 / 10);
    name[length + 2] = (char)('0' + index % 10);
    name[length + 3] = 0;
    return 1;
}

int ParseIndexName(const char* prefix, const char* name, DWORD* index)
{
    size_t length = strlen(prefix);
    if (strlen(name) != length + 3 || _strnicmp(name, prefix, length) != 0)
        return 0;
    unsigned char hundreds = (unsigned char)name[length];
    char tens = name[length + 1], ones = name[length + 2];
    if (hundreds < '0' || tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return 0;
    *index = (hundreds - '0') * 100u + (tens - '0') * 10u + (ones - '0');
    return 1;
}
