// Amounts past the designed 32-bit fields, held in 64 bits and printed whatever their size: money
// (a month's cost or a budget in millionths of the currency unit) with its cents, and traffic in
// megabytes with two decimals.
#pragma once
#include <windows.h>

// The largest month budget the program takes: 10 000 000.00.
#define MAX_MONTH_BUDGET 10000000000000ull
// Room for any amount's text: twenty digits, the point, two decimals and the terminator.
#define AMOUNT_TEXT_SIZE 24

// "units.hh" (no leading zeros, at least "0.00"), rounded to the hundredth as the designed cost
// text rounds: up when the dropped part exceeds half of one.
void PrintAmountToString(ULONGLONG amount, char* buffer);

// Bytes as megabytes of 1 000 000 bytes: "units.hh", the hundredths rounded down (no leading
// zeros, at least "0.00"), without the unit. `buffer` of at least AMOUNT_TEXT_SIZE bytes.
void PrintMegabytesToString(ULONGLONG bytes, char* buffer);
