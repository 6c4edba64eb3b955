// The images of what each connection's subkey holds (see stored_image.h): a list of heap blocks,
// one per open settings key, under one lock for the loads that run on several threads.
#include "program/store/stored_image.h"
#include <stddef.h>
#include <string.h>

// Keeps one heap block per settings key in a singly linked list, created at the first lookup and
// wiped and freed when the key is forgotten. The lock covers the list's links and the sweep over
// every image. The phone list and password of a single image are written outside it, through a
// pointer that is good only until ForgetStoredImage runs for its key.
static struct ImageLock {
    CRITICAL_SECTION Section;
    ImageLock() { InitializeCriticalSection(&Section); }
} s_lock;

static StoredImage* s_images;

static void FreePhones(StoredImage* image)
{
    if (image->Phones) {
        // The wipe takes its size from PhoneCount, so it must run before the count is cleared.
        SecureZeroMemory(image->Phones, image->PhoneCount * PHONE_SLOT);
        HeapFree(GetProcessHeap(), 0, image->Phones);
    }
    image->Phones = NULL;
    image->PhoneCount = 0;
    image->PhonesKnown = 0;
}

StoredImage* StoredImageOf(HKEY key)
{
    if (!key)
        return NULL;
    EnterCriticalSection(&s_lock.Section);
    StoredImage* image = s_images;
    while (image && image->Key != key)
        image = image->Next;
    if (!image) {
        // Zeroed memory is the empty image: no value known, no phone list. Search and insertion
        // share one hold of the lock, so two threads cannot both add the same key.
        image = (StoredImage*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(StoredImage));
        if (image) {
            image->Key = key;
            image->Next = s_images;
            s_images = image;
        }
    }
    LeaveCriticalSection(&s_lock.Section);
    return image;
}

void ForgetStoredImage(HKEY key)
{
    if (!key)
        return;
    EnterCriticalSection(&s_lock.Section);
    // `at` points to the link itself, so the head and a later image are unlinked alike.
    for (StoredImage** at = &s_images; *at; at = &(*at)->Next) {
        StoredImage* image = *at;
        if (image->Key == key) {
            *at = image->Next;
            FreePhones(image);
            // The copy holds the password as text.
            SecureZeroMemory(image, sizeof *image);
            HeapFree(GetProcessHeap(), 0, image);
            break;
        }
    }
    LeaveCriticalSection(&s_lock.Section);
}

// Clears only the Known marks and leaves Fields as they are. The range must lie within
// STORED_IMAGE_VALUES; it is not checked here.
void ForgetStoredValues(int first, int count)
{
    EnterCriticalSection(&s_lock.Section);
    for (StoredImage* image = s_images; image; image = image->Next)
        memset(image->Known + first, 0, count);
    LeaveCriticalSection(&s_lock.Section);
}

void SetStoredPhones(StoredImage* image, const char* phones, DWORD count)
{
    if (!image)
        return;
    // The old list goes first, so `phones` must not point into it.
    FreePhones(image);
    if (count) {
        image->Phones = (char*)HeapAlloc(GetProcessHeap(), 0, count * PHONE_SLOT);
        if (!image->Phones)
            return;
        memcpy(image->Phones, phones, count * PHONE_SLOT);
    }
    // A count of 0 arrives here with Phones NULL: a known empty list, unlike an unknown one.
    image->PhoneCount = count;
    image->PhonesKnown = 1;
}

int SameStoredPhones(const StoredImage* image, const char* phones, DWORD count)
{
    if (!image || !image->PhonesKnown || image->PhoneCount != count)
        return 0;
    // Bytes after a slot's terminator do not count as a difference.
    for (DWORD i = 0; i < count; i++)
        if (strncmp(image->Phones + i * PHONE_SLOT, phones + i * PHONE_SLOT, PHONE_SLOT) != 0)
            return 0;
    return 1;
}

void NoteStoredPassword(HKEY key, const ConnectionEntry* entry)
{
    StoredImage* image = StoredImageOf(key);
    if (!image)
        return;
    // Fields uses the record's own offsets.
    memcpy(image->Fields + offsetof(ConnectionEntry, UserPassword), entry->UserPassword, sizeof entry->UserPassword);
    image->Known[STORED_PASSWORD_SLOT] = 1;
}
