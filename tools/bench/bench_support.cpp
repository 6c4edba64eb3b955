// Helpers of the bench drivers: phonebook, subjects, start and stop, median.
#include "tools/bench/bench_support.h"
#include "common/messages.h"
#include <algorithm>
#include <stdio.h>

// Prepares what a bench run needs and starts from: a phonebook file, the environment text naming
// it, and a Subject for each program. WaitWindow and StopSubject then find a running subject by
// its window class. Entry 7 becomes "[Entry 007]" with number 5550007, and n in the file name
// keeps books of different sizes apart in one folder.
std::string BenchPhonebook(const std::string& folder, int n)
{
    std::string text = "[rassim]\r\nDevices=1\r\n\r\n[lines]\r\n5550001=connect step=0 auth=0\r\n";
    char section[96];
    for (int i = 1; i <= n; i++) {
        snprintf(section, sizeof section, "\r\n[Entry %03d]\r\nPhoneNumber=555%04d\r\n", i, i);
        text += section;
    }
    std::string path = folder + "\\bench" + std::to_string(n) + ".pbk";
    WriteFileText(path, text);
    return path;
}

std::string BenchEnvironment(const std::string& phonebook, const std::string& lines)
{
    return "ORVANTA_RAS=rassim.dll\nRASSIM_PHONEBOOK=" + phonebook + "\nRASSIM_STATE=" + lines;
}

Subject ProgramSubject(const std::string& env)
{
    return {BinFolder() + "\\orvanta.exe", "MenkorOrvanta", env, false};
}

Subject FloorSubject()
{
    return {BinFolder() + "\\orvfloor.exe", "OrvantaBenchFloor", "", true};
}

HWND WaitWindow(const char* cls, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        HWND w = FindWindowA(cls, NULL);
        // The window is looked for before the time is checked, so even a zero time-out gets one
        // look. The unsigned difference stays right when the tick count wraps.
        if (w || GetTickCount() - start > timeoutMs)
            return w;
        Sleep(1);
    }
}

void StopSubject(const Subject& s, ProgramRun& run)
{
    HWND w = FindWindowA(s.Class.c_str(), NULL);
    // Without a window nothing is posted, and the process still gets its 15 seconds before it is
    // killed.
    if (w)
        PostMessageA(w, s.Floor ? WM_CLOSE : WM_COMMAND, s.Floor ? 0 : IDM_EXIT, 0);
    if (WaitExit(run, 15000) == STILL_ACTIVE)
        KillProgram(run);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Nine figures give the fifth smallest; an even count gives the upper middle one, so 1, 2, 3,
    // 4 gives 3.
    return v.empty() ? 0 : v[v.size() / 2];
}
