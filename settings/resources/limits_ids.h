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
// The traffic fields, hidden when the program keeps no traffic limits; the labels carry ids
// of their own so that they hide with their fields.
#define IDC_LIMITS_RX_PRICE    1207
#define IDC_LIMITS_TX_PRICE    1208
#define IDC_LIMITS_INCLUDED    1209
#define IDC_LIMITS_CAP         1210
#define IDC_LIMITS_CAP_WARN    1211
#define IDC_LIMITS_CAP_HANG_UP 1212
#define IDC_LIMITS_RX_LABEL    1230
#define IDC_LIMITS_TX_LABEL    1231
#define IDC_LIMITS_INCLUDED_LABEL 1232
#define IDC_LIMITS_CAP_LABEL   1233
#define IDC_LIMITS_CAP_GROUP   1234

// The error texts and the help sentences of the dialog's controls.
#define IDS_LIMITS_BAD_BUDGET  400
#define IDS_LIMITS_BAD_LEAD    401
#define IDS_LIMITS_NOT_STORED  402
#define IDS_LIMITS_BAD_PRICE   403   // either price per megabyte
#define IDS_LIMITS_TRAFFIC_HELP_BASE 404   // + 0 received, 1 sent, 2 included, 3 cap, 4 warn, 5 hang up
#define IDS_LIMITS_HELP_BASE   410   // + 0 budget, 1 warn only, 2 hang up, 3 lead, 4 OK, 5 Cancel
#define IDS_LIMITS_BUTTON_HELP 416   // the rates page's "Limits…" button
#define IDS_REPORT_BUTTON_HELP 417   // the statistics page's "Report…" button
#define IDS_LIMITS_BAD_MB      418   // the megabytes included or the cap
