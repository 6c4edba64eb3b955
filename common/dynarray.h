// DynArray: the one container of Orvanta. An ordered table of pointers to zero-filled blocks
// that all live on the array's private heap. The 16-byte layout is shared between orvanta and
// orvanta0, which hands blocks of the program's connection array back and forth.
#pragma once
#include <windows.h>
#include <stddef.h>

struct DynArray {
    HANDLE Heap;      // private heap: item table and every block
    LONG   Capacity;  // slots in the item table
    LONG   Count;     // slots in use
    void** Items;     // item table, or null
};

static_assert(sizeof(void*) == 4, "DynArray layout assumes 32-bit pointers");
static_assert(sizeof(DynArray) == 16, "DynArray is 16 bytes");
static_assert(offsetof(DynArray, Heap) == 0, "Heap at 0");
static_assert(offsetof(DynArray, Capacity) == 4, "Capacity at 4");
static_assert(offsetof(DynArray, Count) == 8, "Count at 8");
static_assert(offsetof(DynArray, Items) == 12, "Items at 12");

// Creates the heap (at least 4096 bytes, growable) and, when capacity > 0, a table of that size.
void  DynCreate(DynArray* a, LONG capacity, LONG heapSize);
// Frees every block and the heap; non-zero when the heap was released.
BOOL  DynDestroy(DynArray* a);
// Frees every block and the table; the heap stays.
void  DynClear(DynArray* a);
// Enlarges the table to n slots; 0 when it cannot be allocated (array unchanged).
int   DynGrow(DynArray* a, LONG n);
// Adds a zeroed block of `bytes` bytes (Size written) at the end; null on failure.
void* DynAppend(DynArray* a, DWORD bytes);
// Removes element i; indexes at or past Count do nothing.
void  DynRemove(DynArray* a, LONG i);
// Moves element `from` to place `to`, the elements between shifting by one; 0 when either index
// is out of range (array unchanged).
int   DynMove(DynArray* a, LONG from, LONG to);
// Block i, or null when i is out of range or there is no table.
void* DynGet(const DynArray* a, LONG i);
// Index of block p, or -1.
LONG  DynFind(const DynArray* a, const void* p);
// Gives block i a new size keeping its leading bytes (zero tail); i == Count appends.
// Writes Size only when writeSize is set. Null on failure, the old block kept.
void* DynResize(DynArray* a, LONG i, DWORD bytes, BOOL writeSize);
// Byte size of block i as the heap reports it, or 0.
DWORD DynItemSize(const DynArray* a, LONG i);

// Keeps a DynArray of static storage for the whole run: defined as a static object beside the
// array, it creates the array before the entry point and destroys it after the entry point
// returns. Until then the array is all zero, and every append fails.
struct ArrayLifetime {
    DynArray* Array;
    ArrayLifetime(DynArray* a, LONG capacity, LONG heapSize) : Array(a) { DynCreate(a, capacity, heapSize); }
    ~ArrayLifetime() { DynDestroy(Array); }
};
