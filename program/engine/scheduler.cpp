// The event list core: adding, dropping, shifting and arming events, and the once-a-second pass
// that fires due events. The stored timers are turned into events by timers.cpp.
#include "program/engine/scheduler.h"
#include "program/engine/dialer.h"
#include "program/engine/status_text.h"
#include "program/shell/app.h"
#include "program/shell/main_window.h"

static const DWORD kStateBits = DS_WAITING | DS_DIALING | DS_CONNECTED | DS_AUTHENTICATING;
static const DWORD kDialBits = DS_WAITING | DS_DIALING | DS_AUTHENTICATING;

static ScheduledEvent* EventAt(LONG i)
{
    return (ScheduledEvent*)DynGet(&g_Events, i);
}

static void PostCommand(WPARAM command, LONG index)
{
    PostMessageA(g_App.MainWindow, MSG_ENTRY_COMMAND, command, index);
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

void ShiftEvents(LONG entry, LONG shift)
{
    for (LONG i = 0; i < g_Events.Count; i++) {
        ScheduledEvent* ev = EventAt(i);
        if (ev->EventEntry == (DWORD)entry && ev->DueTick != EV_NOT_ARMED)
            ev->DueTick += (DWORD)shift;
    }
}

void ArmDisconnectAfter(LONG entry, DWORD connectTick)
{
    for (LONG i = 0; i < g_Events.Count; i++) {
        ScheduledEvent* ev = EventAt(i);
        if (ev->EventEntry == (DWORD)entry && (ev->EventFlags & EV_DISCONNECT_AFTER) &&
            ev->DueTick == EV_NOT_ARMED) {
            ev->DueTick = connectTick + ev->DisconnectAfter;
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
            AddEvent(index, EV_INTERNAL | EV_STOP_TRYING, now + ev->TryToConnect, 0, 0);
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
                ev->DueTick = now + e->DialingPeriod;
                return false;
            }
            SendMessageA(g_App.MainWindow, MSG_ENTRY_COMMAND, CMD_HANG_UP, index);
            AppendStatusText(STATUS_DIAL_TIMEOUT);
            ShowStatusText();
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
        if (ev->DueTick > now || !EntryAt((LONG)ev->EventEntry)) {
            i++;
            continue;
        }
        bool restart = false;
        if (!FireEvent(ev, now, &restart)) {
            i = restart ? 0 : i + 1;
            continue;
        }
        if (ev->EventFlags & TF_PERIODIC) {
            ev->DueTick = now + ev->Period;
        } else if (ev->EventFlags & TF_HOURLY) {
            ev->DueTick = now + 3600000;
        } else {
            if (ev->EventFlags & TF_ONCE)
                PostMessageA(g_App.MainWindow, MSG_SETTINGS_CHANGED, 0, PAGE_ACTIONS);
            DynRemove(&g_Events, i);
            continue;
        }
        i++;
    }
}

void PinInternalEvents()
{
    for (LONG i = 0; i < g_Events.Count; i++) {
        ScheduledEvent* ev = EventAt(i);
        ev->Reserved = (ev->EventFlags & EV_INTERNAL) ? (DWORD)(UINT_PTR)EntryAt((LONG)ev->EventEntry) : 0;
    }
}

void ReplanAllEvents()
{
    for (LONG i = 0; i < g_Events.Count;) {
        ScheduledEvent* ev = EventAt(i);
        if (!(ev->EventFlags & EV_INTERNAL)) {
            DynRemove(&g_Events, i);
            continue;
        }
        if (ev->Reserved) {
            LONG index = DynFind(&g_Connections, (void*)(UINT_PTR)ev->Reserved);
            ev->Reserved = 0;
            if (index < 0 || index >= EntryCount()) {
                DynRemove(&g_Events, i);
                continue;
            }
            ev->EventEntry = (DWORD)index;
        }
        i++;
    }
    for (LONG i = 0; i < EntryCount(); i++)
        ExpandTimers(i);
}
