// Temporary stand-in for the list store: reads the application list and the two sound paths
// from the connection's SettingsKey. Replaced by the store's own list module.
#include "program/store/lists.h"
#include "program/shell/app.h"
#include <stdio.h>
#include <string.h>

DWORD ReadAppRecords(LONG index, void* buffer)
{
    ConnectionEntry* e = EntryAt(index);
    HKEY key;
    // RegOpenKeyExA returns nonzero on failure, so a connection without the subkey reads as an
    // empty list.
    if (!e || !e->SettingsKey || RegOpenKeyExA(e->SettingsKey, "RunApplications", 0, KEY_READ, &key))
        return 0;
    DWORD count = 0;
    if (RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, &count, NULL, NULL, NULL, NULL) ||
        count == 0) {
        RegCloseKey(key);
        return 0;
    }
    DWORD needed = count * sizeof(AppRecord);
    // Two records need 2 x 776 = 1552 bytes: a null buffer, or one whose first DWORD is smaller,
    // gets 1552 back and is not written to.
    if (!buffer || *(DWORD*)buffer < needed) {
        RegCloseKey(key);
        return needed;
    }
    for (DWORD i = 0; i < count; i++) {
        char name[16];
        // Three digits, zero-padded: index 12 gives RunApp012.
        snprintf(name, sizeof name, "RunApp%c%c%c", '0' + i / 100, '0' + i % 100 / 10, '0' + i % 10);
        AppRecord rec;
        DWORD type = 0, size = sizeof rec;
        if (RegQueryValueExA(key, name, NULL, &type, (BYTE*)&rec, &size) == ERROR_SUCCESS &&
            type == REG_BINARY)
            memcpy((AppRecord*)buffer + i, &rec, size);
    }
    RegCloseKey(key);
    return 1;
}

static int ReadPath(HKEY key, const char* name, char* out)
{
    DWORD type = 0, size = 512;
    // A path longer than 512 bytes fails here with ERROR_MORE_DATA and ends up empty, not cut
    // short.
    if (RegQueryValueExA(key, name, NULL, &type, (BYTE*)out, &size) != ERROR_SUCCESS || type != REG_SZ) {
        out[0] = 0;
        return 0;
    }
    // The registry may return a string stored without its terminator.
    out[511] = 0;
    return 1;
}

DWORD ReadSounds(LONG index, char* buffer)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e || !e->SettingsKey)
        return 0;
    // The shift binds before the OR, so both paths read give 3 and the close path alone gives 2.
    return ReadPath(e->SettingsKey, "OpenSound", buffer) | ReadPath(e->SettingsKey, "CloseSound", buffer + 512) << 1;
}
