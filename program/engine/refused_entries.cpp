// The phonebook entries left out for a registry key another entry holds, and the one notice
// each gets (see refused_entries.h).
#include "program/engine/refused_entries.h"
#include "program/engine/texts.h"
#include "program/engine/view.h"
#include <ras.h>
#include <string.h>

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

void TellRefusedEntries()
{
    for (int i = 0;; i++) {
        char name[RAS_MaxEntryName + 1], keptName[RAS_MaxEntryName + 1];
        EnterCriticalSection(&s_lock.Section);
        while (i < s_count && s_refused[i].Told)
            i++;
        bool found = i < s_count;
        if (found) {
            s_refused[i].Told = true;
            lstrcpynA(name, s_refused[i].Name, sizeof name);
            lstrcpynA(keptName, s_refused[i].KeptName, sizeof keptName);
        }
        LeaveCriticalSection(&s_lock.Section);
        if (!found)
            return;
        EngineNotice n = {NOTICE_ENTRY_LEFT_OUT, -1, 0, TEXT_ENTRY_LEFT_OUT, 2, {name, keptName}};
        g_View.Notice(&n);
    }
}
