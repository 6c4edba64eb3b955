// Amounts as the settings pages show them; see shown_amount.h.
#include "settings/shown_amount.h"
#include "formats/orvanta1.h"

// The largest amount the designed text shows with its cents: 999.995 rounds down to "999.99"
// (the dropped part must exceed half a hundredth to round up).
#define LARGEST_DESIGNED_AMOUNT 999995000ull

void PrintShownAmount(ULONGLONG amount, char* buffer)
{
    if (amount <= LARGEST_DESIGNED_AMOUNT)
        PrintCostToString((unsigned long)amount, buffer);
    else
        PrintAmountToString(amount, buffer);
}
