// Private window messages between orvanta and orvanta0, command codes of MSG_ENTRY_COMMAND and
// the menu command identifiers. The program's main window is the server of every request.
#pragma once
#include <windows.h>

// The class of the program's main window, by which a second start, the command line and the
// installer find the running copy (the installer takes it and IDM_EXIT from this header).
#define ORV_WINDOW_CLASS "MenkorOrvanta"

#define MSG_TRAY_NOTIFY       (WM_APP + 1)
#define MSG_ENTRY_COMMAND     (WM_APP + 2)
#define MSG_DATE_CHANGED      (WM_APP + 3)
#define MSG_SETTINGS_CHANGED  (WM_APP + 4)
#define MSG_ENTRY_ADDED       (WM_APP + 5)
#define MSG_ENTRY_DELETED     (WM_APP + 6)
#define MSG_READ_LOG          (WM_APP + 7)
#define MSG_CLEAR_LOG         (WM_APP + 8)
#define MSG_QUERY_CLOSE       (WM_APP + 9)
#define MSG_PAGE_STATE        (WM_APP + 10)
#define MSG_ADD_APP           (WM_APP + 11)
#define MSG_READ_APPS         (WM_APP + 12)
#define MSG_CLEAR_APPS        (WM_APP + 13)
#define MSG_RUN_APPS          (WM_APP + 14)
#define MSG_COPY_IP           (WM_APP + 15)
#define MSG_ADD_TIMER         (WM_APP + 16)
#define MSG_READ_TIMERS       (WM_APP + 17)
#define MSG_CLEAR_TIMERS      (WM_APP + 18)
#define MSG_FIND_PHONE        (WM_APP + 19)
#define MSG_READ_PREV_MONTH   (WM_APP + 20)
#define MSG_LIST_CHANGED      (WM_APP + 21)
#define MSG_PLAY_EVENT_SOUND  (WM_APP + 22)
#define MSG_READ_SOUNDS       (WM_APP + 23)
#define MSG_WRITE_SOUNDS      (WM_APP + 24)
#define MSG_CLEAR_SOUNDS      (WM_APP + 25)
static_assert(MSG_TRAY_NOTIFY == 0x8001 && MSG_CLEAR_SOUNDS == 0x8019, "private message range");
// Past the designed range: the previous month's amount payable in 64 bits, which the
// PrevMonthStat of MSG_READ_PREV_MONTH holds only saturated at 4 294.967295. wParam: connection
// index; lParam: a ULONGLONG. Result 1 when a previous month is stored, else 0 (a program that
// does not know the request answers 0 too: the caller then shows the record's own figure).
#define MSG_READ_PREV_MONTH_COST64 (WM_APP + 0x43)
// A connection's traffic of today, this week, this month and the previous month. wParam:
// connection index; lParam: a TrafficTotals with its Size set. Result 1 when filled; 0 when the
// service counts no traffic, for no such connection or another size (a program that does not
// know the request answers 0 too: the caller then shows no traffic).
#define MSG_READ_TRAFFIC (WM_APP + 0x47)

// Bits of MSG_DATE_CHANGED wParam.
#define DATE_NEW_DAY    1
#define DATE_NEW_WEEK   2
#define DATE_NEW_MONTH  4
#define DATE_NEW_YEAR   8

// Bits of MSG_SETTINGS_CHANGED lParam: the applied pages.
#define PAGE_RATES      1
#define PAGE_CONNECTION 2
#define PAGE_OTHER      4
#define PAGE_ACTIONS    8

// MSG_PAGE_STATE / MSG_LIST_CHANGED codes.
#define PAGE_RELOAD         0
#define PAGE_COMMIT         1
#define LIST_TIMERS_CHANGED 0x8000

// MSG_RUN_APPS / MSG_PLAY_EVENT_SOUND wParam.
#define ACTION_CONNECT      1
#define ACTION_DISCONNECT   2

// Command codes of MSG_ENTRY_COMMAND, also menu commands and row commands.
#define CMD_DIAL        0x4801
#define CMD_SETTINGS    0x4802
#define CMD_HANG_UP     0x4803
#define CMD_RETRY       0x4804

// Menu commands.
#define IDM_SPARE           0x4401
#define IDM_EXIT            0x4402
#define IDM_ALWAYS_TOP      0x4403
#define IDM_CUSTOMIZE       0x4404
#define IDM_STATUS_LINE     0x4405
#define IDM_CONFIRM_HANGUP  0x4406
#define IDM_CANCEL          0x4407

// Exports of orvanta0, found by name.
typedef HWND (WINAPI* CreatePropDialogFn)(HWND owner, DWORD reserved, void* connections);
typedef BOOL (WINAPI* IsPropDialogMessageFn)(MSG* msg);
