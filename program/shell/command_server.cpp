// Requests of the command line in the running copy. A request is checked whole before anything is
// read from it; a refused one is dropped without a trace. A valid one queues what the click on the
// entry's row would queue (UserDial, UserHangUp without the confirmation), then a MSG_COMMAND_DONE
// behind it; when that arrives the commands have run, and the answer says how they ended.
#include "program/shell/command_server.h"
#include "program/shell/app.h"
#include "program/shell/command_texts.h"
#include "program/shell/status_report.h"
#include "program/engine/dialer.h"
#include "program/engine/phonebook.h"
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
char   s_answer[ORV_ANSWER_MAX];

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
        else
            UserDial(index);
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

// How the queued commands ended; the answer's text into s_answer.
DWORD Finish(PendingRequest* p)
{
    const CommandRequest& r = p->Request;
    s_answer[0] = 0;
    DWORD result = RESULT_OK;
    int textId = 0;
    if (p->Decided) {
        result = p->Result;
        textId = p->TextId;
    } else if (r.Verb == VERB_DIAL || r.Verb == VERB_HANG_UP) {
        LONG index = IndexOf(r.Entry);
        ConnectionEntry* e = index >= 0 ? EntryAt(index) : NULL;
        if (r.Verb == VERB_DIAL) {
            bool started = e && IsBusy(e);
            result = started ? RESULT_OK : RESULT_FAILED;
            textId = !started ? TXT_CMD_DIAL_FAILED
                     : (e->DialState & DS_CONNECTED) ? TXT_CMD_ALREADY_ONLINE : TXT_CMD_DIALING;
        } else {
            bool ended = !e || !IsBusy(e);
            result = ended ? RESULT_OK : RESULT_FAILED;
            textId = ended ? TXT_CMD_HUNG_UP : TXT_CMD_HANG_UP_FAILED;
        }
    } else if (r.Verb == VERB_HANG_UP_ALL) {
        for (LONG i = 0; i < EntryCount(); i++)
            if (EntryAt(i)->RasConn) {
                lstrcpynA(s_answer, Text(TXT_CMD_HANG_UP_FAILED), sizeof s_answer);
                size_t n = strlen(s_answer);
                lstrcpynA(s_answer + n, EntryAt(i)->EntryName, (int)(sizeof s_answer - n));
                return RESULT_FAILED;
            }
        char number[16];
        PrintNumberToString(p->Count, number, 0);
        lstrcpynA(s_answer, Text(TXT_CMD_HUNG_UP_COUNT), sizeof s_answer);
        lstrcatA(s_answer, number);
        return RESULT_OK;
    } else if (r.Verb == VERB_STATUS) {
        BuildStatusReport(&g_Connections, g_Engine.ActiveCount, g_Engine.DeviceCount, (r.Flags & REQUEST_CSV) != 0,
                          s_answer, sizeof s_answer);
        return RESULT_OK;
    } else if (r.Verb == VERB_EXIT) {
        lstrcpynA(s_answer, Text(TXT_CMD_EXITING), sizeof s_answer);
        return RESULT_OK;
    }
    lstrcpynA(s_answer, Text(textId), sizeof s_answer);
    if (r.Verb == VERB_DIAL || r.Verb == VERB_HANG_UP) {
        size_t n = strlen(s_answer);
        lstrcpynA(s_answer + n, r.Entry, (int)(sizeof s_answer - n));
    }
    return result;
}

void SendAnswer(HWND window, const PendingRequest* p, DWORD result)
{
    static BYTE record[ORV_ANSWER_MAX + sizeof(CommandAnswer)];
    CommandAnswer* a = (CommandAnswer*)record;
    size_t n = strlen(s_answer);
    a->Size = (DWORD)(offsetof(CommandAnswer, Text) + n + 1);
    a->Cookie = p->Request.Cookie;
    a->Result = result;
    memcpy(a->Text, s_answer, n + 1);
    COPYDATASTRUCT data = {ORV_ANSWER_MAGIC, a->Size, a};
    DWORD_PTR ignored;
    // A caller that has gone meanwhile, or hangs, does not hold the program up.
    if (IsReplyWindow(p->Reply))
        SendMessageTimeoutA(p->Reply, WM_COPYDATA, (WPARAM)window, (LPARAM)&data, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                            2000, &ignored);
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
    if (!s_accepting || !p) {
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
        DWORD outcome = Finish(&p);
        SendAnswer(window, &p, outcome);
        bool exit = p.Request.Verb == VERB_EXIT;
        p.Used = FALSE;
        if (exit)
            PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);   // as the menu's Exit
        break;
    }
    return 1;
}
