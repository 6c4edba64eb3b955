// The phonebook merge of the settings dialog. The program merges the phonebook into WorkingCopy
// alone: it removes the records of vanished entries in place, renames a record whose name
// changed only in letter case, and appends the new ones. The three list arrays are then moved
// here so that block i of each belongs to WorkingCopy block i again; every page reads them by
// that index.
#include "settings/working_lists.h"
#include "settings/prop_state.h"
#include "common/messages.h"
#include <string.h>

// A connection of WorkingCopy before the merge: its block, which a kept record keeps, and its
// name.
struct OldConnection {
    const void* Block;
    char        Name[257];
};

struct MergeMap {
    const OldConnection* Old;
    LONG  OldCount;
    LONG* From;       // per new place: the old place whose blocks it takes, or -1
    LONG  NewCount;
};

static void* Allocate(DWORD bytes)
{
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes ? bytes : 1);
}

static void Free(void* p)
{
    if (p)
        HeapFree(GetProcessHeap(), 0, p);
}

static const char* NameAt(LONG j)
{
    const ConnectionEntry* e = (const ConnectionEntry*)DynGet(&WorkingCopy, j);
    return e ? e->EntryName : "";
}

// Which old place each new place continues: the same block (a kept or case-renamed record),
// else the same name, else, for the one entry Edit renamed, the edited entry.
static void MatchConnections(MergeMap* map, const char* editedName, bool* renamed)
{
    bool* used = (bool*)Allocate(map->OldCount * sizeof(bool));
    *renamed = false;
    for (LONG j = 0; j < map->NewCount; j++)
        map->From[j] = -1;
    if (!used)
        return;
    for (LONG j = 0; j < map->NewCount; j++) {
        const void* block = DynGet(&WorkingCopy, j);
        for (LONG k = 0; k < map->OldCount && map->From[j] < 0; k++)
            if (!used[k] && map->Old[k].Block == block)
                map->From[j] = k, used[k] = true;
    }
    LONG unmatched = -1, unmatchedCount = 0;
    for (LONG j = 0; j < map->NewCount; j++) {
        for (LONG k = 0; k < map->OldCount && map->From[j] < 0; k++)
            if (!used[k] && strncmp(map->Old[k].Name, NameAt(j), 256) == 0)
                map->From[j] = k, used[k] = true;
        if (map->From[j] < 0)
            unmatched = j, unmatchedCount++;
    }
    if (editedName && unmatchedCount == 1) {
        for (LONG k = 0; k < map->OldCount; k++)
            if (!used[k] && strncmp(map->Old[k].Name, editedName, 256) == 0) {
                map->From[unmatched] = k;
                *renamed = true;
                break;
            }
    }
    Free(used);
}

// The blocks a connection that continues no old one starts with: what the program has stored
// for it (nothing, for a new entry).
static void* FreshBlock(DynArray* list, UINT request, LONG j)
{
    LONG live = -1;
    LiveEntryNamed(NameAt(j), &live);
    if (list == &SoundPaths) {
        if (live >= 0)
            return AppendStoredSounds(live);
        void* paths = DynAppend(list, SOUND_PATHS_SIZE);
        if (paths)
            memset(paths, 0, SOUND_PATHS_SIZE);
        return paths;
    }
    if (live >= 0)
        return AppendStoredList(list, request, live);
    void* block = DynAppend(list, sizeof(DWORD));
    if (block)
        *(DWORD*)block = 0;
    return block;
}

// Puts `list` in the new order; 0 when it could not (it was out of step already, or a block
// could not be allocated).
static int Reorder(DynArray* list, UINT request, const MergeMap& map)
{
    if (list->Count != map.OldCount)
        return 0;
    void** wanted = (void**)Allocate(map.NewCount * sizeof(void*));
    if (!wanted)
        return 0;
    int ok = 1;
    for (LONG j = 0; j < map.NewCount; j++)
        wanted[j] = map.From[j] >= 0 ? DynGet(list, map.From[j]) : NULL;
    for (LONG j = 0; j < map.NewCount && ok; j++)
        if (!wanted[j] && !(wanted[j] = FreshBlock(list, request, j)))
            ok = 0;
    for (LONG j = 0; j < map.NewCount && ok; j++)
        DynMove(list, DynFind(list, wanted[j]), j);
    // What is left behind the new connections belonged to removed ones.
    while (ok && list->Count > map.NewCount)
        DynRemove(list, list->Count - 1);
    Free(wanted);
    return ok;
}

struct ListPart {
    DynArray* List;
    UINT      Request;
    DWORD     LoadPart;
    DWORD     RecordSize; // 0 for the sound paths
    int*      Modified;   // the flag of the page whose save routine stores this list
};

static bool HoldsAnything(const ListPart& part, LONG j)
{
    const BYTE* block = (const BYTE*)DynGet(part.List, j);
    if (!block)
        return false;
    if (!part.RecordSize)
        return block[0] || block[SOUND_CLOSE_OFFSET];
    return DynItemSize(part.List, j) >= part.RecordSize;
}

static void FollowConnections(const OldConnection* old, LONG oldCount, const char* editedName)
{
    static const ListPart kParts[] = {
        {&AppLists, MSG_READ_APPS, LOAD_APPS, sizeof(AppRecord), &ActionsModified},
        {&TimerLists, MSG_READ_TIMERS, LOAD_TIMERS, sizeof(TimerRecord), &ActionsModified},
        {&SoundPaths, MSG_READ_SOUNDS, LOAD_SOUNDS, 0, &OtherModified},
    };
    MergeMap map = {old, oldCount, NULL, WorkingCopy.Count};
    map.From = (LONG*)Allocate(map.NewCount * sizeof(LONG));
    bool renamed = false;
    if (map.From)
        MatchConnections(&map, editedName, &renamed);
    for (const ListPart& part : kParts) {
        // Out of memory: the list is read again from the program, in step, without what was not
        // applied yet.
        if (!map.From || !Reorder(part.List, part.Request, map)) {
            LoadWorkingCopies(part.LoadPart);
            continue;
        }
        // The program keeps the stored lists of a renamed entry under its old name, which is
        // gone: they are stored under the new name at the next Apply.
        if (!renamed)
            continue;
        for (LONG j = 0; j < map.NewCount; j++)
            if (map.From[j] >= 0 && strncmp(old[map.From[j]].Name, editedName, 256) == 0 &&
                HoldsAnything(part, j))
                MarkModified(part.Modified);
    }
    Free(map.From);
}

LRESULT MergePhonebookChange(UINT message, const char* editedName)
{
    LONG oldCount = WorkingCopy.Count;
    OldConnection* old = (OldConnection*)Allocate(oldCount * sizeof(OldConnection));
    for (LONG k = 0; old && k < oldCount; k++) {
        old[k].Block = DynGet(&WorkingCopy, k);
        lstrcpynA(old[k].Name, NameAt(k), sizeof old[k].Name);
    }
    LRESULT answer = SendMessageA(g_Prop.MainWindow, message, 0, (LPARAM)&WorkingCopy);
    if (answer == 1) {
        if (old)
            FollowConnections(old, oldCount, editedName);
        else
            LoadWorkingCopies(LOAD_APPS | LOAD_TIMERS | LOAD_SOUNDS);
    }
    Free(old);
    return answer;
}
