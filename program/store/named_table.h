// Tables of plain records kept by a connection's name, for what the program keeps per
// connection beside the connection array (its month limits, its traffic). Each record begins
// with the entry name, RAS_MaxEntryName + 1 bytes; the table grows on the process heap.
#pragma once
#include <windows.h>

struct NamedTable {
    void* Records;
    LONG  Count, Room;
    DWORD RecordSize;
};

// The record of `name`, or NULL. The exact name is looked for at `index` first (a connection's
// record usually sits at its own index), then anywhere; then a name that differs only in letter
// case (the same subkey: a connection renamed in case only), whose record takes the new name
// when `takeName` is set.
void* FindNamed(NamedTable* table, const char* name, LONG index, BOOL takeName);
// A new zeroed record holding `name`; NULL when the heap refuses.
void* AddNamed(NamedTable* table, const char* name);
// Drops every record of `name` or a name that differs from it only in letter case.
void  ForgetNamed(NamedTable* table, const char* name);
