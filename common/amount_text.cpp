// Amounts and megabytes printed with two decimals; see amount_text.h.
#include "common/amount_text.h"
#include "common/limits.h"

static void PrintHundredths(ULONGLONG hundredths, char* buffer)
{
    ULONGLONG units = hundredths / 100;
    char digits[AMOUNT_TEXT_SIZE];
    int n = 0;
    do {
        digits[n++] = (char)('0' + units % 10);
        units /= 10;
    } while (units);
    while (n)
        *buffer++ = digits[--n];
    *buffer++ = '.';
    *buffer++ = (char)('0' + hundredths % 100 / 10);
    *buffer++ = (char)('0' + hundredths % 10);
    *buffer = 0;
}

void PrintAmountToString(ULONGLONG amount, char* buffer)
{
    if (buffer)
        PrintHundredths(amount / 10000 + (amount % 10000 > 5000 ? 1 : 0), buffer);
}

void PrintMegabytesToString(ULONGLONG bytes, char* buffer)
{
    if (buffer)
        PrintHundredths(bytes / (TRAFFIC_BYTES_PER_MB / 100), buffer);
}
