// The RAS notice queue: a growable ring of notices behind one critical section. Only this file
// is touched by the service's thread; everything it hands over is acted on by the UI thread.
#include "program/engine/notice_queue.h"
#include "program/engine/dialer.h"
#include "program/engine/engine_state.h"
#include <string.h>

namespace {
struct NoticeQueue {
    CRITICAL_SECTION Lock;
    RasNotice* Items;
    LONG Capacity;
    LONG Head;          // oldest notice
    LONG Count;
    bool WakePending;   // a MSG_RAS_NOTICE is on its way
    NoticeQueue() : Items(NULL), Capacity(0), Head(0), Count(0), WakePending(false) { InitializeCriticalSection(&Lock); }
    ~NoticeQueue()
    {
        if (Items)
            HeapFree(GetProcessHeap(), 0, Items);
        DeleteCriticalSection(&Lock);
    }
};
NoticeQueue s_queue;
bool s_draining;
}

// Doubles the ring, unwrapping it so that the oldest notice comes first. Called under the lock.
static bool GrowQueue()
{
    LONG capacity = s_queue.Capacity ? s_queue.Capacity * 2 : 64;
    RasNotice* items = (RasNotice*)HeapAlloc(GetProcessHeap(), 0, capacity * sizeof(RasNotice));
    if (!items)
        return false;
    for (LONG i = 0; i < s_queue.Count; i++)
        items[i] = s_queue.Items[(s_queue.Head + i) % s_queue.Capacity];
    if (s_queue.Items)
        HeapFree(GetProcessHeap(), 0, s_queue.Items);
    s_queue.Items = items;
    s_queue.Capacity = capacity;
    s_queue.Head = 0;
    return true;
}

int PushRasNotice(HRASCONN handle, UINT state, DWORD error)
{
    EnterCriticalSection(&s_queue.Lock);
    if (s_queue.Count == s_queue.Capacity && !GrowQueue()) {
        LeaveCriticalSection(&s_queue.Lock);
        return 0;
    }
    RasNotice& n = s_queue.Items[(s_queue.Head + s_queue.Count) % s_queue.Capacity];
    n.Handle = handle;
    n.State = state;
    n.Error = error;
    s_queue.Count++;
    bool wake = !s_queue.WakePending;
    s_queue.WakePending = true;
    LeaveCriticalSection(&s_queue.Lock);

    if (wake && !PostMessageA(g_Engine.CommandWindow, MSG_RAS_NOTICE, 0, 0)) {
        // The tick will find the notice; let the next push try to post again.
        EnterCriticalSection(&s_queue.Lock);
        s_queue.WakePending = false;
        LeaveCriticalSection(&s_queue.Lock);
    }
    return 1;
}

int PopRasNotice(RasNotice* notice)
{
    EnterCriticalSection(&s_queue.Lock);
    int got = s_queue.Count > 0;
    if (got) {
        *notice = s_queue.Items[s_queue.Head];
        s_queue.Head = (s_queue.Head + 1) % s_queue.Capacity;
        s_queue.Count--;
    }
    LeaveCriticalSection(&s_queue.Lock);
    return got;
}

LONG PendingRasNotices()
{
    EnterCriticalSection(&s_queue.Lock);
    LONG n = s_queue.Count;
    LeaveCriticalSection(&s_queue.Lock);
    return n;
}

void DrainRasNotices()
{
    // A handler that pumps messages must not start a second drain: the notice in hand has to be
    // finished before the next one starts.
    if (s_draining)
        return;
    s_draining = true;
    EnterCriticalSection(&s_queue.Lock);
    s_queue.WakePending = false;
    LeaveCriticalSection(&s_queue.Lock);
    RasNotice n;
    while (PopRasNotice(&n)) {
        if (n.State == RAS_NOTICE_LINE_ENDED)
            OnLineEnded();
        else
            OnRasNotify(n.Handle, n.State, n.Error);
    }
    s_draining = false;
}

void WINAPI RasDialNotifier(HRASCONN handle, UINT, RASCONNSTATE state, DWORD error, DWORD)
{
    PushRasNotice(handle, (UINT)state, error);
}

int OnRasNoticeMessage(HWND, WPARAM, LPARAM, LRESULT* result)
{
    DrainRasNotices();
    *result = 0;
    return 1;
}
