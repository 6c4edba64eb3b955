// The event list core: adding, dropping, shifting and arming events, and the once-a-second pass
// that fires due events. The stored timers are turned into events by timers.cpp.
#include "program/engine/scheduler.h"
#include "program/engine/dialer.h"
#include "program/engine/status_text.h"
#include "program/engine/engine_state.h"
#include "program/engine/view.h"
#include <string.h>

static const DWORD kStateBits = DS_WAITING | DS_DIALING | DS_CONNECTED | DS_AUTHENTICATING;
static const DWORD kDialBits = DS_WAITING | DS_DIALING | DS_AUTHENTICATING;

static ScheduledEvent* EventAt(LONG i)
{
    return (ScheduledEvent*)DynGet(&g_Events, i);
}

static void PostCommand(WPARAM command, LONG index)
{
    PostMessageA(g_Engine.CommandWindow, MSG_ENTRY_COMMAND, command, index);
}

ScheduledEvent* AddEvent(LONG entry, DWORD flags, DWORD dueTick, DWORD word2, DWORD word3)
{
    if (!EntryAt(entry))
        return NULL;
    ScheduledEvent* ev = (ScheduledEvent*)DynAppend(&g_Events, sizeof(ScheduledEvent));
    if (!ev)
        return NULL;
    ev->Period = 0;   // DynAppend wrote the block size into the first word
    ev->DueTick = dueTick;
    ev->DisconnectAfter = word2;
    ev->TryToConnect = word3;
    ev->EventFlags = flags;
    ev->EventEntry = (DWORD)entry;
    return ev;
}

static int DropEvents(LONG entry, bool internal)
{
    int removed = 0;
    for (LONG i = 0; i < g_Events.Count;) {
        ScheduledEvent* ev = EventAt(i);
        if (ev->EventEntry == (DWORD)entry && ((ev->EventFlags & EV_INTERNAL) != 0) == internal) {
            DynRemove(&g_Events, i);   // the next event moved into slot i
            removed = 1;
        } else {
            i++;
        }
    }
    return removed;
}

int DropTimerEvents(LONG entry)
{
    return DropEvents(entry, false);
}

int DropInternalEvents(LONG entry)
{
    return DropEvents(entry, true);
}

DWORD DueAfter(DWORD now, DWORD delay)
{
    if (delay > MAX_EVENT_DELAY)
        delay = MAX_EVENT_DELAY;
    DWORD due = now + delay;
    return due == EV_NOT_ARMED ? 0 : due;   // one millisecond later rather than never
}

BOOL IsDue(DWORD dueTick, DWORD now)
{
    return dueTick != EV_NOT_ARMED && (LONG)(now - dueTick) >= 0;
}

void ArmDisconnectAfter(LONG entry, DWORD connectTick)
{
    for (LONG i = 0; i < g_Events.Count; i++) {
        ScheduledEvent* ev = EventAt(i);
        if (ev->EventEntry == (DWORD)entry && (ev->EventFlags & EV_DISCONNECT_AFTER) &&
            ev->DueTick == EV_NOT_ARMED) {
            ev->DueTick = DueAfter(connectTick, ev->DisconnectAfter);
            return;
        }
    }
}

// What a due event does. Returns false when the event is to stay as it is (skipping the re-arm
// or removal); *restart is set when the walk must begin again at the first event.
static bool FireEvent(ScheduledEvent* ev, DWORD now, bool* restart)
{
    LONG index = (LONG)ev->EventEntry;
    ConnectionEntry* e = EntryAt(index);
    if (e->UseTimers != 1 && !(ev->EventFlags & EV_INTERNAL))
        return true;

    if (ev->EventFlags & TF_CONNECT) {
        if (e->RasConn)
            return true;
        if (ev->EventFlags & EV_REDIAL) {
            if (e->DialState & DS_WAITING)
                PostCommand(CMD_RETRY, index);
        } else if (!(e->DialState & kStateBits)) {
            PostCommand(CMD_DIAL, index);
        }
        if (ev->TryToConnect != 0)
            AddEvent(index, EV_INTERNAL | EV_STOP_TRYING, DueAfter(now, ev->TryToConnect), 0, 0);
        if (ev->DisconnectAfter != 0)
            AddEvent(index, EV_INTERNAL | EV_DISCONNECT_AFTER, EV_NOT_ARMED, ev->DisconnectAfter, 0);
    } else if (ev->EventFlags & EV_STOP_TRYING) {
        if (e->DialState & (DS_DIALING | DS_WAITING)) {
            PostCommand(CMD_HANG_UP, index);
            e->DialState &= ~kStateBits;
            ShowAttemptAbandoned(index);
            if (DropInternalEvents(index)) {   // this event went with them
                *restart = true;
                return false;
            }
        }
    } else if (ev->EventFlags & EV_DIAL_TIMEOUT) {
        if ((e->DialState & DS_DIALING) && (e->DialState & DS_ATTEMPT_MASK) == ev->TryToConnect &&
            e->EmulateBussy == 1) {
            if (e->DialState & DS_AUTHENTICATING) {
                ev->DueTick = DueAfter(now, e->DialingPeriod);
                return false;
            }
            SendMessageA(g_Engine.CommandWindow, MSG_ENTRY_COMMAND, CMD_HANG_UP, index);
            AppendStatusText(STATUS_DIAL_TIMEOUT);
            g_View.StatusChanged();
            if (!AdvancePhone(index))
                EntryAt(index)->DialState &= ~kStateBits;
        }
    } else {
        // A disconnect timer or a disconnect limit.
        e->DialState &= ~kDialBits;
        PostCommand(CMD_HANG_UP, index);
    }
    return true;
}

void RunScheduler(DWORD now)
{
    for (LONG i = 0; i < g_Events.Count;) {
        ScheduledEvent* ev = EventAt(i);
        if (!IsDue(ev->DueTick, now) || !EntryAt((LONG)ev->EventEntry)) {
            i++;
            continue;
        }
        bool restart = false;
        if (!FireEvent(ev, now, &restart)) {
            i = restart ? 0 : i + 1;
            continue;
        }
        // Re-armed by the same kind bit that planned it.
        DWORD kind = (ev->EventFlags & EV_INTERNAL) ? 0 : TimerKind(ev->EventFlags);
        if (kind == TF_PERIODIC) {
            ev->DueTick = DueAfter(now, ev->Period);
        } else if (kind == TF_HOURLY) {
            ev->DueTick = DueAfter(now, 3600000);
        } else {
            if (kind == TF_ONCE)
                PostMessageA(g_Engine.CommandWindow, MSG_SETTINGS_CHANGED, 0, PAGE_ACTIONS);
            DynRemove(&g_Events, i);
            continue;
        }
        i++;
    }
}

// Names of the connections at the time of the pin, by index: a record is known by its
// EntryName, so an event finds its connection again wherever it moved.
static char (*s_pinnedNames)[sizeof(((ConnectionEntry*)0)->EntryName)];
static LONG s_pinnedCount;

static void ForgetPins()
{
    if (s_pinnedNames)
        HeapFree(GetProcessHeap(), 0, s_pinnedNames);
    s_pinnedNames = NULL;
    s_pinnedCount = 0;
}

void PinInternalEvents()
{
    ForgetPins();
    LONG n = EntryCount();
    if (n == 0)
        return;
    s_pinnedNames = (char(*)[sizeof(((ConnectionEntry*)0)->EntryName)])HeapAlloc(
        GetProcessHeap(), 0, n * sizeof *s_pinnedNames);
    if (!s_pinnedNames)
        return;
    for (LONG i = 0; i < n; i++)
        lstrcpynA(s_pinnedNames[i], EntryAt(i)->EntryName, sizeof *s_pinnedNames);
    s_pinnedCount = n;
}

static LONG FindByName(const char* name)
{
    for (LONG i = 0; i < EntryCount(); i++)
        if (strncmp(EntryAt(i)->EntryName, name, sizeof *s_pinnedNames) == 0)
            return i;
    return -1;
}

void ReplanAllEvents()
{
    for (LONG i = 0; i < g_Events.Count;) {
        ScheduledEvent* ev = EventAt(i);
        LONG index = (LONG)ev->EventEntry;
        if (ev->EventFlags & EV_INTERNAL) {
            if (s_pinnedNames)
                index = index < s_pinnedCount ? FindByName(s_pinnedNames[index]) : -1;
        } else {
            index = -1;   // timer events are planned anew below
        }
        if (index < 0) {
            DynRemove(&g_Events, i);
            continue;
        }
        ev->EventEntry = (DWORD)index;
        i++;
    }
    ForgetPins();
    for (LONG i = 0; i < EntryCount(); i++)
        ExpandTimers(i);
}
