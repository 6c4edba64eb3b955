// The built program's engine on the simulated dial-up service: counters that survive a killed
// process and keep growing once the restarted program adopts the line, and the figures of
// start-up time, dial-to-connected time and idle CPU use. The connection states are read through
// rassim.dll loaded into this process, so polling costs no process start.
#include <gtest/gtest.h>
#include <algorithm>
#include <ctype.h>
#include <stdio.h>
#include <vector>
#include "e2e/program_driver.h"
#include "common/messages.h"

namespace {

const DWORD RASCONN_NT4_SIZE = 412;   // dwSize, hrasconn, entry name at offset 8
const DWORD RASPPPIP_SIZE = 24;
const DWORD RASP_PPP_IP = 0x8021;
const DWORD ERROR_PROJECTION_NOT_COMPLETE = 730;
const long  NO_CONNECTION = -1;
const DWORD DAY_RATE_36 = 10000;      // "36.00" an hour in millionths a second

// rassim.dll in this process, on the phonebook and connection store named by this process's
// RASSIM_PHONEBOOK and RASSIM_STATE (read at every call).
struct RasProbe {
    typedef DWORD(WINAPI* EnumConnections)(void*, DWORD*, DWORD*);
    typedef DWORD(WINAPI* GetProjectionInfo)(HANDLE, DWORD, void*, DWORD*);
    HMODULE Library = NULL;
    EnumConnections Enum = nullptr;
    GetProjectionInfo Projection = nullptr;

    bool Load()
    {
        Library = LoadLibraryA((BinFolder() + "\\rassim.dll").c_str());
        if (!Library)
            return false;
        Enum = (EnumConnections)(void*)GetProcAddress(Library, "RasEnumConnectionsA");
        Projection = (GetProjectionInfo)(void*)GetProcAddress(Library, "RasGetProjectionInfoA");
        return Enum && Projection;
    }
    // NO_CONNECTION, 730 while dialing, 0 once connected, or the projection's error.
    long State(const char* entry) const
    {
        static BYTE buf[16 * RASCONN_NT4_SIZE];
        *(DWORD*)buf = RASCONN_NT4_SIZE;
        DWORD size = sizeof buf, count = 0;
        if (Enum(buf, &size, &count) != 0)
            return NO_CONNECTION;
        for (DWORD i = 0; i < count; i++) {
            BYTE* rec = buf + i * RASCONN_NT4_SIZE;
            if (lstrcmpiA((const char*)rec + 8, entry) != 0)
                continue;
            BYTE ip[RASPPPIP_SIZE] = {};
            *(DWORD*)ip = RASPPPIP_SIZE;
            DWORD ipSize = sizeof ip;
            return (long)Projection(*(HANDLE*)(rec + 4), RASP_PPP_IP, ip, &ipSize);
        }
        return NO_CONNECTION;
    }
    bool WaitState(const char* entry, long state, DWORD ms, DWORD pollMs = 5) const
    {
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(pollMs))
            if (State(entry) == state)
                return true;
        return State(entry) == state;
    }
};

struct Counters {
    DWORD Day = 0, Night = 0, Weekend = 0, MonthCost = 0;
    DWORD Total() const { return Day + Night + Weekend; }
};

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (double)(to.QuadPart - from.QuadPart) * 1000.0 / (double)f.QuadPart;
}

LARGE_INTEGER Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class EngineE2E : public RassimRunTest {
protected:
    EngineE2E() : RassimRunTest("engine", nullptr, {"Crash", "Figure", "Spare"}) {}
    void SetUp() override
    {
        RassimRunTest::SetUp();
        phonebook = SourcePath("tests/fixtures/e2e/engine.pbk");
        state = scratch + "\\lines.dat";
        UseLines(phonebook, state);
        ASSERT_TRUE(probe.Load());
    }
    void TearDown() override
    {
        RassimRunTest::TearDown();
        if (probe.Library)
            FreeLibrary(probe.Library);
        SetEnvironmentVariableA("RASSIM_PHONEBOOK", NULL);
        SetEnvironmentVariableA("RASSIM_STATE", NULL);
    }
    // The phonebook and connection store of the program, of rassim.exe and of the probe.
    void UseLines(const std::string& pbk, const std::string& store)
    {
        env = "ORVANTA_RAS=rassim.dll\nRASSIM_PHONEBOOK=" + pbk + "\nRASSIM_STATE=" + store;
        SetEnvironmentVariableA("RASSIM_PHONEBOOK", pbk.c_str());
        SetEnvironmentVariableA("RASSIM_STATE", store.c_str());
    }
    // Starts the program and waits until its start-up has finished: the window exists and its
    // thread answers messages again.
    HWND Start()
    {
        RassimRunTest::Start();
        EXPECT_TRUE(window != NULL) << "no main window";
        return Settle();
    }
    DWORD Exit(DWORD ms)
    {
        if (!program.Started)
            return (DWORD)-1;
        HWND w = FindWindowA("MenkorOrvanta", NULL);
        if (w)
            PostMessageA(w, WM_COMMAND, IDM_EXIT, 0);
        return WaitExit(program, ms);
    }
    void Command(WPARAM code, LPARAM index) { PostMessageA(window, MSG_ENTRY_COMMAND, code, index); }

    static void SetEntryText(const char* entry, const char* name, const char* text)
    {
        HKEY key = OpenEntryKeyOf(entry, true);
        ASSERT_TRUE(key != NULL);
        RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
        RegCloseKey(key);
    }
    static Counters StoredCounters(const char* entry)
    {
        Counters c;
        HKEY key = OpenEntryKeyOf(entry, false);
        if (!key)
            return c;
        struct { const char* Name; DWORD* Value; } values[] = {
            {"DayCounter", &c.Day}, {"NightCounter", &c.Night},
            {"WeekendCounter", &c.Weekend}, {"MonthCost", &c.MonthCost}};
        for (auto& v : values) {
            DWORD size = 4;
            RegQueryValueExA(key, v.Name, NULL, NULL, (BYTE*)v.Value, &size);
        }
        RegCloseKey(key);
        return c;
    }

    std::string phonebook, state;
    RasProbe probe;
};

}  // namespace

// Counters are stored while a connection is up, so a killed program loses at most the last
// minute; the line outlives the program, the next start adopts it and accounts on from the stored
// counts, and its clean exit hangs the adopted line up.
TEST_F(EngineE2E, CountersSurviveAKilledProgramAndGrowAfterAdoption)
{
    SetEntryText("Crash", "DayRate", "36.00");
    ASSERT_TRUE(Start());
    Command(CMD_DIAL, 0);
    ASSERT_TRUE(probe.WaitState("Crash", 0, 10000));
    DWORD connectedAt = GetTickCount();
    Sleep(62000);
    DWORD online = GetTickCount() - connectedAt;
    ASSERT_TRUE(TerminateProcess(program.Process.hProcess, 99));
    WaitForSingleObject(program.Process.hProcess, 5000);
    KillProgram(program);

    Counters killed = StoredCounters("Crash");
    EXPECT_GE(killed.Total(), online - 60000) << "online " << online << " ms";
    EXPECT_LE(killed.Total(), online + 1000) << "online " << online << " ms";
    EXPECT_EQ(killed.Total() / 1000 * DAY_RATE_36, killed.MonthCost);
    EXPECT_EQ(0, probe.State("Crash")) << "the line stays up when the program is killed";

    ASSERT_TRUE(Start());
    Sleep(12000);   // adoption within a scan period, then a few seconds of accounting
    EXPECT_EQ(1u, Exit(10000));
    Counters after = StoredCounters("Crash");
    EXPECT_GE(after.Total(), killed.Total() + 2000)
        << "killed at " << killed.Total() << " ms, after the second run " << after.Total() << " ms";
    EXPECT_GE(after.Day, killed.Day);
    EXPECT_GE(after.Night, killed.Night);
    EXPECT_GE(after.Weekend, killed.Weekend);
    EXPECT_EQ(after.Total() / 1000 * DAY_RATE_36, after.MonthCost);
    EXPECT_EQ(NO_CONNECTION, probe.State("Crash")) << "the adopted line is hung up at exit";
    printf("online %lu ms when killed; stored %lu ms, after the second run %lu ms\n", online,
           killed.Total(), after.Total());
}

// Figure: time from process start to the end of start-up (the window answers messages again),
// with the 3 entries of the fixture and with 200 generated ones; median of 5 starts after one
// start that writes the registry defaults.
TEST_F(EngineE2E, DISABLED_StartupTimeFigure)
{
    std::string scratch = ScratchFolder("engine200");
    std::string big = scratch + "\\entries200.pbk";
    {
        std::string text = "[rassim]\r\nDevices=1\r\n";
        char section[96];
        for (int i = 1; i <= 200; i++) {
            snprintf(section, sizeof section, "\r\n[Entry %03d]\r\nPhoneNumber=555%04d\r\n", i, i);
            text += section;
        }
        HANDLE f = CreateFileA(big.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, f);
        DWORD written = 0;
        WriteFile(f, text.data(), (DWORD)text.size(), &written, NULL);
        CloseHandle(f);
    }
    struct Case { const char* Name; std::string Phonebook; const char* LastEntry; };
    Case cases[] = {{"3 entries", phonebook, "Spare"}, {"200 entries", big, "Entry 200"}};
    for (const Case& c : cases) {
        DeleteProgramKey();
        UseLines(c.Phonebook, scratch + "\\lines.dat");
        std::vector<double> times, windowTimes;
        double first = 0;
        for (int run = 0; run < 6; run++) {
            LARGE_INTEGER t0 = Now();
            program = StartProgram(BinFolder() + "\\orvanta.exe", env);
            window = WaitMainWindow(10000);
            ASSERT_TRUE(window != NULL) << c.Name;
            double windowMs = Milliseconds(t0, Now());
            DWORD_PTR answer;
            ASSERT_TRUE(SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer)) << c.Name;
            double ms = Milliseconds(t0, Now());
            windowTimes.push_back(windowMs);
            HKEY last = OpenEntryKeyOf(c.LastEntry, false);
            EXPECT_TRUE(last != NULL) << "the last entry is loaded when start-up ends";
            if (last)
                RegCloseKey(last);
            if (run == 0)
                first = ms;
            else
                times.push_back(ms);
            ASSERT_EQ(1u, Exit(10000));
            KillProgram(program);
        }
        printf("start-up, %s: median of 5 %.0f ms (min %.0f, max %.0f; window after %.0f ms); first start %.0f ms\n",
               c.Name, Median(times), *std::min_element(times.begin(), times.end()),
               *std::max_element(times.begin(), times.end()), Median(windowTimes), first);
    }
}

// Figure: time from CMD_DIAL to the connected state on a line without delays; median of 5.
TEST_F(EngineE2E, DISABLED_DialToConnectedFigure)
{
    ASSERT_TRUE(Start());
    std::vector<double> times;
    for (int i = 0; i < 5; i++) {
        LARGE_INTEGER t0 = Now();
        Command(CMD_DIAL, 1);
        ASSERT_TRUE(probe.WaitState("Figure", 0, 10000, 2));
        times.push_back(Milliseconds(t0, Now()));
        Command(CMD_HANG_UP, 1);
        ASSERT_TRUE(probe.WaitState("Figure", NO_CONNECTION, 5000));
        Sleep(300);
    }
    printf("CMD_DIAL to connected: median of 5 %.1f ms (min %.1f, max %.1f)\n", Median(times),
           *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()));
}

// Figure: processor time the program takes over 60 s with one connection up and its window hidden.
TEST_F(EngineE2E, DISABLED_IdleCpuFigure)
{
    ASSERT_TRUE(Start());
    Command(CMD_DIAL, 1);
    ASSERT_TRUE(probe.WaitState("Figure", 0, 10000));
    ShowWindow(window, SW_HIDE);
    Sleep(2000);
    auto windowsCpu = [this]() {
        FILETIME created, exited, kernel, user;
        GetProcessTimes(program.Process.hProcess, &created, &exited, &kernel, &user);
        ULARGE_INTEGER k = {{kernel.dwLowDateTime, kernel.dwHighDateTime}};
        ULARGE_INTEGER u = {{user.dwLowDateTime, user.dwHighDateTime}};
        return (double)(k.QuadPart + u.QuadPart) / 10000.0;   // 100-ns units to ms
    };
    double win0 = windowsCpu(), linux0 = LinuxProcessCpuMs(BinFolder() + "\\orvanta.exe");
    LARGE_INTEGER t0 = Now();
    Sleep(60000);
    double winUsed = windowsCpu() - win0;
    double linuxUsed = LinuxProcessCpuMs(BinFolder() + "\\orvanta.exe") - linux0;
    double wall = Milliseconds(t0, Now());
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(0, probe.State("Figure"));
    printf("processor time with one connection up, window hidden, over %.0f s: GetProcessTimes %.0f ms, "
           "/proc %.0f ms = %.2f%% of one CPU\n",
           wall / 1000, winUsed, linux0 < 0 ? -1.0 : linuxUsed, (linux0 < 0 ? winUsed : linuxUsed) * 100 / wall);
}
