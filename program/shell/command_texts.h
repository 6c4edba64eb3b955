// Numbers of the program's texts (orvstr.dll) that the command line and its answers use. They
// follow the texts of the window, menus and states without a gap, since the loader stops at the
// first number missing.
#pragma once

#define TXT_CMD_USAGE           54   // the usage, several lines
#define TXT_CMD_NOT_RUNNING     55
#define TXT_CMD_UNKNOWN_ENTRY   56   // followed by the name
#define TXT_CMD_NO_ANSWER       57
#define TXT_CMD_UNKNOWN_OPTION  58   // followed by the argument
#define TXT_CMD_NO_NAME         59   // followed by the option
#define TXT_CMD_ONE_COMMAND     60
#define TXT_CMD_DIALING         61   // followed by the name, as are the answers up to 68
#define TXT_CMD_ALREADY_ONLINE  62
#define TXT_CMD_ALREADY_DIALING 63
#define TXT_CMD_DIAL_FAILED     64
#define TXT_CMD_NO_FREE_LINE    65
#define TXT_CMD_HUNG_UP         66
#define TXT_CMD_NOT_CONNECTED   67
#define TXT_CMD_HANG_UP_FAILED  68
#define TXT_CMD_HUNG_UP_COUNT   69   // followed by the count
#define TXT_CMD_EXITING         70
#define TXT_CMD_START_FAILED    71
#define TXT_CMD_EXIT_FAILED     72
// Column titles of the status table, then the four state words and the lines in use.
#define TXT_STATUS_ENTRY        73
#define TXT_STATUS_STATE        74
#define TXT_STATUS_TODAY        75
#define TXT_STATUS_MONTH        76
#define TXT_STATUS_COST         77
#define TXT_STATUS_LINE         78
#define TXT_STATUS_IP           79
#define TXT_STATE_IDLE          80
#define TXT_STATE_DIALING       81
#define TXT_STATE_CONNECTED     82
#define TXT_STATE_WAITING       83
#define TXT_STATUS_LINES_USED   84   // "lines in use: " N
#define TXT_STATUS_LINES_OF     85   // " of " M
// Added later, behind the status table's texts.
#define TXT_CMD_DIAL_EVERY      86   // followed by the option
#define TXT_CMD_BUDGET_SPENT    87   // followed by the name
#define TXT_CMD_DIAL_REFUSED    88   // followed by the name and the service's reason
#define TXT_STATUS_CUT          89
#define TXT_CMD_CAP_REACHED     151  // followed by the name
