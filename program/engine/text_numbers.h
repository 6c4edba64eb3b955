// Numbers of the program's texts (orvstr.dll) from 179 on: the usage report, its chart and
// exports, the dialer's status lines, the tray menu's language choice and the start's problems
// with the dial-up service. Texts with %1, %2 are
// filled in with FormatText.
#pragma once

#define TXT_REPORT_MENU          180
#define TXT_REPORT_SAVE_TITLE    181
#define TXT_REPORT_CAPTION       182
#define TXT_REPORT_CAPTION_PREV  179   // the caption while the report shows the previous month
#define TXT_REPORT_ALL_ITEM      183   // the connection list's first item
#define TXT_REPORT_THIS_MONTH    184
#define TXT_REPORT_PREV_MONTH    185
#define TXT_REPORT_SESSIONS      186
#define TXT_REPORT_DAYS          187
#define TXT_REPORT_CHART         188
#define TXT_REPORT_ALL_TITLE     189   // "all connections" inside the title
#define TXT_REPORT_TITLE         190   // %1 who, %2 month, %3 year, %4 logged time, %5 cost, %6 currency
#define TXT_REPORT_LOG_OFF_ONE   191   // %1 the connection
#define TXT_REPORT_LOG_OFF_SOME  192
#define TXT_REPORT_NOT_LOGGED    193   // %1 logged time, %2 counted time
#define TXT_REPORT_FUTURE        194   // %1 count, %2 the first one's moment
#define TXT_REPORT_OVERLAPPING   195   // as TXT_REPORT_FUTURE
#define TXT_MONTH_JANUARY        196   // to 207, December
#define TXT_CHART_HOURS          208   // %1 hours
#define TXT_CHART_DAY            209
#define TXT_CHART_NIGHT          210
#define TXT_CHART_WEEKEND        211
#define TXT_CHART_COST           212
#define TXT_CHART_BUDGET         213
#define TXT_WRITE_ERROR_CODE     214   // %1 the error number
#define TXT_WRITE_FAILED         215   // %1 path, %2 reason
#define TXT_STATUS_NEXT_NUMBER   216
#define TXT_STATUS_SAME_NUMBER   217
#define TXT_STATUS_DIAL_TIMEOUT  218
#define TXT_STATUS_NUMBER_LONG   219   // followed by the connection's name
#define TXT_LANGUAGE_MENU        220
#define TXT_LANGUAGE_AUTOMATIC   221
#define TXT_LANGUAGE_RUSSIAN     222
#define TXT_LANGUAGE_ENGLISH     223
#define TXT_LANGUAGE_NEXT_START  224
#define TXT_RAS_NO_SYSTEM_FOLDER 225   // the dial-up service cannot be found, loaded or bound
#define TXT_RAS_NOT_LOADED       226   // %1 the service's path
#define TXT_RAS_NO_FUNCTION      227   // %1 the function

// The first and the last number of the table (their texts exist in both languages).
#define TXT_FIRST_LATER          100
#define TXT_LAST                 227
