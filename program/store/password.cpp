// Protected and older scrambled forms of the stored dial-up password (see password.h).
#include "program/store/password.h"
#include "program/store/registry_access.h"
#include "program/store/stored_image.h"
#include "common/system_library.h"
#include <wincrypt.h>
#include <stddef.h>
#include <string.h>

// The data protection's two functions, bound from the library loaded on demand.
typedef BOOL (WINAPI* ProtectFn)(DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*, DWORD,
                                 DATA_BLOB*);
typedef BOOL (WINAPI* UnprotectFn)(DATA_BLOB*, LPWSTR*, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*, DWORD,
                                   DATA_BLOB*);

HMODULE (*g_LoadDataProtection)(const char* fileName) = LoadSystemLibrary;

struct KeptPassword;

// The password store's state: the binding of the data protection, the kept protected values and
// the background turning, in one object under one lock.
// Invariant: every field is read and changed with Lock held, except for two kinds of work done
// without it so that several values can be turned back at once (the load threads, the exit's
// threads and the turner):
// - a call of Unprotect while Users counts it: the library stays bound while Users or BatchDepth
//   is above 0;
// - the turning back of a kept record marked Busy ("busy": the turner holds it outside the lock,
//   and only the turner touches it); NoneBusy is set exactly while no record is Busy, and a
//   caller that wants a busy record waits on it.
// Budget: turning one value back costs about 0.7 ms under Wine, nearly all of it the provider's
// registry round trips; the exit has to know every stored value, and done there that made it
// grow with the phonebook, so one thread turns them back after the start. The library is bound
// for a call or a batch only: bound for good it would be most of the program's memory, and a
// batch keeps the provider too, which every call would otherwise load and free again. A kept
// value takes its stored size and a small header (and its text once turned back).
static struct PasswordStore {
    CRITICAL_SECTION Lock;
    HANDLE           NoneBusy;       // manual reset
    HMODULE          Crypt32;
    ProtectFn        Protect;
    UnprotectFn      Unprotect;
    LONG             BatchDepth;     // batches begun and not yet ended
    HCRYPTPROV       KeptProvider;   // acquired by the first call inside a batch
    LONG             Users;          // Unprotect calls under way without the lock
    KeptPassword*    Kept;           // per settings key, newest first
    HANDLE           Turner;         // the background thread, until it is stopped
    LONG             StopTurning;    // the turner ends after the value it is turning back
    PasswordStore()
    {
        InitializeCriticalSection(&Lock);
        NoneBusy = CreateEventA(NULL, TRUE, TRUE, NULL);
    }
} s_store;

static void Lock() { EnterCriticalSection(&s_store.Lock); }
static void Unlock() { LeaveCriticalSection(&s_store.Lock); }

static int BindDataProtection()
{
    if (!s_store.Crypt32) {
        s_store.Crypt32 = g_LoadDataProtection("crypt32.dll");
        if (!s_store.Crypt32)
            return 0;
        s_store.Protect = (ProtectFn)(void*)GetProcAddress(s_store.Crypt32, "CryptProtectData");
        s_store.Unprotect = (UnprotectFn)(void*)GetProcAddress(s_store.Crypt32, "CryptUnprotectData");
    }
    if (s_store.BatchDepth > 0 && !s_store.KeptProvider &&
        !CryptAcquireContextA(&s_store.KeptProvider, NULL, NULL, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        s_store.KeptProvider = 0;
    return s_store.Protect && s_store.Unprotect;
}

static void UnbindDataProtection()
{
    if (s_store.BatchDepth > 0 || s_store.Users > 0)
        return;
    if (s_store.KeptProvider)
        CryptReleaseContext(s_store.KeptProvider, 0);
    s_store.KeptProvider = 0;
    if (s_store.Crypt32)
        FreeLibrary(s_store.Crypt32);
    s_store.Crypt32 = NULL;
    s_store.Protect = NULL;
    s_store.Unprotect = NULL;
}

void BeginPasswordBatch()
{
    Lock();
    s_store.BatchDepth++;
    Unlock();
}

void EndPasswordBatch()
{
    Lock();
    if (s_store.BatchDepth > 0 && --s_store.BatchDepth == 0)
        UnbindDataProtection();
    Unlock();
}

// A protected value read at load, kept as stored: turning it back is the costliest part of
// loading a connection. Kept per settings key; the blob is the stored protected form, never the
// text. The record's field gets the text only when it is first needed (ResolveKept); the
// background turning may turn the value back before that, and its text then waits in Plain (or
// the value is marked as not ours).
enum KeptState { KEPT_PROTECTED, KEPT_TURNED, KEPT_NOT_OURS };

struct KeptPassword {
    KeptPassword* Next;
    HKEY          Key;
    KeptState     State;
    BOOL          Busy;    // the background thread turns it back outside the lock
    char*         Plain;   // KEPT_TURNED: the text, terminated
    DWORD         Size;
    BYTE          Data[1];
};


// Unlinks and returns the kept value of `key`, or NULL. Called with the lock held; waits while
// the background thread turns that value back.
static KeptPassword* TakeKept(HKEY key)
{
    for (;;) {
        KeptPassword** at = &s_store.Kept;
        while (*at && (*at)->Key != key)
            at = &(*at)->Next;
        KeptPassword* k = *at;
        if (!k)
            return NULL;
        if (!k->Busy) {
            *at = k->Next;
            return k;
        }
        Unlock();
        WaitForSingleObject(s_store.NoneBusy, INFINITE);
        Lock();
    }
}

static void FreeKept(KeptPassword* k)
{
    if (!k)
        return;
    SecureZeroMemory(k->Data, k->Size);
    if (k->Plain) {
        SecureZeroMemory(k->Plain, lstrlenA(k->Plain));
        HeapFree(GetProcessHeap(), 0, k->Plain);
    }
    HeapFree(GetProcessHeap(), 0, k);
}

// The older form scrambled the password as text in a REG_SZ: the first byte XOR a mask, and the
// byte at position j (1, 2, ...) XOR entry (k + j - 1) mod 256 of a fixed table, where k is the
// stored first byte. It was never protection: anyone with the table reads it back. The mask and
// the table are fixed for good, since values stored with them can only be read with them; the
// table was generated once by a seeded pseudo-random generator (values 1..255) and written out.
static const BYTE s_scrambleMask = 0xB7;
static const BYTE s_scrambleTable[256] = {
    0xC7, 0xF9, 0x98, 0x6D, 0x0B, 0x65, 0x65, 0x01, 0xAF, 0xD3, 0x2F, 0x18, 0x4D, 0x3B, 0x0B, 0x76,
    0x45, 0x35, 0xA5, 0x62, 0xDE, 0x3B, 0x66, 0xF5, 0x38, 0x23, 0x1B, 0xD1, 0x75, 0x6C, 0x94, 0xD0,
    0x4C, 0x03, 0x73, 0x06, 0x17, 0xBC, 0x9C, 0x7A, 0x4F, 0x06, 0x64, 0x16, 0xE9, 0x3D, 0x2F, 0xFA,
    0xCE, 0xA4, 0x4B, 0x3B, 0xB5, 0x32, 0xE2, 0xF5, 0x98, 0x7D, 0xD1, 0x4D, 0x13, 0x4D, 0xC6, 0x32,
    0x5A, 0x26, 0x1D, 0xC6, 0x9B, 0x95, 0x87, 0xB4, 0x2F, 0x50, 0xE4, 0x05, 0x05, 0xF1, 0xDB, 0x4E,
    0x6A, 0x65, 0xDE, 0xDD, 0xF1, 0xAD, 0x42, 0x35, 0xA1, 0xC8, 0xCF, 0x93, 0x18, 0x80, 0xFC, 0x04,
    0x6F, 0x9A, 0xB0, 0xA5, 0xC6, 0xDB, 0xEE, 0x92, 0x48, 0x49, 0x6B, 0xA5, 0xFD, 0x66, 0xBF, 0x0F,
    0xB9, 0x1F, 0x6A, 0x14, 0x87, 0x9D, 0xB3, 0x09, 0x95, 0x8D, 0xFB, 0xFE, 0x6C, 0xC1, 0x13, 0xA7,
    0xBD, 0xFB, 0x82, 0xD0, 0x4E, 0x41, 0xC1, 0x3D, 0xCA, 0x29, 0x1A, 0x60, 0x77, 0x17, 0xF5, 0xB1,
    0x17, 0x8E, 0x59, 0x7E, 0x7D, 0x3B, 0x31, 0x1C, 0x0C, 0x5C, 0x8C, 0xA0, 0x29, 0x8E, 0x21, 0x8B,
    0x4E, 0x74, 0x8A, 0xBD, 0x6B, 0x9A, 0x4C, 0x28, 0x6C, 0x53, 0xF5, 0xCE, 0x6A, 0xB6, 0xD8, 0xE9,
    0x4C, 0x9A, 0xCB, 0x9D, 0xF3, 0x63, 0xBA, 0xA6, 0x25, 0xA9, 0x55, 0x26, 0xA5, 0x82, 0xE2, 0xCE,
    0x08, 0x6A, 0x1D, 0x60, 0x88, 0x52, 0x99, 0x08, 0xC0, 0x07, 0x58, 0x5A, 0xED, 0x9D, 0xF2, 0x5F,
    0x03, 0x25, 0xE7, 0xB7, 0x9E, 0x5B, 0x14, 0x52, 0xA9, 0xD9, 0x90, 0x1D, 0x1B, 0x33, 0x41, 0xB4,
    0xB6, 0x5F, 0x7C, 0xA8, 0x9D, 0x1C, 0xF9, 0x5F, 0xE4, 0xD6, 0x4E, 0x20, 0x1A, 0x7D, 0x67, 0xCD,
    0xBD, 0x19, 0xC2, 0x42, 0xCD, 0xE8, 0xFE, 0xB8, 0x1D, 0x7D, 0xE3, 0x3A, 0x82, 0x34, 0x09, 0xA7,
};

static void Xor(const char* in, char* out, DWORD length, BYTE k)
{
    for (DWORD j = 1; j < length; j++)
        out[j] = (char)((BYTE)in[j] ^ s_scrambleTable[(k + j - 1) & 0xFF]);
}

void ScramblePassword(const char* plain, char* stored, DWORD length)
{
    if (length == 0)
        return;
    stored[0] = (char)((BYTE)plain[0] ^ s_scrambleMask);
    Xor(plain, stored, length, (BYTE)stored[0]);
}

void UnscramblePassword(const char* stored, char* plain, DWORD length)
{
    if (length == 0)
        return;
    BYTE k = (BYTE)stored[0];
    plain[0] = (char)(k ^ s_scrambleMask);
    Xor(stored, plain, length, k);
}

static int ProtectAndWrite(HKEY key, const ConnectionEntry* entry)
{
    DWORD length = (DWORD)strnlen(entry->UserPassword, sizeof entry->UserPassword - 1);
    DATA_BLOB plain = {length, (BYTE*)entry->UserPassword};
    DATA_BLOB blob = {0, NULL};
    int ok = BindDataProtection() &&
             s_store.Protect(&plain, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &blob);
    UnbindDataProtection();
    if (!ok)
        return 0;
    ok = WriteBinary(key, "UserPassword", REG_BINARY, blob.pbData, blob.cbData, 0);
    LocalFree(blob.pbData);
    return ok;
}

enum Unprotected { UNPROTECTED, NOT_OURS };

// Turns a protected value back into `text` (a password field's size, zero-filled behind the
// text), without the lock: the caller holds the library binding (s_store.Users) so that no other
// thread frees it meanwhile. NOT_OURS when the value cannot be turned back or does not fit.
static Unprotected UnprotectText(UnprotectFn unprotect, const BYTE* data, DWORD size, char* text, DWORD textSize)
{
    DATA_BLOB blob = {size, (BYTE*)data};
    DATA_BLOB plain = {0, NULL};
    if (!unprotect(&blob, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &plain))
        return NOT_OURS;
    int fits = plain.cbData < textSize;
    if (fits) {
        memset(text, 0, textSize);
        memcpy(text, plain.pbData, plain.cbData);
    }
    SecureZeroMemory(plain.pbData, plain.cbData);
    LocalFree(plain.pbData);
    return fits ? UNPROTECTED : NOT_OURS;
}

static void PutText(ConnectionEntry* entry, const char* text)
{
    memset(entry->UserPassword, 0, sizeof entry->UserPassword);
    lstrcpynA(entry->UserPassword, text, sizeof entry->UserPassword);
}

// Turns the kept value of `key` into entry's text. One that is not ours leaves the field's text,
// which is then stored protected in its place. Without the data protection the value stays
// kept, protected as stored, and is tried again when next needed: the stored password must not
// be lost for a library that could not be loaded. Called with the lock held; the turning back
// itself runs without it, so that several connections' values can be turned back at once (the
// exit does so on a few threads). Only the record's own caller touches its field meanwhile.
static void ResolveKept(HKEY key, ConnectionEntry* entry)
{
    KeptPassword* k = TakeKept(key);
    if (!k)
        return;
    if (k->State == KEPT_TURNED) {   // turned back in the background: no library needed
        PutText(entry, k->Plain);
        NoteStoredPassword(key, entry);
        FreeKept(k);
        return;
    }
    if (!BindDataProtection()) {
        UnbindDataProtection();
        k->Next = s_store.Kept;
        s_store.Kept = k;
        return;
    }
    Unprotected result = NOT_OURS;
    if (k->State == KEPT_PROTECTED) {
        UnprotectFn unprotect = s_store.Unprotect;
        s_store.Users++;
        Unlock();
        result = UnprotectText(unprotect, k->Data, k->Size, entry->UserPassword, sizeof entry->UserPassword);
        Lock();
        s_store.Users--;
    }
    // The field now holds what the subkey holds: the save at exit need not write it again.
    if (result == UNPROTECTED || ProtectAndWrite(key, entry))
        NoteStoredPassword(key, entry);
    UnbindDataProtection();
    FreeKept(k);
}

static BOOL IsKept(HKEY key)
{
    for (KeptPassword* k = s_store.Kept; k; k = k->Next)
        if (k->Key == key)
            return TRUE;
    return FALSE;
}

int SavePassword(HKEY key, ConnectionEntry* entry)
{
    Lock();
    ResolveKept(key, entry);   // the field holds the stored password only once it is turned back
    // Still kept: the stored value is the password, and stays.
    int ok = !IsKept(key) && ProtectAndWrite(key, entry);
    Unlock();
    return ok;
}

void ResolvePassword(ConnectionEntry* entry)
{
    if (!entry || !entry->SettingsKey)
        return;
    Lock();
    ResolveKept(entry->SettingsKey, entry);
    Unlock();
}

// The background turning: one thread, started once the start is over, turns every kept value
// back in turn and keeps the text (or that it is not ours) in the kept record (its budget: see
// PasswordStore). It touches only the kept records, never a connection's record or key, so the
// records may change meanwhile.

// The next kept value not yet turned back, or NULL. Called with the lock held.
static KeptPassword* NextToTurn()
{
    for (KeptPassword* k = s_store.Kept; k; k = k->Next)
        if (k->State == KEPT_PROTECTED && !k->Busy)
            return k;
    return NULL;
}

static DWORD WINAPI TurnBackKept(LPVOID)
{
    BeginPasswordBatch();
    Lock();
    KeptPassword* k;
    while (!s_store.StopTurning && (k = NextToTurn()) != NULL && BindDataProtection()) {
        k->Busy = TRUE;
        ResetEvent(s_store.NoneBusy);
        UnprotectFn unprotect = s_store.Unprotect;
        s_store.Users++;
        Unlock();
        char text[sizeof ((ConnectionEntry*)0)->UserPassword];
        Unprotected result = UnprotectText(unprotect, k->Data, k->Size, text, sizeof text);
        char* plain = NULL;
        if (result == UNPROTECTED) {
            plain = (char*)HeapAlloc(GetProcessHeap(), 0, lstrlenA(text) + 1);
            if (plain)
                lstrcpyA(plain, text);
        }
        SecureZeroMemory(text, sizeof text);
        Lock();
        s_store.Users--;
        k->Plain = plain;
        // Without the heap for its text it stays protected, to be turned back when needed.
        k->State = result == NOT_OURS ? KEPT_NOT_OURS : plain ? KEPT_TURNED : k->State;
        k->Busy = FALSE;
        SetEvent(s_store.NoneBusy);
        if (k->State == KEPT_PROTECTED)
            break;
    }
    UnbindDataProtection();
    Unlock();
    EndPasswordBatch();
    return 0;
}

void StartTurningBackKeptPasswords()
{
    Lock();
    // One that cannot start leaves them to be turned back when needed, as before.
    if (!s_store.Turner && NextToTurn())
        s_store.Turner = CreateThread(NULL, 64 * 1024, TurnBackKept, NULL, STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
    Unlock();
}

void StopTurningBackKeptPasswords()
{
    Lock();
    HANDLE turner = s_store.Turner;
    s_store.Turner = NULL;
    s_store.StopTurning = 1;
    Unlock();
    if (turner) {
        WaitForSingleObject(turner, INFINITE);
        CloseHandle(turner);
    }
    Lock();
    s_store.StopTurning = 0;
    Unlock();
}

LONG KeptPasswordsToTurnBack()
{
    Lock();
    LONG n = 0;
    for (KeptPassword* k = s_store.Kept; k; k = k->Next)
        n += k->State == KEPT_PROTECTED;
    Unlock();
    return n;
}

void ForgetKeptPassword(HKEY key)
{
    Lock();
    FreeKept(TakeKept(key));
    Unlock();
}

void MoveKeptPassword(HKEY from, HKEY to)
{
    Lock();
    KeptPassword* k = TakeKept(from);
    if (k) {
        FreeKept(TakeKept(to));
        k->Key = to;
        k->Next = s_store.Kept;
        s_store.Kept = k;
    }
    Unlock();
}

int PasswordKept(HKEY key)
{
    Lock();
    int kept = IsKept(key);
    Unlock();
    return kept;
}

DWORD KeptPasswordBytes()
{
    Lock();
    DWORD bytes = 0;
    for (KeptPassword* k = s_store.Kept; k; k = k->Next) {
        bytes += (DWORD)HeapSize(GetProcessHeap(), 0, k);
        if (k->Plain)
            bytes += (DWORD)HeapSize(GetProcessHeap(), 0, k->Plain);
    }
    Unlock();
    return bytes;
}

int LoadPassword(HKEY key, ConnectionEntry* entry)
{
    // A protected 256-character password takes a few hundred bytes; anything larger is not ours.
    // The value is read here and kept in a block of its own size.
    static const DWORD maxBlob = 4096;
    BYTE blob[maxBlob];
    DWORD size = 0;
    int isBlob = ReadValue(key, "UserPassword", blob, REG_BINARY, maxBlob, &size);
    KeptPassword* k = NULL;
    if (isBlob) {
        k = (KeptPassword*)HeapAlloc(GetProcessHeap(), 0, offsetof(KeptPassword, Data) + (size ? size : 1));
        if (k) {
            k->Key = key;
            k->State = KEPT_PROTECTED;
            k->Busy = FALSE;
            k->Plain = NULL;
            k->Size = size;
            memcpy(k->Data, blob, size);
        }
        SecureZeroMemory(blob, size);
        if (!k)
            return 0;
    }
    int written = 1;
    Lock();
    FreeKept(TakeKept(key));   // a value read again replaces the one kept before
    if (isBlob) {
        k->Next = s_store.Kept;
        s_store.Kept = k;
    } else {
        char stored[sizeof entry->UserPassword];
        if (ReadText(key, "UserPassword", stored, sizeof stored)) {
            DWORD length = (DWORD)strlen(stored);
            memset(entry->UserPassword, 0, sizeof entry->UserPassword);
            UnscramblePassword(stored, entry->UserPassword, length);
            SecureZeroMemory(stored, sizeof stored);
            written = 0;
        } else {
            written = ProtectAndWrite(key, entry);
        }
    }
    Unlock();
    return written;
}
