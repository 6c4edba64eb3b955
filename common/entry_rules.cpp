// Record rules of ConnectionEntry shared by both deliverables (see entry_rules.h).
#include "common/entry_rules.h"
#include "formats/orvanta1.h"   // PHONE_MARKER: the marker text is defined once, there
#include <string.h>

// Finds, creates and edits connection records held in a DynArray. Names are compared up to the
// width of the name field, and a null name equals nothing, not even another null. Records are
// reached by index, and changing the phone list may replace the block, so callers must go on with
// the returned pointer and drop older ones. PhoneCount says how many slots are in use; the block
// may have room for more.
int SameEntryName(const char* a, const char* b)
{
    return a && b && strncmp(a, b, sizeof(((ConnectionEntry*)0)->EntryName)) == 0;
}

ConnectionEntry* FindEntryByName(const DynArray* list, const char* name, LONG* index)
{
    // Set before the argument checks, so the index is valid output on every path. With duplicate
    // names the lowest position wins.
    if (index)
        *index = -1;
    if (!list || !name)
        return NULL;
    for (LONG i = 0; i < list->Count; i++) {
        ConnectionEntry* e = (ConnectionEntry*)DynGet(list, i);
        if (e && SameEntryName(e->EntryName, name)) {
            if (index)
                *index = i;
            return e;
        }
    }
    return NULL;
}

ConnectionEntry* NewConnectionEntry(DynArray* list, const char* name)
{
    ConnectionEntry* e = (ConnectionEntry*)DynAppend(list, ENTRY_NEW_SIZE);
    if (!e)
        return NULL;
    // Cuts the name to 256 characters and terminates it. The fields not set below stay zero from
    // the allocation, including PhoneCount and the terminator after '$'.
    lstrcpynA(e->EntryName, name ? name : "", sizeof e->EntryName);
    e->CurrencySymbol[0] = '$';
    e->DialingMode = ' ';
    e->Timeout = 1000;
    e->DialingPeriod = 40000;
    e->RedileAfter = 10000;
    e->HungUpOnExit = 1;
    return e;
}

ConnectionEntry* AppendPhones(DynArray* list, LONG index, const char* const* phones, DWORD k,
                              int spareSlot)
{
    ConnectionEntry* e = (ConnectionEntry*)DynGet(list, index);
    if (!e || k == 0)
        return e;
    // With 2 numbers stored, 1 added and a spare slot, slots is 4 and the size 1307 + 4 * 129 =
    // 1823. The next test catches a sum that wrapped around.
    DWORD slots = e->PhoneCount + k + (spareSlot ? 1 : 0);
    if (k > MAXDWORD / 2 || slots < k || slots > (MAXDWORD - 1307) / PHONE_SLOT)
        return NULL;   // the size would not fit 32 bits
    DWORD size = ENTRY_SIZE_FOR(slots);
    if (size != e->Size) {
        // The old block is freed here, so the texts in phones must not lie inside this record.
        e = (ConnectionEntry*)DynResize(list, index, size, TRUE);
        if (!e)
            return NULL;
    }
    for (DWORD j = 0; j < k; j++)
        lstrcpynA(e->Phones[e->PhoneCount + j], phones[j] ? phones[j] : "", PHONE_SLOT);
    e->PhoneCount += k;
    return e;
}

ConnectionEntry* RemovePhone(DynArray* list, LONG index, DWORD phone, int spareSlot)
{
    ConnectionEntry* e = (ConnectionEntry*)DynGet(list, index);
    if (!e || phone >= e->PhoneCount)
        return NULL;
    DWORD last = e->PhoneCount - 1;
    // Removing number 0 of 3 moves two slots up and clears slot 2. For the last number the move is
    // zero bytes long. PhoneIndex is not adjusted.
    memmove(e->Phones[phone], e->Phones[phone + 1], PHONE_SLOT * (last - phone));
    memset(e->Phones[last], 0, PHONE_SLOT);
    e->PhoneCount = last;
    DWORD size = ENTRY_SIZE_FOR(e->PhoneCount + (spareSlot ? 1 : 0));
    if (size < e->Size) {
        // A block that cannot shrink stays valid: it is merely larger than needed.
        ConnectionEntry* smaller = (ConnectionEntry*)DynResize(list, index, size, TRUE);
        if (smaller)
            e = smaller;
    }
    return e;
}

// Length of the number without a trailing marker; *marked tells whether it had one.
static size_t PlainLength(const char* text, size_t length, int* marked)
{
    *marked = length > PHONE_MARKER_LEN &&
              memcmp(text + length - PHONE_MARKER_LEN, PHONE_MARKER, PHONE_MARKER_LEN) == 0;
    // "555 Disabled" gives 3. A text that is nothing but the marker counts as a plain number,
    // since the length must exceed the marker's.
    return *marked ? length - PHONE_MARKER_LEN : length;
}

int HasPhone(ConnectionEntry* entry, char* phone)
{
    if (!entry || !phone)
        return 0;
    int probeMarked;
    size_t probeLength = PlainLength(phone, strlen(phone), &probeMarked);
    if (probeLength > PHONE_SLOT - 1)
        return 0;   // longer than any stored number can be
    char probe[PHONE_SLOT];
    memcpy(probe, phone, probeLength);
    probe[probeLength] = 0;
    CharLowerBuffA(probe, (DWORD)probeLength);

    for (DWORD i = 0; i < entry->PhoneCount; i++) {
        char* slot = entry->Phones[i];
        size_t slotLength = strnlen(slot, PHONE_SLOT - 1);   // a full slot counts 128 characters
        int slotMarked;
        size_t plain = PlainLength(slot, slotLength, &slotMarked);
        if (plain != probeLength)
            continue;
        // Lower-casing works on a copy, so the stored number keeps its letter case.
        char stored[PHONE_SLOT];
        memcpy(stored, slot, plain);
        CharLowerBuffA(stored, (DWORD)plain);
        if (memcmp(stored, probe, plain) != 0)
            continue;
        // The extra byte copied is the terminator, so the marked number may fill at most 128
        // characters of its slot.
        if (probeMarked && !slotMarked && slotLength + PHONE_MARKER_LEN <= PHONE_SLOT - 1)
            memcpy(slot + slotLength, PHONE_MARKER, PHONE_MARKER_LEN + 1);
        return 1;
    }
    return 0;
}
