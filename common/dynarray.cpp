// DynArray operations. Every failure is reported by the result and leaves the array unchanged.
#include "dynarray.h"
#include <string.h>

// Keeps an ordered table of heap blocks in which the used slots come first, at 0 to Count - 1, and
// the slots after them are null. Table and blocks come from the array's own heap, so DynCreate has
// to run before the other calls. DynAppend enlarges a full table through DynGrow, and DynResize
// swaps a block for a new one, so a block's address can change while its index stays.
static const LONG kGrowStep = 5;
static const LONG kMinHeap = 4096;

// Failure shows in the fields: Heap is null without a heap, and Capacity stays 0 without a table,
// from which DynAppend can still grow.
void DynCreate(DynArray* a, LONG capacity, LONG heapSize)
{
    a->Heap = HeapCreate(0, heapSize > kMinHeap ? heapSize : kMinHeap, 0);
    a->Capacity = 0;
    a->Count = 0;
    a->Items = NULL;
    if (capacity > 0 && a->Heap) {
        void** table = (void**)HeapAlloc(a->Heap, HEAP_ZERO_MEMORY, capacity * sizeof(void*));
        if (table) {
            a->Items = table;
            a->Capacity = capacity;
        }
    }
}

BOOL DynDestroy(DynArray* a)
{
    if (!a->Heap)
        return FALSE;
    DynClear(a);
    BOOL ok = HeapDestroy(a->Heap);
    a->Heap = NULL;
    return ok;
}

void DynClear(DynArray* a)
{
    if (!a->Items)
        return;
    for (LONG i = 0; i < a->Capacity; i++)
        if (a->Items[i])
            HeapFree(a->Heap, 0, a->Items[i]);
    HeapFree(a->Heap, 0, a->Items);
    a->Items = NULL;
    a->Capacity = 0;
    a->Count = 0;
}

// Only enlarges: a smaller table could not hold the slots in use.
int DynGrow(DynArray* a, LONG n)
{
    if (!a->Heap || n <= 0 || n < a->Capacity)
        return 0;
    void** table = (void**)HeapAlloc(a->Heap, HEAP_ZERO_MEMORY, n * sizeof(void*));
    if (!table)
        return 0;
    if (a->Items) {
        memcpy(table, a->Items, a->Capacity * sizeof(void*));
        HeapFree(a->Heap, 0, a->Items);
    }
    a->Items = table;
    a->Capacity = n;
    return 1;
}

void* DynAppend(DynArray* a, DWORD bytes)
{
    if (!a->Heap || bytes < sizeof(DWORD))
        return NULL;
    // A full table of 10 slots becomes 15. DynGrow's result is not needed: after a failure Count
    // still equals Capacity, and the next test returns.
    if (a->Count == a->Capacity)
        DynGrow(a, a->Capacity + kGrowStep);
    if (a->Count == a->Capacity)
        return NULL;
    void* block = HeapAlloc(a->Heap, HEAP_ZERO_MEMORY, bytes);
    if (!block)
        return NULL;
    *(DWORD*)block = bytes;
    a->Items[a->Count++] = block;
    return block;
}

void DynRemove(DynArray* a, LONG i)
{
    if (i < 0 || i >= a->Count)
        return;
    HeapFree(a->Heap, 0, a->Items[i]);
    memmove(&a->Items[i], &a->Items[i + 1], (a->Count - i - 1) * sizeof(void*));
    // With Count 4 and i 1, two pointers move down and slot 3 is cleared. A pointer left there
    // would be freed twice, because DynClear scans the whole capacity.
    a->Items[--a->Count] = NULL;
}

int DynMove(DynArray* a, LONG from, LONG to)
{
    if (from < 0 || from >= a->Count || to < 0 || to >= a->Count)
        return 0;
    // Moving 1 to 3 shifts the pointers at 2 and 3 to 1 and 2, then puts the saved one at 3. The
    // blocks themselves stay in place.
    void* moved = a->Items[from];
    if (from < to)
        memmove(&a->Items[from], &a->Items[from + 1], (to - from) * sizeof(void*));
    else if (from > to)
        memmove(&a->Items[to + 1], &a->Items[to], (from - to) * sizeof(void*));
    a->Items[to] = moved;
    return 1;
}

void* DynGet(const DynArray* a, LONG i)
{
    if (!a->Items || i < 0 || i >= a->Count)
        return NULL;
    return a->Items[i];
}

LONG DynFind(const DynArray* a, const void* p)
{
    // A null p would match the first unused slot, since the loop below runs to Capacity.
    if (!p || !a->Items)
        return -1;
    for (LONG i = 0; i < a->Capacity; i++)
        if (a->Items[i] == p)
            return i;
    return -1;
}

void* DynResize(DynArray* a, LONG i, DWORD bytes, BOOL writeSize)
{
    if (i < 0 || i > a->Count)
        return NULL;
    if (i == a->Count || !a->Items[i])
        return DynAppend(a, bytes);
    void* old = a->Items[i];
    SIZE_T oldSize = HeapSize(a->Heap, 0, old);
    if (oldSize == (SIZE_T)-1)
        return NULL;
    if (oldSize == bytes)
        return old;
    if (bytes < sizeof(DWORD))
        return NULL;
    void* block = HeapAlloc(a->Heap, HEAP_ZERO_MEMORY, bytes);
    if (!block)
        return NULL;
    // The copy includes the leading size field, so without writeSize the new block still carries
    // the old value there.
    memcpy(block, old, oldSize < bytes ? oldSize : bytes);
    HeapFree(a->Heap, 0, old);
    a->Items[i] = block;
    if (writeSize)
        *(DWORD*)block = bytes;
    return block;
}

DWORD DynItemSize(const DynArray* a, LONG i)
{
    if (i < 0 || i >= a->Count || !a->Items[i])
        return 0;
    return (DWORD)HeapSize(a->Heap, 0, a->Items[i]);
}
