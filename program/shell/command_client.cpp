// Client side of the command line: the request to the running copy's main window (WM_COPYDATA,
// SendMessageTimeout), a hidden reply window for its answer, and the start of the program when
// /dial finds no copy running.
#include "program/shell/command_client.h"
#include "program/shell/app.h"
#include "program/shell/command_line.h"
#include "program/shell/command_record.h"
#include "program/shell/command_texts.h"
#include "program/shell/console_output.h"
#include <string.h>

namespace {

// A running copy answers within a few seconds; one this process has just started gets the time
// of a start.
const DWORD kSendTimeoutMs = 5000;
const DWORD kRunningDeadlineMs = 5000;
const DWORD kStartDeadlineMs = 30000;
const DWORD kAnswerTimeoutMs = 5000;
const DWORD kExitTimeoutMs = 15000;

// Held while a copy started with arguments looks for the running one and, for /dial, starts it.
#define ORV_START_LOCK "MenkorOrvantaCommandStart"

struct AnswerWait {
    DWORD Cookie;
    BOOL  Received;
    DWORD Result;
    char* Text;   // on the heap, as long as the answer
};
AnswerWait s_wait;

// The answer is outside input as well: its size, cookie and terminator are checked before use.
LRESULT CALLBACK ReplyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcA(window, message, wParam, lParam);
    const COPYDATASTRUCT* data = (const COPYDATASTRUCT*)lParam;
    const size_t header = offsetof(CommandAnswer, Text);
    if (!data || data->dwData != ORV_ANSWER_MAGIC || !data->lpData || data->cbData <= header ||
        data->cbData > header + ORV_ANSWER_MAX || s_wait.Received)
        return 0;
    const CommandAnswer* answer = (const CommandAnswer*)data->lpData;
    const char* bytes = (const char*)data->lpData;
    if (answer->Size != data->cbData || answer->Cookie != s_wait.Cookie || bytes[data->cbData - 1] != 0)
        return 0;
    s_wait.Text = (char*)HeapAlloc(GetProcessHeap(), 0, data->cbData - header);
    if (!s_wait.Text)
        return 0;
    memcpy(s_wait.Text, answer->Text, data->cbData - header);
    s_wait.Result = answer->Result <= RESULT_NO_ANSWER ? answer->Result : (DWORD)RESULT_FAILED;
    s_wait.Received = TRUE;
    return 1;
}

HWND CreateReplyWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ReplyWindowProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = ORV_REPLY_CLASS;
    RegisterClassA(&wc);
    return CreateWindowExA(0, ORV_REPLY_CLASS, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
}

void PumpUntil(BOOL* flag, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!*flag) {
        DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs)
            break;
        MsgWaitForMultipleObjects(0, NULL, FALSE, timeoutMs - spent, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
}

// Starts the program itself (from its own path, with no argument: the designed start) and waits
// for its main window. Null when it could not be started or ended first.
HWND StartProgramCopy()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return NULL;
    char commandLine[MAX_PATH + 3];
    lstrcpyA(commandLine, "\"");
    lstrcatA(commandLine, path);
    lstrcatA(commandLine, "\"");
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;   // none: the program holds no file or pipe of the script's
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(path, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return NULL;
    CloseHandle(pi.hThread);
    HWND window = NULL;
    DWORD start = GetTickCount();
    while (!(window = FindWindowA(ORV_WINDOW_CLASS, NULL)) && GetTickCount() - start < kStartDeadlineMs)
        if (WaitForSingleObject(pi.hProcess, 100) != WAIT_TIMEOUT)
            break;
    CloseHandle(pi.hProcess);
    return window;
}

int Fail(int result, int textId, const char* detail)
{
    char line[512];
    lstrcpynA(line, Text(textId), sizeof line);
    if (detail) {
        size_t n = strlen(line);
        lstrcpynA(line + n, detail, (int)(sizeof line - n));
    }
    PrintError(line);
    return result;
}

// Hands the request over; 1 once the running copy took it, 0 when it did not answer in time.
int HandOver(HWND target, HWND reply, const CommandRequest& request, DWORD deadlineMs, BOOL waitForStart)
{
    COPYDATASTRUCT data = {ORV_REQUEST_MAGIC, sizeof request, (void*)&request};
    DWORD start = GetTickCount();
    for (;;) {
        DWORD_PTR answer = 0;
        LRESULT sent = SendMessageTimeoutA(target, WM_COPYDATA, (WPARAM)reply, (LPARAM)&data, SMTO_ABORTIFHUNG,
                                           kSendTimeoutMs, &answer);
        if (sent && answer == REQUEST_ACCEPTED)
            return 1;
        // A copy still loading does not take the request (0) or asks for it again (not ready).
        if ((!sent && !waitForStart) || !IsWindow(target) || GetTickCount() - start >= deadlineMs)
            return 0;
        Sleep(100);
    }
}

}  // namespace

int CommandLineMain()
{
    CommandArgs args;
    ParseCommandArgs(SkipProgramName(GetCommandLineA()), &args);
    if (args.Verb == VERB_NONE && !args.Usage && !args.Error)
        return -1;
    if (args.Error)
        return Fail(RESULT_USAGE, args.Error, args.Problem);
    if (args.Usage) {
        PrintOut(Text(TXT_CMD_USAGE));
        PrintOut("\n");
        return RESULT_OK;
    }
    if (args.EntryTooLong)
        return Fail(RESULT_UNKNOWN_ENTRY, TXT_CMD_UNKNOWN_ENTRY, args.Entry);

    // Two commands that find no copy at the same moment would each start one, and both starts
    // would pass the program's single-instance check before either window exists: the finding and
    // the start are one step among the copies started with arguments.
    HANDLE startLock = CreateMutexA(NULL, FALSE, ORV_START_LOCK);
    if (startLock)
        WaitForSingleObject(startLock, kStartDeadlineMs);
    HWND target = FindWindowA(ORV_WINDOW_CLASS, NULL);
    BOOL started = FALSE;
    if (!target && args.Verb == VERB_DIAL) {
        target = StartProgramCopy();
        started = TRUE;
    }
    if (startLock) {
        ReleaseMutex(startLock);
        CloseHandle(startLock);
    }
    if (!target && !started)
        return Fail(RESULT_NOT_RUNNING, TXT_CMD_NOT_RUNNING, NULL);
    if (!target)
        return Fail(RESULT_FAILED, TXT_CMD_START_FAILED, NULL);
    DWORD processId = 0;
    GetWindowThreadProcessId(target, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);

    CommandRequest request = {};
    request.Size = sizeof request;
    request.Version = ORV_REQUEST_VERSION;
    request.Verb = args.Verb;
    request.Flags = args.Flags;
    request.Cookie = s_wait.Cookie = GetTickCount() ^ (GetCurrentProcessId() << 12) ^ 0x5A5A0000u;
    lstrcpynA(request.Entry, args.Entry, sizeof request.Entry);

    HWND reply = CreateReplyWindow();
    int result;
    if (!reply || !HandOver(target, reply, request, started ? kStartDeadlineMs : kRunningDeadlineMs, started)) {
        result = Fail(RESULT_NO_ANSWER, TXT_CMD_NO_ANSWER, NULL);
    } else {
        PumpUntil(&s_wait.Received, kAnswerTimeoutMs);
        if (!s_wait.Received) {
            result = Fail(RESULT_NO_ANSWER, TXT_CMD_NO_ANSWER, NULL);
        } else {
            result = (int)s_wait.Result;
            // A status report goes to the output even when it was cut; the error says so.
            if (result == RESULT_OK || args.Verb == VERB_STATUS) {
                PrintOut(s_wait.Text);
                size_t n = strlen(s_wait.Text);
                if (n == 0 || s_wait.Text[n - 1] != '\n')
                    PrintOut("\n");
            }
            if (result != RESULT_OK)
                PrintError(args.Verb == VERB_STATUS ? Text(TXT_STATUS_CUT) : s_wait.Text);
            // /exit ends when the program has: its shutdown stores everything first.
            if (result == RESULT_OK && args.Verb == VERB_EXIT) {
                bool ended = process ? WaitForSingleObject(process, kExitTimeoutMs) == WAIT_OBJECT_0 : true;
                if (!ended)
                    result = Fail(RESULT_FAILED, TXT_CMD_EXIT_FAILED, NULL);
            }
        }
    }
    if (reply)
        DestroyWindow(reply);
    if (process)
        CloseHandle(process);
    return result;
}
