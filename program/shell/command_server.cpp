// Requests of the command line in the running copy. A request is checked whole before anything is
// read from it; a refused one is dropped without a trace. A valid one queues what the click on the
// entry's row would queue (UserDial, UserHangUp without the confirmation; a dial the budget
// refuses is answered at once, never with the click's question), then a MSG_COMMAND_DONE behind
// it; when that arrives the commands have run, and the answer says how they ended.
#include "program/shell/command_server.h"
#include "program/shell/app.h"
#include "program/shell/command_texts.h"
#include "program/shell/status_report.h"
#include "program/engine/dialer.h"
#include "program/engine/limit_watch.h"
#include "program/engine/phonebook.h"
#include "program/engine/ras_api.h"
#include "formats/orvanta1.h"
#include <string.h>

namespace {

struct PendingRequest {
    BOOL           Used;
    WPARAM         Token;
    HWND           Reply;
    CommandRequest Request;
    BOOL           Decided;   // the answer was known when the request arrived
    DWORD          Result;
    int            TextId;
    DWORD          Count;     // connections hung up by /hangup *
};

// Requests wait only from their arrival to the next turn of the message loop.
PendingRequest s_pending[8];
WPARAM s_nextToken = 1;
BOOL   s_accepting;

const DWORD kBusyBits = DS_WAITING | DS_DIALING | DS_CONNECTED;

bool IsBusy(const ConnectionEntry* e)
{
    return (e->DialState & kBusyBits) || e->RasConn;
}

LONG IndexOf(const char* name)
{
    ConnectionEntry* e = FindEntry(&g_Connections, name);
    return e ? DynFind(&g_Connections, e) : -1;
}

bool IsReplyWindow(HWND window)
{
    char name[64];
    return window && IsWindow(window) && GetClassNameA(window, name, sizeof name) > 0 &&
           strcmp(name, ORV_REPLY_CLASS) == 0;
}

void Decide(PendingRequest* p, DWORD result, int textId)
{
    p->Decided = TRUE;
    p->Result = result;
    p->TextId = textId;
}

// What the request does at once: what a click on the row would queue.
void Begin(PendingRequest* p)
{
    const CommandRequest& r = p->Request;
    LONG index = -1;
    if (r.Verb == VERB_DIAL || r.Verb == VERB_HANG_UP) {
        index = IndexOf(r.Entry);
        if (index < 0) {
            Decide(p, RESULT_UNKNOWN_ENTRY, TXT_CMD_UNKNOWN_ENTRY);
            return;
        }
    }
    ConnectionEntry* e = index >= 0 ? EntryAt(index) : NULL;
    switch (r.Verb) {
    case VERB_DIAL:
        if (e->DialState & DS_CONNECTED)
            Decide(p, RESULT_OK, TXT_CMD_ALREADY_ONLINE);
        else if (IsBusy(e))
            Decide(p, RESULT_OK, TXT_CMD_ALREADY_DIALING);
        else if (WantsDevice(e))
            Decide(p, RESULT_FAILED, TXT_CMD_NO_FREE_LINE);   // its row is disabled: a click does nothing
        else if (!AllowDial(index))   // said on the row; a command never asks
            Decide(p, RESULT_FAILED, DialBlocking(index) == 2 ? TXT_CMD_CAP_REACHED : TXT_CMD_BUDGET_SPENT);
        else {
            ForgetDialRefusal();
            UserDial(index);
        }
        break;
    case VERB_HANG_UP:
        if (!IsBusy(e))
            Decide(p, RESULT_OK, TXT_CMD_NOT_CONNECTED);
        else
            UserHangUp(index, FALSE);
        break;
    case VERB_HANG_UP_ALL:
        for (LONG i = 0; i < EntryCount(); i++)
            if (IsBusy(EntryAt(i))) {
                UserHangUp(i, FALSE);
                p->Count++;
            }
        break;
    default:
        break;
    }
}

// An answer under construction: the record sent to the caller, on the heap, and its text's room.
struct Answer {
    CommandAnswer* Record;
    size_t         Room;   // bytes of Text
};

const size_t kShortAnswer = 2048;

bool NewAnswer(Answer* a, size_t room)
{
    a->Record = (CommandAnswer*)HeapAlloc(GetProcessHeap(), 0, offsetof(CommandAnswer, Text) + room);
    a->Room = a->Record ? room : 0;
    if (a->Record)
        a->Record->Text[0] = 0;
    return a->Record != NULL;
}

void AddText(Answer* a, const char* text)
{
    size_t n = strlen(a->Record->Text);
    lstrcpynA(a->Record->Text + n, text, (int)(a->Room - n));
}

// The service's reason for a dial it refused: " (code: text)".
void AddRefusal(Answer* a, DWORD error)
{
    char number[16], reason[512] = "";
    PrintNumberToString(error, number, 0);
    if (!g_Ras.GetErrorString || g_Ras.GetErrorString(error, reason, sizeof reason) != 0)
        reason[0] = 0;
    reason[sizeof reason - 1] = 0;
    AddText(a, " (");
    AddText(a, number);
    if (reason[0]) {
        AddText(a, ": ");
        AddText(a, reason);
    }
    AddText(a, ")");
}

// Why the queued dial of `index` did not start, as the row would say it.
int DialFailure(LONG index, const char* name, DWORD* refusal)
{
    ConnectionEntry* e = index >= 0 ? EntryAt(index) : NULL;
    char number[RAS_MaxPhoneNumber + 1];
    if ((*refusal = DialRefusal(name)) != 0)
        return TXT_CMD_DIAL_REFUSED;
    if (e && WantsDevice(e))
        return TXT_CMD_NO_FREE_LINE;
    if (e && !ComposePhoneNumber(index, number))
        return -1;   // the status row's own text
    return TXT_CMD_DIAL_FAILED;
}

// The whole status report, or as many whole lines as an answer takes (then the result says so).
DWORD StatusAnswer(Answer* a, BOOL csv)
{
    size_t needed = 0;
    BuildStatusReport(&g_Connections, g_Engine.ActiveCount, g_Engine.DeviceCount, csv, NULL, 0, &needed);
    size_t room = needed + 1 < ORV_ANSWER_MAX ? needed + 1 : ORV_ANSWER_MAX;
    if (!NewAnswer(a, room))
        return RESULT_FAILED;
    BOOL complete;
    BuildWholeStatusReport(&g_Connections, g_Engine.ActiveCount, g_Engine.DeviceCount, csv, a->Record->Text, room,
                           &complete);
    return complete ? RESULT_OK : RESULT_FAILED;
}

// How the queued commands ended, in a new answer; false when there is no memory for one.
bool Finish(PendingRequest* p, Answer* a)
{
    const CommandRequest& r = p->Request;
    DWORD result = RESULT_OK;
    int textId = 0;
    DWORD refusal = 0;
    if (r.Verb == VERB_STATUS) {
        ReadDialingDevices(&g_Connections);
        result = StatusAnswer(a, (r.Flags & REQUEST_CSV) != 0);
        if (!a->Record)
            return false;
        a->Record->Result = result;
        return true;
    }
    if (!NewAnswer(a, kShortAnswer))
        return false;
    if (p->Decided) {
        result = p->Result;
        textId = p->TextId;
    } else if (r.Verb == VERB_DIAL || r.Verb == VERB_HANG_UP) {
        LONG index = IndexOf(r.Entry);
        ConnectionEntry* e = index >= 0 ? EntryAt(index) : NULL;
        if (r.Verb == VERB_DIAL) {
            bool started = e && IsBusy(e);
            result = started ? RESULT_OK : RESULT_FAILED;
            textId = !started ? DialFailure(index, r.Entry, &refusal)
                     : (e->DialState & DS_CONNECTED) ? TXT_CMD_ALREADY_ONLINE : TXT_CMD_DIALING;
        } else {
            bool ended = !e || !IsBusy(e);
            result = ended ? RESULT_OK : RESULT_FAILED;
            textId = ended ? TXT_CMD_HUNG_UP : TXT_CMD_HANG_UP_FAILED;
        }
    } else if (r.Verb == VERB_HANG_UP_ALL) {
        a->Record->Result = RESULT_OK;
        for (LONG i = 0; i < EntryCount(); i++)
            if (EntryAt(i)->RasConn) {
                AddText(a, Text(TXT_CMD_HANG_UP_FAILED));
                AddText(a, EntryAt(i)->EntryName);
                a->Record->Result = RESULT_FAILED;
                return true;
            }
        char number[16];
        PrintNumberToString(p->Count, number, 0);
        AddText(a, Text(TXT_CMD_HUNG_UP_COUNT));
        AddText(a, number);
        return true;
    } else if (r.Verb == VERB_EXIT) {
        textId = TXT_CMD_EXITING;
    }
    a->Record->Result = result;
    AddText(a, textId < 0 ? STATUS_NUMBER_TOO_LONG : Text(textId));
    if (r.Verb == VERB_DIAL || r.Verb == VERB_HANG_UP)
        AddText(a, r.Entry);
    if (refusal)
        AddRefusal(a, refusal);
    return true;
}

// An answer on its way to a caller's reply window, sent from a thread of its own so that a caller
// that does not take it holds up nothing but that thread.
struct AnswerJob {
    HWND  Reply;
    HWND  From;
    BOOL  ThenExit;   // /exit: the program ends once the caller has its answer
    CommandAnswer* Record;
};

const DWORD kAnswerTimeoutMs = 2000;
const LONG  kMostAnswersOnTheirWay = 8;
volatile LONG s_answersOnTheirWay;

void Deliver(AnswerJob* job)
{
    COPYDATASTRUCT data = {ORV_ANSWER_MAGIC, job->Record->Size, job->Record};
    DWORD_PTR ignored;
    // A caller that has gone meanwhile, or hangs, gets no answer.
    if (IsReplyWindow(job->Reply))
        SendMessageTimeoutA(job->Reply, WM_COPYDATA, (WPARAM)job->From, (LPARAM)&data, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                            kAnswerTimeoutMs, &ignored);
    if (job->ThenExit)
        PostMessageA(job->From, WM_COMMAND, IDM_EXIT, 0);   // as the menu's Exit
    HeapFree(GetProcessHeap(), 0, job->Record);
    HeapFree(GetProcessHeap(), 0, job);
}

DWORD WINAPI DeliverThread(void* job)
{
    Deliver((AnswerJob*)job);
    InterlockedDecrement(&s_answersOnTheirWay);
    return 0;
}

// Hands the answer to a thread; without one it is sent from here.
void SendAnswer(HWND window, const PendingRequest* p, CommandAnswer* record)
{
    record->Size = (DWORD)(offsetof(CommandAnswer, Text) + strlen(record->Text) + 1);
    record->Cookie = p->Request.Cookie;
    AnswerJob* job = (AnswerJob*)HeapAlloc(GetProcessHeap(), 0, sizeof(AnswerJob));
    if (!job) {
        HeapFree(GetProcessHeap(), 0, record);
        if (p->Request.Verb == VERB_EXIT)
            PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
        return;
    }
    job->Reply = p->Reply;
    job->From = window;
    job->ThenExit = p->Request.Verb == VERB_EXIT;
    job->Record = record;
    InterlockedIncrement(&s_answersOnTheirWay);
    HANDLE thread = CreateThread(NULL, 64 * 1024, DeliverThread, job, STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
    if (thread) {
        CloseHandle(thread);
        return;
    }
    InterlockedDecrement(&s_answersOnTheirWay);
    Deliver(job);
}

}  // namespace

int CheckCommandRequest(const COPYDATASTRUCT* data, CommandRequest* out)
{
    if (!data || data->dwData != ORV_REQUEST_MAGIC || !data->lpData || data->cbData != sizeof(CommandRequest))
        return 0;
    memcpy(out, data->lpData, sizeof *out);
    if (out->Size != sizeof *out || out->Version != ORV_REQUEST_VERSION || (out->Flags & ~REQUEST_KNOWN_FLAGS))
        return 0;
    if (!memchr(out->Entry, 0, sizeof out->Entry))
        return 0;
    bool named = out->Verb == VERB_DIAL || out->Verb == VERB_HANG_UP;
    switch (out->Verb) {
    case VERB_DIAL:
    case VERB_HANG_UP:
    case VERB_HANG_UP_ALL:
    case VERB_STATUS:
    case VERB_EXIT:
        break;
    default:
        return 0;
    }
    if (named != (out->Entry[0] != 0))
        return 0;
    if ((out->Flags & REQUEST_CSV) && out->Verb != VERB_STATUS)
        return 0;
    return 1;
}

void AcceptCommandRequests()
{
    s_accepting = TRUE;
}

int OnCopyData(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const COPYDATASTRUCT* data = (const COPYDATASTRUCT*)lParam;
    *result = 0;
    if (!data || data->dwData != ORV_REQUEST_MAGIC)
        return 0;   // not a request of ours
    CommandRequest request;
    if (!CheckCommandRequest(data, &request) || !IsReplyWindow((HWND)wParam))
        return 1;
    PendingRequest* p = NULL;
    for (PendingRequest& slot : s_pending)
        if (!slot.Used) {
            p = &slot;
            break;
        }
    // Answers that callers have not taken yet count as waiting requests.
    if (!s_accepting || !p || s_answersOnTheirWay >= kMostAnswersOnTheirWay) {
        *result = REQUEST_NOT_READY;
        return 1;
    }
    memset(p, 0, sizeof *p);
    p->Used = TRUE;
    p->Token = s_nextToken++;
    p->Reply = (HWND)wParam;
    p->Request = request;
    Begin(p);
    PostMessageA(window, MSG_COMMAND_DONE, p->Token, 0);
    *result = REQUEST_ACCEPTED;
    return 1;
}

int OnCommandDone(HWND window, WPARAM token, LPARAM, LRESULT* result)
{
    *result = 0;
    for (PendingRequest& p : s_pending) {
        if (!p.Used || p.Token != token)
            continue;
        Answer answer;
        if (Finish(&p, &answer))
            SendAnswer(window, &p, answer.Record);
        else if (p.Request.Verb == VERB_EXIT)
            PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
        p.Used = FALSE;
        break;
    }
    return 1;
}
