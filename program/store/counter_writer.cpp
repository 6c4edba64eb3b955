// The queue of counter writes (see counter_writer.h). It is used by the user-interface thread
// only; the loader threads of the start find it empty.
#include "program/store/counter_writer.h"
#include "program/store/registry.h"

#define QUEUE_ROOM     128   // the changed values of ten connections at once, with room to spare
#define WRITES_PER_TICK  2

struct CounterWrite {
    HKEY        Key;
    const char* Name;
    DWORD       Value;
};

static CounterWrite s_queue[QUEUE_ROOM];
static LONG s_first, s_queued;   // a ring of s_queued writes from s_first
static BOOL s_writing;           // inside WriteSome: the writes' own accesses must not flush
static BOOL s_failed;

int QueueCounterWrite(HKEY key, const char* name, DWORD value)
{
    if (!key || !name || s_queued == QUEUE_ROOM)
        return 0;
    CounterWrite& w = s_queue[(s_first + s_queued) % QUEUE_ROOM];
    w.Key = key;
    w.Name = name;
    w.Value = value;
    s_queued++;
    return 1;
}

static void WriteSome(LONG count)
{
    s_writing = TRUE;
    for (; count > 0 && s_queued > 0; count--) {
        CounterWrite w = s_queue[s_first];
        s_first = (s_first + 1) % QUEUE_ROOM;
        s_queued--;
        if (!WriteDword(w.Key, w.Name, w.Value, 0))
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
    if (s_queued > 0 && !s_writing)
        WriteSome(s_queued);
}

int TakeCounterWriteFailure()
{
    BOOL failed = s_failed;
    s_failed = FALSE;
    return failed;
}
