// The counter writer thread and its queue (see counter_writer.h).
#include "program/store/counter_writer.h"
#include "program/store/registry.h"

#define QUEUE_ROOM          128   // 13 values of ten connections at once, with room to spare
#define WRITER_THREAD_STACK (64 * 1024)

struct CounterWrite {
    HKEY        Key;
    const char* Name;
    DWORD       Value;
};

static struct WriterLock {
    CRITICAL_SECTION Section;
    WriterLock() { InitializeCriticalSection(&Section); }
} s_lock;

static CounterWrite s_queue[QUEUE_ROOM];
static LONG   s_first, s_queued;   // ring of s_queued items from s_first
static LONG   s_unfinished;        // queued plus the one being written
static LONG   s_failed;
static BOOL   s_stopping;
static HANDLE s_thread;
static DWORD  s_threadId;
// Auto-reset: something to write, or the stop. Set only when the queue was empty, since each
// SetEvent is a round trip to the server itself; a working writer empties the queue anyway.
static HANDLE s_work;

static DWORD WINAPI WriterThread(LPVOID)
{
    for (;;) {
        WaitForSingleObject(s_work, INFINITE);
        for (;;) {
            EnterCriticalSection(&s_lock.Section);
            if (s_queued == 0) {
                BOOL stop = s_stopping;
                LeaveCriticalSection(&s_lock.Section);
                if (stop)
                    return 0;
                break;
            }
            CounterWrite w = s_queue[s_first];
            s_first = (s_first + 1) % QUEUE_ROOM;
            s_queued--;
            LeaveCriticalSection(&s_lock.Section);

            if (!WriteDword(w.Key, w.Name, w.Value, 0))
                InterlockedExchange(&s_failed, 1);

            InterlockedDecrement(&s_unfinished);
        }
    }
}

// Called with the lock held.
static BOOL StartWriter()
{
    if (s_thread)
        return TRUE;
    if (!s_work)
        s_work = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (!s_work)
        return FALSE;
    s_stopping = FALSE;
    s_thread = CreateThread(NULL, WRITER_THREAD_STACK, WriterThread, NULL,
                            STACK_SIZE_PARAM_IS_A_RESERVATION, &s_threadId);
    return s_thread != NULL;
}

int QueueCounterWrite(HKEY key, const char* name, DWORD value)
{
    if (!key || !name)
        return 0;
    EnterCriticalSection(&s_lock.Section);
    BOOL queued = s_queued < QUEUE_ROOM && StartWriter();
    if (queued) {
        CounterWrite& w = s_queue[(s_first + s_queued) % QUEUE_ROOM];
        w.Key = key;
        w.Name = name;
        w.Value = value;
        s_queued++;
        if (InterlockedIncrement(&s_unfinished) == 1)
            SetEvent(s_work);
    }
    LeaveCriticalSection(&s_lock.Section);
    return queued;
}

void WaitCounterWrites()
{
    if (!s_thread || GetCurrentThreadId() == s_threadId)
        return;
    // A few writes at most are ever waiting (a connection's changed counters): yielding until
    // they are done costs less than an event set and reset at every pass.
    for (int spins = 0; InterlockedCompareExchange(&s_unfinished, 0, 0) != 0; spins++)
        Sleep(spins < 1000 ? 0 : 1);
}

int TakeCounterWriteFailure()
{
    return InterlockedExchange(&s_failed, 0) != 0;
}

void StopCounterWriter()
{
    if (!s_thread || GetCurrentThreadId() == s_threadId)
        return;
    EnterCriticalSection(&s_lock.Section);
    s_stopping = TRUE;
    SetEvent(s_work);
    LeaveCriticalSection(&s_lock.Section);
    WaitForSingleObject(s_thread, INFINITE);   // it ends once the queue is empty
    CloseHandle(s_thread);
    s_thread = NULL;
    s_threadId = 0;
}
