// The phonebook: an INI file whose sections are the entries, in file order, except the reserved
// sections [rassim] (service settings) and [lines] (how each dialed number behaves). It is parsed
// here with bounded buffers; nothing is trusted about its lengths.
#pragma once
#include <windows.h>
#include <ras.h>
#include <lmcons.h>

#define PBK_MAX_FILE         (1024 * 1024)   // larger files are refused as corrupt
#define PBK_MAX_ENTRIES      1000
#define PBK_MAX_LINES        1000
#define PBK_MAX_ALTERNATES   2048            // the raw AlternatePhoneNumbers text
#define PBK_MAX_BEHAVIOUR    255             // a value of [lines]
#define PBK_MAX_DEVICES      16
#define PBK_MAX_PROBLEMS     8
#define PBK_PROBLEM_SIZE     200

// Placeholder that RasGetEntryDialParamsA gives instead of a saved password; RasDialA replaces it
// by the saved one.
#define PBK_PASSWORD_HANDLE  "****************"

struct PbkEntry {
    char Name[RAS_MaxEntryName + 1];
    char PhoneNumber[RAS_MaxPhoneNumber + 1];
    char Alternates[PBK_MAX_ALTERNATES + 1];   // as written: numbers separated by ';'
    char UserName[UNLEN + 1];
    char Password[PWLEN + 1];
    char Domain[DNLEN + 1];
    int  HasPassword;
    int  Corrupt;        // a value did not fit its field: the entry cannot be read or dialed
    int  LineNo;         // line of its section header
};

struct PbkLine {
    char Number[RAS_MaxPhoneNumber + 1];
    char Behaviour[PBK_MAX_BEHAVIOUR + 1];
    int  LineNo;
};

struct Phonebook {
    char     Path[MAX_PATH];
    int      Exists;
    DWORD    Devices;
    DWORD    ExtraCount;                         // devices other than the modems, listed after them
    BYTE     ExtraKinds[PBK_MAX_DEVICES];        // index into the kinds of PbkDeviceKind
    int      WindowsNotices;                     // Notices=windows: nothing after Connected
    PbkEntry* Entries;
    int      EntryCount;
    PbkLine* Lines;
    int      LineCount;
    int      ProblemCount;                       // all problems found, even those not kept
    char     Problems[PBK_MAX_PROBLEMS][PBK_PROBLEM_SIZE];
};

// Reads and parses a phonebook file. A missing file is an empty phonebook when `missingIsEmpty`,
// else ERROR_CANNOT_OPEN_PHONEBOOK. Returns 0, ERROR_CANNOT_OPEN_PHONEBOOK, ERROR_CORRUPT_PHONEBOOK
// (larger than PBK_MAX_FILE) or ERROR_NOT_ENOUGH_MEMORY. Call PbkFree in every case.
DWORD PbkLoad(const char* path, int missingIsEmpty, Phonebook* pb);

// Parses phonebook text of `length` bytes (not necessarily terminated) into `pb` (cleared first).
DWORD PbkParse(const char* text, DWORD length, Phonebook* pb);

// The parser's parts that the file reader shares: parsing into `pb` as it is (its path set), and
// noting a problem with its line number (0 for the file as a whole).
DWORD PbkParseText(const char* text, DWORD length, Phonebook* pb);
void PbkAddProblem(Phonebook* pb, int lineNo, const char* format, ...);

void PbkFree(Phonebook* pb);

// The words of ExtraDevices= and the device type (RASDT_*) each stands for: kind 0 is the modem.
// Word and type of a kind, or 0 for a kind beyond the table.
const char* PbkDeviceKindWord(BYTE kind);
const char* PbkDeviceKindType(BYTE kind);

// The phonebook at `path` as PbkLoad gives it, from the parse kept by the last call when the
// file's size and last write time are unchanged. The phonebook stays valid, and other callers
// wait, until PbkRelease, which follows every call whatever it returned. Read only. A null
// path (none could be made) gives an empty phonebook and ERROR_CANNOT_OPEN_PHONEBOOK.
DWORD PbkAcquire(const char* path, int missingIsEmpty, const Phonebook** pb);
void PbkRelease();
// Drops the kept parse (after this process rewrote the file).
void PbkForget();

// The entry of that name (compared ignoring case, as section names are), or NULL.
const PbkEntry* PbkFindEntry(const Phonebook* pb, const char* name);

// Steps through an alternates text: copies the next non-empty number (spaces around it removed)
// into `number` and returns 1, or returns 0 at the end. A number longer than size - 1 returns -1.
int PbkNextAlternate(const char** cursor, char* number, DWORD size);

// The [lines] entry whose number is the longest suffix of the dialed text (ignoring case), or NULL.
const PbkLine* PbkMatchLine(const Phonebook* pb, const char* dialed);

// Password values written by the entry dialog are protected for the current user:
// "protected:" and the hex digits of the protected blob. Plain values are taken as they are.
int PbkProtectPassword(const char* plain, char* value, DWORD size);
int PbkUnprotectPassword(const char* value, char* plain, DWORD size);
