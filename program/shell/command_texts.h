// Numbers of the program's texts (orvstr.dll) that the command line and its answers use. They
// follow the texts of the window, menus and states without a gap, since the loader stops at the
// first number missing.
#pragma once

#define TXT_CMD_USAGE           52   // the usage, several lines
#define TXT_CMD_NOT_RUNNING     53
#define TXT_CMD_UNKNOWN_ENTRY   54   // followed by the name
#define TXT_CMD_NO_ANSWER       55
#define TXT_CMD_UNKNOWN_OPTION  56   // followed by the argument
#define TXT_CMD_NO_NAME         57   // followed by the option
#define TXT_CMD_ONE_COMMAND     58
#define TXT_CMD_DIALING         59   // followed by the name, as are the answers up to 66
#define TXT_CMD_ALREADY_ONLINE  60
#define TXT_CMD_ALREADY_DIALING 61
#define TXT_CMD_DIAL_FAILED     62
#define TXT_CMD_NO_FREE_LINE    63
#define TXT_CMD_HUNG_UP         64
#define TXT_CMD_NOT_CONNECTED   65
#define TXT_CMD_HANG_UP_FAILED  66
#define TXT_CMD_HUNG_UP_COUNT   67   // followed by the count
#define TXT_CMD_EXITING         68
#define TXT_CMD_START_FAILED    69
#define TXT_CMD_EXIT_FAILED     70
// Column titles of the status table, then the four state words and the lines in use.
#define TXT_STATUS_ENTRY        71
#define TXT_STATUS_STATE        72
#define TXT_STATUS_TODAY        73
#define TXT_STATUS_MONTH        74
#define TXT_STATUS_COST         75
#define TXT_STATUS_LINE         76
#define TXT_STATUS_IP           77
#define TXT_STATE_IDLE          78
#define TXT_STATE_DIALING       79
#define TXT_STATE_CONNECTED     80
#define TXT_STATE_WAITING       81
#define TXT_STATUS_LINES_USED   82   // "lines in use: " N
#define TXT_STATUS_LINES_OF     83   // " of " M
