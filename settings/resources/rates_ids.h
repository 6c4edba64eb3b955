// Control, template and text ids of the rates page, shared by rates.rc and rates_page.cpp.
#pragma once

// The rates page uses the same small numbers as other dialogs, such as 1009 and 1010 of the
// frame's Apply and Reset, so each lookup must go through the page's own window.
#define IDD_RATES            132

#define IDC_MINIMUM_FEE      1017
#define IDC_DAY_RATE         1008
#define IDC_NIGHT_RATE       1009
#define IDC_WEEKEND_RATE     1010
#define IDC_FREE_AMOUNT      1020
#define IDC_DAY_START        1021
#define IDC_DAY_END          1022
#define IDC_FREE_START       1023
#define IDC_FREE_END         1024
#define IDC_CURRENCY_SYMBOL  1029
#define IDC_WEEKEND_ON       1030
#define IDC_MONTH_COST       1031
#define IDC_FEE_SYMBOL       1034
#define IDC_WEEKEND_SYMBOL   1035
#define IDC_DAY_SYMBOL       1036
#define IDC_NIGHT_SYMBOL     1037
#define IDC_COST_SYMBOL      1039
#define IDC_FREE_FROM_TO     1155
#define IDC_FREE_IN_MINIMUM  1157
#define IDC_FREE_FIXED       1158
#define IDC_NIGHT_ON         1161
#define IDC_ROUND_SECONDS    1176
#define IDC_MINUTELY         1180
#define IDC_HOURLY           1184
#define IDC_RATES_LIMITS     1190   // opens the limits dialog

// Text ids must not clash with those of other pages: 10 to 14 are the connection page's, which is
// why the bad time text is 15.
#define IDS_BAD_RATE         7
#define IDS_LONG_SYMBOL      8
#define IDS_BAD_DURATION     9
#define IDS_BAD_TIME         15
