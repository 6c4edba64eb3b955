// Loading and saving a connection's phone numbers (see entry_phones.h): the numbered
// "AltPhone" values, and the older forms "PrimaryPhone" and "AltPhoneNum", upgraded where read.
#include "program/store/entry_phones.h"
#include "program/store/registry.h"
#include "program/store/stored_image.h"
#include "program/store/connections.h"
#include "common/entry_rules.h"
#include <string.h>

#define PHONE_PREFIX "AltPhone"

// An earlier version kept a single number in "PrimaryPhone" and the count of the numbered ones
// in "AltPhoneNum". The count is not needed (the numbered values end at the first missing index),
// so it is deleted when the phones are read. "PrimaryPhone" is read as the first stored number
// and deleted at the next phone save, which writes that number as the numbered values' first.
#define OLD_SINGLE_PHONE "PrimaryPhone"
#define OLD_PHONE_COUNT  "AltPhoneNum"

// Name of stored number i in load order: "PrimaryPhone" first when it exists, then AltPhone000...
static int StoredPhoneName(int hasPrimary, DWORD i, char* name, DWORD size)
{
    if (hasPrimary && i == 0) {
        lstrcpynA(name, OLD_SINGLE_PHONE, size);
        return 1;
    }
    return IndexName(PHONE_PREFIX, i - (hasPrimary ? 1 : 0), name, size);
}

void LoadEntryPhones(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e || !e->SettingsKey)
        return;
    HKEY key = e->SettingsKey;
    if (ValueExists(key, OLD_PHONE_COUNT))
        DeleteValue(key, OLD_PHONE_COUNT);

    char name[32];
    int hasPrimary = ValueExists(key, OLD_SINGLE_PHONE);
    DWORD numbered = 0;
    while (IndexName(PHONE_PREFIX, numbered, name, sizeof name) && ValueExists(key, name))
        numbered++;
    DWORD stored = numbered + (hasPrimary ? 1 : 0);
    StoredImage* image = StoredImageOf(key);
    if (stored == 0) {
        // Nothing stored: what a save would write is the record's list.
        if (e->PhoneCount == 0)
            SetStoredPhones(image, NULL, 0);
        return;
    }

    // The new numbers are gathered in a scratch record first: HasPhone against it keeps a number
    // stored twice from being added twice, and the live record grows only once. The numbers as
    // read are kept too: when they are exactly the merged list, the subkey holds that list.
    HANDLE heap = GetProcessHeap();
    ConnectionEntry* fresh = (ConnectionEntry*)HeapAlloc(heap, HEAP_ZERO_MEMORY,
                                                         ENTRY_FIXED_SIZE + PHONE_SLOT * stored);
    const char** numbers = (const char**)HeapAlloc(heap, 0, sizeof(char*) * stored);
    char* read = (char*)HeapAlloc(heap, HEAP_ZERO_MEMORY, PHONE_SLOT * stored);
    if (fresh && numbers && read) {
        DWORD readCount = 0;
        for (DWORD i = 0; i < stored; i++) {
            char number[PHONE_SLOT];
            // A value that is not text of at most 128 characters is skipped.
            if (!StoredPhoneName(hasPrimary, i, name, sizeof name) ||
                !ReadText(key, name, number, sizeof number))
                continue;
            memcpy(read + PHONE_SLOT * readCount++, number, sizeof number);
            if (HasPhone(e, number) || HasPhone(fresh, number))
                continue;
            memcpy(fresh->Phones[fresh->PhoneCount], number, sizeof number);
            numbers[fresh->PhoneCount] = fresh->Phones[fresh->PhoneCount];
            fresh->PhoneCount++;
        }
        if (fresh->PhoneCount) {
            e = AppendPhones(&g_Connections, index, numbers, fresh->PhoneCount, 0);
            if (e)
                e->PhoneIndex = 0;
        }
        // The older single value and skipped values go at the next save whatever the list.
        if (e && !hasPrimary && readCount == stored)
            SetStoredPhones(image, read, readCount);
    }
    if (read) {
        SecureZeroMemory(read, PHONE_SLOT * stored);
        HeapFree(heap, 0, read);
    }
    if (numbers)
        HeapFree(heap, 0, numbers);
    if (fresh)
        HeapFree(heap, 0, fresh);
}

void SaveEntryPhones(ConnectionEntry* e)
{
    if (!e || (!e->SettingsKey && !OpenEntryKeyFor(e)))
        return;
    HKEY key = e->SettingsKey;
    if (ValueExists(key, OLD_SINGLE_PHONE))
        DeleteValue(key, OLD_SINGLE_PHONE);
    // Every numbered value goes, also one left behind a gap: kept, it would join the list as
    // soon as the list grew up to its index.
    DeleteIndexedValues(key, PHONE_PREFIX);
    char name[32];
    DWORD next = 0;   // advances only on a successful write, so the indexes stay gapless
    for (DWORD i = 0; i < e->PhoneCount; i++) {
        if (IndexName(PHONE_PREFIX, next, name, sizeof name) &&
            WriteText(key, name, e->Phones[i], PHONE_SLOT, 0))
            next++;
    }
    StoredImage* image = StoredImageOf(key);
    if (next == e->PhoneCount)
        SetStoredPhones(image, e->Phones[0], e->PhoneCount);
    else if (image)
        image->PhonesKnown = 0;
}

void SaveChangedEntryPhones(ConnectionEntry* e)
{
    if (e && e->SettingsKey && SameStoredPhones(StoredImageOf(e->SettingsKey), e->Phones[0], e->PhoneCount))
        return;
    SaveEntryPhones(e);
}
