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

// The program's environment (lines of NAME=VALUE) in this process, for the service it loads.
static void SetEnvironment(const std::string& env)
{
    for (size_t at = 0; at < env.size();) {
        size_t end = env.find('\n', at);
        std::string pair = env.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t eq = pair.find('=');
        if (eq != std::string::npos)
            SetEnvironmentVariableA(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str());
        at = end == std::string::npos ? env.size() : end + 1;
    }
}

typedef DWORD(WINAPI * EnumConnections)(RASCONNA*, DWORD*, DWORD*);
typedef DWORD(WINAPI * ConnectionStatistics)(HRASCONN, RAS_STATS*);

// The service calls of one connection scan: the enumeration with the scan's buffer and, where
// the service has it, the statistics call the scan makes for each line that is up.
struct ScanCalls {
    EnumConnections      Enumerate;
    ConnectionStatistics Statistics;   // NULL: the service counts no traffic
};

// One scan; 1 when it lists the one line that is up (and reads its counters where it can).
static int ScanOnce(const ScanCalls& calls)
{
    RASCONNA conns[2];
    memset(conns, 0, sizeof conns);
    conns[0].dwSize = sizeof(RASCONNA);
    DWORD bytes = sizeof conns, count = 0;
    if (calls.Enumerate(conns, &bytes, &count) != 0 || count != 1)
        return 0;
    if (!calls.Statistics)
        return 1;
    RAS_STATS stats;
    memset(&stats, 0, sizeof stats);
    stats.dwSize = sizeof stats;
    return calls.Statistics(conns[0].hrasconn, &stats) == 0;
}

// The service with the program's environment, and its scan's calls; false (nothing left loaded)
// when its enumeration cannot be had.
static bool LoadService(const std::string& env, HMODULE* ras, ScanCalls* calls)
{
    SetEnvironment(env);
    *ras = LoadLibraryA((BinFolder() + "\\rassim.dll").c_str());
    calls->Enumerate = *ras ? (EnumConnections)(void*)GetProcAddress(*ras, "RasEnumConnectionsA") : NULL;
    calls->Statistics =
        *ras ? (ConnectionStatistics)(void*)GetProcAddress(*ras, "RasGetConnectionStatistics") : NULL;
    if (!calls->Enumerate && *ras) {
        FreeLibrary(*ras);
        *ras = NULL;
    }
    return calls->Enumerate != NULL;
}

// The service calls of the program's connection scan, made here `scans` times between two marks
// with the same buffer and the same line up: the scan's own requests.
static int MarkScans(const std::string& env, int scans)
{
    HMODULE ras;
    ScanCalls calls;
    if (!LoadService(env, &ras, &calls))
        return 0;
    int listed = 0;
    for (int k = -1; k < scans; k++) {
        if (k == 0)
            Mark("orvidle-scan-begin");   // the first call, which loads what the service needs, is left out
        listed += ScanOnce(calls);
    }
    Mark("orvidle-scan-end");
    FreeLibrary(ras);
    return listed == scans + 1;
}

// The processor time of the scan's service calls, made here `scans` times with the same line up,
// in ms a scan: what the program's scan costs it, the service's part.
static double ScanCpuMs(const std::string& env, int scans)
{
    HMODULE ras;
    ScanCalls calls;
    bool loaded = LoadService(env, &ras, &calls);
    // The calls run on this thread: its time on a CPU (ns) is the first field of its schedstat.
    const char* thread = "Z:\\proc\\thread-self\\schedstat";
    double spent = -1;
    if (loaded && ScanOnce(calls)) {
        int listed = 0;
        double t0 = atof(FileText(thread).c_str());
        for (int k = 0; k < scans; k++)
            listed += ScanOnce(calls);
        double t1 = atof(FileText(thread).c_str());
        if (listed == scans && t0 > 0)
            spent = (t1 - t0) / 1e6 / scans;
    }
    if (loaded)
        FreeLibrary(ras);
    return spent;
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

// Each window on a start of its own: where the program and the floor land in memory and how
// their 250 ms timers fall against each other is fixed for a start and moves each one's
// processor time by up to a sixth, so windows of one start are no independent samples.
static int Cpu(bool adopted, int windows, int seconds)
{
    std::vector<double> ratios;
    double scan = -1;
    for (int k = 0; k < windows; k++) {
        IdleRun run;
        if (!StartIdle(run, adopted)) {
            StopIdle(run);
            return 1;
        }
        double p0 = LinuxProcessCpuNs(run.Program.Exe), f0 = LinuxProcessCpuNs(run.Floor.Exe);
        Sleep(seconds * 1000);
        double p1 = LinuxProcessCpuNs(run.Program.Exe), f1 = LinuxProcessCpuNs(run.Floor.Exe);
        double p = (p1 - p0) / 1e6, f = (f1 - f0) / 1e6;
        ratios.push_back(f > 0 ? p / f : 0);
        printf("    window %d of %d s: orvanta %.1f ms, floor %.1f ms, ratio %.2f (load %s)\n", k + 1, seconds, p, f,
               ratios.back(), LoadAverage().c_str());
        fflush(stdout);
        if (k == windows - 1)
            scan = ScanCpuMs(run.Program.Env, 750);
        StopIdle(run);
    }
    printf("    median ratio %.2f\n", Median(ratios));
    if (scan >= 0)
        printf("    the scan's own: %.3f ms a scan, %.1f ms a minute (7.5 scans)\n", scan, scan * 7.5);
    return 0;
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
