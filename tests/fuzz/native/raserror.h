// Native stand-in: the dial-up service's error codes that the parsers use.
#pragma once
#define ERROR_CANNOT_OPEN_PHONEBOOK 621
#define ERROR_CORRUPT_PHONEBOOK     625
#define ERROR_LINE_BUSY             676
#define ERROR_VOICE_ANSWER          677
#define ERROR_NO_ANSWER             678
#define ERROR_NO_CARRIER            679
#define ERROR_NO_DIALTONE           680
#define ERROR_PPP_TIMEOUT           718
#define ERROR_PPP_NO_RESPONSE       721
