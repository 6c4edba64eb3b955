// Control, template and text ids of the logs dialog, shared by other.rc and logs_dialog.cpp.
#pragma once

#define IDD_LOGS                134

#define IDC_LOGS_LIST           1084
#define IDC_LOGS_CLEAR          1009
#define IDC_LOGS_SAVE           1010

#define IDS_LOGS_CAPTION        18
#define IDS_SAVE_FAILED         19
#define IDS_FILE_HEADER         20
#define IDS_CLEAR_QUESTION      21
#define IDS_CLEAR_CAPTION       22
#define IDS_COLUMN_DATE         23
#define IDS_COLUMN_DURATION     24
#define IDS_COLUMN_COST         25
#define IDS_LOG_EMPTY           27
#define IDS_NO_LOGGING          28
#define IDS_NO_RECORDS          29
#define IDS_INVALID_ENTRY       35
#define IDS_ERROR_NUMBER        423     // a save failure the system has no words for
