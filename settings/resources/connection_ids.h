// Control, template and text ids of the connection page, shared by connection.rc and
// connection_page.cpp. Its string table holds IDS_INPUT_ERROR, the caption of every input error
// of the library, which the rates page shows as well.
#pragma once

#define IDD_CONNECTION       130

#define IDC_USER_NAME        1003
#define IDC_USER_PASSWORD    1004
#define IDC_CONFIRM_PASSWORD 1006
#define IDC_PHONE_LIST       1007
#define IDC_ADD_PHONE        1009
#define IDC_DELETE_PHONE     1010
#define IDC_MOVE_UP          1011
#define IDC_PHONE_ON_OFF     1015
#define IDC_DOMAIN           1016
#define IDC_PREFIX           1017
#define IDC_NEW_PHONE        1033
#define IDC_MOVE_DOWN        1079
#define IDC_MODE_SPIN        1109
#define IDC_TIMEOUT_SPIN     1111
#define IDC_TIMEOUT_TEXT     1154
#define IDC_MODE_TEXT        1159

#define IDS_INPUT_ERROR      6
#define IDS_LONG_USER_NAME   10
#define IDS_LONG_PASSWORD    11
#define IDS_LONG_DOMAIN      12
#define IDS_NOT_CONFIRMED    13
#define IDS_LONG_PHONE       14
#define IDS_PULSE_MODE       70
#define IDS_TONE_MODE        71
#define IDS_DEFAULT_MODE     72
#define IDS_LONG_PREFIX      73
#define IDS_BROWSE_TITLE     420   // the caption of the library's file dialogs
