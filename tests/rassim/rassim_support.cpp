// Implementation of the rassim test helpers.
#include "rassim_support.h"
#include "rassim/paths.h"
#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>
#include <stdio.h>

namespace {

// Gives each test a phonebook folder of its own and points the process environment at it, so that
// RAS calls made here and a rassim.exe started by RunCli work on the same connections. Notices
// reach one process-wide list through Notices::Record, and the waiting and filtering functions
// read that list under the same lock. A test builds its ScratchPhonebook first, since that clears
// old notices and state, then dials and waits. The destructor hangs up what is left before it
// deletes the files.
std::mutex g_noticeLock;
std::condition_variable g_noticeChanged;
std::vector<Notice> g_notices;
int g_scratchCount = 0;

bool IsFinal(const Notice& n)
{
    return n.Error != 0 || n.State == RASCS_Connected || n.State == RASCS_Disconnected;
}

void WriteFileText(const std::string& path, const std::string& text)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    // A failed ASSERT returns from this function alone, so the constructor or test that called it
    // carries on after the failure is recorded. The macro also needs the void return type.
    ASSERT_NE(INVALID_HANDLE_VALUE, f) << path;
    DWORD written = 0;
    WriteFile(f, text.data(), (DWORD)text.size(), &written, NULL);
    CloseHandle(f);
}

std::string ReadFileText(const std::string& path)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           NULL);
    if (f == INVALID_HANDLE_VALUE)
        return std::string();
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with `got` at 0, which ends the loop.
    while (ReadFile(f, buffer, sizeof buffer, &got, NULL) && got)
        text.append(buffer, got);
    CloseHandle(f);
    return text;
}

}  // namespace

ScratchPhonebook::ScratchPhonebook(const std::string& text)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    char folder[MAX_PATH];
    // GetTempPathA ends its path with a backslash, so none is added here. The process id and the
    // counter keep folders apart: process 120 makes rassim-test-120-1, then rassim-test-120-2.
    _snprintf(folder, sizeof folder, "%srassim-test-%lu-%d", temp, GetCurrentProcessId(), ++g_scratchCount);
    CreateDirectoryA(folder, NULL);
    folder_ = folder;
    path_ = folder_ + "\\rassim.pbk";
    WriteFileText(path_, text);
    // A NULL value removes the variable. Both variables are settled before RsStatePath is asked
    // below, so that the state file it names is the one of this folder.
    SetEnvironmentVariableA("RASSIM_STATE", NULL);
    SetEnvironmentVariableA("RASSIM_PHONEBOOK", path_.c_str());
    // A run that was stopped midway leaves its lines in the state file of the same folder name
    // (Wine reuses process ids): this test starts with none.
    char state[MAX_PATH];
    if (RsStatePath(state, sizeof state))
        DeleteFileA(state);
    Notices::Clear();
}

ScratchPhonebook::~ScratchPhonebook()
{
    // This runs while RASSIM_PHONEBOOK still names this book, which is why the variable is cleared
    // last. The loop walks a copied list, so hanging up does not disturb it.
    for (const RASCONNA& c : ActiveConnections())
        RasHangUpA(c.hrasconn);
    char state[MAX_PATH];
    if (RsStatePath(state, sizeof state))
        DeleteFileA(state);
    DeleteFileA(path_.c_str());
    DeleteFileA((path_ + ".new").c_str());
    // RemoveDirectoryA removes a folder only when it is empty, so the file deletions come first.
    RemoveDirectoryA(folder_.c_str());
    SetEnvironmentVariableA("RASSIM_PHONEBOOK", NULL);
}

std::string ScratchPhonebook::Read() const { return ReadFileText(path_); }

void ScratchPhonebook::Write(const std::string& text) const { WriteFileText(path_, text); }

std::string FixtureText(const char* name)
{
    char source[MAX_PATH] = "";
    std::string root;
    if (GetEnvironmentVariableA("ORVANTA_SOURCE", source, sizeof source) && source[0]) {
        root = source;
        // With /src/app the result starts Z:/src/app\tests\fixtures; Windows file calls accept
        // both separators.
        if (root[0] == '/')
            root = "Z:" + root;   // a Unix path of the build host, seen through Wine's Z: drive
    } else {
        // Without the variable, the path is relative to the current directory, so the tests must
        // run two levels below the source root.
        root = "..\\..";
    }
    std::string path = root + "\\tests\\fixtures\\rassim\\" + name;
    // ASSERT cannot be used in a function that returns a value. A missing fixture is recorded as a
    // failure and the caller gets empty text.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << "fixture missing: " << path;
    return ReadFileText(path);
}

void Notices::Clear()
{
    std::lock_guard<std::mutex> lock(g_noticeLock);
    g_notices.clear();
}

void WINAPI Notices::Record(HRASCONN handle, UINT message, RASCONNSTATE state, DWORD error, DWORD)
{
    std::lock_guard<std::mutex> lock(g_noticeLock);
    // The handle is cut to 32 bits here and in each comparison below, so the two sides still match
    // in a 64-bit build.
    g_notices.push_back(Notice{ (DWORD)(ULONG_PTR)handle, message, (DWORD)state, error });
    // All waiters are woken because each may be watching a different handle or count.
    g_noticeChanged.notify_all();
}

std::vector<Notice> Notices::Of(HRASCONN handle)
{
    std::lock_guard<std::mutex> lock(g_noticeLock);
    std::vector<Notice> result;
    for (const Notice& n : g_notices)
        if (n.Handle == (DWORD)(ULONG_PTR)handle)
            result.push_back(n);
    return result;
}

bool Notices::WaitFinal(HRASCONN handle, DWORD timeoutMs)
{
    std::unique_lock<std::mutex> lock(g_noticeLock);
    // The condition is tested before the first sleep, so a final notice recorded before this call
    // counts at once. The lock is released while sleeping, which lets Record add to the list.
    return g_noticeChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const Notice& n : g_notices)
            if (n.Handle == (DWORD)(ULONG_PTR)handle && IsFinal(n))
                return true;
        return false;
    });
}

bool Notices::WaitCount(HRASCONN handle, size_t count, DWORD timeoutMs)
{
    std::unique_lock<std::mutex> lock(g_noticeLock);
    return g_noticeChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        size_t n = 0;
        for (const Notice& x : g_notices)
            n += x.Handle == (DWORD)(ULONG_PTR)handle;
        return n >= count;
    });
}

DWORD DialRecorded(const char* entry, const char* number, HRASCONN* handle)
{
    RASDIALPARAMSA params = {};
    params.dwSize = sizeof params;
    lstrcpynA(params.szEntryName, entry, sizeof params.szEntryName);
    lstrcpynA(params.szPhoneNumber, number, sizeof params.szPhoneNumber);
    *handle = NULL;
    // Type 1 selects the five-argument callback that Record implements. With a notifier the dial
    // goes on after RasDialA returns, so 0 means it has started and WaitFinal tells when it has
    // ended. The handle is cleared first because a non-NULL one is refused with 87.
    return RasDialA(NULL, NULL, &params, 1, (LPVOID)&Notices::Record, handle);
}

// Reads until the writing side is closed. A null `text` still empties the pipe but drops the
// output.
static void Drain(HANDLE pipe, std::string* text)
{
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, NULL) && got)
        if (text)
            text->append(buffer, got);
}

int RunCli(const std::string& arguments, std::string* out, std::string* err)
{
    SECURITY_ATTRIBUTES sa = { sizeof sa, NULL, TRUE };
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&outRead, &outWrite, &sa, 0) || !CreatePipe(&errRead, &errWrite, &sa, 0))
        return -1;
    // The pipes are created inheritable for the child's sake; the read ends are taken out of that
    // again, as they belong to this process.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    PROCESS_INFORMATION pi = {};
    std::string command = "rassim.exe " + arguments;
    // CreateProcessA takes a writable, terminated buffer, which c_str() does not provide.
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    BOOL started = CreateProcessA(NULL, line.data(), NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    // While this process holds a write end open, ReadFile in Drain cannot see the end of the
    // output. Both are therefore closed before draining, and also when the start failed.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    int code = -1;
    if (started) {
        Drain(outRead, out);
        Drain(errRead, err);
        // If the process has not ended after 30000 ms, `code` keeps its -1.
        if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0) {
            DWORD exitCode = 0;
            GetExitCodeProcess(pi.hProcess, &exitCode);
            code = (int)exitCode;
        }
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return code;
}

std::vector<RASCONNA> ActiveConnections()
{
    std::vector<RASCONNA> conns(64);
    // The first record's dwSize tells the call which record layout the array uses. On any error
    // the EXPECT fails and the caller gets an empty list.
    conns[0].dwSize = sizeof(RASCONNA);
    DWORD bytes = (DWORD)(conns.size() * sizeof(RASCONNA)), count = 0;
    DWORD error = RasEnumConnectionsA(conns.data(), &bytes, &count);
    EXPECT_EQ(0u, error);
    conns.resize(error ? 0 : count);
    return conns;
}
