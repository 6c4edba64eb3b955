// The phonebook entries left out for a registry key another entry holds, and the one message
// each gets (see refused_entries.h).
#include "program/engine/refused_entries.h"
#include "program/engine/texts.h"
#include <ras.h>
#include <string.h>

int (WINAPI* g_RefusedEntryBox)(HWND, LPCSTR, LPCSTR, UINT) = MessageBoxA;

// At most this many are remembered in a run; a phonebook with more such pairs is told of these.
static const int kMaxRefused = 16;

static struct {
    char Name[RAS_MaxEntryName + 1];
    char KeptName[RAS_MaxEntryName + 1];
    bool Told;
} s_refused[kMaxRefused];
static int s_count;

// Start-up notes entries on its load threads' side; a lock keeps the table whole.
static struct RefusedLock {
    CRITICAL_SECTION Section;
    RefusedLock() { InitializeCriticalSection(&Section); }
} s_lock;

void NoteRefusedEntry(const char* name, const char* keptName)
{
    EnterCriticalSection(&s_lock.Section);
    bool known = false;
    for (int i = 0; i < s_count && !known; i++)
        known = strcmp(s_refused[i].Name, name) == 0 && strcmp(s_refused[i].KeptName, keptName) == 0;
    if (!known && s_count < kMaxRefused) {
        lstrcpynA(s_refused[s_count].Name, name, sizeof s_refused[s_count].Name);
        lstrcpynA(s_refused[s_count].KeptName, keptName, sizeof s_refused[s_count].KeptName);
        s_refused[s_count].Told = false;
        s_count++;
    }
    LeaveCriticalSection(&s_lock.Section);
}

void TellRefusedEntries(HWND owner)
{
    for (int i = 0;; i++) {
        char text[1024];
        EnterCriticalSection(&s_lock.Section);
        while (i < s_count && s_refused[i].Told)
            i++;
        bool found = i < s_count;
        if (found) {
            s_refused[i].Told = true;
            // Text 52, the entry left out, text 53, the entry kept.
            lstrcpynA(text, Text(52), sizeof text);
            const char* parts[] = {s_refused[i].Name, Text(53), s_refused[i].KeptName};
            for (const char* part : parts) {
                int used = lstrlenA(text);
                lstrcpynA(text + used, part, sizeof text - used);
            }
        }
        LeaveCriticalSection(&s_lock.Section);
        if (!found)
            return;
        g_RefusedEntryBox(owner, text, Text(3), MB_OK | MB_ICONWARNING);
    }
}
