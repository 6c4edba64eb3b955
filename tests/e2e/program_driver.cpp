// Process and window helpers of the end-to-end tests.
#include "e2e/program_driver.h"
#include <vector>

std::string BinFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (slash)
        *slash = 0;
    return path;
}

std::string ScratchFolder(const char* tag)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string dir = std::string(temp) + "orvanta-" + tag + "-" + std::to_string(GetCurrentProcessId()) +
                      "-" + std::to_string(GetTickCount());
    CreateDirectoryA(dir.c_str(), NULL);
    return dir;
}

bool CopyBinFile(const std::string& name, const std::string& toFolder, const char* asName)
{
    std::string from = BinFolder() + "\\" + name;
    std::string to = toFolder + "\\" + (asName ? asName : name.c_str());
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

ProgramRun StartProgram(const std::string& exe, const std::string& extraEnv)
{
    ProgramRun run;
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
        std::string var = extraEnv.substr(start, end - start);
        env.insert(env.end(), var.begin(), var.end());
        env.push_back(0);
        start = end + 1;
    }
    env.push_back(0);

    std::string folder = exe.substr(0, exe.find_last_of('\\'));
    std::string cmd = "\"" + exe + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    run.Started = CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, env.data(), folder.c_str(),
                                 &si, &run.Process) != 0;
    return run;
}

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

void KillProgram(ProgramRun& run)
{
    if (!run.Started)
        return;
    if (WaitForSingleObject(run.Process.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(run.Process.hProcess, 99);
        WaitForSingleObject(run.Process.hProcess, 5000);
    }
    CloseHandle(run.Process.hProcess);
    CloseHandle(run.Process.hThread);
    run.Started = false;
}

HWND WaitMainWindow(DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        HWND w = FindWindowA("MenkorOrvanta", NULL);
        if (w || GetTickCount() - start > timeoutMs)
            return w;
        Sleep(20);
    }
}

struct BoxSearch {
    DWORD ProcessId;
    HWND Found;
};

static BOOL CALLBACK FindBox(HWND w, LPARAM lp)
{
    BoxSearch* s = (BoxSearch*)lp;
    char cls[32];
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == s->ProcessId && GetClassNameA(w, cls, sizeof cls) && strcmp(cls, "#32770") == 0) {
        s->Found = w;
        return FALSE;
    }
    return TRUE;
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

HWND WaitMessageBox(DWORD processId, DWORD timeoutMs, std::string* caption, std::string* text)
{
    DWORD start = GetTickCount();
    BoxSearch s = {processId, NULL};
    // The box exists before its texts are set: wait until it is shown.
    while (GetTickCount() - start < timeoutMs) {
        s.Found = NULL;
        EnumWindows(FindBox, (LPARAM)&s);
        if (s.Found && IsWindowVisible(s.Found))
            break;
        Sleep(20);
    }
    if (s.Found && !IsWindowVisible(s.Found))
        s.Found = NULL;
    if (s.Found) {
        wchar_t wide[512] = L"";
        char buf[1024] = "";
        GetWindowTextW(s.Found, wide, 512);
        WideCharToMultiByte(CP_ACP, 0, wide, -1, buf, sizeof buf, NULL, NULL);
        if (caption)
            *caption = buf;
        if (text)
            *text = MessageBoxText(s.Found);
    }
    return s.Found;
}

void AnswerMessageBox(HWND box)
{
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    PostMessageA(box, WM_CLOSE, 0, 0);
}
