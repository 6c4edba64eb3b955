// Calls newer than the oldest supported Windows are bound only on a Windows at least as new as
// the one that introduced them, whatever the system library exports.
#include <gtest/gtest.h>
#include <windows.h>
#include "common/system_library.h"

TEST(NewerSystemFunction, BoundFromItsVersionOnAndNotBefore)
{
    WORD running = RunningWindowsVersion();
    ASSERT_GE(running, 0x0500);
    FARPROC exported = GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount");
    ASSERT_NE(nullptr, exported);
    EXPECT_EQ(exported, LoadNewerSystemFunction("kernel32.dll", "GetTickCount", running));
    EXPECT_EQ(exported, LoadNewerSystemFunction("kernel32.dll", "GetTickCount", 0x0500));
    EXPECT_EQ(nullptr, LoadNewerSystemFunction("kernel32.dll", "GetTickCount", running + 1))
        << "exported, but newer than the Windows this is";
    EXPECT_EQ(nullptr, LoadNewerSystemFunction("kernel32.dll", "NoSuchFunction", 0x0500));
}
