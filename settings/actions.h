// What the actions page, the application dialog, the timer dialog and the calendar share: their
// ids (actions_ids.h) and the functions each of them offers the others.
#pragma once
#include <windows.h>
#include "common/records.h"

#include "settings/resources/actions_ids.h"

// A bit of a daily timer's weekday mask: the timer runs on the selected days only.
#define MASK_SELECTED_DAYS  0x80

// Size of each text DescribeTimer writes.
#define TIMER_TEXT_SIZE     256

// The list texts of one timer: its setting (column 0) and its action (column 1).
void DescribeTimer(const TimerRecord* timer, char* setting, char* action);

// Appends an application record to the selected connection's AppLists block; 0 when the file
// name is empty or the block cannot grow.
int AppendApp(const char* fileName, const char* commandLine, DWORD flags);

// Says in a box owned by `dialog` that a record could not be added (its list could not grow).
void ReportNoRoom(HWND dialog);

// The modal dialogs, each owned by `owner`: 1 when a record was appended, 0 otherwise.
INT_PTR RunAppDialog(HWND owner);
INT_PTR RunTimerDialog(HWND owner);
// The calendar: the chosen date packed as a TimerDate, or 0 when cancelled.
DWORD RunCalendar(HWND owner);

// The local date and time the timer dialog and the calendar start from (GetLocalTime; tests put
// a fixed date in its place).
extern void (WINAPI* SettingsLocalTime)(SYSTEMTIME* now);

// TimerDate packing: day, month, year (bits 16-27) and weekday (1 Monday ... 7 Sunday).
DWORD PackTimerDate(int day, int month, int year, int weekday);
// "dd <month name> yyyy года", as the once page and the calendar header show a date.
void FormatDateText(int day, int month, int year, char* buffer, int size);
// Days of a month and the weekday of a date (1 Monday ... 7 Sunday), Gregorian.
int DaysInMonth(int year, int month);
int WeekdayOfDate(int year, int month, int day);
