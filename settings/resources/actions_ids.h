// Template, control and text ids of the actions page, the application dialog, the timer dialog
// with its sub-pages and the calendar, shared by actions.rc and their code (through actions.h).
#pragma once

// Dialog templates.
#define IDD_APP_DIALOG      139
#define IDD_ACTIONS_PAGE    141
#define IDD_TIMER_DIALOG    142
#define IDD_TIMER_DAILY     144
#define IDD_TIMER_WEEKLY    145
#define IDD_TIMER_MONTHLY   146
#define IDD_TIMER_HOURLY    148
#define IDD_TIMER_PERIODIC  149
#define IDD_TIMER_ONCE      150
#define IDD_CALENDAR        151

// Strings of the library's table.
#define IDS_APP_NAME_COLUMN     36
#define IDS_APP_ACTION_COLUMN   37
#define IDS_TIMER_COLUMN        38
#define IDS_TIMER_ACTION_COLUMN 39
#define IDS_START_ON_CONNECT    40
#define IDS_START_ON_DISCONNECT 41
#define IDS_CLOSE_ON_DISCONNECT 42
#define IDS_CLOSE_ON_CONNECT    43
#define IDS_MONDAY              44      // 44 + (weekday - 1), Monday = 1 ... Sunday = 7
#define IDS_ONCE_TIMER_PAST     57
#define IDS_MONTH_BASE          57      // 57 + month: 58 January ... 69 December
#define IDS_NO_ROOM             146     // a list block could not grow
#define IDS_NO_SUCH_DAY         147     // a once-timer's day past the end of its month

// Actions page.
#define IDC_RUN_APPS_RADIO  1162
#define IDC_TIMERS_RADIO    1163
#define IDC_ACTIONS_LIST    1100
#define IDC_ACTIONS_DISABLE 1028
#define IDC_ACTIONS_ADD     1009
#define IDC_ACTIONS_DELETE  1012

// Application dialog.
#define IDC_APP_FILE        1017
#define IDC_APP_BROWSE      1011
#define IDC_APP_ARGUMENTS   1102
#define IDC_APP_ON_CONNECT  1116
#define IDC_APP_ON_DISCONNECT 1117
#define IDC_APP_MINIMIZED   1118
#define IDC_APP_MAXIMIZED   1119
#define IDC_APP_NORMAL      1120

// Timer dialog and its sub-pages.
#define IDC_KIND_ONCE       1121
#define IDC_KIND_PERIODIC   1122
#define IDC_KIND_HOURLY     1123
#define IDC_KIND_DAILY      1124
#define IDC_KIND_MONTHLY    1125
#define IDC_KIND_WEEKLY     1126
#define IDC_TIMER_CONNECT   1127
#define IDC_TIMER_DISCONNECT 1128
#define IDC_DISCONNECT_CHECK 1132
#define IDC_DISCONNECT_EDIT 1025
#define IDC_DISCONNECT_SPIN 1130
#define IDC_TRY_CHECK       1133
#define IDC_TRY_EDIT        1026
#define IDC_TRY_SPIN        1131
#define IDC_HOUR_EDIT       1140
#define IDC_HOUR_SPIN       1141
#define IDC_MINUTE_EDIT     1142
#define IDC_MINUTE_SPIN     1143
#define IDC_DAY_EDIT        1144
#define IDC_DAY_SPIN        1136
#define IDC_DATE_TEXT       1148
#define IDC_CALENDAR_BUTTON 1149
#define IDC_WEEKDAY_LIST    1138
#define IDC_SELECTED_DAYS   1075
#define IDC_DAY_MON         1028
#define IDC_DAY_TUE         1034
#define IDC_DAY_WED         1029
#define IDC_DAY_THU         1030
#define IDC_DAY_FRI         1031
#define IDC_DAY_SAT         1032
#define IDC_DAY_SUN         1033

// Calendar.
#define IDC_CALENDAR_HEADER 1172
#define IDC_CALENDAR_SPIN   1134
#define CALENDAR_CELLS      42
// Button of grid cell k (0..41, row by row from Monday).
#define IDC_CALENDAR_FIRST_ROW 1213   // cells 0-6
#define IDC_CALENDAR_LATER_ROWS 1248  // cells 7-41
#define CALENDAR_CELL_ID(k) ((k) < 7 ? IDC_CALENDAR_FIRST_ROW + (k) : IDC_CALENDAR_LATER_ROWS - 7 + (k))
#define IDS_PROGRAM_FILTER      421     // the application dialog's file filter, parts split by '|'
#define IDS_DATE_TEXT           424     // a date: %1 day, %2 month name, %3 year

// The timer list's texts. A setting's %1 is its time (hh:mm, or the minute of an hourly timer).
#define IDS_TIMER_ONCE          430     // %2 the date: IDS_DATE_TEXT, or IDS_DAY_MONTH_TEXT without a year
#define IDS_DAY_MONTH_TEXT      431     // a date without its year: %1 day, %2 month name
#define IDS_TIMER_HOURLY        432
#define IDS_TIMER_EVERY_DAY     433
#define IDS_TIMER_ON_DAYS       434     // %2 the days, joined by ", " and IDS_LAST_DAY
#define IDS_TIMER_WEEKLY        435     // %2 one of IDS_EVERY_MONDAY
#define IDS_TIMER_MONTHLY       436     // %2 the day of the month
#define IDS_TIMER_MONTHLY_NO_DAY 437
#define IDS_TIMER_PERIODIC      438
#define IDS_LAST_DAY            439     // the last of several days: %1 the ones before, %2 the last
#define IDS_ON_MONDAYS          440     // 440 + (weekday - 1): the day in IDS_TIMER_ON_DAYS's list
#define IDS_EVERY_MONDAY        450     // 450 + (weekday - 1): "every Monday" of a weekly timer
#define IDS_TIMER_CONNECT       460     // a timer's action
#define IDS_TIMER_DISCONNECT    461
#define IDS_TIMER_TRY           462     // %1 the action so far, %2 minutes of trying to connect
#define IDS_TIMER_CLOSE_AFTER   463     // %1 the action so far, %2 minutes until disconnecting
