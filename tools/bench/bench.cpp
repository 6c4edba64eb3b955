// Start-up, idle and memory figures of orvanta.exe against the floor program, measured side by
// side in one run under Wine on the simulated service. Prints each figure and its ratio to the
// floor. Run by tools/bench.sh; BENCH_IDLE_SECONDS shortens the idle measurement.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "tools/bench/bench_support.h"
#include "common/messages.h"

static double Now()
{
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return (double)t.QuadPart * 1000.0 / (double)f.QuadPart;
}

// Process start until the main window answers a sent message: start-up done, the loop running.
static double ReadyMs(const Subject& s)
{
    double t0 = Now();
    ProgramRun run = StartProgram(s.Exe, s.Env);
    HWND w = WaitWindow(s.Class.c_str(), 30000);
    DWORD_PTR answer;
    double ms = w && SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer) ? Now() - t0 : -1;
    StopSubject(s, run);
    return ms;
}

// Medians of 9 warm starts of each, after one start of each that is not counted. The starts
// alternate, so that a slower spell of the machine falls on both alike.
static void ReadyMedians(const Subject& floor, const Subject& program, double* f, double* p)
{
    ReadyMs(floor);
    ReadyMs(program);
    std::vector<double> fv, pv;
    for (int i = 0; i < 9; i++) {
        fv.push_back(ReadyMs(floor));
        pv.push_back(ReadyMs(program));
    }
    *f = Median(fv);
    *p = Median(pv);
}

static double PrivateDirtyKb(const std::string& exe)
{
    std::string rollup = LinuxProcessFile(exe, "smaps_rollup");
    double kb = 0;
    for (size_t at = rollup.find("Private_Dirty:"); at != std::string::npos; at = rollup.find("Private_Dirty:", at + 1))
        kb += atof(rollup.c_str() + at + 14);
    return kb;
}

// From the Exit command to the process gone, the program started and ready before, and then
// left to run for `runMs`.
static double ExitMs(const Subject& s, DWORD runMs)
{
    ProgramRun run = StartProgram(s.Exe, s.Env);
    HWND w = WaitWindow(s.Class.c_str(), 30000);
    DWORD_PTR answer;
    if (!w || !SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer)) {
        StopSubject(s, run);
        return -1;
    }
    Sleep(runMs);
    double t0 = Now();
    PostMessageA(w, WM_COMMAND, IDM_EXIT, 0);
    double ms = WaitExit(run, 30000) == STILL_ACTIVE ? -1 : Now() - t0;
    if (ms < 0)
        KillProgram(run);
    return ms;
}

int main()
{
    std::string scratch = ScratchFolder("bench");
    std::string lines = scratch + "\\lines.dat";
    Subject floor = FloorSubject();
    int idleSeconds = 60;
    if (const char* s = getenv("BENCH_IDLE_SECONDS"))
        idleSeconds = atoi(s) > 0 ? atoi(s) : 60;

    // BENCH_ONLY=exit measures the exit alone.
    const char* only = getenv("BENCH_ONLY");
    bool exitOnly = only && strcmp(only, "exit") == 0;
    if (!exitOnly)
        printf("ready after start (median of 9 warm starts, alternating with the floor)\n");
    for (int n : {2, 200}) {
        if (exitOnly)
            break;
        DeleteProgramKey();
        Subject program = ProgramSubject(BenchEnvironment(BenchPhonebook(scratch, n), lines));
        double f, p;
        ReadyMedians(floor, program, &f, &p);
        printf("  %3d entries: orvanta %7.1f ms, floor %6.1f ms, ratio %.2f\n", n, p, f, f > 0 ? p / f : 0);
        fflush(stdout);
    }

    // Exit with 2 and with 200 connections, each phonebook in a program key of its own made by a
    // first run, so that every measured exit finds what an earlier run stored. Alternating; once
    // at once after the start, while what the start began is still going on (the tray icon's
    // docking, the kept passwords' turning back), and once after the program ran for 2 s, as a
    // user's exit comes.
    {
        Subject programs[2];
        int counts[2] = {2, 200};
        for (int k = 0; k < 2; k++) {
            programs[k] = ProgramSubject(BenchEnvironment(BenchPhonebook(scratch, counts[k]), lines));
        }
        DeleteProgramKey();
        ExitMs(programs[1], 0);   // the first run of each stores its set; the 200 include the 2
        ExitMs(programs[0], 0);
        for (DWORD runMs : {0u, 2000u}) {
            if (runMs)
                printf("exit after 2 s of running (median of 7, alternating 2 and 200 entries)\n");
            else
                printf("exit right after start (median of 7, alternating 2 and 200 entries)\n");
            std::vector<double> ev[2];
            for (int i = 0; i < 7; i++)
                for (int k = 0; k < 2; k++)
                    ev[k].push_back(ExitMs(programs[k], runMs));
            double e2 = Median(ev[0]), e200 = Median(ev[1]);
            printf("  2 entries %7.1f ms, 200 entries %7.1f ms, ratio %.2f\n", e2, e200, e2 > 0 ? e200 / e2 : 0);
            fflush(stdout);
        }
    }
    if (exitOnly) {
        DeleteProgramKey();
        return 0;
    }

    // Idle: one connection up, window hidden; the floor runs in the same minute.
    DeleteProgramKey();
    std::string env = BenchEnvironment(BenchPhonebook(scratch, 2), lines);
    Subject program = ProgramSubject(env);
    ProgramRun p = StartProgram(program.Exe, program.Env);
    ProgramRun f = StartProgram(floor.Exe, floor.Env);
    HWND w = WaitWindow(program.Class.c_str(), 30000);
    WaitWindow(floor.Class.c_str(), 30000);
    if (!w) {
        printf("orvanta did not start\n");
        return 1;
    }
    PostMessageA(w, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
    if (!WaitRassimLine("Entry 001", "connected", env, 20000)) {
        printf("the connection did not come up\n");
        StopSubject(program, p);
        StopSubject(floor, f);
        return 1;
    }
    Sleep(3000);
    double pc0 = LinuxProcessCpuNs(program.Exe), fc0 = LinuxProcessCpuNs(floor.Exe);
    Sleep(idleSeconds * 1000);
    double pc1 = LinuxProcessCpuNs(program.Exe), fc1 = LinuxProcessCpuNs(floor.Exe);
    double pm = PrivateDirtyKb(program.Exe), fm = PrivateDirtyKb(floor.Exe);
    double pcpu = (pc1 - pc0) / 1e6, fcpu = (fc1 - fc0) / 1e6;
    printf("idle CPU over %d s, one connection up: orvanta %.1f ms, floor %.1f ms, ratio %.2f\n", idleSeconds, pcpu,
           fcpu, fcpu > 0 ? pcpu / fcpu : 0);
    printf("private dirty memory: orvanta %.0f kB, floor %.0f kB, ratio %.2f\n", pm, fm, fm > 0 ? pm / fm : 0);
    StopSubject(program, p);
    StopSubject(floor, f);
    RunRassim("hangup \"Entry 001\"", env, nullptr);
    DeleteProgramKey();
    return 0;
}
