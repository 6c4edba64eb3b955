// Tables of plain records on the process heap that grow as they fill: the limits kept per
// connection and the queued counter stores of the program.
#pragma once
#include <windows.h>

// Makes *table `bytes` long, the new room zeroed (a null table is allocated). FALSE, with
// *table as it was, when the heap refuses.
BOOL GrowHeapTable(void** table, DWORD bytes);
