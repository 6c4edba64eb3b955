// Control and template ids of the other page, shared by other.rc and other_page.cpp.
#pragma once

#define IDD_OTHER               135

#define IDC_AUTODIAL            1090
#define IDC_HANG_UP_ON_EXIT     1076
#define IDC_KEEP_CONNECTION     1091
#define IDC_LIMIT_DIALING       1029
#define IDC_DIALING_TIME_TEXT   1165
#define IDC_DIALING_TIME_SPIN   1111
#define IDC_REDIAL_BUSY         1092
#define IDC_REDIAL_DELAY_TEXT   1164
#define IDC_REDIAL_DELAY_SPIN   1110
#define IDC_LOG_CONNECTIONS     1075
#define IDC_SHOW_LOGS           1166
#define IDC_COPY_IP             1089
#define IDC_USE_SOUND           1028
#define IDC_CONNECT_SOUND       1150
#define IDC_CONNECT_BROWSE      1151
#define IDC_CONNECT_TEST        1152
#define IDC_DISCONNECT_SOUND    1153
#define IDC_DISCONNECT_BROWSE   1154
#define IDC_DISCONNECT_TEST     1155
#define IDS_SOUND_FILTER        422     // the sound file filter, parts split by '|'
