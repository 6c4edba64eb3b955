// A corrupted store for the hostile-store tests: from a seed, every value of the program key and
// of one connection key (its phones and lists included) is written with a random type, size and
// content, and the whole tree is kept as the registry gives it back. After a start and an exit of
// the program, the check tells whether every value is in its stored form, holds what the program
// was able to read from it (or the value the program repairs it to), and whether every value that
// nothing repairs is as it was.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>

struct RegValue {
    DWORD Type = 0;
    std::string Bytes;
};
typedef std::map<std::string, RegValue> RegValues;

// The lists of a connection key, in the order of kHostileLists.
enum { LIST_LOG, LIST_APPS, LIST_TIMERS, LIST_KINDS };

struct HostileStore {
    DWORD Seed = 0;
    RegValues Program;                 // HKCU\Software\Menkor\Orvanta
    RegValues Entry;                   // ...\Entries\<entry>
    RegValues Lists[LIST_KINDS];       // its subkeys LogRecords, RunApplications, Timers
    bool ListExists[LIST_KINDS] = {};
};

// Deletes HKCU\Software\Menkor\Orvanta and writes a corrupted one for the connection `entry`
// from `seed`; *written receives the tree as the registry reads it back. `today` is the date the
// program will see: many rounds store it, so that a kept date and its day of the week are met.
bool WriteHostileStore(const char* entry, DWORD seed, const SYSTEMTIME& today, HostileStore* written);

// What the program key and the connection key must hold after one start and exit of the program
// on `written`: `today` is the date it saw, `phonebookNumbers` the entry's numbers in the phonebook.
// `windowPlaced`: the main window existed and may have been placed at the stored corner, which
// then comes back on the screen (else the corner is kept as read). Returns one line per problem; empty when the store is sound.
std::string CheckRepairedStore(const char* entry, const HostileStore& written, const SYSTEMTIME& today,
                               const std::vector<std::string>& phonebookNumbers, bool windowPlaced);

// Reads a key's values as the registry gives them.
RegValues ReadAllValues(HKEY key);
