// The built program's end: an end of the session that comes before the day's roll-over keeps the
// stored date with the counters it belongs to, and what is still queued behind the exit (a dial)
// does nothing once the store is closed.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include "e2e/program_driver.h"
#include "common/messages.h"

namespace {

const char kProgramKey[] = "Software\\Menkor\\Orvanta";

SYSTEMTIME DaysFromToday(int days)
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    ULARGE_INTEGER t = {{ft.dwLowDateTime, ft.dwHighDateTime}};
    t.QuadPart += (LONGLONG)days * 86400LL * 10000000LL;
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    FileTimeToSystemTime(&ft, &st);
    return st;
}

void SetProgramDword(const char* name, DWORD value)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kProgramKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&value, 4);
    RegCloseKey(key);
}

DWORD ReadDword(HKEY key, const char* name)
{
    DWORD value = 0xFFFFFFFF, size = 4;
    if (!key || RegQueryValueExA(key, name, NULL, NULL, (BYTE*)&value, &size) != ERROR_SUCCESS)
        return 0xFFFFFFFF;
    return value;
}

DWORD ProgramDword(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProgramKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0xFFFFFFFF;
    DWORD value = ReadDword(key, name);
    RegCloseKey(key);
    return value;
}

DWORD EntryDword(const char* entry, const char* name)
{
    HKEY key = OpenEntryKeyOf(entry, false);
    DWORD value = ReadDword(key, name);
    if (key)
        RegCloseKey(key);
    return value;
}

// The stored date as year, month and day in one number, for messages that read easily.
DWORD StoredDate()
{
    return ProgramDword("CurrentYear") * 10000 + ProgramDword("CurrentMonth") * 100 + ProgramDword("CurrentDay");
}

DWORD DateOf(const SYSTEMTIME& st)
{
    return st.wYear * 10000u + st.wMonth * 100u + st.wDay;
}

class ShutdownE2E : public RassimRunTest {
protected:
    ShutdownE2E() : RassimRunTest("shutdown", nullptr, {"Work"}) {}
    void SetUp() override
    {
        RassimRunTest::SetUp();
        pbk = scratch + "\\work.pbk";
        ASSERT_TRUE(WritePhonebook("work.pbk", "[Work]\r\nPhoneNumber=5550100\r\n"));
    }

    std::string pbk;
};

// The start finds yesterday's date and posts the roll-over; the end of the session, a sent
// message, comes first. The store must then hold yesterday with yesterday's counters (the next
// start rolls them over), never today's date with them.
TEST_F(ShutdownE2E, EndOfSessionBeforeTheRollOverKeepsTheCountersWithTheirDay)
{
    const SYSTEMTIME yesterday = DaysFromToday(-1), today = DaysFromToday(0);
    SetProgramDword("CurrentDay", yesterday.wDay);
    SetProgramDword("CurrentDayOfWeek", yesterday.wDayOfWeek);
    SetProgramDword("CurrentMonth", yesterday.wMonth);
    SetProgramDword("CurrentYear", yesterday.wYear);
    SetEntryDwordOf("Work", "TodayDayCounter", 123000);
    SetEntryDwordOf("Work", "WeekDayCounter", 123000);
    SetEntryDwordOf("Work", "DayCounter", 123000);

    Launch();
    ASSERT_TRUE(program.Started);
    // Sent as soon as the window exists: it is handled at the program's first look at its queue,
    // before any posted message, so before the roll-over that the start posted.
    HWND window = NULL;
    for (DWORD t0 = GetTickCount(); !window && GetTickCount() - t0 < 10000; Sleep(1))
        window = FindWindowA("MenkorOrvanta", NULL);
    ASSERT_TRUE(window != NULL);
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 10000, &answer));
    Sleep(300);   // the roll-over still in the queue must store nothing now

    EXPECT_EQ(DateOf(yesterday), StoredDate()) << "the date of the counters the store holds";
    EXPECT_EQ(123000u, EntryDword("Work", "TodayDayCounter"));
    KillProgram(program);   // as Windows ends a process after the end of its session

    // The next start rolls the day over.
    Launch();
    ASSERT_TRUE(WaitMainWindow(10000) != NULL);
    Sleep(1000);   // an exit before the roll-over would leave it to the start after
    PostMessageA(FindWindowA("MenkorOrvanta", NULL), WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(1u, WaitExit(program, 10000));
    EXPECT_EQ(DateOf(today), StoredDate());
    EXPECT_EQ(0u, EntryDword("Work", "TodayDayCounter"));
}

// Connections of the shared set, counted through rassim.dll in this process (on the phonebook
// and connection store of the test): fast enough to see a dial that lives only for the moments
// before its process ends.
DWORD OpenConnections(HMODULE rassim)
{
    typedef DWORD(WINAPI * EnumConnections)(void*, DWORD*, DWORD*);
    static EnumConnections enumerate = (EnumConnections)(void*)GetProcAddress(rassim, "RasEnumConnectionsA");
    static BYTE buf[8 * 412];   // the NT4 record: 412 bytes
    *(DWORD*)buf = 412;
    DWORD size = sizeof buf, count = 0;
    if (!enumerate || enumerate(buf, &size, &count) != 0)
        return 0;
    return count;
}

// A dial queued behind Exit reaches the window after the shutdown has hung up and closed the
// store: it must not start a call that nothing would hang up or account. On Windows the service
// would go on dialing after the program has gone; here the dial lives until the process ends, so
// the set is watched from the exit on.
TEST_F(ShutdownE2E, DialQueuedBehindTheExitStartsNoCall)
{
    Launch();
    HWND window = WaitMainWindow(10000);
    ASSERT_TRUE(window != NULL);
    Sleep(300);
    SetEnvironmentVariableA("RASSIM_PHONEBOOK", pbk.c_str());
    SetEnvironmentVariableA("RASSIM_STATE", (scratch + "\\lines.dat").c_str());
    HMODULE rassim = LoadLibraryA((BinFolder() + "\\rassim.dll").c_str());
    ASSERT_TRUE(rassim != NULL);
    ASSERT_EQ(0u, OpenConnections(rassim));

    PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
    PostMessageA(window, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
    DWORD seen = 0;
    while (WaitForSingleObject(program.Process.hProcess, 0) == WAIT_TIMEOUT)
        seen += OpenConnections(rassim);
    seen += OpenConnections(rassim);
    EXPECT_EQ(1u, WaitExit(program, 10000));
    EXPECT_EQ(0u, seen) << "a call started after the shutdown";
    FreeLibrary(rassim);
    SetEnvironmentVariableA("RASSIM_PHONEBOOK", NULL);
    SetEnvironmentVariableA("RASSIM_STATE", NULL);
}

}  // namespace
