// Control and template ids of the statistics page, shared by statistics.rc and
// statistics_page.cpp.
#pragma once

#define IDD_STATISTICS       131

#define IDC_TOTAL_TIME       1060
#define IDC_TOTAL_AMOUNT     1061
#define IDC_TOTAL_SYMBOL     1034
#define IDC_CURRENCY_SPIN    1072
#define IDC_DAY_TIME         1063
#define IDC_NIGHT_TIME       1064
#define IDC_WEEKEND_TIME     1065
#define IDC_SUM_TIME         1066
#define IDC_DAY_COST         1070
#define IDC_NIGHT_COST       1069
#define IDC_WEEKEND_COST     1068
#define IDC_SUM_COST         1067
#define IDC_PAYABLE          1071
#define IDC_DAY_COST_SYMBOL      1036
#define IDC_NIGHT_COST_SYMBOL    1037
#define IDC_WEEKEND_COST_SYMBOL  1039
#define IDC_SUM_COST_SYMBOL      1038
#define IDC_PAYABLE_SYMBOL       1040
#define IDC_PERIOD_DAY       1058
#define IDC_PERIOD_WEEK      1057
#define IDC_PERIOD_MONTH     1056
#define IDC_PERIOD_PREV      1153
#define IDC_STATISTICS_REPORT 1191  // opens the program's usage report
// The selected connection's traffic of the period, beside its time figures: an arrow drawn by
// the page (down: received, up: sent) and the megabytes; hidden where the program counts none.
#define IDC_TRAFFIC_RX_MARK  1261
#define IDC_TRAFFIC_RX       1262
#define IDC_TRAFFIC_TX_MARK  1263
#define IDC_TRAFFIC_TX       1264

// The unit after the megabytes and the help sentences of the traffic figures.
#define IDS_TRAFFIC_UNIT     480
#define IDS_TRAFFIC_RX_HELP  481
#define IDS_TRAFFIC_TX_HELP  482
