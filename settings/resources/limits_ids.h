// Template, control and text ids of the limits dialog, shared by limits.rc and limits_dialog.cpp
// (through limits_dialog.h). The string table of limits.rc also holds the help sentences of the
// buttons that open the dialog and the usage report.
#pragma once

#define IDD_LIMITS             160

#define IDC_LIMITS_BUDGET      1201
#define IDC_LIMITS_SYMBOL      1202
#define IDC_LIMITS_WARN_ONLY   1203
#define IDC_LIMITS_HANG_UP     1204
#define IDC_LIMITS_LEAD        1205
#define IDC_LIMITS_HELP        1206

// The error texts and the help sentences of the dialog's controls.
#define IDS_LIMITS_BAD_BUDGET  400
#define IDS_LIMITS_BAD_LEAD    401
#define IDS_LIMITS_NOT_STORED  402
#define IDS_LIMITS_HELP_BASE   410   // + 0 budget, 1 warn only, 2 hang up, 3 lead, 4 OK, 5 Cancel
#define IDS_LIMITS_BUTTON_HELP 416   // the rates page's "Limits…" button
#define IDS_REPORT_BUTTON_HELP 417   // the statistics page's "Report…" button
