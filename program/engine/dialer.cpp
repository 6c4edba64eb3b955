// Dialing and the connection state machine. Everything here runs on the user-interface thread:
// as MSG_ENTRY_COMMAND handlers, from the 250 ms tick, or for a RAS notice that the notifier
// queued (notice_queue.cpp). Other parts ask for a dial or a hang-up only through
// MSG_ENTRY_COMMAND. What changed is told to the window through the view (view.h).
#include "program/engine/dialer.h"
#include "program/engine/resume.h"
#include "program/engine/ras_api.h"
#include "program/engine/traffic_watch.h"
#include "program/engine/phonebook.h"
#include "program/engine/port_settle.h"
#include "program/engine/scheduler.h"
#include "program/engine/actions.h"
#include "program/engine/status_text.h"
#include "program/engine/limit_watch.h"
#include "program/engine/engine_state.h"
#include "program/engine/view.h"
#include "program/engine/date_change.h"
#include "program/tariff/accounting.h"
#include "program/tariff/calendar.h"
#include "common/text_builder.h"
#include "common/timesource.h"
#include "program/store/entry_settings.h"
#include "program/store/password.h"
#include "program/store/counter_writer.h"
#include "formats/orvanta1.h"
#include <string.h>

BOOL (WINAPI* g_MessageBeep)(UINT) = MessageBeep;

static const DWORD kStateBits = DS_WAITING | DS_DIALING | DS_CONNECTED | DS_AUTHENTICATING;
static const DWORD kDialBits = DS_WAITING | DS_DIALING | DS_AUTHENTICATING;
static const DWORD kReconnect = EV_INTERNAL | TF_CONNECT;
static const DWORD kRedial = EV_INTERNAL | EV_REDIAL | TF_CONNECT;

// Program text and authentication flag of each RAS connection state.
struct StateText {
    UINT State;
    int  Text;
    bool Authenticating;
};
static const StateText kStateTexts[] = {
    {RASCS_OpenPort, 9, false},           {RASCS_PortOpened, 10, false},
    {RASCS_ConnectDevice, 11, false},     {RASCS_DeviceConnected, 12, false},
    {RASCS_AllDevicesConnected, 2, false},
    {RASCS_Authenticate, 13, true},       {RASCS_AuthNotify, 14, true},
    {RASCS_AuthRetry, 15, true},          {RASCS_AuthCallback, 16, true},
    {RASCS_AuthChangePassword, 17, true}, {RASCS_AuthProject, 18, true},
    {RASCS_AuthLinkSpeed, 19, true},      {RASCS_AuthAck, 20, true},
    {RASCS_ReAuthenticate, 21, true},     {RASCS_Authenticated, 22, true},
    {RASCS_PrepareForCallback, 23, false}, {RASCS_WaitForModemReset, 24, false},
    {RASCS_WaitForCallback, 25, false},   {RASCS_Projected, 26, false},
    {RASCS_StartAuthentication, 27, true}, {RASCS_CallbackComplete, 28, false},
    {RASCS_LogonNetwork, 29, true},       {RASCS_SubEntryConnected, 30, false},
    {RASCS_SubEntryDisconnected, 31, false},
    {RASCS_Interactive, 32, false},       {RASCS_RetryAuthentication, 33, true},
    {RASCS_CallbackSetByCaller, 34, false}, {RASCS_PasswordExpired, 35, false},
    {RASCS_Connected, 36, false},         {RASCS_Disconnected, 37, false},
};

static const StateText* FindStateText(UINT state)
{
    static const StateText other = {0, 2, false};
    for (const StateText& s : kStateTexts)
        if (s.State == state)
            return &s;
    return &other;
}

static bool IsBusy(const ConnectionEntry* e)
{
    return (e->DialState & (DS_WAITING | DS_DIALING | DS_CONNECTED)) != 0;
}

static void SendCommand(WPARAM command, LONG index)
{
    SendMessageA(g_Engine.CommandWindow, MSG_ENTRY_COMMAND, command, index);
}

static void PostCommand(WPARAM command, LONG index)
{
    PostMessageA(g_Engine.CommandWindow, MSG_ENTRY_COMMAND, command, index);
}

// The close sound and the disconnect applications of a line that went away by itself.
static void PostLineLostActions(ConnectionEntry* e)
{
    if (e->UseSound != 0)
        PostMessageA(g_Engine.CommandWindow, MSG_PLAY_EVENT_SOUND, ACTION_DISCONNECT, (LPARAM)e);
    if (e->RunApplications == 1)
        PostMessageA(g_Engine.CommandWindow, MSG_RUN_APPS, ACTION_DISCONNECT, (LPARAM)e);
}

LONG PhoneSlots(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e)
        return 0;
    DWORD bytes = DynItemSize(&g_Connections, index);
    DWORD room = bytes > ENTRY_FIXED_SIZE ? (bytes - ENTRY_FIXED_SIZE) / PHONE_SLOT : 0;
    return (LONG)(e->PhoneCount < room ? e->PhoneCount : room);
}

void PhoneAt(LONG index, LONG slot, char* out)
{
    out[0] = 0;
    ConnectionEntry* e = EntryAt(index);
    if (e && slot >= 0 && slot < PhoneSlots(index))
        lstrcpynA(out, e->Phones[slot], PHONE_SLOT);
}

static bool PhoneMarked(LONG index, LONG slot)
{
    char phone[PHONE_SLOT];
    PhoneAt(index, slot, phone);
    return IsPhoneDisabled(phone) != 0;
}

// First phone at or after `from` without the marker, or PhoneSlots when there is none.
static LONG NextFreePhone(LONG index, LONG from)
{
    LONG count = PhoneSlots(index);
    while (from < count && PhoneMarked(index, from))
        from++;
    return from;
}

int ComposePhoneNumber(LONG index, char* out)
{
    out[0] = 0;
    ConnectionEntry* e = EntryAt(index);
    if (!e)
        return 0;
    char prefix[sizeof e->Prefix + 1];
    lstrcpynA(prefix, e->Prefix, sizeof prefix);
    char phone[PHONE_SLOT];
    PhoneAt(index, e->PhoneIndex, phone);
    char mode[2] = {e->DialingMode, 0};   // a blank: the modem's own dialing mode
    TextBuilder number = TextOver(out, RAS_MaxPhoneNumber + 1);
    Put(&number, mode);
    Put(&number, prefix);
    Put(&number, phone);
    if (number.Cut) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

// Status text "<text 50><number><tail>" for the connection's current phone.
static void SetNumberStatus(LONG index, const char* tail, const char* more)
{
    ConnectionEntry* e = EntryAt(index);
    char phone[PHONE_SLOT];
    PhoneAt(index, e ? e->PhoneIndex : -1, phone);
    SetStatusText(Text(50));
    AppendStatusText(phone);
    AppendStatusText(tail);
    AppendStatusText(more);
    g_View.StatusChanged();
}

// CMD_DIAL: the first number without the marker; when every number carries it, the first one
// loses it and is dialed.
static void ChooseFirstPhone(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    e->PhoneIndex = NextFreePhone(index, 0);
    if (e->PhoneIndex >= PhoneSlots(index)) {
        if (PhoneSlots(index) > 0) {
            e->Phones[0][PHONE_SLOT - 1] = 0;
            EnablePhone(e->Phones[0]);
        }
        e->PhoneIndex = 0;
    }
}

// Every device in use, or one free again: each connection without a line is told.
static void SetNoFreeDevice(BOOL none)
{
    if (g_Engine.NoFreeDevice == none)
        return;
    g_Engine.NoFreeDevice = none;
    ReportEveryConnection(CHANGE_STATE);
}

void ShowAttemptAbandoned(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (e && !e->RasConn)
        g_View.ConnectionChanged(index, CHANGE_ENDED);
}

// The last dial the service refused at once, kept for the command line's answer.
static struct {
    char  EntryName[RAS_MaxEntryName + 1];
    DWORD Error;
} s_refusal;

DWORD DialRefusal(const char* entryName)
{
    return s_refusal.Error && strcmp(s_refusal.EntryName, entryName) == 0 ? s_refusal.Error : 0;
}

void ForgetDialRefusal()
{
    s_refusal.Error = 0;
}

BOOL StartRasDial(ConnectionEntry* entry)
{
    LONG index = DynFind(&g_Connections, entry);
    if (index < 0 || !g_Ras.Dial)
        return FALSE;
    RASDIALPARAMSA params;
    memset(&params, 0, sizeof params);
    params.dwSize = sizeof params;
    if (!ComposePhoneNumber(index, params.szPhoneNumber))
        return FALSE;
    lstrcpynA(params.szEntryName, entry->EntryName, sizeof params.szEntryName);
    lstrcpynA(params.szCallbackNumber, entry->CallbackNumber, sizeof params.szCallbackNumber);
    lstrcpynA(params.szUserName, entry->UserName, sizeof params.szUserName);
    ResolvePassword(entry);
    lstrcpynA(params.szPassword, entry->UserPassword, sizeof params.szPassword);
    lstrcpynA(params.szDomain, entry->Domain, sizeof params.szDomain);
    entry->RasConn = 0;
    DWORD rc = g_Ras.Dial(NULL, NULL, &params, 1, (LPVOID)RasDialNotifier, &entry->RasConn);
    SecureZeroMemory(params.szPassword, sizeof params.szPassword);
    if (rc != 0) {
        // A refused dial may still have opened a handle; it must be released.
        if (entry->RasConn && g_Ras.HangUp) {
            g_Ras.HangUp(entry->RasConn);
            NoteHangUp(entry->RasConn);
        }
        entry->RasConn = 0;
        lstrcpynA(s_refusal.EntryName, entry->EntryName, sizeof s_refusal.EntryName);
        s_refusal.Error = rc;
        return FALSE;
    }
    return TRUE;
}

void Dial(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e)
        return;
    if (e->RasConn) {
        // A connection that the scan found open: take it over, without the connect actions.
        // Only one the scan found and has not lost since, that still holds its line.
        if ((e->LinkEvents & (LINK_FOUND | LINK_LOST)) != LINK_FOUND || !(e->DialState & DS_CONNECTED))
            return;
        e->LinkEvents = 0;
        g_View.ConnectionChanged(index, CHANGE_STATE);
    } else {
        char number[RAS_MaxPhoneNumber + 1];
        bool fits = ComposePhoneNumber(index, number) != 0;
        bool noDevice = WantsDevice(e);
        if (fits && !noDevice && PortsSettling() && DeferDial(e->EntryName)) {
            // The port of a hang-up is not free yet: the dial follows once it is (OnTick).
            e->DialState = (e->DialState & ~kStateBits) | DS_WAITING;
            return;
        }
        if (noDevice || !fits || !StartRasDial(e)) {
            DropInternalEvents(index);
            e->DialState &= ~kStateBits;
            if (!noDevice && !fits) {
                g_View.ConnectionChanged(index, CHANGE_FAILED);
                SetStatusText(STATUS_NUMBER_TOO_LONG);
                AppendStatusText(e->EntryName);
                g_View.StatusChanged();
            }
            return;
        }
        e->LinkEvents = 0;   // a line dialed here is never one the scan found
        ForgetWaitingDial(e->EntryName);
        DWORD attempt = e->DialState & DS_ATTEMPT_MASK;
        attempt = (attempt >= DS_ATTEMPT_MASK ? 0 : attempt) + 1;
        e->DialState = attempt | DS_DIALING;
        if (e->EmulateBussy == 1)
            AddEvent(index, EV_INTERNAL | EV_DIAL_TIMEOUT, CurrentTick() + e->DialingPeriod, 0, attempt);
    }
    StartSessionCost(e);
    g_Engine.ActiveCount++;
    if (g_Engine.ActiveCount >= g_Engine.DeviceCount)
        SetNoFreeDevice(TRUE);
}

void HangUp(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e)
        return;
    bool held = e->RasConn != 0;
    // A line the scan found and the tick has not yet adopted was never counted in ActiveCount.
    bool counted = held && !(e->LinkEvents & LINK_FOUND);
    if (held && (e->DialState & DS_CONNECTED))
        ReadLineTraffic(index);   // the call's last bytes, while the handle still answers
    if (held && g_Ras.HangUp) {
        g_Ras.HangUp(e->RasConn);
        NoteHangUp(e->RasConn);
    }
    e->RasConn = 0;
    e->LinkEvents = 0;   // a notice about this line must not act on the connection's next one
    if (e->DialState & DS_CONNECTED) {
        // Every end of a line passes here, however it was found or reported (a scan, the
        // connection event, a notice of the dial, the user): a pause no tick has accounted
        // (a sleep) is cut out of the call before its last step is accounted.
        DWORD now = CurrentTick();
        CutPauseOfLostLine(e, now, now);
        e->DialState &= ~DS_CONNECTED;
        FinishSessionAccounting(index, now);
        g_View.ConnectionChanged(index, CHANGE_ELAPSED);   // the call's final length
        if (e->LogRecords == 1)
            WriteSessionLog(index);
        // The counters of the call are stored with its log record, so that the two agree after
        // a crash. Only what the program changed: a value another program wrote meanwhile stays.
        SaveChangedEntrySettings(e);
    }
    e->IpAddress[0] = 0;
    g_View.ConnectionChanged(index, CHANGE_ENDED);
    if (counted && g_Engine.ActiveCount > 0)
        g_Engine.ActiveCount--;
    SetNoFreeDevice(FALSE);
    SetNumberStatus(index, Text(51), "");
}

int AdvancePhone(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e || !(e->DialState & DS_DIALING))
        return 0;
    e->DialState = (e->DialState & ~kStateBits) | DS_WAITING;
    LONG count = PhoneSlots(index);
    e->PhoneIndex = NextFreePhone(index, e->PhoneIndex + 1);
    if (e->PhoneIndex >= count) {
        // The end of the list: a new pass from the first free number, or the walk ends. A list
        // whose every number carries the marker counts as exhausted, so the walk cannot loop.
        e->PhoneIndex = e->AutoRedile == 1 ? NextFreePhone(index, 0) : count;
        if (e->PhoneIndex >= count) {
            e->PhoneIndex = 0;
            return 0;
        }
    }
    DWORD delay = e->PhoneIndex != 0 ? e->Timeout : e->RedileAfter;
    return AddEvent(index, kRedial, CurrentTick() + delay, 0, 0) != NULL;
}

// A non-zero error in a notice: hang up, say why, and decide on the next attempt.
static void OnDialError(LONG i, DWORD error)
{
    SendCommand(CMD_HANG_UP, i);
    g_View.ConnectionChanged(i, CHANGE_FAILED);
    // The service documents 512 bytes for its texts; a smaller buffer fails on a long localized
    // one. The status text takes what fits.
    char reason[512] = "";
    if (!g_Ras.GetErrorString || g_Ras.GetErrorString(error, reason, sizeof reason) != 0)
        reason[0] = 0;
    reason[sizeof reason - 1] = 0;
    AppendStatusText(reason);
    g_View.StatusChanged();

    ConnectionEntry* e = EntryAt(i);
    DWORD now = CurrentTick();
    switch (error) {
    case ERROR_LINE_BUSY:
        if (AdvancePhone(i)) {
            AppendStatusText(STATUS_NEXT_NUMBER);
            g_View.StatusChanged();
            return;
        }
        break;
    case ERROR_VOICE_ANSWER:
    case ERROR_NO_ANSWER:
    case ERROR_NO_CARRIER:
    case ERROR_NO_DIALTONE:
    case ERROR_PPP_TIMEOUT:
    case ERROR_PPP_NO_RESPONSE:
        AppendStatusText(STATUS_SAME_NUMBER);
        g_View.StatusChanged();
        e->DialState = (e->DialState & ~kStateBits) | DS_WAITING;
        AddEvent(i, kRedial, now + e->Timeout, 0, 0);
        return;
    case ERROR_DISCONNECTION:        // 628, the port was disconnected
    case ERROR_REMOTE_DISCONNECTION:
        if (e->RestoreConnection == 1) {
            DropInternalEvents(i);
            e->DialState &= ~kStateBits;
            AddEvent(i, kReconnect, now + e->Timeout, 0, 0);
            PostLineLostActions(e);
            return;
        }
        break;
    }
    e->DialState &= ~kStateBits;
    e->PhoneIndex = 0;
    g_MessageBeep(MB_OK);
    g_View.AttemptEnded(TRUE);
}

static void OnConnected(LONG i)
{
    ScanConnections(&g_Connections);
    ConnectionEntry* e = EntryAt(i);
    e->DialState = (e->DialState & ~kStateBits) | DS_CONNECTED;
    e->ConnectTick = e->AccountedTick = CurrentTick();
    StartLineTraffic(i);
    g_View.AttemptEnded(FALSE);
    g_View.ConnectionChanged(i, CHANGE_STATE);
    if (e->CopiIPToClipboard == 1)
        PostMessageA(g_Engine.CommandWindow, MSG_COPY_IP, 0, (LPARAM)e);
    if (e->UseSound != 0)
        PostMessageA(g_Engine.CommandWindow, MSG_PLAY_EVENT_SOUND, ACTION_CONNECT, (LPARAM)e);
    if (e->RunApplications == 1)
        PostMessageA(g_Engine.CommandWindow, MSG_RUN_APPS, ACTION_CONNECT, (LPARAM)e);
    ArmDisconnectAfter(i, e->ConnectTick);
}

// RASCS_Disconnected; false when the line is to be restored (no status text then).
static bool OnDisconnected(LONG i)
{
    SendCommand(CMD_HANG_UP, i);
    g_MessageBeep(MB_OK);
    ConnectionEntry* e = EntryAt(i);
    if (e->RestoreConnection == 1) {
        DropInternalEvents(i);
        PostLineLostActions(e);
        e->DialState &= ~kStateBits;
        AddEvent(i, kReconnect, CurrentTick() + e->Timeout, 0, 0);
        return false;
    }
    g_View.AttemptEnded(FALSE);
    // A disconnect during dialing must not leave the connection "dialing" without a line.
    e->DialState &= ~kStateBits;
    return true;
}

void OnRasNotify(HRASCONN handle, UINT state, DWORD error)
{
    if (!handle)
        return;
    LONG i = 0;
    while (i < EntryCount() && EntryAt(i)->RasConn != handle)
        i++;
    if (i == EntryCount())
        return;   // no connection holds the handle (any more)
    if (error) {
        OnDialError(i, error);
        return;
    }
    if (state == RASCS_Connected)
        OnConnected(i);
    else if (state == RASCS_Disconnected && !OnDisconnected(i))
        return;
    const StateText* st = FindStateText(state);
    ConnectionEntry* e = EntryAt(i);
    e->DialState &= ~DS_AUTHENTICATING;
    if (st->Authenticating)
        e->DialState |= DS_AUTHENTICATING;
    SetNumberStatus(i, " :\n", Text(st->Text));
    if (state == RASCS_Connected)
        NoteConnectedStatus(i);   // the call's traffic joins this text
}

// A connected line that is gone without a reason: hang up, the close sound and the disconnect
// applications, and with RestoreConnection a reconnect after Timeout.
static void OnLinkLost(LONG i, DWORD now)
{
    EntryAt(i)->LinkEvents = 0;
    SendCommand(CMD_HANG_UP, i);
    ConnectionEntry* e = EntryAt(i);
    PostLineLostActions(e);
    if (e->RestoreConnection == 1) {
        DropInternalEvents(i);
        e->DialState &= ~kStateBits;
        AddEvent(i, kReconnect, now + e->Timeout, 0, 0);
    }
}

void OnLineEnded()
{
    // Without the status call the scan tells which lines are gone, though not why.
    if (!g_Ras.GetConnectStatus)
        ScanConnections(&g_Connections);
    for (LONG i = 0; i < EntryCount(); i++) {
        ConnectionEntry* e = EntryAt(i);
        HRASCONN handle = e->RasConn;
        if (!handle || !(e->DialState & DS_CONNECTED))
            continue;
        // A line that ended while the machine slept is signalled at the resume, before any
        // tick: the hang-up cuts the sleep out of its call.
        DWORD now = CurrentTick();
        if (!g_Ras.GetConnectStatus) {
            if (e->LinkEvents & LINK_LOST)
                OnLinkLost(i, now);
            continue;
        }
        RASCONNSTATUSA status;
        memset(&status, 0, sizeof status);
        status.dwSize = sizeof status;
        DWORD rc = g_Ras.GetConnectStatus(handle, &status);
        if (rc == 0 && status.rasconnstate == RASCS_Disconnected)
            OnRasNotify(handle, RASCS_Disconnected, status.dwError);   // 628, 629 or a remote hang-up
        else if (rc == ERROR_INVALID_HANDLE)
            OnLinkLost(i, now);
    }
}

// The ticks of the connection scan: every 32nd, one that also runs the once-a-second work.
static BOOL ScanTick(DWORD tick)
{
    return tick % 32 == 31;
}

// The once-a-second work of the tick.
static void OncePerSecond()
{
    DWORD now = CurrentTick();
    // The traffic is read in the step that runs with the connection scan: one statistics call
    // per line and scan, rather than one a second.
    BOOL readTraffic = ScanTick(g_Engine.TickCount);
    BOOL midnight = FALSE;
    DWORD timeOfDay = TickToTimeOfDay(now, &midnight);
    if (midnight)
        CheckDateChange();
    RunScheduler(now);
    for (LONG i = 0; i < EntryCount(); i++) {
        ConnectionEntry* e = EntryAt(i);
        if (!(e->DialState & DS_CONNECTED))
            continue;
        if (e->LinkEvents & LINK_LOST) {
            OnLinkLost(i, now);
            e = EntryAt(i);
        } else if ((e->LinkEvents & LINK_FOUND) && e->RasConn) {
            // Adopted at once: a posted command could arrive after a hang-up and dial the
            // then idle connection unasked.
            SendCommand(CMD_DIAL, i);
            e = EntryAt(i);
        }
        if (e->DialState & DS_CONNECTED) {
            AccountElapsed(i, now, timeOfDay);
            if (readTraffic)
                ReadLineTraffic(i);
            g_View.ConnectionChanged(i, CHANGE_ELAPSED);
            CheckLimits(i);
        }
    }
    SaveCountersPeriodically(now);
}

// Dials that waited for the port of a hang-up, once it is free (or its wait is over).
static void ResumeWaitingDials()
{
    char names[16][RAS_MaxEntryName + 1];
    int n = TakeWaitingDials(names, 16);
    for (int k = 0; k < n; k++) {
        ConnectionEntry* e = FindEntry(&g_Connections, names[k]);
        LONG i = e ? DynFind(&g_Connections, e) : -1;
        // A hang-up, a stop or a new dial run meanwhile has taken the wait back.
        if (i < 0 || e->RasConn || !(e->DialState & DS_WAITING))
            continue;
        Dial(i);
        g_View.ConnectionChanged(i, CHANGE_STATE);
    }
}

void OnTick(HWND)
{
    g_Engine.TickCount++;
    DrainRasNotices();   // notices whose wake-up message could not be posted
    ResumeWaitingDials();
    if (g_Engine.TickCount % 4 == 3)
        OncePerSecond();
    if (ScanTick(g_Engine.TickCount))
        ScanConnections(&g_Connections);
    WriteQueuedCounters();   // a few of the counter writes the passes queued
    g_View.Animate();
}

void UserDial(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e || !AllowUserDial(index))
        return;
    e = EntryAt(index);
    DropInternalEvents(index);
    e->DialState &= ~kStateBits;
    PostCommand(CMD_DIAL, index);
}

void UserHangUp(LONG index, BOOL atOnce)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e)
        return;
    DropInternalEvents(index);
    e->DialState &= ~kDialBits;   // DS_CONNECTED stays, so that HangUp does the accounting
    ShowAttemptAbandoned(index);
    if (atOnce)
        SendCommand(CMD_HANG_UP, index);
    else
        PostCommand(CMD_HANG_UP, index);
    e = EntryAt(index);
    if (e->RunApplications == 1)
        PostMessageA(g_Engine.CommandWindow, MSG_RUN_APPS, ACTION_DISCONNECT, (LPARAM)e);
}

int OnEntryCommand(WPARAM command, LPARAM index)
{
    ConnectionEntry* e = EntryAt((LONG)index);
    if (!e)
        return 0;
    switch (command) {
    case CMD_DIAL:
        if (IsBusy(e) && !(e->LinkEvents & LINK_FOUND))
            return 0;
        if (!e->RasConn) {
            if (!AllowDial((LONG)index)) {
                // Past the month budget: the dial run ends here (a timer's or a redial's too).
                DropInternalEvents((LONG)index);
                EntryAt((LONG)index)->DialState &= ~kStateBits;
                return 1;
            }
            ChooseFirstPhone((LONG)index);
        }
        Dial((LONG)index);
        return 1;
    case CMD_HANG_UP:
        if (!e->RasConn)
            return 0;
        HangUp((LONG)index);
        return 1;
    case CMD_RETRY:
        if (!(e->DialState & DS_WAITING))
            return 0;
        Dial((LONG)index);
        return 1;
    }
    return 0;
}
