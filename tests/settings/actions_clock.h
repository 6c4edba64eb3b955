// A fixed local date and time for the timer dialog and the calendar, and an independent
// Gregorian calendar to check them against.
#pragma once
#include <windows.h>
#include "settings/actions.h"

inline SYSTEMTIME& FixedNow()
{
    static SYSTEMTIME now;
    return now;
}

inline void WINAPI FixedLocalTime(SYSTEMTIME* now)
{
    *now = FixedNow();
}

// 0 Sunday ... 6 Saturday (Sakamoto's method).
inline int ReferenceWeekday(int y, int m, int d)
{
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3)
        y--;
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

inline int ReferenceDays(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Puts the dialogs' clock at the given local time while it lives.
class FixedClock {
public:
    FixedClock(int year, int month, int day, int hour, int minute, int second = 0)
    {
        Set(year, month, day, hour, minute, second);
        SettingsLocalTime = FixedLocalTime;
    }
    ~FixedClock() { SettingsLocalTime = GetLocalTime; }
    void Set(int year, int month, int day, int hour, int minute, int second = 0)
    {
        SYSTEMTIME& t = FixedNow();
        t = SYSTEMTIME();
        t.wYear = (WORD)year;
        t.wMonth = (WORD)month;
        t.wDay = (WORD)day;
        t.wDayOfWeek = (WORD)ReferenceWeekday(year, month, day);
        t.wHour = (WORD)hour;
        t.wMinute = (WORD)minute;
        t.wSecond = (WORD)second;
    }
};
