// Process and window helpers of the end-to-end tests, and their base fixture of the runs on rassim.
#include "support/scratch_folder.h"
#include "e2e/program_driver.h"
#include "common/language.h"
#include "tools/screenshot/screen_capture.h"
#include "common/language.h"
#include "common/messages.h"
#include <commctrl.h>
#include <ctype.h>
#include <stdio.h>
#include <vector>

// The folder of the running test program, without a trailing backslash. The programs under test
// are started and copied from there, so they must lie beside the tests.
std::string BinFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (slash)
        *slash = 0;
    return path;
}

// The process id and tick count keep apart the folders of test programs running together. Within
// one process, two calls in the same tick differ only by their tag, so threads need tags of their
// own.
std::string ScratchFolder(const char* tag)
{
    return ScratchFolderNamed(std::string("orvanta-") + tag + "-" + std::to_string(GetCurrentProcessId()) +
                              "-" + std::to_string(GetTickCount()));
}

// A null asName keeps the file's name, and a file already at the destination is overwritten.
bool CopyBinFile(const std::string& name, const std::string& toFolder, const char* asName)
{
    std::string from = BinFolder() + "\\" + name;
    std::string to = toFolder + "\\" + (asName ? asName : name.c_str());
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

static std::vector<char> EnvironmentWith(const std::string& extraEnv);

// extraEnv holds NAME=value lines separated by '\n', added to the environment of the tests. The
// program runs in its own folder. The caller owns the handles in the result and gives them back
// through KillProgram.
ProgramRun StartProgram(const std::string& exe, const std::string& extraEnv)
{
    ProgramRun run;
    std::vector<char> env = EnvironmentWith(extraEnv);
    std::string folder = exe.substr(0, exe.find_last_of('\\'));
    std::string cmd = "\"" + exe + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    run.Started = CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, env.data(), folder.c_str(),
                                 &si, &run.Process) != 0;
    return run;
}

// Returns (DWORD)-1 for a program that never started, STILL_ACTIVE if it has not ended in time,
// else its exit code. The handles stay open in each case, so KillProgram must still follow.
DWORD WaitExit(ProgramRun& run, DWORD timeoutMs)
{
    if (!run.Started)
        return (DWORD)-1;
    if (WaitForSingleObject(run.Process.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = 0;
    GetExitCodeProcess(run.Process.hProcess, &code);
    return code;
}

// Needed after a normal exit too, since it closes the handles. Clearing Started makes a second
// call do nothing and keeps WaitExit off the closed handles.
void KillProgram(ProgramRun& run)
{
    if (!run.Started)
        return;
    if (WaitForSingleObject(run.Process.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(run.Process.hProcess, 99);
        // TerminateProcess returns before the process is gone. The wait lets it release its files
        // and windows before the caller goes on.
        WaitForSingleObject(run.Process.hProcess, 5000);
    }
    CloseHandle(run.Process.hProcess);
    CloseHandle(run.Process.hThread);
    run.Started = false;
}

// Finds the window by class alone, so a copy left over from another run would be found as well. It
// looks once even with a timeout of 0 and returns null when time runs out.
HWND WaitMainWindow(DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        HWND w = FindWindowA(ORV_WINDOW_CLASS, NULL);
        if (w || GetTickCount() - start > timeoutMs)
            return w;
        Sleep(20);
    }
}

void ChooseEnglishSettings(HWND mainWindow)
{
    // The program publishes its own choice right after creating the window: wait for it, so
    // that it cannot land after this one.
    for (int waited = 0; mainWindow && !GetPropA(mainWindow, LANGUAGE_PROPERTY) && waited < 5000; waited += 20)
        Sleep(20);
    // The value is stored plus one because GetPropA returns null for a missing property: a
    // language numbered 0 would otherwise look like no choice at all.
    SetPropA(mainWindow, LANGUAGE_PROPERTY, (HANDLE)(ULONG_PTR)(LANGUAGE_ENGLISH + 1));
}

// Carries the question into FindProcessWindow and the answer back, through the one LPARAM that
// EnumWindows hands on. Found must start as null, as it is written only on a match.
struct WindowSearch {
    DWORD ProcessId;
    const char* Class;
    bool MustBeVisible;
    HWND Found;
};

static BOOL CALLBACK FindProcessWindow(HWND w, LPARAM lp)
{
    WindowSearch* s = (WindowSearch*)lp;
    char cls[32];
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == s->ProcessId && (!s->MustBeVisible || IsWindowVisible(w)) &&
        GetClassNameA(w, cls, sizeof cls) && strcmp(cls, s->Class) == 0) {
        // Returning FALSE ends the enumeration, so the first match is the one kept.
        s->Found = w;
        return FALSE;
    }
    return TRUE;
}

// A top-level window of class `cls` belonging to the process, or null.
static HWND ProcessWindow(DWORD processId, const char* cls, bool mustBeVisible)
{
    WindowSearch s = {processId, cls, mustBeVisible, NULL};
    EnumWindows(FindProcessWindow, (LPARAM)&s);
    return s.Found;
}

// The message text of a message box is its static control 0xFFFF. It is read as Unicode and
// converted to the ANSI code page, which works across processes whatever the text holds.
static std::string MessageBoxText(HWND box)
{
    wchar_t wide[1024] = L"";
    GetDlgItemTextW(box, 0xFFFF, wide, 1024);
    char narrow[2048] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, NULL, NULL);
    return narrow;
}

// Any visible dialog of the process counts, since message boxes share the class #32770 with
// ordinary dialogs. caption and text may be null, and neither is written when no box appears in
// time.
HWND WaitMessageBox(DWORD processId, DWORD timeoutMs, std::string* caption, std::string* text)
{
    // The box exists before its texts are set: wait until it is shown.
    HWND box = NULL;
    for (DWORD start = GetTickCount(); !box && GetTickCount() - start < timeoutMs; Sleep(20))
        box = ProcessWindow(processId, "#32770", true);
    if (box) {
        wchar_t wide[512] = L"";
        char buf[1024] = "";
        GetWindowTextW(box, wide, 512);
        WideCharToMultiByte(CP_ACP, 0, wide, -1, buf, sizeof buf, NULL, NULL);
        if (caption)
            *caption = buf;
        if (text)
            *text = MessageBoxText(box);
    }
    return box;
}

// Both messages are posted, so the call returns before the box has closed; WaitGone can confirm
// that. The close request follows for a box that the OK command did not end.
void AnswerMessageBox(HWND box)
{
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    PostMessageA(box, WM_CLOSE, 0, 0);
}

// Gives a text as the string library holds it, for comparing with what the program shows. Loading
// as a data file maps the resources without running any code of the library. The result is empty
// if the library cannot be loaded.
std::string StringLibraryText(int id)
{
    char text[1024] = "";
    HMODULE strings = LoadLibraryExA((BinFolder() + "\\orvstr.dll").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (strings) {
        LoadTextIn(strings, id, SystemLanguage(LANGUAGE_AUTOMATIC), text, sizeof text);
        FreeLibrary(strings);
    }
    return text;
}

// ORVANTA_SOURCE holds a Unix path, reached through drive Z:. With /src/orv in it, "tests/a.ini"
// becomes Z:\src\orv\tests\a.ini.
std::string SourcePath(const std::string& relative)
{
    char unix[MAX_PATH] = "";
    GetEnvironmentVariableA("ORVANTA_SOURCE", unix, MAX_PATH);
    std::string path = std::string("Z:") + unix + "/" + relative;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Builds the block CreateProcessA expects: zero-terminated strings, closed by an empty one.
// "A=1\nB=2" adds "A=1", 0, "B=2", 0 after the inherited strings. A newline at the very end is
// harmless, but an empty line in the middle would end the block early.
static std::vector<char> EnvironmentWith(const std::string& extraEnv)
{
    std::vector<char> env;
    char* block = GetEnvironmentStringsA();
    for (char* p = block; *p; p += strlen(p) + 1)
        env.insert(env.end(), p, p + strlen(p) + 1);
    FreeEnvironmentStringsA(block);
    size_t start = 0;
    while (start < extraEnv.size()) {
        size_t end = extraEnv.find('\n', start);
        if (end == std::string::npos)
            end = extraEnv.size();
        env.insert(env.end(), extraEnv.begin() + start, extraEnv.begin() + end);
        env.push_back(0);
        start = end + 1;
    }
    env.push_back(0);
    return env;
}

// Returns the exit code, or (DWORD)-1 if the pipe or the process could not be created. Standard
// output and error share one pipe, so output receives both in the order they were written.
DWORD RunRassim(const std::string& args, const std::string& env, std::string* output)
{
    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0))
        return (DWORD)-1;
    // Both ends were created inheritable; the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::string exe = BinFolder() + "\\rassim.exe";
    std::string cmd = "\"" + exe + "\" " + args;
    std::vector<char> block = EnvironmentWith(env);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi;
    BOOL ok = CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, TRUE, CREATE_NO_WINDOW, block.data(),
                             BinFolder().c_str(), &si, &pi);
    // The child has its own copy of the write end. While this one stayed open, ReadFile would
    // never report the end of the pipe and the loop below would not finish.
    CloseHandle(writeEnd);
    std::string text;
    if (ok) {
        char buf[4096];
        DWORD got;
        // The pipe is drained before the process is waited for: a child that filled the pipe would
        // block in its write and never exit.
        while (ReadFile(readEnd, buf, sizeof buf, &got, NULL) && got)
            text.append(buf, got);
    }
    CloseHandle(readEnd);
    DWORD code = (DWORD)-1;
    if (ok) {
        WaitForSingleObject(pi.hProcess, 20000);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    if (output)
        *output = text;
    return code;
}

// RegDeleteKeyA refuses a key that still has subkeys, so the children go first, each by the same
// route. A key that does not exist is simply skipped.
static void DeleteTree(HKEY parent, const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    char sub[512];
    for (;;) {
        // Set anew in each round, because RegEnumKeyExA replaces it with the length of the name
        // found.
        DWORD len = sizeof sub;
        // The index stays 0: once a subkey is deleted, the next one moves into its place, and
        // counting up would skip every other key.
        if (RegEnumKeyExA(key, 0, sub, &len, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        DeleteTree(key, sub);
    }
    RegCloseKey(key);
    RegDeleteKeyA(parent, name);
}

void DeleteProgramKey()
{
    DeleteTree(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta");
}

// The caller closes the key. With create set, missing parent keys are made too and an existing key
// is just opened; without it, a missing entry gives null.
HKEY OpenEntryKeyOf(const char* entry, bool create)
{
    std::string path = std::string("Software\\Menkor\\Orvanta\\Entries\\") + entry;
    HKEY key = NULL;
    if (create)
        RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
    else
        RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key);
    return key;
}

// Returns the line of rassim's list that begins with the entry and a tab, or "" if there is none.
// For "Work" in "HomeWork\tidle\nWork\tup\n" the first hit, at 4, follows an 'e' and is passed
// over; the one at 14 follows a newline, which gives "Work\tup".
std::string RassimLine(const std::string& entry, const std::string& env)
{
    std::string all;
    RunRassim("list", env, &all);
    size_t at = all.find(entry + "\t");
    while (at != std::string::npos && at > 0 && all[at - 1] != '\n')
        at = all.find(entry + "\t", at + 1);
    if (at == std::string::npos)
        return "";
    return all.substr(at, all.find('\n', at) - at);
}

// Each round runs rassim anew, so the wait can outlast timeoutMs by one run. An empty part matches
// at once, even for an entry that is not listed.
bool WaitRassimLine(const std::string& entry, const std::string& part, const std::string& env, DWORD timeoutMs)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(100))
        if (RassimLine(entry, env).find(part) != std::string::npos)
            return true;
    return false;
}

void SetEntryDwordOf(const char* entry, const char* name, DWORD value)
{
    HKEY key = OpenEntryKeyOf(entry, true);
    if (!key)
        return;
    RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&value, 4);
    RegCloseKey(key);
}

// v starts as zero and is eight bytes wide, so a DWORD value fills its low half and a QWORD all of
// it. A missing key or value reads as 0, the same as a stored 0.
ULONGLONG EntryNumberOf(const char* entry, const char* name)
{
    ULONGLONG v = 0;
    HKEY key = OpenEntryKeyOf(entry, false);
    if (!key)
        return 0;
    DWORD size = sizeof v;
    RegQueryValueExA(key, name, NULL, NULL, (BYTE*)&v, &size);
    RegCloseKey(key);
    return v;
}

// #32768 is the system's window class for popup menus.
HWND WaitMenuWindow(DWORD processId, DWORD timeoutMs)
{
    HWND menu = NULL;
    for (DWORD start = GetTickCount(); !menu && GetTickCount() - start < timeoutMs; Sleep(20))
        menu = ProcessWindow(processId, "#32768", true);
    return menu;
}

// True says only that the tool was started; its exit code is not read. The wait gives it up to
// five seconds to deliver its input before the test goes on.
bool Xdotool(const std::string& args)
{
    std::string cmd = "Z:\\usr\\bin\\xdotool " + args;
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(NULL, &cmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return false;
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return true;
}

// The state is checked before the clock, so a timeout of 0 still gives a true answer. A destroyed
// window counts as not visible.
bool WaitVisible(HWND window, bool visible, DWORD timeoutMs)
{
    for (DWORD start = GetTickCount();; Sleep(5)) {
        if ((IsWindowVisible(window) != 0) == visible)
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
    }
}

bool WaitGone(HWND window, DWORD timeoutMs)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(10))
        if (!IsWindow(window))
            return true;
    // One last look covers a window that went during the final sleep, and a timeout of 0.
    return !IsWindow(window);
}

// Unlike WindowSearch this gathers every match, as several dialogs may carry the same caption.
struct DialogSearch {
    DWORD ProcessId;
    const char* Caption;
    std::vector<HWND> Found;
};

static BOOL CALLBACK CollectDialog(HWND w, LPARAM lp)
{
    DialogSearch* s = (DialogSearch*)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    // The caption is compared last because WindowText sends a message and may wait five seconds
    // for an answer; windows of other processes and classes are never asked.
    if (pid == s->ProcessId && strcmp(cls, "#32770") == 0 && WindowText(w) == s->Caption)
        s->Found.push_back(w);
    return TRUE;
}

std::vector<HWND> ProcessDialogs(DWORD processId, const char* caption)
{
    DialogSearch s = {processId, caption, {}};
    EnumWindows(CollectDialog, (LPARAM)&s);
    return s.Found;
}

HWND WaitDialog(DWORD processId, const char* caption, DWORD timeoutMs)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(10))
        for (HWND d : ProcessDialogs(processId, caption))
            if (IsWindowVisible(d))
                return d;
    return NULL;
}

// Looks among the direct children of parent. Sibling dialogs share one class, so the wanted one is
// told by a control it contains; hidden ones are passed over.
HWND WaitChildDialog(HWND parent, int controlId, DWORD timeoutMs)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(10)) {
        for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char cls[32] = "";
            GetClassNameA(w, cls, sizeof cls);
            if (strcmp(cls, "#32770") == 0 && IsWindowVisible(w) && GetDlgItem(w, controlId))
                return w;
        }
    }
    return NULL;
}

std::wstring WideWindowText(HWND window)
{
    // WM_GETTEXT, not GetWindowText: of another process's window that reads only the caption,
    // never the text of a control such as an edit.
    wchar_t wide[1024] = L"";
    DWORD_PTR length = 0;
    // The time limit keeps a hung program from hanging the tests; its text then reads as empty.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 1024, (LPARAM)wide, SMTO_NORMAL, 5000, &length))
        wide[0] = 0;
    wide[1023] = 0;
    return wide;
}

std::string WindowText(HWND window)
{
    char narrow[2048] = "";
    WideCharToMultiByte(CP_ACP, 0, WideWindowText(window).c_str(), -1, narrow, sizeof narrow, NULL, NULL);
    return narrow;
}

// Messages of the common controls carry plain pointers, which mean something only in the process
// that owns the window, so the memory is allocated there. If that fails, Size stays 0 and reads
// and writes are refused. Call FreeRemote even then, since the process handle may be open.
RemoteBuffer AllocRemote(HWND window, SIZE_T size)
{
    RemoteBuffer b = {NULL, NULL, 0};
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    b.Process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!b.Process)
        return b;
    b.Address = (char*)VirtualAllocEx(b.Process, NULL, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (b.Address)
        b.Size = size;
    return b;
}

void FreeRemote(RemoteBuffer& b)
{
    // MEM_RELEASE requires a size of 0 and frees the whole allocation. It needs the process
    // handle, which is therefore closed afterwards.
    if (b.Address)
        VirtualFreeEx(b.Process, b.Address, 0, MEM_RELEASE);
    if (b.Process)
        CloseHandle(b.Process);
    b = RemoteBuffer{NULL, NULL, 0};
}

// Succeeds only for a range wholly inside the buffer: of 768 bytes, 512 at offset 256 just fit,
// and at 257 they are refused.
bool WriteRemote(const RemoteBuffer& b, SIZE_T offset, const void* data, SIZE_T size)
{
    SIZE_T done = 0;
    return b.Address && offset + size <= b.Size &&
           WriteProcessMemory(b.Process, b.Address + offset, data, size, &done) && done == size;
}

bool ReadRemote(const RemoteBuffer& b, SIZE_T offset, void* data, SIZE_T size)
{
    SIZE_T done = 0;
    return b.Address && offset + size <= b.Size &&
           ReadProcessMemory(b.Process, b.Address + offset, data, size, &done) && done == size;
}

// Writes an item record into the list's process, has the list fill in the text there, then copies
// the text back. The record crosses as raw bytes, so both processes must lay out LVITEMA alike.
// Any failed step gives "".
std::string ListViewCellText(HWND list, int item, int subItem)
{
    // The item record first, its text buffer after it, both in the list's process.
    const SIZE_T textAt = 256, textSize = 512;
    RemoteBuffer b = AllocRemote(list, textAt + textSize);
    char text[512] = "";
    LVITEMA it = {};
    it.iSubItem = subItem;
    // An address in the list's process: it is only passed along and must not be followed here.
    it.pszText = b.Address + textAt;
    it.cchTextMax = (int)textSize;
    DWORD_PTR length = 0;
    if (WriteRemote(b, 0, &it, sizeof it) &&
        SendMessageTimeoutA(list, LVM_GETITEMTEXTA, (WPARAM)item, (LPARAM)b.Address, SMTO_NORMAL, 5000, &length) &&
        ReadRemote(b, textAt, text, sizeof text))
        text[sizeof text - 1] = 0;
    else
        text[0] = 0;
    FreeRemote(b);
    return text;
}

// Asks the control where the tab lies and clicks its middle: a tab from 60 to 120 across and 2 to
// 22 down is clicked at (90, 12). The click is posted, so the page may change only after the
// return. False means the tab's place could not be read.
bool ClickTab(HWND tabs, int tab)
{
    RemoteBuffer b = AllocRemote(tabs, sizeof(RECT));
    RECT r = {};
    DWORD_PTR ok = 0;
    // Two results are tested: the function's own says that the control answered in time, ok that
    // it has a tab of that index.
    bool found = SendMessageTimeoutA(tabs, TCM_GETITEMRECT, (WPARAM)tab, (LPARAM)b.Address, SMTO_NORMAL, 5000, &ok) &&
                 ok && ReadRemote(b, 0, &r, sizeof r);
    FreeRemote(b);
    if (!found)
        return false;
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(tabs, WM_LBUTTONUP, 0, at);
    return true;
}

// Sharing for writing lets it read a file its writer still holds open. It reads to the end without
// asking for the size, which files under /proc report as 0. A file that cannot be opened gives "",
// like an empty one.
std::string FileText(const std::string& path)
{
    std::string text;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return text;
    char buf[4096];
    DWORD got;
    while (ReadFile(f, buf, sizeof buf, &got, NULL) && got)
        text.append(buf, got);
    CloseHandle(f);
    return text;
}

bool WriteFileText(const std::string& path, const std::string& text)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(f, text.data(), (DWORD)text.size(), &written, NULL);
    CloseHandle(f);
    return written == text.size();
}

// The process is found by its command line, which begins with the program's path.
// The /proc folder of the process whose command line begins with the program's path, or "".
static std::string LinuxProcessDir(const std::string& exePath)
{
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA("Z:\\proc\\*", &fd);
    if (find == INVALID_HANDLE_VALUE)
        return "";
    std::string found;
    do {
        // Processes are the numbered folders of /proc; the rest describe the system.
        if (!isdigit((unsigned char)fd.cFileName[0]))
            continue;
        std::string dir = std::string("Z:\\proc\\") + fd.cFileName;
        std::string cmd = FileText(dir + "\\cmdline");
        // Linux separates the arguments in cmdline by zero bytes. The text is cut at the first
        // zero or space, so exePath itself must hold no space. The explicit length 2 keeps the
        // zero in the set of separators, where a plain literal would end before it.
        if (lstrcmpiA(cmd.substr(0, cmd.find_first_of(std::string(" \0", 2))).c_str(), exePath.c_str()) == 0)
            found = dir;
    } while (found.empty() && FindNextFileA(find, &fd));
    FindClose(find);
    return found;
}

// User plus system time of the whole process, in steps of 10 ms, or -1 if the process is not found
// or its stat cannot be parsed. With utime 12 and stime 3 the result is 150.
double LinuxProcessCpuMs(const std::string& exePath)
{
    std::string dir = LinuxProcessDir(exePath);
    std::string stat = dir.empty() ? "" : FileText(dir + "\\stat");
    // The program's name stands in parentheses and may itself hold spaces or a ')', so fields are
    // counted only from the last one.
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Fields after the name: state is field 3, utime 14, stime 15.
    unsigned long long utime = 0, stime = 0;
    const char* p = stat.c_str() + close + 2;
    // Starts at field 3 and steps over eleven spaces, which leaves p at field 14.
    for (int field = 3; field < 14 && p; field++) {
        p = strchr(p, ' ');
        if (p)
            p++;
    }
    if (!p || sscanf(p, "%llu %llu", &utime, &stime) != 2)
        return -1;
    return (double)(utime + stime) * 10.0;   // USER_HZ 100
}

std::string LinuxProcessFile(const std::string& exePath, const char* file)
{
    std::string dir = LinuxProcessDir(exePath);
    return dir.empty() ? "" : FileText(dir + "\\" + file);
}

// Adds up the threads the process has now, in finer steps than LinuxProcessCpuMs. A thread that
// has ended drops out with its folder, so the sum can shrink between two calls.
double LinuxProcessCpuNs(const std::string& exePath)
{
    std::string dir = LinuxProcessDir(exePath);
    if (dir.empty())
        return -1;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((dir + "\\task\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return -1;
    double ns = 0;
    do {
        // schedstat: time on a CPU (ns), time waiting to run (ns), time slices run.
        if (isdigit((unsigned char)fd.cFileName[0]))
            ns += atof(FileText(dir + "\\task\\" + fd.cFileName + "\\schedstat").c_str());
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    return ns;
}

// Reads the 16 by 16 icon of a row, line by line, so pixel (x, y) is at 16 * y + x. Rows are 22
// high: the icon of row 2 starts at y = 3 + 44 = 47. The pixels come from the screen, so the
// window must be visible and uncovered.
std::vector<COLORREF> RowIconPixels(HWND window, int row)
{
    std::vector<COLORREF> px;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            POINT p = {4 + x, 3 + 22 * row + y};
            ClientToScreen(window, &p);
            px.push_back(ScreenPixel(p.x, p.y));
        }
    }
    return px;
}

// Standard output and error go to files: a copy of the program that the command starts must not
// hold a pipe open that the reader waits on.
DWORD RunOrvantaCommand(const std::string& args, const std::string& env, std::string* out, std::string* err)
{
    static LONG runs;   // commands run side by side from threads get folders of their own
    std::string dir = ScratchFolder(("cmd" + std::to_string(InterlockedIncrement(&runs))).c_str());
    std::string paths[2] = {dir + "\\out.txt", dir + "\\err.txt"};
    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
    HANDLE files[2];
    // The handles are inheritable so that the command can write to them, and shared so that
    // FileText can read while a program it started still holds them.
    for (int k = 0; k < 2; k++)
        files[k] = CreateFileA(paths[k].c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                               CREATE_ALWAYS, 0, NULL);
    // orvanta.exe is found without a path because the command runs in BinFolder.
    std::string cmd = "cmd.exe /c orvanta.exe " + args;
    std::vector<char> block = EnvironmentWith(env);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = files[0];
    si.hStdError = files[1];
    PROCESS_INFORMATION pi;
    BOOL ok = CreateProcessA(NULL, &cmd[0], NULL, NULL, TRUE, CREATE_NO_WINDOW, block.data(), BinFolder().c_str(),
                             &si, &pi);
    CloseHandle(files[0]);
    CloseHandle(files[1]);
    DWORD code = (DWORD)-1;
    if (ok) {
        // After a minute without an exit the code stays (DWORD)-1, the same as for a command that
        // could not be started.
        if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0)
            GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    std::string* texts[2] = {out, err};
    for (int k = 0; k < 2; k++) {
        if (!texts[k])
            continue;
        *texts[k] = FileText(paths[k]);
    }
    return code;
}

void RassimRunTest::SetUp()
{
    DeleteProgramKey();
    // Set before the phonebook, because UsePhonebookFile puts this folder into env.
    scratch = ScratchFolder(m_tag);
    if (m_phonebook)
        UsePhonebookFile(SourcePath(m_phonebook));
}

// Asks the program to exit by its own menu command, so that EndRun has to kill it only if that
// fails.
void RassimRunTest::TearDown()
{
    HWND w = FindWindowA(ORV_WINDOW_CLASS, NULL);
    if (w)
        PostMessageA(w, WM_COMMAND, IDM_EXIT, 0);
    EndRun();
}

// The program gets ten seconds to end by itself. Its key is deleted only after it has ended, so
// that it cannot write settings again on its way out. A second call finds Started false and does
// not wait.
void RassimRunTest::EndRun()
{
    WaitExit(program, 10000);
    KillProgram(program);
    for (const char* e : m_entries)
        RunRassim(std::string("hangup \"") + e + "\"", env, nullptr);
    DeleteProgramKey();
}

void RassimRunTest::Launch()
{
    program = StartProgram(BinFolder() + "\\orvanta.exe", env);
}

HWND RassimRunTest::Start()
{
    Launch();
    window = WaitMainWindow(10000);
    return window;
}

// WM_NULL does nothing, but it is answered only once the window's thread handles messages again.
// Posted messages may still be queued then. If no answer comes in ten seconds, window becomes
// null, which the caller can test.
HWND RassimRunTest::Settle()
{
    DWORD_PTR result;
    if (window && !SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result))
        window = NULL;
    return window;
}

// Replaces env as a whole, so a test adds its own variables afterwards, and before Launch. A
// program already running keeps the old values.
void RassimRunTest::UsePhonebookFile(const std::string& path)
{
    env = "ORVANTA_RAS=rassim.dll\nRASSIM_PHONEBOOK=" + path + "\nRASSIM_STATE=" + scratch + "\\lines.dat";
}

// If the file cannot be written, env keeps naming the previous phonebook.
bool RassimRunTest::WritePhonebook(const char* name, const std::string& text)
{
    std::string path = scratch + "\\" + name;
    if (!WriteFileText(path, text))
        return false;
    UsePhonebookFile(path);
    return true;
}
