// What the registry holds of each connection, as the program last read or wrote it: a copy of
// the record's stored fields and of its phone list, kept per settings key. The save at exit
// compares the record with it and writes only the values that differ.
#pragma once
#include <windows.h>
#include "common/records.h"

// The values of a connection's subkey, by their place in the store's table (entry_settings.cpp),
// "EntryName" first.
#define STORED_IMAGE_VALUES 64

struct StoredImage {
    StoredImage*    Next;
    HKEY            Key;
    BYTE            Known[STORED_IMAGE_VALUES];   // 1: Fields holds this value as stored
    BYTE            Fields[ENTRY_FIXED_SIZE];      // the record's bytes of the stored values, where known
    BYTE            PhonesKnown;                   // 1: Phones holds the stored list
    DWORD           PhoneCount;
    char*           Phones;                        // PhoneCount slots of PHONE_SLOT bytes
};

// The image of `key`, made empty (nothing known) when there is none yet; NULL without memory.
// Each image is changed only by the code that loads or saves its connection; several
// connections may be loaded on several threads at once.
StoredImage* StoredImageOf(HKEY key);
// Drops the image of a settings key that is being closed (a handle value is reused).
void ForgetStoredImage(HKEY key);
// Makes the values at `first`..`first + count - 1` of every image unknown: a write of them may
// have failed somewhere.
void ForgetStoredValues(int first, int count);
// Records `count` phone slots as the stored list of the image; unknown when out of memory.
void SetStoredPhones(StoredImage* image, const char* phones, DWORD count);
// 1 when the image knows the stored list and it is exactly these slots' texts.
int  SameStoredPhones(const StoredImage* image, const char* phones, DWORD count);
// The slot of "UserPassword", the table's second value.
#define STORED_PASSWORD_SLOT 2
// Records entry's password text as what `key` holds; the data protection's code calls it when
// it turns a kept value back.
void NoteStoredPassword(HKEY key, const ConnectionEntry* entry);
