// Changing the phonebook file: writing one entry (new or edited) and deleting one, keeping every
// other section, comment and unknown key as it was. The file is replaced as a whole, so a reader
// sees either the old or the new phonebook.
#pragma once
#include <windows.h>

struct PbkEntryFields {
    const char* Name;
    const char* PhoneNumber;
    const char* Alternates;      // numbers separated by ';'
    const char* UserName;
    const char* Password;        // "" = no saved password (unless KeepPassword)
    int         KeepPassword;    // keep the saved password of the edited entry as it is
};

// Writes the entry `oldName` (NULL for a new entry, appended at the end) with the given fields; the
// entry may get a new name. Returns 0, ERROR_CANNOT_FIND_PHONEBOOK_ENTRY, ERROR_ALREADY_EXISTS (the
// name is taken), ERROR_INVALID_NAME, ERROR_CORRUPT_PHONEBOOK or ERROR_CANNOT_WRITE_PHONEBOOK.
DWORD PbkWriteEntry(const char* path, const char* oldName, const PbkEntryFields* fields);

// Removes the entry's section. Returns 0, ERROR_CANNOT_FIND_PHONEBOOK_ENTRY, ERROR_CORRUPT_PHONEBOOK
// or ERROR_CANNOT_WRITE_PHONEBOOK.
DWORD PbkDeleteEntry(const char* path, const char* name);

// 1 when `name` may name an entry: 1 to 256 characters, no control characters, no '[' or ']', not
// beginning with '.', not one of the reserved sections.
int PbkValidEntryName(const char* name);
