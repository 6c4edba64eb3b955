// The command line of the built program on the simulated dial-up service: each command handed to
// a running copy through `cmd /c` as a script runs it, /dial starting the program, the exit codes
// and one-line messages of unknown entries, a copy that does not answer and a program that is not
// running, malformed WM_COPYDATA records sent from here, and the output reaching the parent's
// console. Observed through `rassim list`, the registry and the captured output.
#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>
#include <string>
#include <vector>
#include "e2e/program_driver.h"
#include "common/messages.h"
#include "program/shell/command_record.h"
#include "tools/screenshot/screen_capture.h"

namespace {

// Runs the built program as a script would and compares exit codes and output with the texts in
// orvstr.dll, so that the expected wording is not repeated here. The fixture gives each test an
// empty program key and its own rassim environment; Run leaves a command's output in `out` and
// `err`, and TearDown ends the copies left running. ParallelRun, HungCopy and TestReply play the
// other parties: a second script, a copy that hangs and a client speaking WM_COPYDATA. The tests
// share one registry key and search windows by class across the desktop, so they must not run side
// by side.
std::string LibraryText(int id)
{
    // Loaded as a data file, the library only supplies its resources and none of its code runs. If
    // it cannot be loaded the text is "".
    HMODULE lib = LoadLibraryExA((BinFolder() + "\\orvstr.dll").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    char buf[1024] = "";
    if (lib) {
        LoadStringA(lib, id, buf, sizeof buf);
        FreeLibrary(lib);
    }
    return buf;
}

// Texts of the answers (orvstr.dll).
enum {
    T_USAGE = 54, T_NOT_RUNNING, T_UNKNOWN_ENTRY, T_NO_ANSWER, T_UNKNOWN_OPTION, T_NO_NAME, T_ONE_COMMAND,
    T_DIALING, T_ALREADY_ONLINE, T_ALREADY_DIALING, T_DIAL_FAILED, T_NO_FREE_LINE, T_HUNG_UP, T_NOT_CONNECTED,
    T_HANG_UP_FAILED, T_HUNG_UP_COUNT, T_EXITING, T_START_FAILED, T_EXIT_FAILED,
    T_COL_ENTRY, T_COL_STATE, T_COL_TODAY, T_COL_MONTH, T_COL_COST, T_COL_LINE, T_COL_IP,
    T_IDLE, T_STATE_DIALING, T_CONNECTED, T_WAITING, T_LINES_USED, T_LINES_OF,
    T_DIAL_EVERY, T_BUDGET_SPENT, T_DIAL_REFUSED, T_STATUS_CUT,
};

// A text as the program prints it: every line ended by "\r\n".
std::string Printed(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The last line gets its ending here: "a\nb" becomes "a\r\nb\r\n".
    return out + "\r\n";
}

// "a\r\nb\r\n" gives two lines: the closing "\r\n" adds no empty one, while empty lines in between
// are kept. A last line without an ending counts too.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// There is always one field more than separators: "a,,b" gives three and an empty line gives one.
// Quotes have no special meaning.
std::vector<std::string> SplitFields(const std::string& line, char separator)
{
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == separator)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Returns void because ASSERT_EQ needs that. A failed assertion leaves only this helper; the
// calling test goes on, marked as failed.
void SetProgramDword(const char* name, DWORD value)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta", 0, NULL, 0,
                                             KEY_ALL_ACCESS, NULL, &key, NULL));
    RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(key);
}

// The stored date is today's, so that the start rolls no counter over; the entry's key exists.
void StoreTodayAndEntryKey(const char* entry)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetProgramDword("CurrentDay", now.wDay);
    SetProgramDword("CurrentMonth", now.wMonth);
    SetProgramDword("CurrentYear", now.wYear);
    SetProgramDword("CurrentDayOfWeek", now.wDayOfWeek);
    HKEY key = OpenEntryKeyOf(entry, true);
    ASSERT_TRUE(key != NULL);
    RegCloseKey(key);
}

class CommandLineE2E : public RassimRunTest {
protected:
    CommandLineE2E() : RassimRunTest("cmdline", "tests/fixtures/e2e/command_line.pbk", {"Online", "Second", "Refused"}) {}
    void TearDown() override
    {
        // The program this test started, or those that /dial started.
        for (int k = 0; k < 4; k++) {
            HWND w = FindWindowA("MenkorOrvanta", NULL);
            DWORD pid = 0;
            if (!w || !GetWindowThreadProcessId(w, &pid) || pid == GetCurrentProcessId())
                break;
            HANDLE started = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
            PostMessageA(w, WM_COMMAND, IDM_EXIT, 0);
            if (started && WaitForSingleObject(started, 10000) != WAIT_OBJECT_0)
                TerminateProcess(started, 1);
            if (started)
                CloseHandle(started);
        }
        EndRun();
    }
    DWORD Run(const std::string& args)
    {
        return RunOrvantaCommand(args, env, &out, &err);
    }
    std::string List()
    {
        std::string text;
        RunRassim("list", env, &text);
        return text;
    }
    bool WaitLine(const std::string& entry, const std::string& part, DWORD ms)
    {
        return WaitRassimLine(entry, part, env, ms);
    }

    std::string out, err;
};

}  // namespace

TEST_F(CommandLineE2E, DialConnectsAndHangUpEndsTheLine)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(0u, Run("/dial \"Online\"")) << err;
    EXPECT_EQ(LibraryText(T_DIALING) + "Online\r\n", out);
    EXPECT_EQ("", err);
    // The command has already returned with the "dialing" answer, so the connection itself has to
    // be waited for. The tabs make the match a whole field of the line.
    ASSERT_TRUE(WaitLine("Online", "\tconnected\t", 10000)) << List();

    EXPECT_EQ(0u, Run("-HangUp Online")) << err;   // either prefix, any case
    EXPECT_EQ(LibraryText(T_HUNG_UP) + "Online\r\n", out);
    EXPECT_TRUE(WaitLine("Online", "\tidle", 5000)) << List();
    // Hanging up must leave the program running; the zero wait only asks.
    EXPECT_EQ(STILL_ACTIVE, WaitExit(program, 0));

    // Asked again, neither command changes anything and both succeed, saying so.
    EXPECT_EQ(0u, Run("/HANGUP Online")) << err;
    EXPECT_EQ(LibraryText(T_NOT_CONNECTED) + "Online\r\n", out);
    ASSERT_EQ(0u, Run("/dial Online")) << err;
    ASSERT_TRUE(WaitLine("Online", "\tconnected\t", 10000)) << List();
    Sleep(1500);   // the once-a-second pass has seen the line connected
    EXPECT_EQ(0u, Run("/dial Online")) << err;
    EXPECT_EQ(LibraryText(T_ALREADY_ONLINE) + "Online\r\n", out);
}

TEST_F(CommandLineE2E, HangUpStarEndsEveryLineTheProgramHolds)
{
    ASSERT_TRUE(Start());
    ASSERT_EQ(0u, Run("/dial Online")) << err;
    ASSERT_EQ(0u, Run("/dial Second")) << err;
    ASSERT_TRUE(WaitLine("Online", "\tconnected\t", 10000)) << List();
    ASSERT_TRUE(WaitLine("Second", "\tconnected\t", 10000)) << List();
    // Both modems are in use: the third entry's row is disabled, and its dial fails.
    EXPECT_EQ(1u, Run("/dial Refused"));
    // Failures go to standard error, where the other tests find `out` empty.
    EXPECT_EQ(LibraryText(T_NO_FREE_LINE) + "Refused\r\n", err);

    EXPECT_EQ(0u, Run("/hangup *")) << err;
    // The count covers Online and Second; the failed dial of Refused is not included.
    EXPECT_EQ(LibraryText(T_HUNG_UP_COUNT) + "2\r\n", out);
    EXPECT_TRUE(WaitLine("Online", "\tidle", 5000)) << List();
    EXPECT_TRUE(WaitLine("Second", "\tidle", 5000)) << List();
}

// Second has stored counters (a date of today, so that the start rolls nothing over); Online is
// dialed and shows the line and address that `rassim list` shows for it.
TEST_F(CommandLineE2E, StatusLinesMatchRassimListAndTheStoredCounters)
{
    ASSERT_NO_FATAL_FAILURE(StoreTodayAndEntryKey("Second"));
    SetEntryDwordOf("Second", "TodayDayCounter", 3723000);   // 01:02:03
    SetEntryDwordOf("Second", "DayCounter", 7384000);
    SetEntryDwordOf("Second", "NightCounter", 1000000);      // month 02:19:44
    SetEntryDwordOf("Second", "MonthCost", 12345678);        // 12.35
    HKEY key = OpenEntryKeyOf("Second", false);
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "CurrencySymbol", 0, REG_SZ, (const BYTE*)"\xF0\xF3\xE1", 4));   // "руб"
    RegCloseKey(key);

    ASSERT_TRUE(Start());
    ASSERT_EQ(0u, Run("/dial Online")) << err;
    ASSERT_TRUE(WaitLine("Online", "\tconnected\t", 10000)) << List();
    Sleep(1500);
    std::vector<std::string> listed = SplitFields(RassimLine("Online", env), '\t');
    ASSERT_GE(listed.size(), 4u);   // name, state, device, address, …

    ASSERT_EQ(0u, Run("/status /csv")) << err;
    std::vector<std::string> csv = SplitLines(out);
    ASSERT_EQ(4u, csv.size()) << out;
    // rassim counts traffic: its four columns follow the designed eight.
    EXPECT_EQ("name,state,today,month,cost,currency,line,ip,rx_today,tx_today,rx_month,tx_month", csv[0]);
    std::vector<std::string> online = SplitFields(csv[1], ',');
    ASSERT_EQ(12u, online.size()) << csv[1];
    EXPECT_EQ("Online", online[0]);
    EXPECT_EQ("connected", online[1]);
    EXPECT_EQ(listed[2], online[6]);
    EXPECT_EQ(listed[3], online[7]);
    EXPECT_EQ("192.0.2.41", online[7]);
    EXPECT_EQ("Second,idle,01:02:03,02:19:44,12.35,\xF0\xF3\xE1,,,0,0,0,0", csv[2]);
    EXPECT_EQ("Refused,idle,00:00:00,00:00:00,0.00,$,,,0,0,0,0", csv[3]);

    ASSERT_EQ(0u, Run("/Status")) << err;
    std::vector<std::string> table = SplitLines(out);
    ASSERT_EQ(5u, table.size()) << out;
    EXPECT_EQ(0u, table[0].find(LibraryText(T_COL_ENTRY))) << table[0];
    EXPECT_NE(std::string::npos, table[0].find(LibraryText(T_COL_IP))) << table[0];
    EXPECT_EQ(0u, table[1].find("Online ")) << table[1];
    for (const std::string& part : {LibraryText(T_CONNECTED), listed[2], listed[3]})
        EXPECT_NE(std::string::npos, table[1].find(part)) << table[1];
    EXPECT_EQ(0u, table[2].find("Second ")) << table[2];
    for (const std::string& part : {LibraryText(T_IDLE), std::string("01:02:03"), std::string("02:19:44"),
                                    std::string("12.35 \xF0\xF3\xE1")})
        EXPECT_NE(std::string::npos, table[2].find(part)) << table[2];
    EXPECT_EQ(LibraryText(T_LINES_USED) + "1" + LibraryText(T_LINES_OF) + "2", table[4]);
}

TEST_F(CommandLineE2E, ExitEndsTheProgramAndLeavesNoProcess)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(0u, Run("/exit")) << err;
    EXPECT_EQ(LibraryText(T_EXITING) + "\r\n", out);
    // The command returns once the program has ended, its shutdown done (exit code 1 of a normal end).
    EXPECT_EQ(1u, WaitExit(program, 0));
    EXPECT_EQ(NULL, FindWindowA("MenkorOrvanta", NULL));
}

TEST_F(CommandLineE2E, DialWithoutARunningCopyStartsTheProgramAndDials)
{
    // With a copy left over, the command would take the path of a running program and the test
    // would prove nothing about starting one.
    ASSERT_EQ(NULL, FindWindowA("MenkorOrvanta", NULL));
    EXPECT_EQ(0u, Run("/dial Online")) << err;
    EXPECT_EQ(LibraryText(T_DIALING) + "Online\r\n", out);
    // Looked up without waiting: by the time the command returns, the program's window must
    // already exist.
    HWND started = FindWindowA("MenkorOrvanta", NULL);
    ASSERT_TRUE(started != NULL) << "the program keeps running after the command";
    EXPECT_TRUE(WaitLine("Online", "\tconnected\t", 10000)) << List();
    EXPECT_EQ(0u, Run("/exit")) << err;
    EXPECT_EQ(NULL, FindWindowA("MenkorOrvanta", NULL));
}

namespace {

// One command on a thread of its own, with its own strings, because the fixture's `out` and `err`
// cannot serve two runs at once. The object must outlive its thread.
struct ParallelRun {
    std::string Args, Env, Out, Err;
    DWORD Code = 0;
    // Static because CreateThread takes a plain function; the object arrives as the parameter.
    static DWORD WINAPI Run(void* self)
    {
        ParallelRun* r = (ParallelRun*)self;
        r->Code = RunOrvantaCommand(r->Args, r->Env, &r->Out, &r->Err);
        return 0;
    }
};

struct WindowCount {
    const char* Class;
    int N;
};

BOOL CALLBACK CountOne(HWND w, LPARAM p)
{
    WindowCount* c = (WindowCount*)p;
    char name[64] = "";
    GetClassNameA(w, name, sizeof name);
    if (strcmp(name, c->Class) == 0)
        c->N++;
    return TRUE;
}

// Top-level windows of a class, of any process.
int CountWindows(const char* className)
{
    WindowCount count = {className, 0};
    EnumWindows(CountOne, (LPARAM)&count);
    return count.N;
}

}  // namespace

// Two scripts dialing at once with no copy running start one program between them: the second
// waits for the first's start instead of starting a copy that would be refused with a message box.
TEST_F(CommandLineE2E, TwoDialsAtOnceStartOneProgram)
{
    ParallelRun runs[2];
    runs[0].Args = "/dial Online";
    runs[1].Args = "/dial Second";
    HANDLE threads[2];
    for (int k = 0; k < 2; k++) {
        runs[k].Env = env;
        threads[k] = CreateThread(NULL, 0, ParallelRun::Run, &runs[k], 0, NULL);
    }
    // Longer than the 60 s after which RunOrvantaCommand gives up, so both threads should be done
    // before `runs` goes out of scope.
    WaitForMultipleObjects(2, threads, TRUE, 90000);
    for (int k = 0; k < 2; k++) {
        CloseHandle(threads[k]);
        EXPECT_EQ(0u, runs[k].Code) << runs[k].Args << ": " << runs[k].Err;
        // "/dial " has six characters, so substr(6) leaves the entry's name.
        EXPECT_EQ(LibraryText(T_DIALING) + runs[k].Args.substr(6) + "\r\n", runs[k].Out) << runs[k].Args;
    }
    // Gives a second copy, if one was started by mistake, time to show its window or message box
    // before they are counted.
    Sleep(1000);
    EXPECT_EQ(1, CountWindows("MenkorOrvanta"));
    // Counts dialogs of every process, so any other dialog open on the desktop fails the test.
    EXPECT_EQ(0, CountWindows("#32770")) << "no copy was refused with a message box";
    EXPECT_TRUE(WaitLine("Online", "\tconnected\t", 10000)) << List();
    EXPECT_TRUE(WaitLine("Second", "\tconnected\t", 10000)) << List();
    for (int k = 0; k < 3; k++)   // a refused copy's box, answered so that the copy ends
        if (HWND box = FindWindowA("#32770", NULL))
            AnswerMessageBox(box);
}

// Exit code 4 reports that no copy is running. Elsewhere in these tests 1 is a failed dial, 2
// arguments not understood, 3 an unknown entry and 5 no answer.
TEST_F(CommandLineE2E, WithoutARunningCopyTheOtherCommandsSayItIsNotRunning)
{
    for (const char* args : {"/status", "/status /csv", "/hangup Online", "/hangup *", "/exit"}) {
        EXPECT_EQ(4u, Run(args)) << args;
        EXPECT_EQ(LibraryText(T_NOT_RUNNING) + "\r\n", err) << args;
        EXPECT_EQ("", out) << args;
        EXPECT_EQ(NULL, FindWindowA("MenkorOrvanta", NULL)) << args << ": nothing was started";
    }
}

TEST_F(CommandLineE2E, UnknownEntriesAndARefusedDialEndNonZeroWithOneLine)
{
    ASSERT_TRUE(Start());
    struct Case {
        std::string Args;
        DWORD Code;
        std::string Message;
    } cases[] = {
        {"/dial Nope", 3, LibraryText(T_UNKNOWN_ENTRY) + "Nope"},
        {"/hangup \"Nope\"", 3, LibraryText(T_UNKNOWN_ENTRY) + "Nope"},
        {"/dial online", 3, LibraryText(T_UNKNOWN_ENTRY) + "online"},   // names match exactly
        {"/hangup \"*\"", 3, LibraryText(T_UNKNOWN_ENTRY) + "*"},      // quoted, * is a name
        // Longer than any entry's name: no entry has it (shown cut to the longest name).
        {"/dial \"" + std::string(300, 'n') + "\"", 3, LibraryText(T_UNKNOWN_ENTRY) + std::string(256, 'n')},
        {"/hangup \"" + std::string(257, 'n') + "\"", 3, LibraryText(T_UNKNOWN_ENTRY) + std::string(256, 'n')},
        // The service refuses the number at once: its reason is named.
        {"/dial Refused", 1, LibraryText(T_DIAL_REFUSED) + "Refused (676: The line is busy.)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Code, Run(c.Args)) << c.Args;
        EXPECT_EQ(c.Message + "\r\n", err) << c.Args;
        EXPECT_EQ("", out) << c.Args;
    }
    EXPECT_NE(std::string::npos, List().find("Refused\tidle")) << List();
    EXPECT_EQ(STILL_ACTIVE, WaitExit(program, 0));
}

TEST_F(CommandLineE2E, UsageAndArgumentsNotUnderstood)
{
    EXPECT_EQ(0u, Run("/?"));
    EXPECT_EQ(Printed(LibraryText(T_USAGE)), out);
    EXPECT_GT(LibraryText(T_USAGE).size(), 200u);
    EXPECT_EQ(0u, Run("-?"));
    EXPECT_EQ(Printed(LibraryText(T_USAGE)), out);
    struct Case {
        const char* Args;
        std::string Message;
    } cases[] = {
        {"/foo", LibraryText(T_UNKNOWN_OPTION) + "/foo"},
        {"status", LibraryText(T_UNKNOWN_OPTION) + "status"},
        {"/dial", LibraryText(T_NO_NAME) + "/dial"},
        {"/status /exit", LibraryText(T_ONE_COMMAND) + "/exit"},
        {"/dial *", LibraryText(T_DIAL_EVERY) + "/dial"},
        {"/exit /csv", LibraryText(T_UNKNOWN_OPTION) + "/csv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(2u, Run(c.Args)) << c.Args;
        EXPECT_EQ(c.Message + "\r\n", err) << c.Args;
    }
    EXPECT_EQ(NULL, FindWindowA("MenkorOrvanta", NULL));
}

namespace {

// A window of a class that handles nothing itself, made on the calling thread.
HWND PlainWindow(const char* className, const char* title, DWORD style, HWND parent, int size)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    return CreateWindowExA(0, className, title, style, 0, 0, size, size, parent, NULL, wc.hInstance, NULL);
}

// A window of the program's class whose thread never takes a message: a copy that hangs.
struct HungCopy {
    HANDLE Release = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE Created = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE Thread = NULL;
    static DWORD WINAPI Run(void* self)
    {
        HungCopy* h = (HungCopy*)self;
        HWND w = PlainWindow("MenkorOrvanta", "Orvanta", WS_POPUP, NULL, 10);
        SetEvent(h->Created);
        WaitForSingleObject(h->Release, 60000);
        DestroyWindow(w);
        UnregisterClassA("MenkorOrvanta", GetModuleHandleA(NULL));
        return 0;
    }
    void Start()
    {
        Thread = CreateThread(NULL, 0, Run, this, 0, NULL);
        WaitForSingleObject(Created, 5000);
    }
    ~HungCopy()
    {
        SetEvent(Release);
        if (Thread) {
            WaitForSingleObject(Thread, 10000);
            CloseHandle(Thread);
        }
        CloseHandle(Release);
        CloseHandle(Created);
    }
};

}  // namespace

TEST_F(CommandLineE2E, ARunningCopyThatDoesNotAnswerTimesOut)
{
    // A local object, so its window is gone before TearDown looks for programs to end.
    HungCopy hung;
    hung.Start();
    ASSERT_TRUE(FindWindowA("MenkorOrvanta", NULL) != NULL);
    DWORD start = GetTickCount();
    EXPECT_EQ(5u, Run("/status"));
    DWORD spent = GetTickCount() - start;
    EXPECT_EQ(LibraryText(T_NO_ANSWER) + "\r\n", err);
    EXPECT_EQ("", out);
    // The command has to give up by its own time-out; 15 s is only an upper bound for a slow
    // machine.
    EXPECT_LT(spent, 15000u);
    printf("no answer reported after %lu ms\n", spent);
}

namespace {

// A running copy played by this test: a window of the program's class that takes every request
// and answers it with the record `Answer` makes of the request's cookie, sent back from its own
// thread once the request is taken, as the program does.
struct FakeCopy {
    static std::vector<BYTE> (*&Answer())(DWORD cookie)
    {
        static std::vector<BYTE> (*answer)(DWORD);
        return answer;
    }
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        static HWND reply;
        static DWORD cookie;
        if (m == WM_COPYDATA) {
            const COPYDATASTRUCT* d = (const COPYDATASTRUCT*)lp;
            if (!d || d->dwData != ORV_REQUEST_MAGIC || d->cbData != sizeof(CommandRequest))
                return 0;
            reply = (HWND)wp;
            cookie = ((const CommandRequest*)d->lpData)->Cookie;
            PostMessageA(w, WM_APP, 0, 0);
            return REQUEST_ACCEPTED;
        }
        if (m == WM_APP) {
            std::vector<BYTE> record = Answer()(cookie);
            COPYDATASTRUCT data = {ORV_ANSWER_MAGIC, (DWORD)record.size(), record.data()};
            DWORD_PTR ignored;
            SendMessageTimeoutA(reply, WM_COPYDATA, (WPARAM)w, (LPARAM)&data, SMTO_NORMAL, 5000, &ignored);
            return 0;
        }
        return DefWindowProcA(w, m, wp, lp);
    }
    HANDLE Created = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE Thread = NULL;
    DWORD ThreadId = 0;
    static DWORD WINAPI Run(void* self)
    {
        FakeCopy* f = (FakeCopy*)self;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "MenkorOrvanta";
        RegisterClassA(&wc);
        HWND w = CreateWindowExA(0, "MenkorOrvanta", "Orvanta", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
        SetEvent(f->Created);
        MSG msg;
        while (GetMessageA(&msg, NULL, 0, 0) > 0)
            DispatchMessageA(&msg);
        DestroyWindow(w);
        UnregisterClassA("MenkorOrvanta", GetModuleHandleA(NULL));
        return 0;
    }
    FakeCopy()
    {
        Thread = CreateThread(NULL, 0, Run, this, 0, &ThreadId);
        WaitForSingleObject(Created, 5000);
    }
    ~FakeCopy()
    {
        PostThreadMessageA(ThreadId, WM_QUIT, 0, 0);
        WaitForSingleObject(Thread, 10000);
        CloseHandle(Thread);
        CloseHandle(Created);
    }
};

// An answer record: the header, then `text` and its terminator (dropped with `terminated` false).
std::vector<BYTE> AnswerRecord(DWORD cookie, DWORD result, const std::string& text, bool terminated = true,
                               DWORD sizeOff = 0)
{
    std::vector<BYTE> record(offsetof(CommandAnswer, Text) + text.size() + (terminated ? 1 : 0));
    CommandAnswer* a = (CommandAnswer*)record.data();
    a->Size = (DWORD)record.size() + sizeOff;
    a->Cookie = cookie;
    a->Result = result;
    memcpy(a->Text, text.data(), text.size());
    return record;
}

}  // namespace

// What the calling copy does with the running copy's answer: a status report cut for its size is
// printed with the error that says so; a result past the known ones is a failure; an answer
// with another cookie, another size in its size field or a text without its terminator is no
// answer at all.
TEST_F(CommandLineE2E, TheRunningCopysAnswerIsCheckedAndAReportCutForItsSizeIsStillPrinted)
{
    FakeCopy copy;
    ASSERT_TRUE(FindWindowA("MenkorOrvanta", NULL) != NULL);
    struct Case {
        const char* What;
        std::vector<BYTE> (*Answer)(DWORD cookie);
        DWORD Code;
        std::string Out, Err;
    } cases[] = {
        {"a cut report", [](DWORD c) { return AnswerRecord(c, RESULT_FAILED, "first\nsecond\n"); }, 1,
         Printed("first\nsecond"), LibraryText(T_STATUS_CUT) + "\r\n"},
        {"an unknown result", [](DWORD c) { return AnswerRecord(c, 99, "whole\n"); }, 1, Printed("whole"),
         LibraryText(T_STATUS_CUT) + "\r\n"},
        {"another cookie", [](DWORD c) { return AnswerRecord(c + 1, RESULT_OK, "whole\n"); }, 5, "",
         LibraryText(T_NO_ANSWER) + "\r\n"},
        {"another size", [](DWORD c) { return AnswerRecord(c, RESULT_OK, "whole\n", true, 1); }, 5, "",
         LibraryText(T_NO_ANSWER) + "\r\n"},
        {"no terminator", [](DWORD c) { return AnswerRecord(c, RESULT_OK, "whole\n", false); }, 5, "",
         LibraryText(T_NO_ANSWER) + "\r\n"},
    };
    for (const Case& c : cases) {
        FakeCopy::Answer() = c.Answer;
        EXPECT_EQ(c.Code, Run("/status")) << c.What;
        EXPECT_EQ(c.Out, out) << c.What;
        EXPECT_EQ(c.Err, err) << c.What;
    }
}

namespace {

// The reply window of a test that speaks the protocol itself: records every answer it gets.
struct TestReply {
    // Shared by all objects because the window procedure gets no pointer to one; the constructor
    // empties it.
    static std::vector<std::string>& Answers()
    {
        static std::vector<std::string> answers;
        return answers;
    }
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        if (m != WM_COPYDATA)
            return DefWindowProcA(w, m, wp, lp);
        const COPYDATASTRUCT* d = (const COPYDATASTRUCT*)lp;
        // The text follows 12 bytes of header and ends with a zero: 20 bytes carry 7 characters,
        // 20 - 13. Requiring more than 12 keeps that length from going below zero.
        if (d && d->dwData == ORV_ANSWER_MAGIC && d->cbData > 12)
            Answers().push_back(std::string((const char*)d->lpData + 12, d->cbData - 13));
        return 1;
    }
    HWND Window = NULL;
    TestReply()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = ORV_REPLY_CLASS;
        RegisterClassA(&wc);
        // A message-only window: it is not shown and EnumWindows does not list it, yet it can
        // receive WM_COPYDATA.
        Window = CreateWindowExA(0, ORV_REPLY_CLASS, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        Answers().clear();
    }
    // The window goes first, since a class cannot be unregistered while a window of it exists.
    ~TestReply()
    {
        DestroyWindow(Window);
        UnregisterClassA(ORV_REPLY_CLASS, GetModuleHandleA(NULL));
    }
    // Messages sent from another process reach Proc only while this thread looks for messages,
    // which PeekMessageA does here. It runs for the full time even after an answer has come.
    void Pump(DWORD ms)
    {
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(20)) {
            MSG msg;
            while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
        }
    }
};

// A well-formed record, zeroed first so that unused fields are 0. lstrcpynA cuts a long name and
// still terminates it.
CommandRequest ValidRequest(DWORD verb, const char* entry)
{
    CommandRequest r = {};
    r.Size = sizeof r;
    r.Version = ORV_REQUEST_VERSION;
    r.Verb = verb;
    r.Cookie = 77;
    lstrcpynA(r.Entry, entry, sizeof r.Entry);
    return r;
}

}  // namespace

TEST_F(CommandLineE2E, MalformedRecordsAreRefusedAndTheProgramKeepsRunning)
{
    ASSERT_TRUE(Start());
    TestReply reply;
    struct Case {
        const char* What;
        ULONG_PTR Magic;
        std::vector<BYTE> Bytes;
        bool NoData;
        HWND ReplyTo;
    };
    auto bytesOf = [](const CommandRequest& r) {
        return std::vector<BYTE>((const BYTE*)&r, (const BYTE*)&r + sizeof r);
    };
    CommandRequest dial = ValidRequest(VERB_DIAL, "Online");
    // Each copy differs from a well-formed record in one respect, so a refusal can be put down to
    // that alone.
    CommandRequest wrongSize = dial, version2 = dial, unknownVerb = dial, unterminated = dial, unnamed = dial,
                   flags = dial, csvDial = dial, namedStatus = ValidRequest(VERB_STATUS, "Online");
    wrongSize.Size = sizeof dial + 1;
    version2.Version = 2;
    unknownVerb.Verb = 99;
    // Fills the name to its last byte and leaves no terminating zero.
    memset(unterminated.Entry, 'A', sizeof unterminated.Entry);
    unnamed.Entry[0] = 0;
    flags.Flags = 0x80;
    csvDial.Flags = REQUEST_CSV;
    std::vector<BYTE> oversized = bytesOf(dial);
    // One MiB that begins with a valid dial record, so a check for a minimum size alone would let
    // it through.
    oversized.resize(1 << 20, 'A');
    std::vector<BYTE> shortened = bytesOf(dial);
    shortened.resize(sizeof dial - 1);
    Case cases[] = {
        {"another magic", ORV_ANSWER_MAGIC, bytesOf(dial), false, reply.Window},
        {"no data", ORV_REQUEST_MAGIC, {}, true, reply.Window},
        {"one byte short", ORV_REQUEST_MAGIC, shortened, false, reply.Window},
        {"oversized", ORV_REQUEST_MAGIC, oversized, false, reply.Window},
        {"size field", ORV_REQUEST_MAGIC, bytesOf(wrongSize), false, reply.Window},
        {"version 2", ORV_REQUEST_MAGIC, bytesOf(version2), false, reply.Window},
        {"unknown verb", ORV_REQUEST_MAGIC, bytesOf(unknownVerb), false, reply.Window},
        {"unterminated name", ORV_REQUEST_MAGIC, bytesOf(unterminated), false, reply.Window},
        {"dial without a name", ORV_REQUEST_MAGIC, bytesOf(unnamed), false, reply.Window},
        {"status with a name", ORV_REQUEST_MAGIC, bytesOf(namedStatus), false, reply.Window},
        {"unknown flag", ORV_REQUEST_MAGIC, bytesOf(flags), false, reply.Window},
        {"csv with dial", ORV_REQUEST_MAGIC, bytesOf(csvDial), false, reply.Window},
        {"no reply window", ORV_REQUEST_MAGIC, bytesOf(dial), false, NULL},
        {"reply to a window of another class", ORV_REQUEST_MAGIC, bytesOf(dial), false, window},
    };
    for (Case& c : cases) {
        COPYDATASTRUCT data = {c.Magic, (DWORD)c.Bytes.size(), c.NoData ? NULL : c.Bytes.data()};
        // Starts at a value that is not an answer, so the 0 expected below must have come from the
        // program.
        DWORD_PTR answer = 12345;
        // A nonzero result shows that the program handled the message within 5 s and is neither
        // hung nor gone.
        EXPECT_NE(0, SendMessageTimeoutA(window, WM_COPYDATA, (WPARAM)c.ReplyTo, (LPARAM)&data, SMTO_NORMAL, 5000,
                                         &answer))
            << c.What;
        EXPECT_EQ(0u, answer) << c.What << ": refused";
    }
    // Long enough for a late answer to arrive before the list is checked to be empty.
    reply.Pump(1500);
    EXPECT_TRUE(TestReply::Answers().empty()) << "a refused record gets no answer";
    EXPECT_EQ(STILL_ACTIVE, WaitExit(program, 0));
    // Most of the records ask to dial Online, so one accepted by mistake would show here.
    EXPECT_NE(std::string::npos, List().find("Online\tidle")) << "no refused dial ran: " << List();

    // The program still takes a valid record, from here as from its own command line.
    CommandRequest status = ValidRequest(VERB_STATUS, "");
    status.Flags = REQUEST_CSV;
    COPYDATASTRUCT data = {ORV_REQUEST_MAGIC, sizeof status, &status};
    DWORD_PTR answer = 0;
    ASSERT_NE(0, SendMessageTimeoutA(window, WM_COPYDATA, (WPARAM)reply.Window, (LPARAM)&data, SMTO_NORMAL, 5000,
                                     &answer));
    // This value only says that the record was taken. The text comes as a WM_COPYDATA of its own,
    // which Pump lets in.
    EXPECT_EQ((DWORD_PTR)REQUEST_ACCEPTED, answer);
    reply.Pump(1000);
    ASSERT_EQ(1u, TestReply::Answers().size());
    EXPECT_EQ(0u, TestReply::Answers()[0].find("name,state,")) << TestReply::Answers()[0];
    EXPECT_EQ(0u, Run("/status")) << err;
}

// With no redirection the program writes to the console of the cmd that started it, the one this
// test reads back; Cyrillic arrives as the console's characters, whatever its code page.
TEST_F(CommandLineE2E, OutputReachesTheParentConsole)
{
    ASSERT_TRUE(Start());
    // A process can have one console at most, so the current one is given up before a new one is
    // made.
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    // CONOUT$ opens the console's screen buffer itself, wherever this process's standard output
    // goes.
    HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, console);
    std::string line = "cmd.exe /c orvanta.exe /status";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    // With no redirected handles and no creation flag, the child shares the new console. It gets
    // this process's plain environment, since the answer comes from the copy already running.
    ASSERT_TRUE(CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, BinFolder().c_str(), &si, &pi));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 30000));
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &info));
    std::string shown;
    // Reads each row down to the one the cursor is in.
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; y++) {
        std::vector<WCHAR> row(info.dwSize.X);
        DWORD got = 0;
        // The row is not zero-terminated, so `got` gives the length for the conversion.
        ReadConsoleOutputCharacterW(console, row.data(), info.dwSize.X, COORD{0, y}, &got);
        char ansi[1024] = "";
        // Leaves the last byte of the zeroed buffer alone, so the text stays terminated.
        WideCharToMultiByte(CP_ACP, 0, row.data(), (int)got, ansi, sizeof ansi - 1, NULL, NULL);
        shown += std::string(ansi) + "\n";
    }
    CloseHandle(console);
    FreeConsole();
    EXPECT_EQ(0u, code);
    EXPECT_NE(std::string::npos, shown.find(LibraryText(T_COL_ENTRY))) << shown;
    EXPECT_NE(std::string::npos, shown.find("Refused")) << shown;
    // Nothing was dialed, so the summary counts 0 lines in use.
    EXPECT_NE(std::string::npos, shown.find(LibraryText(T_LINES_USED) + "0")) << shown;
}

// Started from a shortcut there is no console: an error is shown in a message box.
TEST_F(CommandLineE2E, AnErrorWithoutAConsoleIsShownInAMessageBox)
{
    // This process gives up its console as well, so that the child has no parent's console to
    // write to.
    FreeConsole();
    std::string line = "\"" + BinFolder() + "\\orvanta.exe\" /status";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    ProgramRun run;
    // DETACHED_PROCESS starts the child without a console of its own.
    run.Started = CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, DETACHED_PROCESS, NULL, BinFolder().c_str(), &si,
                                 &run.Process) != 0;
    ASSERT_TRUE(run.Started);
    std::string caption, text;
    HWND box = WaitMessageBox(run.Process.dwProcessId, 10000, &caption, &text);
    ASSERT_TRUE(box != NULL);
    EXPECT_EQ(LibraryText(3), caption);
    EXPECT_EQ(LibraryText(T_NOT_RUNNING), text);
    AnswerMessageBox(box);
    // The exit code is the same as with a console. It is awaited after the answer, because the
    // program stays until its box is closed.
    EXPECT_EQ(4u, WaitExit(run, 10000));
    // This run is not the fixture's `program`, so its handles have to be closed here. If an
    // assertion above fails, TearDown does not know of it.
    KillProgram(run);
}

// Each command takes a request slot of the program for one turn of its loop: a dozen in a row,
// more than the slots there are, each gets its answer.
TEST_F(CommandLineE2E, ADozenCommandsInARowToOneProgramEachSucceed)
{
    ASSERT_TRUE(Start());
    for (int k = 0; k < 12; k++) {
        const char* args = k % 3 == 0 ? "/status /csv" : k % 3 == 1 ? "/hangup Online" : "/status";
        EXPECT_EQ(0u, Run(args)) << "command " << k + 1 << ", " << args << ": " << err;
    }
}

// The budget of 10.00 is spent (12.00 this month) and the budget hangs up: the row's click would
// say why and then ask whether to dial anyway; a command is answered at once, each time.
TEST_F(CommandLineE2E, ADialPastTheBudgetIsRefusedAtOnceWithoutAQuestion)
{
    ASSERT_NO_FATAL_FAILURE(StoreTodayAndEntryKey("Online"));
    SetEntryDwordOf("Online", "MonthCost", 12000000);
    SetEntryDwordOf("Online", "MonthBudget", 10000000);
    SetEntryDwordOf("Online", "BudgetAction", 1);
    SetProgramDword("AlwaysTop", 1);   // shown at (300, 200) from the start, for the click below
    SetProgramDword("XPos", 300);
    SetProgramDword("YPos", 200);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitVisible(window, true, 5000));
    for (int k = 0; k < 3; k++) {
        DWORD start = GetTickCount();
        EXPECT_EQ(1u, Run("/dial Online")) << "dial " << k + 1;
        DWORD spent = GetTickCount() - start;
        EXPECT_EQ(LibraryText(T_BUDGET_SPENT) + "Online\r\n", err) << "dial " << k + 1;
        EXPECT_LT(spent, 3000u) << "dial " << k + 1;
        printf("refused dial %d answered after %lu ms\n", k + 1, spent);
    }
    Sleep(500);
    EXPECT_EQ(0, CountWindows("#32770")) << "no question was put on the desktop";
    EXPECT_NE(std::string::npos, List().find("Online\tidle")) << List();
    CaptureWindow(window, ArtifactFolder() + "\\command-budget-refused.bmp");

    // The row says why, as after a first click; the user's click on it asks, and Enter keeps
    // the default, no.
    POINT row = {60, 11};
    ClientToScreen(window, &row);
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(row.x) + " " + std::to_string(row.y)));
    Sleep(300);
    ASSERT_TRUE(Xdotool("click 1"));
    std::string caption, text;
    HWND box = WaitMessageBox(program.Process.dwProcessId, 5000, &caption, &text);
    ASSERT_TRUE(box != NULL) << "the click keeps its question";
    EXPECT_EQ(LibraryText(2), caption);
    EXPECT_NE(std::string::npos, text.find("\"Online\"")) << text;
    Xdotool("key Return");
    EXPECT_TRUE(WaitGone(box, 5000));
    Sleep(500);
    EXPECT_NE(std::string::npos, List().find("Online\tidle")) << List();
    for (int k = 0; k < 3; k++)
        if (HWND left = FindWindowA("#32770", NULL))
            AnswerMessageBox(left);
}

// A batch file's "2>nul" or ">nul 2>&1", or a scheduled task's: the error goes to the device and
// the command ends, with no box that nobody would answer. Under Wine the device is NUL or the
// host's /dev/null.
TEST_F(CommandLineE2E, ErrorsDiscardedToNulNeverWaitOnAMessageBox)
{
    FreeConsole();
    for (const char* device : {"NUL", "\\\\?\\unix\\dev\\null"}) {
        SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
        HANDLE nul = CreateFileA(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                 OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, nul) << device;
        EXPECT_EQ((DWORD)FILE_TYPE_CHAR, GetFileType(nul)) << device;
        for (bool both : {true, false}) {
            std::string line = "\"" + BinFolder() + "\\orvanta.exe\" /status";
            STARTUPINFOA si = {};
            si.cb = sizeof si;
            si.dwFlags = STARTF_USESTDHANDLES;
            si.hStdOutput = both ? nul : NULL;
            si.hStdError = nul;
            ProgramRun run;
            run.Started = CreateProcessA(NULL, &line[0], NULL, NULL, TRUE, DETACHED_PROCESS, NULL,
                                         BinFolder().c_str(), &si, &run.Process) != 0;
            ASSERT_TRUE(run.Started) << device;
            DWORD code = WaitExit(run, 10000);
            std::string caption, text;
            HWND box = code == STILL_ACTIVE ? WaitMessageBox(run.Process.dwProcessId, 2000, &caption, &text) : NULL;
            EXPECT_TRUE(box == NULL) << device << (both ? ", both streams" : ", errors only") << ": " << text;
            if (box)
                AnswerMessageBox(box);
            EXPECT_EQ(4u, code) << device << (both ? ", both streams" : ", errors only");
            KillProgram(run);
        }
        CloseHandle(nul);
    }
}

// A phonebook of 300 entries of 250-character names: the table is near 100 KB, past what one
// answer used to take. Every row arrives, and the line a connection is still dialing on shows.
TEST_F(CommandLineE2E, StatusHandsOverEveryRowAndTheLineOfADial)
{
    std::string scratch = ScratchFolder("cmdline-long");
    std::string book = scratch + "\\long.pbk";
    FILE* f = fopen(book.c_str(), "w");
    ASSERT_TRUE(f != NULL);
    fprintf(f, "[rassim]\nDevices=2\n\n[Slow]\nPhoneNumber=5550900\n\n");
    std::vector<std::string> names;
    for (int i = 0; i < 300; i++) {
        char head[8];
        sprintf(head, "E%03d ", i);
        names.push_back(head + std::string(245, 'x'));
        fprintf(f, "[%s]\nPhoneNumber=5550100\n\n", names.back().c_str());
    }
    fprintf(f, "[lines]\n5550100=connect step=0 auth=0\n5550900=connect step=4000 auth=0\n");
    fclose(f);
    env = "ORVANTA_RAS=rassim.dll\nRASSIM_PHONEBOOK=" + book + "\nRASSIM_STATE=" + scratch + "\\lines.dat";
    program = StartProgram(BinFolder() + "\\orvanta.exe", env);
    window = WaitMainWindow(30000);
    ASSERT_TRUE(window != NULL);

    ASSERT_EQ(0u, Run("/dial Slow")) << err;
    ASSERT_TRUE(WaitLine("Slow", "\tdialing\t", 2000)) << List();
    std::vector<std::string> listed = SplitFields(RassimLine("Slow", env), '\t');
    ASSERT_GE(listed.size(), 3u);
    ASSERT_EQ(0u, Run("/status /csv")) << err;
    std::vector<std::string> csv = SplitLines(out);
    ASSERT_EQ(302u, csv.size()) << "header, Slow, 300 entries";
    std::vector<std::string> slow = SplitFields(csv[1], ',');
    ASSERT_EQ(12u, slow.size()) << csv[1];   // the designed eight, then rassim's traffic
    EXPECT_EQ("dialing", slow[1]);
    EXPECT_EQ(listed[2], slow[6]) << "the device the service dials on";
    EXPECT_NE("", slow[6]);
    EXPECT_EQ(0u, csv[301].find(names[299] + ",idle,"));

    DWORD code = Run("/status");
    EXPECT_GT(out.size(), 65536u);
    std::vector<std::string> table = SplitLines(out);
    ASSERT_EQ(303u, table.size()) << "titles, Slow, 300 entries, lines in use";
    EXPECT_EQ(0u, code) << err;
    EXPECT_EQ("", err);
    EXPECT_EQ(0u, table[301].find(names[299] + "  ")) << table[301];
    EXPECT_EQ(LibraryText(T_LINES_USED) + "1" + LibraryText(T_LINES_OF) + "2", table[302]);
    RunRassim("hangup Slow", env, nullptr);
}

namespace {

// A caller whose reply window is never served: it sends its requests, then takes no message.
struct SilentCaller {
    HWND Target = NULL;
    int Requests = 3, Accepted = 0;
    HANDLE Sent = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE Release = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE Thread = NULL;
    static DWORD WINAPI Run(void* self)
    {
        SilentCaller* c = (SilentCaller*)self;
        HWND w = PlainWindow(ORV_REPLY_CLASS, "", 0, HWND_MESSAGE, 0);
        CommandRequest r = {};
        r.Size = sizeof r;
        r.Version = ORV_REQUEST_VERSION;
        r.Verb = VERB_STATUS;
        COPYDATASTRUCT data = {ORV_REQUEST_MAGIC, sizeof r, &r};
        // Each is asked again while the program is still starting (not ready), as the command line does.
        for (int k = 0; k < c->Requests; k++) {
            r.Cookie = 100 + k;
            DWORD_PTR answer = 0;
            for (DWORD start = GetTickCount(); answer != REQUEST_ACCEPTED && GetTickCount() - start < 10000;) {
                if (!SendMessageTimeoutA(c->Target, WM_COPYDATA, (WPARAM)w, (LPARAM)&data, SMTO_NORMAL, 5000, &answer) ||
                    answer != REQUEST_ACCEPTED)
                    Sleep(50);
            }
            c->Accepted += answer == REQUEST_ACCEPTED;
        }
        SetEvent(c->Sent);
        WaitForSingleObject(c->Release, 30000);
        DestroyWindow(w);
        return 0;
    }
    void Start(HWND target)
    {
        Target = target;
        Thread = CreateThread(NULL, 0, Run, this, 0, NULL);
        WaitForSingleObject(Sent, 20000);
    }
    ~SilentCaller()
    {
        SetEvent(Release);
        if (Thread) {
            WaitForSingleObject(Thread, 10000);
            CloseHandle(Thread);
        }
        CloseHandle(Sent);
        CloseHandle(Release);
    }
};

}  // namespace

// The program's window keeps answering while its answers wait on a caller that takes none.
TEST_F(CommandLineE2E, ACallerThatTakesNoAnswerDoesNotHoldTheProgram)
{
    ASSERT_TRUE(Start());
    SilentCaller silent;
    silent.Start(window);
    ASSERT_EQ(silent.Requests, silent.Accepted);
    Sleep(200);   // the program has turned to the answers (a message sent to it would come first)
    DWORD start = GetTickCount();
    DWORD_PTR answer;
    EXPECT_NE(0, SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 15000, &answer));
    DWORD held = GetTickCount() - start;
    EXPECT_LT(held, 1000u);
    printf("the program's window answered %lu ms after %d requests of a silent caller\n", held, silent.Requests);
    start = GetTickCount();
    EXPECT_EQ(0u, Run("/status")) << err;
    printf("a /status beside them took %lu ms\n", GetTickCount() - start);
}
