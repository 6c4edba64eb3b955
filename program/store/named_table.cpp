// Tables of records kept by a connection's name.
#include "program/store/named_table.h"
#include "program/store/registry.h"
#include "common/heap_table.h"
#include <ras.h>
#include <string.h>

static char* RecordAt(const NamedTable* t, LONG k)
{
    return (char*)t->Records + (size_t)k * t->RecordSize;
}

void* FindNamed(NamedTable* t, const char* name, LONG index, BOOL takeName)
{
    if (index >= 0 && index < t->Count && strcmp(RecordAt(t, index), name) == 0)
        return RecordAt(t, index);
    for (LONG k = 0; k < t->Count; k++)
        if (strcmp(RecordAt(t, k), name) == 0)
            return RecordAt(t, k);
    for (LONG k = 0; k < t->Count; k++)
        if (SameKeyName(RecordAt(t, k), name)) {
            if (takeName)
                lstrcpynA(RecordAt(t, k), name, RAS_MaxEntryName + 1);
            return RecordAt(t, k);
        }
    return NULL;
}

void* AddNamed(NamedTable* t, const char* name)
{
    if (t->Count == t->Room) {
        LONG room = t->Room ? t->Room * 2 : 8;
        void* records = t->Records;
        if (!GrowHeapTable(&records, (DWORD)room * t->RecordSize))
            return NULL;
        t->Records = records;
        t->Room = room;
    }
    char* record = RecordAt(t, t->Count++);
    memset(record, 0, t->RecordSize);
    lstrcpynA(record, name, RAS_MaxEntryName + 1);
    return record;
}

void ForgetNamed(NamedTable* t, const char* name)
{
    for (LONG k = 0; k < t->Count;) {
        if (SameKeyName(RecordAt(t, k), name)) {
            memmove(RecordAt(t, k), RecordAt(t, k + 1), (size_t)(t->Count - k - 1) * t->RecordSize);
            t->Count--;
        } else {
            k++;
        }
    }
}
