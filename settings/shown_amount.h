// The text of an amount of money on the settings pages: the designed cost text below 1 000.00,
// the amount with its cents from there on (the designed text drops the cents there and stops at
// "4294").
#pragma once
#include <windows.h>
#include "common/amount_text.h"

void PrintShownAmount(ULONGLONG amount, char* buffer);   // buffer: AMOUNT_TEXT_SIZE bytes
