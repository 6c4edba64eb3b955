// Growing a table on the process heap.
#include "common/heap_table.h"

BOOL GrowHeapTable(void** table, DWORD bytes)
{
    HANDLE heap = GetProcessHeap();
    void* p = *table ? HeapReAlloc(heap, HEAP_ZERO_MEMORY, *table, bytes) : HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes);
    if (!p)
        return FALSE;
    *table = p;
    return TRUE;
}
