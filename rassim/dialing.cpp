// RasDialA and RasHangUpA: validation, the reservation of a device in the shared store, and the
// thread that plays a line's progress states to the caller's notifier and then watches the
// connection for drops, deadlines and hang-ups made by other processes.
#include "rassim/dialing.h"
#include "rassim/conn_status.h"
#include "rassim/paths.h"
#include "rassim/phonebook.h"
#include "rassim/store.h"
#include <raserror.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

namespace {

// A connection this process dialed. The table holds one reference, the connection's thread one.
struct LocalConn {
    // Plays simulated dials and keeps each one in step with the shared store. RasDialA turns the
    // phonebook into a plan, reserves a device and a record, enters a LocalConn in the table, and
    // then runs Progress on the caller's thread or on a new one. Once connected, a thread stays in
    // WatchConnected until the connection is over. This process stops it through HungUp and Stop;
    // others change the record and set the named Watch event, after which CheckStore reads what
    // happened. Notifiers and connection events are called with the store closed and the table
    // unlocked, so they may call back into these functions.
    LONG          Refs;
    DWORD         Handle;
    HANDLE        Stop;          // set by RasHangUpA
    HANDLE        Watch;         // named: set by whoever leaves a request in the store
    volatile LONG HungUp;
    volatile LONG Silenced;      // a RASDIALFUNC2 notifier asked for no more notices
    DWORD         NotifierType;
    // A callback for the types 0, 1 and 2, otherwise a window handle; Notify casts it by
    // NotifierType.
    LPVOID        Notifier;
    ULONG_PTR     CallbackId;
    UINT          WindowMessage;
    LineBehaviour Line;
    int           QuietAfterConnected;   // Notices=windows: the notifier hears nothing after Connected
    volatile LONG Established;           // Connected has been reported
    // The state last reported while dialing, read by DialingState from other threads.
    volatile LONG LastState;
};

const int kMaxLocal = 256;
LocalConn* g_Local[kMaxLocal];
CRITICAL_SECTION g_LocalLock;
volatile LONG g_LocalInit = 0;

void LockLocal()
{
    // The first caller moves the flag from 0 to 1 and creates the lock; others wait for 2, so none
    // enters a critical section that is still being set up.
    if (InterlockedCompareExchange(&g_LocalInit, 1, 0) == 0) {
        InitializeCriticalSection(&g_LocalLock);
        InterlockedExchange(&g_LocalInit, 2);
    }
    while (g_LocalInit != 2)
        Sleep(0);
    EnterCriticalSection(&g_LocalLock);
}

void UnlockLocal() { LeaveCriticalSection(&g_LocalLock); }

void Release(LocalConn* c)
{
    if (InterlockedDecrement(&c->Refs) != 0)
        return;
    CloseHandle(c->Stop);
    // Watch is still null when Reserve failed before creating the event.
    if (c->Watch)
        CloseHandle(c->Watch);
    HeapFree(GetProcessHeap(), 0, c);
}

// Returns 0 when all slots are taken; the caller then still owns the reference and must undo its
// reservation.
int AddLocal(LocalConn* c)
{
    LockLocal();
    for (int i = 0; i < kMaxLocal; i++)
        if (!g_Local[i]) {
            g_Local[i] = c;
            UnlockLocal();
            return 1;
        }
    UnlockLocal();
    return 0;
}

// Takes the connection out of the table; the caller owns the table's reference.
LocalConn* TakeLocal(DWORD handle)
{
    LocalConn* found = NULL;
    LockLocal();
    for (int i = 0; i < kMaxLocal && !found; i++)
        if (g_Local[i] && g_Local[i]->Handle == handle) {
            // The slot is emptied under the lock, so of two simultaneous hang-ups just one gets
            // the pointer and releases the table's reference.
            found = g_Local[i];
            g_Local[i] = NULL;
        }
    UnlockLocal();
    return found;
}

// The event is opened by name because the watcher may live in another process. When no such event
// exists, nobody is waiting and nothing is done.
void WakeWatcher(DWORD handle)
{
    char name[96];
    if (!StoreEventName(name, sizeof name, handle))
        return;
    HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    if (event) {
        SetEvent(event);
        CloseHandle(event);
    }
}

void Notify(LocalConn* c, DWORD state, DWORD error)
{
    // Established is set after the Connected notice has gone out, so a quiet notifier still hears
    // Connected itself and nothing later.
    if (c->HungUp || c->Silenced || !c->Notifier || (c->QuietAfterConnected && c->Established))
        return;
    HRASCONN h = (HRASCONN)(ULONG_PTR)c->Handle;
    RASCONNSTATE s = (RASCONNSTATE)state;
    switch (c->NotifierType) {
    case 0:
        ((RASDIALFUNC)c->Notifier)(WM_RASDIALEVENT, s, error);
        break;
    case 1:
        ((RASDIALFUNC1)c->Notifier)(h, WM_RASDIALEVENT, s, error, 0);
        break;
    case 2:
        if (((RASDIALFUNC2)c->Notifier)(c->CallbackId, 1, h, WM_RASDIALEVENT, s, error, 0) == 0)
            InterlockedExchange(&c->Silenced, 1);
        break;
    default:
        // Posting does not wait for the window's thread, so a busy window cannot hold up the
        // line's progress.
        PostMessageA((HWND)c->Notifier, c->WindowMessage, (WPARAM)state, (LPARAM)error);
        break;
    }
}

// Marks the connection ended (its device stays held until it is hung up) and reports it.
void EndConnection(LocalConn* c, DWORD state, DWORD error)
{
    Store store;
    // Presumed present until the store says otherwise: if the store cannot be opened the failure
    // is still reported, while a record known to be gone ends silently.
    int exists = 1;
    if (StoreOpen(&store) == 0) {
        StoredConn* r = StoreFind(&store, c->Handle);
        exists = r != NULL;
        if (r) {
            r->State = CONN_ENDED;
            r->EndError = error;
            r->Request = REQ_NONE;
            store.Dirty = 1;
        }
        StoreClose(&store);
    }
    if (exists) {
        Notify(c, state, error);
        SignalConnectionEvent(c->Handle, RASCN_Disconnection);
    }
}

enum Check { CHECK_GOING, CHECK_OVER };

// Acts on what the store holds for the connection: a request, a deadline, or its disappearance
// (hung up by another process, or vanished). `state` is the state it is in.
Check CheckStore(LocalConn* c, DWORD state, ULONGLONG* nextDeadline)
{
    Store store;
    // A store that cannot be opened says nothing about the connection, so it counts as still
    // going.
    if (StoreOpen(&store) != 0)
        return CHECK_GOING;
    ULONGLONG now = StoreNow();
    StoredConn* r = StoreFind(&store, c->Handle);
    DWORD endState = 0, endError = 0;
    int ended = 0;
    if (!r || r->State == CONN_SETTLING) {   // hung up by another process, or vanished
        StoreClose(&store);
        return CHECK_OVER;
    }
    // A request goes before the deadlines. Among deadlines that have all passed by a late wake-up,
    // the remote hang-up wins, then the silent loss, then the drop.
    if (r->Request == REQ_ERROR) {
        ended = 1;
        endState = state;
        endError = r->RequestError;
    } else if (r->Request == REQ_REMOTE || (r->RemoteAt && now >= r->RemoteAt)) {
        ended = 1;
        // endError stays 0: a remote hang-up is reported as Disconnected without an error, whereas
        // a failing line reports the state it was in together with an error code.
        endState = RASCS_Disconnected;
    } else if (r->LostAt && now >= r->LostAt) {
        // A lost connection disappears without a notice or an event; its record is removed instead
        // of being marked ended.
        StoreRemove(&store, r);
        StoreClose(&store);
        return CHECK_OVER;
    } else if (r->DropAt && now >= r->DropAt) {
        ended = 1;
        endState = state;
        endError = ERROR_DISCONNECTION;
    }
    if (ended) {
        // The record stays, so the device remains held until RasHangUpA. Clearing the request
        // keeps it from being acted on again.
        r->State = CONN_ENDED;
        r->EndError = endError;
        r->Request = REQ_NONE;
        store.Dirty = 1;
        StoreClose(&store);
        Notify(c, endState, endError);
        SignalConnectionEvent(c->Handle, RASCN_Disconnection);
        return CHECK_OVER;
    }
    if (nextDeadline) {
        // Finds the earliest deadline that is set; 0 means none. With DropAt 0, LostAt 900 and
        // RemoteAt 400, the first is skipped, `next` becomes 900 and then 400.
        ULONGLONG next = 0;
        const ULONGLONG deadlines[] = { r->DropAt, r->LostAt, r->RemoteAt };
        for (ULONGLONG d : deadlines)
            if (d && (!next || d < next))
                next = d;
        *nextDeadline = next;
    }
    StoreClose(&store);
    return CHECK_GOING;
}

// Waits `ms`, acting on requests meanwhile. 0 when the connection is over.
int Pause(LocalConn* c, DWORD ms, DWORD state)
{
    DWORD start = GetTickCount();
    for (;;) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
        DWORD spent = GetTickCount() - start;
        // The rest is worked out anew on each turn, so a wake-up does not restart the pause: woken
        // 400 ms into 1000, it waits 600 more.
        DWORD left = spent >= ms ? 0 : ms - spent;
        // Stop comes first because the wait returns the lowest signalled index, so a hang-up wins
        // over a request that arrives with it.
        HANDLE handles[2] = { c->Stop, c->Watch };
        DWORD w = WaitForMultipleObjects(2, handles, FALSE, left);
        if (w == WAIT_OBJECT_0 || c->HungUp)
            return 0;
        if (w == WAIT_OBJECT_0 + 1) {
            if (CheckStore(c, state, NULL) == CHECK_OVER)
                return 0;
            continue;
        }
        return 1;
    }
}

// Reports one state; 0 when the connection is over.
int Report(LocalConn* c, DWORD state)
{
    if (c->HungUp)
        return 0;
    // Stored before the notice, so that a notifier asking for the connection's status finds the
    // state it is being told about.
    InterlockedExchange(&c->LastState, (LONG)state);
    Notify(c, state, 0);
    // Checked again because the notifier may have hung up from inside the call.
    return !c->HungUp;
}

// Starts the line's deadlines at the moment of connecting, not of dialing. Returns 0 when the
// record has gone or the store cannot be opened, which Progress treats as a hang-up.
int MarkConnected(LocalConn* c)
{
    Store store;
    if (StoreOpen(&store) != 0)
        return 0;
    StoredConn* r = StoreFind(&store, c->Handle);
    if (r) {
        ULONGLONG now = StoreNow();
        r->State = CONN_CONNECTED;
        r->ConnectedAt = now;
        const LineBehaviour& l = c->Line;
        // LINE_NEVER is stored as 0, which CheckStore reads as no deadline.
        r->DropAt = l.DropMs == LINE_NEVER ? 0 : now + STORE_MS(l.DropMs);
        r->LostAt = l.LostMs == LINE_NEVER ? 0 : now + STORE_MS(l.LostMs);
        r->RemoteAt = l.RemoteMs == LINE_NEVER ? 0 : now + STORE_MS(l.RemoteMs);
        store.Dirty = 1;
    }
    StoreClose(&store);
    return r != NULL;
}

// The progress of a dial up to Connected or its failure. Returns 0 when connected, else the
// error it ended with (ERROR_USER_DISCONNECTION when it was hung up or vanished meanwhile).
DWORD Progress(LocalConn* c)
{
    const LineBehaviour& l = c->Line;
    struct Step {
        DWORD State;
        DWORD PauseAfter;
    } steps[8];
    // The longest path, a connecting line with authentication, has 3 + 2 + 3 = 8 steps and fills
    // the array exactly, so a further state needs a larger one.
    int n = 0;
    DWORD failState = 0;
    steps[n++] = { RASCS_OpenPort, l.StepMs };
    steps[n++] = { RASCS_PortOpened, l.StepMs };
    steps[n++] = { RASCS_ConnectDevice, l.StepMs };
    if (l.Outcome == LINE_MODEM_FAIL) {
        failState = RASCS_ConnectDevice;
    } else {
        steps[n++] = { RASCS_DeviceConnected, l.StepMs };
        steps[n++] = { RASCS_AllDevicesConnected, l.StepMs };
        if (l.Outcome == LINE_PPP_FAIL) {
            failState = RASCS_AllDevicesConnected;
            if (!l.SkipAuth) {
                // A failing authentication gets through the first half of its time and then ends
                // in Authenticate, without reaching AuthProject.
                steps[n++] = { RASCS_Authenticate, l.AuthMs / 2 };
                failState = RASCS_Authenticate;
            }
        } else if (!l.SkipAuth) {
            steps[n++] = { RASCS_Authenticate, l.AuthMs / 2 };
            // The remainder, not a second half, keeps the total exact: AuthMs 3001 is split into
            // 1500 and 1501.
            steps[n++] = { RASCS_AuthProject, l.AuthMs - l.AuthMs / 2 };
            steps[n++] = { RASCS_Authenticated, l.StepMs };
        }
    }
    // The last state's pause also runs before a failure is reported, so the line fails after its
    // delay and not together with the state's own notice.
    for (int i = 0; i < n; i++)
        if (!Report(c, steps[i].State) || !Pause(c, steps[i].PauseAfter, steps[i].State))
            return ERROR_USER_DISCONNECTION;
    if (l.Outcome != LINE_CONNECT) {
        EndConnection(c, failState, l.Error);
        return l.Error;
    }
    // The store is marked before the notice goes out, so a status call made from the notifier
    // already finds the connection connected.
    if (c->HungUp || !MarkConnected(c))
        return ERROR_USER_DISCONNECTION;
    InterlockedExchange(&c->LastState, RASCS_Connected);
    Notify(c, RASCS_Connected, 0);
    InterlockedExchange(&c->Established, 1);
    SignalConnectionEvent(c->Handle, RASCN_Connection);
    return 0;
}

// After Connected: waits for a hang-up, a request or the next deadline, until the connection is over.
void WatchConnected(LocalConn* c)
{
    for (;;) {
        ULONGLONG next = 0;
        // The store is read before the first wait and after each wake-up, so a change made before
        // the wait begins is not missed.
        if (c->HungUp || CheckStore(c, RASCS_Connected, &next) == CHECK_OVER)
            return;
        DWORD timeout = INFINITE;
        if (next) {
            ULONGLONG now = StoreNow();
            // Store time is divided by 10000 to give milliseconds, and one is added so that the
            // wait does not end just short of the deadline: 25000 units give 2 + 1 = 3 ms.
            ULONGLONG ms = next > now ? (next - now) / 10000 + 1 : 0;
            // The cap of one hour keeps a far deadline within a DWORD and away from INFINITE;
            // after it the loop works out the rest.
            timeout = ms > 3600000 ? 3600000 : (DWORD)ms;
        }
        HANDLE handles[2] = { c->Stop, c->Watch };
        // Watch and a timeout both lead back to CheckStore, which decides what the wake-up meant.
        if (WaitForMultipleObjects(2, handles, FALSE, timeout) == WAIT_OBJECT_0)
            return;
    }
}

// Allocated by StartThread and freed by the thread, or by StartThread itself when no thread could
// be created.
struct ThreadStart {
    LocalConn* Conn;
    HMODULE    Module;   // keeps rassim loaded while the thread runs
    int        WatchOnly;
};

DWORD WINAPI ConnectionThread(LPVOID p)
{
    ThreadStart start = *(ThreadStart*)p;
    HeapFree(GetProcessHeap(), 0, p);
    // WatchOnly is for a synchronous dial, whose progress the caller's thread has already played
    // to Connected. A dial that fails here needs no watching.
    if (start.WatchOnly || Progress(start.Conn) == 0)
        WatchConnected(start.Conn);
    Release(start.Conn);
    // The module reference must be dropped and the thread ended in a single call: after a plain
    // FreeLibrary the code to return to might be unloaded.
    if (start.Module)
        FreeLibraryAndExitThread(start.Module, 0);
    return 0;
}

int StartThread(LocalConn* c, int watchOnly)
{
    ThreadStart* start = (ThreadStart*)HeapAlloc(GetProcessHeap(), 0, sizeof(ThreadStart));
    if (!start)
        return 0;
    start->Conn = c;
    start->WatchOnly = watchOnly;
    start->Module = NULL;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, (LPCSTR)(void*)&ConnectionThread, &start->Module);
    // Counted before the thread exists, since it may finish and release its reference before
    // CreateThread returns.
    InterlockedIncrement(&c->Refs);
    HANDLE thread = CreateThread(NULL, 0, ConnectionThread, start, 0, NULL);
    if (!thread) {
        InterlockedDecrement(&c->Refs);
        if (start->Module)
            FreeLibrary(start->Module);
        HeapFree(GetProcessHeap(), 0, start);
        return 0;
    }
    // Closing the handle does not stop the thread; nothing waits for it, and its own reference
    // keeps the LocalConn alive.
    CloseHandle(thread);
    return 1;
}

// `format` must take exactly one text argument. The last byte is set because _snprintf leaves a
// truncated text unterminated.
int SetProblem(char* problem, DWORD size, const char* format, const char* detail)
{
    if (problem && size) {
        _snprintf(problem, size, format, detail);
        problem[size - 1] = 0;
    }
    return 0;
}

// Takes a device and a record in the store for a planned dial. With `watchEvent`, the named event
// of the new connection is created while the store is still locked, so that no other process can
// take the connection for one whose dialer has gone.
DWORD Reserve(const DialPlan* plan, DWORD state, DWORD* handle, HANDLE* watchEvent)
{
    Store store;
    DWORD error = StoreOpen(&store);
    if (error)
        return error;
    for (DWORD i = 0; i < store.Data->Count; i++) {
        const StoredConn* r = &store.Data->Conns[i];
        if (StoreIsLive(r) && _stricmp(r->Entry, plan->Entry) == 0) {
            StoreClose(&store);
            return ERROR_DIAL_ALREADY_IN_PROGRESS;
        }
        // The entry's port is still being released after its hang-up.
        if (r->State == CONN_SETTLING && _stricmp(r->Entry, plan->Entry) == 0) {
            StoreClose(&store);
            return ERROR_PORT_ALREADY_OPEN;
        }
    }
    int device = StoreFreeDevice(&store, plan->Devices);
    StoredConn* r = device >= 0 ? StoreAdd(&store) : NULL;
    if (!r) {
        StoreClose(&store);
        return ERROR_PORT_NOT_AVAILABLE;
    }
    r->State = state;
    r->Device = (DWORD)device;
    r->NoIp = plan->Line.NoIp;
    r->SettleMs = plan->Line.SettleMs;
    r->Traffic = plan->Line.Traffic;
    RsCopy(r->Entry, sizeof r->Entry, plan->Entry);
    RsCopy(r->Phonebook, sizeof r->Phonebook, plan->Phonebook);
    RsCopy(r->Number, sizeof r->Number, plan->Number);
    StoreAssignIp(&store, r, plan->Line.Ip);
    if (state == CONN_CONNECTED) {
        const LineBehaviour& l = plan->Line;
        r->ConnectedAt = r->StartedAt;
        r->DropAt = l.DropMs == LINE_NEVER ? 0 : r->StartedAt + STORE_MS(l.DropMs);
        r->LostAt = l.LostMs == LINE_NEVER ? 0 : r->StartedAt + STORE_MS(l.LostMs);
        r->RemoteAt = l.RemoteMs == LINE_NEVER ? 0 : r->StartedAt + STORE_MS(l.RemoteMs);
    }
    *handle = r->Handle;
    if (watchEvent) {
        char name[96];
        *watchEvent = StoreEventName(name, sizeof name, r->Handle) ? CreateEventA(NULL, FALSE, FALSE, name) : NULL;
        if (!*watchEvent) {
            StoreRemove(&store, r);
            StoreClose(&store);
            return ERROR_NOT_ENOUGH_MEMORY;
        }
    }
    StoreClose(&store);
    return 0;
}

// Undoes Reserve for a dial that could not be started. The record is removed outright rather than
// hung up, so no settle time keeps the port busy.
void Unreserve(DWORD handle)
{
    Store store;
    if (StoreOpen(&store) != 0)
        return;
    StoredConn* r = StoreFind(&store, handle);
    if (r)
        StoreRemove(&store, r);
    StoreClose(&store);
}

}  // namespace

DWORD PlanDial(LPCSTR phonebook, const char* entry, const char* number, DialPlan* plan)
{
    // Zeroing leaves Problem an empty text, which callers may copy even when no message was
    // written.
    memset(plan, 0, sizeof *plan);
    int explicitPath = 0;
    if (!RsResolvePhonebook(phonebook, plan->Phonebook, sizeof plan->Phonebook, &explicitPath))
        return ERROR_CANNOT_OPEN_PHONEBOOK;
    Phonebook pb;
    DWORD error = PbkLoad(plan->Phonebook, !explicitPath, &pb);
    if (error) {
        PbkFree(&pb);
        SetProblem(plan->Problem, sizeof plan->Problem, "cannot read the phonebook %s", plan->Phonebook);
        return error;
    }
    plan->Devices = pb.Devices;
    plan->WindowsNotices = pb.WindowsNotices;
    if (explicitPath) {
        // The modems belong to the machine, that is to the default phonebook.
        char path[MAX_PATH];
        Phonebook machine;
        // The test below stops early when the default path is not valid, and the load then never
        // runs. Zeroed, the structure still gives WindowsNotices 0 and can go to PbkFree.
        memset(&machine, 0, sizeof machine);
        plan->Devices = RsDefaultPhonebook(path, sizeof path) && PbkLoad(path, 1, &machine) == 0 ? machine.Devices : 1;
        plan->WindowsNotices = machine.WindowsNotices;
        PbkFree(&machine);
    }
    if (entry[0]) {
        const PbkEntry* e = PbkFindEntry(&pb, entry);
        if (!e) {
            PbkFree(&pb);
            SetProblem(plan->Problem, sizeof plan->Problem, "no entry named %s", entry);
            return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
        }
        if (e->Corrupt) {
            PbkFree(&pb);
            SetProblem(plan->Problem, sizeof plan->Problem, "entry %s has a value too long", entry);
            return ERROR_CORRUPT_PHONEBOOK;
        }
        // strcpy has no bound of its own. Entries with overlong values were turned away above, and
        // RasDialA and the dial command measure `number` beforehand; a new caller must do the
        // same.
        strcpy(plan->Entry, e->Name);
        strcpy(plan->Number, number[0] ? number : e->PhoneNumber);
    } else {
        // A dial without an entry is listed under the number it dialed, after a '.'.
        if (!number[0]) {
            PbkFree(&pb);
            return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
        }
        plan->Entry[0] = '.';
        // One byte less than the field, because the '.' has taken the first: "5551234" is listed
        // as ".5551234". The listed name may be cut, while Number keeps the whole text.
        RsCopy(plan->Entry + 1, sizeof plan->Entry - 1, number);
        strcpy(plan->Number, number);
    }
    // The line is chosen by the number actually dialed, so a number given by the caller can behave
    // differently from the entry's own.
    const PbkLine* line = PbkMatchLine(&pb, plan->Number);
    if (line) {
        char problem[120];
        if (!ParseLineBehaviour(line->Behaviour, &plan->Line, problem, sizeof problem)) {
            _snprintf(plan->Problem, sizeof plan->Problem, "[lines] %s: %s", line->Number, problem);
            plan->Problem[sizeof plan->Problem - 1] = 0;
            PbkFree(&pb);
            return ERROR_CORRUPT_PHONEBOOK;
        }
    } else {
        DefaultLineBehaviour(&plan->Line);
    }
    PbkFree(&pb);
    return 0;
}

DWORD DialConnected(const char* entry, const char* number, DWORD* handle, char* problem, DWORD problemSize)
{
    DialPlan plan;
    DWORD error = PlanDial(NULL, entry, number, &plan);
    // No progress is played: an outcome other than a connection returns its error at once and
    // leaves no record.
    if (!error && plan.Line.Outcome != LINE_CONNECT)
        error = plan.Line.Error;
    // No watch event is asked for, since no thread of this process will follow the connection.
    if (!error)
        error = Reserve(&plan, CONN_CONNECTED, handle, NULL);
    if (problem && problemSize)
        RsCopy(problem, problemSize, plan.Problem);
    return error;
}

DWORD DialingState(DWORD handle)
{
    // The answer for a connection that is not in this process's table, because another process's
    // progress cannot be seen from here.
    DWORD state = RASCS_OpenPort;
    LockLocal();
    for (int i = 0; i < kMaxLocal; i++)
        if (g_Local[i] && g_Local[i]->Handle == handle)
            state = (DWORD)g_Local[i]->LastState;
    UnlockLocal();
    return state;
}

// Becomes false as soon as RasHangUpA takes the connection out of the table, even if its thread is
// still finishing.
int IsDialedHere(DWORD handle)
{
    int found = 0;
    LockLocal();
    for (int i = 0; i < kMaxLocal && !found; i++)
        found = g_Local[i] && g_Local[i]->Handle == handle;
    UnlockLocal();
    return found;
}

void DeviceName(DWORD device, char* name, DWORD size)
{
    // Devices count from 0 and names from 1: device 0 is "rassim modem 1".
    _snprintf(name, size, "rassim modem %lu", device + 1);
    name[size - 1] = 0;
}

DWORD DropConnection(DWORD handle, DWORD request, DWORD error)
{
    Store store;
    DWORD result = StoreOpen(&store);
    if (result)
        return result;
    StoredConn* r = StoreFind(&store, handle);
    int wake = 0;
    if (!r || !StoreIsLive(r)) {
        result = ERROR_INVALID_HANDLE;
    } else if (request != REQ_NONE && StoreIsWatched(handle)) {
        // The record is not ended here: the watching process reads the request, marks the end and
        // tells its own notifier.
        r->Request = request;
        r->RequestError = error;
        store.Dirty = 1;
        wake = 1;
    } else {
        // Vanishes at once: asked to, or nobody is left to be told.
        wake = StoreIsWatched(handle);
        StoreRemove(&store, r);
    }
    StoreClose(&store);
    // Woken after the store is closed, because the watcher opens it straight away.
    if (wake)
        WakeWatcher(handle);
    return result;
}

extern "C" DWORD WINAPI RasDialA(LPRASDIALEXTENSIONS extensions, LPCSTR phonebook, LPRASDIALPARAMSA params,
                                 DWORD notifierType, LPVOID notifier, LPHRASCONN connection)
{
    if (!params || !connection)
        return ERROR_INVALID_PARAMETER;
    // Two layouts are accepted: the full structure and the shorter one that ends before
    // dwSubEntry.
    if (params->dwSize != sizeof(RASDIALPARAMSA) && params->dwSize != offsetof(RASDIALPARAMSA, dwSubEntry))
        return ERROR_INVALID_SIZE;
    if (extensions && extensions->dwSize != sizeof(RASDIALEXTENSIONS) &&
        extensions->dwSize != offsetof(RASDIALEXTENSIONS, reserved1))
        return ERROR_INVALID_SIZE;
    if (notifier && notifierType > 2 && notifierType != 0xFFFFFFFF)
        return ERROR_INVALID_PARAMETER;
    if (notifier && notifierType == 0xFFFFFFFF && !IsWindow((HWND)notifier))
        return ERROR_INVALID_PARAMETER;
    // The caller must therefore clear its handle variable before each dial.
    if (*connection)   // resuming a paused dial is not offered
        return ERROR_INVALID_PARAMETER;
    // These fields come from the caller and may lack a terminator; the ones used later are read as
    // ordinary strings.
    if (RsFieldLength(params->szEntryName, sizeof params->szEntryName) < 0 ||
        RsFieldLength(params->szPhoneNumber, sizeof params->szPhoneNumber) < 0 ||
        RsFieldLength(params->szCallbackNumber, sizeof params->szCallbackNumber) < 0 ||
        RsFieldLength(params->szUserName, sizeof params->szUserName) < 0 ||
        RsFieldLength(params->szPassword, sizeof params->szPassword) < 0 ||
        RsFieldLength(params->szDomain, sizeof params->szDomain) < 0)
        return ERROR_INVALID_PARAMETER;

    DialPlan plan;
    // The credentials are taken as given (PBK_PASSWORD_HANDLE stands for the saved password):
    // no simulated line checks them.
    DWORD error = PlanDial(phonebook, params->szEntryName, params->szPhoneNumber, &plan);
    if (error)
        return error;
    // A refused line returns before a device is reserved, so there is no handle to hang up.
    if (plan.Line.Outcome == LINE_REFUSE)
        return plan.Line.Error;

    LocalConn* c = (LocalConn*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(LocalConn));
    if (!c)
        return ERROR_NOT_ENOUGH_MEMORY;
    c->Refs = 1;
    // Manual reset: once set it stays set, so a hang-up between two waits still ends the next one.
    c->Stop = CreateEventA(NULL, TRUE, FALSE, NULL);
    c->NotifierType = notifierType;
    c->Notifier = notifier;
    // The short structure has no dwCallbackId, and reading it would go past the caller's memory.
    c->CallbackId = params->dwSize == sizeof(RASDIALPARAMSA) ? params->dwCallbackId : 0;
    c->WindowMessage = RegisterWindowMessageA(RASDIALEVENT);
    if (!c->WindowMessage)
        c->WindowMessage = WM_RASDIALEVENT;
    c->Line = plan.Line;
    c->QuietAfterConnected = plan.WindowsNotices;
    if (!c->Stop) {
        Release(c);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    DWORD handle = 0;
    error = Reserve(&plan, CONN_DIALING, &handle, &c->Watch);
    if (error) {
        Release(c);
        return error;
    }
    // Set before the connection enters the table, which is searched by handle.
    c->Handle = handle;
    if (!AddLocal(c)) {
        Unreserve(handle);
        Release(c);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *connection = (HRASCONN)(ULONG_PTR)handle;

    if (!notifier) {
        // Without a notifier the dial is synchronous; a failed one still needs RasHangUpA.
        error = Progress(c);
        // The caller's thread goes back to its own work, so a new one takes over the watching.
        if (error == 0 && !StartThread(c, 1))
            error = ERROR_NOT_ENOUGH_MEMORY;
        return error;
    }
    // The caller's handle is filled in before the thread starts, because the notifier may run, and
    // even hang up, before RasDialA returns.
    if (!StartThread(c, 0)) {
        // The table entry goes before the last reference, so that no lookup can find a freed
        // connection.
        TakeLocal(handle);
        Unreserve(handle);
        Release(c);
        *connection = NULL;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return 0;
}

extern "C" DWORD WINAPI RasHangUpA(HRASCONN connection)
{
    DWORD handle = (DWORD)(ULONG_PTR)connection;
    if (!handle)
        return ERROR_INVALID_HANDLE;
    // Null when another process dialed the connection or when it was already hung up here; the
    // store then decides whether the handle is known.
    LocalConn* c = TakeLocal(handle);
    if (c) {
        // From here on the connection's thread reports nothing more; it is not waited for, so a
        // hang-up from inside the notifier or while the notifier waits on the caller cannot deadlock.
        InterlockedExchange(&c->HungUp, 1);
        SetEvent(c->Stop);
    }
    Store store;
    DWORD error = StoreOpen(&store);
    // A connection dialed here counts as found even if its record has vanished or the store cannot
    // be opened, so hanging it up still succeeds.
    int found = c != NULL, wake = 0, ended = c != NULL;
    if (!error) {
        StoredConn* r = StoreFind(&store, handle);
        if (r) {
            found = 1;
            ended = r->State != CONN_SETTLING;   // hanging up a settling port again changes nothing
            // This process's own thread was woken through Stop; the named event is needed for a
            // watcher elsewhere.
            wake = !c && ended;
            StoreHangUp(&store, r);
        }
        StoreClose(&store);
    }
    if (wake)
        WakeWatcher(handle);
    if (ended)
        SignalConnectionEvent(handle, RASCN_Disconnection);
    // Gives up the table's reference. A thread still inside the notifier holds its own, so the
    // LocalConn outlives this call when needed.
    if (c)
        Release(c);
    if (found)
        return 0;
    // A store that could not be opened is reported as such, since the handle may well be valid.
    return error ? error : ERROR_INVALID_HANDLE;
}
