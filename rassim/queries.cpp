// The service's read-only calls: enumeration of devices, entries and connections, an entry's
// properties and saved dial parameters, and a connection's IP projection. Each follows the real
// buffer protocol: the caller's first record names the structure version by its dwSize (a size
// of no known version gives ERROR_INVALID_SIZE), a missing size or count pointer gives
// ERROR_INVALID_PARAMETER, and a buffer too small gives ERROR_BUFFER_TOO_SMALL with the size needed.
#include "rassim/dialing.h"
#include "rassim/paths.h"
#include "rassim/phonebook.h"
#include "rassim/store.h"
#include <raserror.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

namespace {

// Structure versions accepted, newest first (the newest is what these headers build for XP).
const DWORD kDevInfoSizes[] = { sizeof(RASDEVINFOA) };
const DWORD kEntryNameSizes[] = { sizeof(RASENTRYNAMEA), offsetof(RASENTRYNAMEA, dwFlags) /* NT4, 9x */ };
const DWORD kConnSizes[] = {
    sizeof(RASCONNA),                  // XP: dwFlags, luid
    offsetof(RASCONNA, dwFlags),       // 2000: guidEntry
    offsetof(RASCONNA, guidEntry),     // NT4 SP: szPhonebook, dwSubEntry
    412,                               // NT4: up to szDeviceName
};
const DWORD kEntrySizes[] = {
    sizeof(RASENTRYA),                   // XP
    offsetof(RASENTRYA, dwfOptions2),    // 2000
    offsetof(RASENTRYA, dwType),         // NT4 with multilink
    offsetof(RASENTRYA, dwSubEntries),   // NT4, 9x
};
const DWORD kPppIpSizes[] = {
    sizeof(RASPPPIPA),                        // XP: dwOptions, dwServerOptions
    offsetof(RASPPPIPA, dwOptions),           // NT4, 2000: szServerIpAddress
    offsetof(RASPPPIPA, szServerIpAddress),   // NT 3.5
};

static_assert(sizeof(RASENTRYNAMEA) == 532 && offsetof(RASENTRYNAMEA, dwFlags) == 264, "RASENTRYNAMEA");
static_assert(sizeof(RASCONNA) == 704 && offsetof(RASCONNA, dwFlags) == 692 && offsetof(RASCONNA, guidEntry) == 676,
              "RASCONNA");
static_assert(sizeof(RASENTRYA) == 2884 && offsetof(RASENTRYA, dwfOptions2) == 2088 &&
              offsetof(RASENTRYA, dwType) == 1796 && offsetof(RASENTRYA, dwSubEntries) == 1768, "RASENTRYA");
static_assert(sizeof(RASPPPIPA) == 48 && offsetof(RASPPPIPA, dwOptions) == 40, "RASPPPIPA");
static_assert(sizeof(RASDEVINFOA) == 152, "RASDEVINFOA");

template <size_t N>
int KnownSize(DWORD size, const DWORD (&sizes)[N])
{
    for (DWORD s : sizes)
        if (s == size)
            return 1;
    return 0;
}

// The argument rules shared by the enumerations. `recordSize` gets the caller's version size.
template <size_t N>
DWORD CheckEnum(const void* buffer, LPDWORD bytes, LPDWORD count, const DWORD (&sizes)[N], DWORD* recordSize)
{
    if (!bytes || !count)
        return ERROR_INVALID_PARAMETER;
    *recordSize = sizes[0];
    if (buffer) {
        DWORD size = *(const DWORD*)buffer;
        if (!KnownSize(size, sizes))
            return ERROR_INVALID_SIZE;
        *recordSize = size;
    }
    return 0;
}

// ERROR_BUFFER_TOO_SMALL (with the size and count needed) unless n records fit.
DWORD Fit(const void* buffer, LPDWORD bytes, LPDWORD count, DWORD n, DWORD recordSize)
{
    DWORD need = n * recordSize;
    if (buffer ? *bytes < need : n > 0) {
        *bytes = need;
        *count = n;
        return ERROR_BUFFER_TOO_SMALL;
    }
    return 0;
}

#define HAS_FIELD(type, field, size) (offsetof(type, field) + sizeof(((type*)0)->field) <= (size))

GUID GuidOf(const char* name)
{
    DWORD h = RsHashText(name);
    GUID g = { h, (WORD)(h >> 16), 0x4d52, { 0x8a, 0x51, 'r', 's', 'i', 'm', (BYTE)h, (BYTE)(h >> 8) } };
    return g;
}

// The default or the named phonebook from the kept parse (PbkAcquire); PbkRelease follows.
DWORD LoadDefault(const Phonebook** pb)
{
    char path[MAX_PATH];
    return PbkAcquire(RsDefaultPhonebook(path, sizeof path) ? path : NULL, 1, pb);
}

DWORD LoadNamed(LPCSTR phonebook, const Phonebook** pb)
{
    char path[MAX_PATH];
    int explicitPath = 0;
    int resolved = RsResolvePhonebook(phonebook, path, sizeof path, &explicitPath);
    return PbkAcquire(resolved ? path : NULL, !explicitPath, pb);
}

// Bytes of the double-NUL-terminated alternates list (0 when there are none); -1 when one is too long.
int AlternatesBytes(const char* alternates)
{
    const char* cursor = alternates;
    char number[RAS_MaxPhoneNumber + 1];
    int total = 0, r;
    while ((r = PbkNextAlternate(&cursor, number, sizeof number)) != 0) {
        if (r < 0)
            return -1;
        total += (int)strlen(number) + 1;
    }
    return total ? total + 1 : 0;
}

}  // namespace

extern "C" DWORD WINAPI RasEnumDevicesA(LPRASDEVINFOA devices, LPDWORD bytes, LPDWORD count)
{
    DWORD recordSize;
    DWORD error = CheckEnum(devices, bytes, count, kDevInfoSizes, &recordSize);
    if (error)
        return error;
    const Phonebook* pb;
    error = LoadDefault(&pb);
    DWORD modems = pb->Devices, n = pb->Devices + pb->ExtraCount;
    BYTE extras[PBK_MAX_DEVICES];
    memcpy(extras, pb->ExtraKinds, sizeof extras);
    PbkRelease();
    if (error)
        return error;
    if ((error = Fit(devices, bytes, count, n, recordSize)) != 0)
        return error;
    // The modems first, then the other devices of ExtraDevices=, as "rassim vpn 1" and so on.
    for (DWORD i = 0; i < n; i++) {
        RASDEVINFOA* d = &devices[i];
        memset(d, 0, recordSize);
        d->dwSize = recordSize;
        if (i < modems) {
            strcpy(d->szDeviceType, RASDT_Modem);
            DeviceName(i, d->szDeviceName, sizeof d->szDeviceName);
        } else {
            strcpy(d->szDeviceType, PbkDeviceKindType(extras[i - modems]));
            _snprintf(d->szDeviceName, sizeof d->szDeviceName, "rassim %s %lu", PbkDeviceKindWord(extras[i - modems]),
                      i - modems + 1);
            d->szDeviceName[sizeof d->szDeviceName - 1] = 0;
        }
    }
    *bytes = n * recordSize;
    *count = n;
    return 0;
}

extern "C" DWORD WINAPI RasEnumEntriesA(LPCSTR reserved, LPCSTR phonebook, LPRASENTRYNAMEA names, LPDWORD bytes,
                                        LPDWORD count)
{
    if (reserved)
        return ERROR_INVALID_PARAMETER;
    DWORD recordSize;
    DWORD error = CheckEnum(names, bytes, count, kEntryNameSizes, &recordSize);
    if (error)
        return error;
    const Phonebook* pb;
    error = LoadNamed(phonebook, &pb);
    if (!error)
        error = Fit(names, bytes, count, (DWORD)pb->EntryCount, recordSize);
    if (!error) {
        for (int i = 0; i < pb->EntryCount; i++) {
            RASENTRYNAMEA* r = (RASENTRYNAMEA*)((BYTE*)names + i * recordSize);
            memset(r, 0, recordSize);
            r->dwSize = recordSize;
            strcpy(r->szEntryName, pb->Entries[i].Name);
            if (HAS_FIELD(RASENTRYNAMEA, szPhonebookPath, recordSize)) {
                r->dwFlags = REN_User;
                RsCopy(r->szPhonebookPath, sizeof r->szPhonebookPath, pb->Path);
            }
        }
        *bytes = pb->EntryCount * recordSize;
        *count = (DWORD)pb->EntryCount;
    }
    PbkRelease();
    return error;
}

extern "C" DWORD WINAPI RasGetEntryDialParamsA(LPCSTR phonebook, LPRASDIALPARAMSA params, LPBOOL passwordSaved)
{
    // Invalid pointers or an unterminated entry name are ERROR_BUFFER_INVALID for this call.
    if (!params || !passwordSaved)
        return ERROR_BUFFER_INVALID;
    if (params->dwSize != sizeof(RASDIALPARAMSA) && params->dwSize != offsetof(RASDIALPARAMSA, dwSubEntry))
        return ERROR_INVALID_SIZE;
    if (RsFieldLength(params->szEntryName, sizeof params->szEntryName) < 0)
        return ERROR_BUFFER_INVALID;
    const Phonebook* pb;
    DWORD error = LoadNamed(phonebook, &pb);
    const PbkEntry* e = error ? NULL : PbkFindEntry(pb, params->szEntryName);
    if (!error && !e)
        error = ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    if (!error && e->Corrupt)
        error = ERROR_CORRUPT_PHONEBOOK;
    if (!error) {
        // As on Windows 2000 and later, a saved password is never handed out: a placeholder
        // stands for it, which RasDialA accepts.
        params->szPhoneNumber[0] = 0;
        params->szCallbackNumber[0] = 0;
        strcpy(params->szUserName, e->UserName);
        strcpy(params->szPassword, e->HasPassword ? PBK_PASSWORD_HANDLE : "");
        strcpy(params->szDomain, e->Domain);
        if (params->dwSize == sizeof(RASDIALPARAMSA)) {
            params->dwSubEntry = 0;
            params->dwCallbackId = 0;
        }
        *passwordSaved = e->HasPassword;
    }
    PbkRelease();
    return error;
}

extern "C" DWORD WINAPI RasGetEntryPropertiesA(LPCSTR phonebook, LPCSTR entry, LPRASENTRYA props, LPDWORD bytes,
                                               LPBYTE deviceInfo, LPDWORD deviceInfoBytes)
{
    (void)deviceInfo;
    if (!bytes)
        return ERROR_INVALID_PARAMETER;
    DWORD size = sizeof(RASENTRYA);
    if (props) {
        if (!KnownSize(props->dwSize, kEntrySizes))
            return ERROR_INVALID_SIZE;
        size = props->dwSize;
    }
    if (entry && RsFieldLength(entry, RAS_MaxEntryName + 1) < 0)
        return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    if (deviceInfoBytes)
        *deviceInfoBytes = 0;   // no device-specific information is kept

    // Without an entry name the call describes a new entry: the defaults, no numbers.
    const PbkEntry* e = NULL;
    DWORD error = 0;
    int acquired = entry && entry[0];
    if (acquired) {
        const Phonebook* pb;
        error = LoadNamed(phonebook, &pb);
        e = error ? NULL : PbkFindEntry(pb, entry);
        if (!error && !e)
            error = ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
        if (!error && e->Corrupt)
            error = ERROR_CORRUPT_PHONEBOOK;
    }
    int alternates = 0;
    if (!error && e && (alternates = AlternatesBytes(e->Alternates)) < 0)
        error = ERROR_CORRUPT_PHONEBOOK;
    DWORD need = size + (DWORD)alternates;
    if (!error && (!props || *bytes < need)) {
        *bytes = need;
        error = ERROR_BUFFER_TOO_SMALL;
    }
    if (error) {
        if (acquired)
            PbkRelease();
        return error;
    }

    memset(props, 0, size);
    props->dwSize = size;
    props->dwfOptions = RASEO_RemoteDefaultGateway | RASEO_IpHeaderCompression | RASEO_SwCompression |
                        RASEO_ModemLights | RASEO_PreviewUserPw | RASEO_ShowDialingProgress;
    props->dwCountryID = 7;
    props->dwCountryCode = 7;
    if (e)
        strcpy(props->szLocalPhoneNumber, e->PhoneNumber);
    props->dwfNetProtocols = RASNP_Ip;
    props->dwFramingProtocol = RASFP_Ppp;
    strcpy(props->szDeviceType, RASDT_Modem);
    DeviceName(0, props->szDeviceName, sizeof props->szDeviceName);
    if (HAS_FIELD(RASENTRYA, dwSubEntries, size))
        props->dwSubEntries = 1;
    if (HAS_FIELD(RASENTRYA, guidId, size)) {
        props->dwType = RASET_Phone;
        props->dwEncryptionType = ET_Optional;
        props->guidId = GuidOf(e ? e->Name : "");
    }
    if (HAS_FIELD(RASENTRYA, dwRedialPause, size)) {
        props->dwRedialCount = 3;
        props->dwRedialPause = 60;
    }
    if (alternates) {
        props->dwAlternateOffset = size;
        char* out = (char*)props + size;
        const char* cursor = e->Alternates;
        char number[RAS_MaxPhoneNumber + 1];
        while (PbkNextAlternate(&cursor, number, sizeof number) > 0) {
            strcpy(out, number);
            out += strlen(number) + 1;
        }
        *out = 0;
    }
    *bytes = need;
    if (acquired)
        PbkRelease();
    return 0;
}

extern "C" DWORD WINAPI RasEnumConnectionsA(LPRASCONNA conns, LPDWORD bytes, LPDWORD count)
{
    DWORD recordSize;
    DWORD error = CheckEnum(conns, bytes, count, kConnSizes, &recordSize);
    if (error)
        return error;
    Store store;
    if ((error = StoreOpen(&store)) != 0)
        return error;
    DWORD n = 0;
    for (DWORD i = 0; i < store.Data->Count; i++)
        n += StoreIsLive(&store.Data->Conns[i]);
    error = Fit(conns, bytes, count, n, recordSize);
    if (!error) {
        DWORD k = 0;
        for (DWORD i = 0; i < store.Data->Count; i++) {
            const StoredConn* c = &store.Data->Conns[i];
            if (!StoreIsLive(c))
                continue;
            RASCONNA* r = (RASCONNA*)((BYTE*)conns + k++ * recordSize);
            memset(r, 0, recordSize);
            r->dwSize = recordSize;
            r->hrasconn = (HRASCONN)(ULONG_PTR)c->Handle;
            strcpy(r->szEntryName, c->Entry);
            strcpy(r->szDeviceType, RASDT_Modem);
            DeviceName(c->Device, r->szDeviceName, sizeof r->szDeviceName);
            if (HAS_FIELD(RASCONNA, dwSubEntry, recordSize)) {
                strcpy(r->szPhonebook, c->Phonebook);
                r->dwSubEntry = 1;
            }
            if (HAS_FIELD(RASCONNA, guidEntry, recordSize))
                r->guidEntry = GuidOf(c->Entry);
            if (HAS_FIELD(RASCONNA, luid, recordSize)) {
                r->dwFlags = 0;
                r->luid.LowPart = c->Handle;
            }
        }
        *bytes = n * recordSize;
        *count = n;
    }
    StoreClose(&store);
    return error;
}

extern "C" DWORD WINAPI RasGetProjectionInfoA(HRASCONN connection, RASPROJECTION projection, LPVOID info,
                                              LPDWORD bytes)
{
    if (!bytes)
        return ERROR_INVALID_PARAMETER;
    DWORD handle = (DWORD)(ULONG_PTR)connection;
    Store store;
    DWORD error = StoreOpen(&store);
    if (error)
        return error;
    const StoredConn* c = handle ? StoreFind(&store, handle) : NULL;
    int found = c != NULL;
    StoredConn copy;
    if (found)
        copy = *c;
    StoreClose(&store);

    if (!found)   // gone from the set: dropped if this process dialed it, else never a connection
        return handle && IsDialedHere(handle) ? ERROR_NO_CONNECTION : ERROR_INVALID_HANDLE;
    if (projection != RASP_PppIp)
        return ERROR_PROTOCOL_NOT_CONFIGURED;
    if (copy.State == CONN_DIALING)
        return ERROR_PROJECTION_NOT_COMPLETE;
    if (copy.State == CONN_ENDED || copy.State == CONN_SETTLING)
        return ERROR_NO_CONNECTION;
    if (copy.NoIp)
        return ERROR_PROTOCOL_NOT_CONFIGURED;
    RASPPPIPA* ip = (RASPPPIPA*)info;
    if (!ip) {
        *bytes = sizeof(RASPPPIPA);
        return ERROR_BUFFER_TOO_SMALL;
    }
    DWORD size = ip->dwSize;
    if (!KnownSize(size, kPppIpSizes))
        return ERROR_INVALID_SIZE;
    if (*bytes < size) {
        *bytes = size;
        return ERROR_BUFFER_TOO_SMALL;
    }
    memset(ip, 0, size);
    ip->dwSize = size;
    ip->dwError = 0;
    RsCopy(ip->szIpAddress, sizeof ip->szIpAddress, copy.Ip);
    if (HAS_FIELD(RASPPPIPA, szServerIpAddress, size))
        strcpy(ip->szServerIpAddress, "192.0.2.254");
    *bytes = size;
    return 0;
}
