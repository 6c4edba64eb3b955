// The queue of counter writes (see counter_writer.h). It belongs to the thread that queues the
// writes (the user-interface thread): the loader threads of the start and of the exit use the
// registry too, and their accesses leave the queue alone.
#include "program/store/counter_writer.h"
#include "program/store/registry_access.h"

#define QUEUE_ROOM     128   // the changed values of ten connections at once, with room to spare
#define WRITES_PER_TICK  2

struct CounterWrite {
    HKEY        Key;
    const char* Name;
    BOOL        Wide;    // a REG_QWORD
    ULONGLONG   Value;
};

static CounterWrite s_queue[QUEUE_ROOM];
static LONG s_first, s_queued;   // a ring of s_queued writes from s_first
static BOOL s_writing;           // inside WriteSome: the writes' own accesses must not flush
static BOOL s_failed;
static DWORD s_thread;           // the thread that queued the writes; no other one touches them

static int Queue(HKEY key, const char* name, BOOL wide, ULONGLONG value)
{
    if (!key || !name || s_queued == QUEUE_ROOM)
        return 0;
    s_thread = GetCurrentThreadId();
    CounterWrite& w = s_queue[(s_first + s_queued) % QUEUE_ROOM];
    w.Key = key;
    w.Name = name;
    w.Wide = wide;
    w.Value = value;
    s_queued++;
    return 1;
}

int QueueCounterWrite(HKEY key, const char* name, DWORD value)
{
    return Queue(key, name, FALSE, value);
}

int QueueCounterWriteQword(HKEY key, const char* name, ULONGLONG value)
{
    return Queue(key, name, TRUE, value);
}

static void WriteSome(LONG count)
{
    s_writing = TRUE;
    for (; count > 0 && s_queued > 0; count--) {
        CounterWrite w = s_queue[s_first];
        s_first = (s_first + 1) % QUEUE_ROOM;
        s_queued--;
        int ok = w.Wide ? WriteQword(w.Key, w.Name, w.Value, 0) : WriteDword(w.Key, w.Name, (DWORD)w.Value, 0);
        if (!ok)
            s_failed = TRUE;
    }
    s_writing = FALSE;
}

void WriteQueuedCounters()
{
    // Eight ticks' worth at most waits: beyond that, each tick makes an eighth of the queue.
    LONG count = s_queued > 8 * WRITES_PER_TICK ? (s_queued + 7) / 8 : WRITES_PER_TICK;
    WriteSome(count);
}

void FlushCounterWrites()
{
    // Another thread's access is of other values (a password written at the exit): the queued
    // writes need not come before it.
    if (GetCurrentThreadId() != s_thread)
        return;
    if (s_queued > 0 && !s_writing)
        WriteSome(s_queued);
}

int TakeCounterWriteFailure()
{
    BOOL failed = s_failed;
    s_failed = FALSE;
    return failed;
}
