// Idle with one connection up and the window hidden: the program and the floor side by side,
// with the line dialed by the program or opened outside it (`rassim dial`) and adopted.
//   orvidle count dialed|adopted SECONDS   marks a window of SECONDS in the Wine server's request
//                                          trace (tools/bench.sh counts the requests in it)
//   orvidle cpu dialed|adopted N SECONDS   N windows of processor time, each with its ratio
// Run by tools/bench.sh.
#include <windows.h>
#include <ras.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "tools/bench/bench_support.h"
#include "common/messages.h"

static const char kEntry[] = "Entry 001";

struct IdleRun {
    Subject Program, Floor;
    ProgramRun P, F;
};

// The load of the machine as the kernel counts it, for the record of each window.
static std::string LoadAverage()
{
    HANDLE f = CreateFileA("Z:\\proc\\loadavg", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return "?";
    char text[64] = "";
    DWORD got = 0;
    ReadFile(f, text, sizeof text - 1, &got, NULL);
    CloseHandle(f);
    text[got] = 0;
    char* end = text;
    for (int fields = 0; *end && fields < 3; end++)
        fields += *end == ' ';
    if (end > text && end[-1] == ' ')
        end[-1] = 0;
    return text;
}

// Both subjects running, the program with its window hidden and "Entry 001" connected: dialed
// by the program, or opened before its start by `rassim dial`, which its start-up adopts.
static bool StartIdle(IdleRun& run, bool adopted)
{
    std::string scratch = ScratchFolder("idle");
    std::string env = BenchEnvironment(BenchPhonebook(scratch, 2), scratch + "\\lines.dat");
    run.Program = ProgramSubject(env);
    run.Floor = FloorSubject();
    DeleteProgramKey();
    if (adopted && RunRassim(std::string("dial \"") + kEntry + "\"", env, nullptr) != 0) {
        printf("rassim could not open the line\n");
        return false;
    }
    run.P = StartProgram(run.Program.Exe, run.Program.Env);
    run.F = StartProgram(run.Floor.Exe, run.Floor.Env);
    HWND w = WaitWindow(run.Program.Class.c_str(), 30000);
    WaitWindow(run.Floor.Class.c_str(), 30000);
    if (!w) {
        printf("orvanta did not start\n");
        return false;
    }
    if (!adopted)
        PostMessageA(w, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
    if (!WaitRassimLine(kEntry, "connected", env, 20000)) {
        printf("the connection did not come up\n");
        return false;
    }
    Sleep(3000);   // the adoption (first pass after the start) and the dial's aftermath are over
    return true;
}

static void StopIdle(IdleRun& run)
{
    StopSubject(run.Program, run.P);
    StopSubject(run.Floor, run.F);
    RunRassim(std::string("hangup \"") + kEntry + "\"", run.Program.Env, nullptr);
    DeleteProgramKey();
}

// A named event of this process: a mark that the request trace shows by its name.
static void Mark(const char* name)
{
    HANDLE e = CreateEventA(NULL, TRUE, FALSE, name);
    if (e)
        CloseHandle(e);
}

// The service call of the program's connection scan, made here `scans` times between two marks
// with the same buffer and the same line up: the scan's own requests.
static int MarkScans(const std::string& env, int scans)
{
    for (size_t at = 0; at < env.size();) {
        size_t end = env.find('\n', at);
        std::string pair = env.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t eq = pair.find('=');
        if (eq != std::string::npos)
            SetEnvironmentVariableA(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str());
        at = end == std::string::npos ? env.size() : end + 1;
    }
    HMODULE ras = LoadLibraryA((BinFolder() + "\\rassim.dll").c_str());
    typedef DWORD(WINAPI * EnumConnections)(RASCONNA*, DWORD*, DWORD*);
    EnumConnections enumerate = ras ? (EnumConnections)(void*)GetProcAddress(ras, "RasEnumConnectionsA") : NULL;
    if (!enumerate)
        return 0;
    int listed = 0;
    for (int k = -1; k < scans; k++) {
        if (k == 0)
            Mark("orvidle-scan-begin");   // the first call, which loads what the service needs, is left out
        RASCONNA conns[2];
        memset(conns, 0, sizeof conns);
        conns[0].dwSize = sizeof(RASCONNA);
        DWORD bytes = sizeof conns, count = 0;
        if (enumerate(conns, &bytes, &count) == 0 && count == 1)
            listed++;
    }
    Mark("orvidle-scan-end");
    FreeLibrary(ras);
    return listed == scans + 1;
}

static int Count(bool adopted, int seconds)
{
    IdleRun run;
    bool up = StartIdle(run, adopted);
    if (up) {
        printf("program=%04lx floor=%04lx driver=%04lx\n", run.P.Process.dwProcessId, run.F.Process.dwProcessId,
               GetCurrentProcessId());
        fflush(stdout);
        Mark("orvidle-window-begin");
        Sleep(seconds * 1000);
        Mark("orvidle-window-end");
        printf("load %s\n", LoadAverage().c_str());
        const int scans = 100;
        if (MarkScans(run.Program.Env, scans))
            printf("scans %d\n", scans);
    }
    StopIdle(run);
    return up ? 0 : 1;
}

static int Cpu(bool adopted, int windows, int seconds)
{
    IdleRun run;
    bool up = StartIdle(run, adopted);
    std::vector<double> ratios;
    for (int k = 0; up && k < windows; k++) {
        double p0 = LinuxProcessCpuNs(run.Program.Exe), f0 = LinuxProcessCpuNs(run.Floor.Exe);
        Sleep(seconds * 1000);
        double p1 = LinuxProcessCpuNs(run.Program.Exe), f1 = LinuxProcessCpuNs(run.Floor.Exe);
        double p = (p1 - p0) / 1e6, f = (f1 - f0) / 1e6;
        ratios.push_back(f > 0 ? p / f : 0);
        printf("    window %d of %d s: orvanta %.1f ms, floor %.1f ms, ratio %.2f (load %s)\n", k + 1, seconds, p, f,
               ratios.back(), LoadAverage().c_str());
        fflush(stdout);
    }
    if (up)
        printf("    median ratio %.2f\n", Median(ratios));
    StopIdle(run);
    return up ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc >= 4 && (!strcmp(argv[2], "dialed") || !strcmp(argv[2], "adopted"))) {
        bool adopted = !strcmp(argv[2], "adopted");
        if (!strcmp(argv[1], "count") && atoi(argv[3]) > 0)
            return Count(adopted, atoi(argv[3]));
        if (!strcmp(argv[1], "cpu") && argc >= 5 && atoi(argv[3]) > 0 && atoi(argv[4]) > 0)
            return Cpu(adopted, atoi(argv[3]), atoi(argv[4]));
    }
    printf("usage: orvidle count dialed|adopted SECONDS | cpu dialed|adopted WINDOWS SECONDS\n");
    return 2;
}
