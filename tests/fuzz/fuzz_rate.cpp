// Fuzz target of the rate and money texts: ReadRateFromString on any text, PrintRateToString and
// PrintCostToString on any value into the 7 bytes they may use. A rate the reader accepts must
// print as a text that reads back as the same rate.
#include "fuzz_support.h"
#include "formats/orvanta1.h"

static const size_t kMoneyTextSize = 7;               // the most the rate and cost printers write
static const unsigned long kLargestPrintableRate = 277776;   // prints as 999.99

// The two-decimal text of a count of hundredths below 1000 units ("0.05", "12.30", "999.99").
static void HundredthsText(unsigned long hundredths, char* text, size_t size)
{
    snprintf(text, size, "%lu.%02lu", hundredths / 100, hundredths % 100);
}

static void CheckRatePrint(unsigned long rate)
{
    char* text = (char*)malloc(kMoneyTextSize);
    PrintRateToString(rate, text, 3);
    // Thousandths per hour in 32 bits, the hundredths rounded up from a digit of 6 or more.
    if (rate <= 0xFFFFFFFFul / 3600) {
        unsigned long t = rate * 3600 / 1000;
        unsigned long hundredths = t / 10 + (t % 10 > 5 ? 1 : 0);
        if (hundredths < 100000) {
            char expected[16];
            HundredthsText(hundredths, expected, sizeof expected);
            FUZZ_CHECK(strcmp(text, expected) == 0, "rate %lu printed as \"%s\", not \"%s\"", rate, text, expected);
            unsigned long back = 0;
            FUZZ_CHECK(ReadRateFromString(text, &back), "rate %lu printed as \"%s\" does not read", rate, text);
            char again[kMoneyTextSize];
            PrintRateToString(back, again, 3);
            FUZZ_CHECK(strcmp(text, again) == 0, "rate %lu: \"%s\" reads as %lu, printed \"%s\"", rate, text, back, again);
        }
    }
    free(text);
}

static void CheckCostPrint(unsigned long amount)
{
    char* text = (char*)malloc(kMoneyTextSize);
    PrintCostToString(amount, text);
    unsigned long hundredths = amount / 10000 + (amount % 10000 > 5000 ? 1 : 0);
    if (hundredths < 100000) {
        char expected[16];
        HundredthsText(hundredths, expected, sizeof expected);
        FUZZ_CHECK(strcmp(text, expected) == 0, "amount %lu printed as \"%s\", not \"%s\"", amount, text, expected);
    } else {
        for (const char* p = text; *p; p++)
            FUZZ_CHECK(*p >= '0' && *p <= '9', "amount %lu printed as \"%s\"", amount, text);
    }
    free(text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char* text = ExactText(data, size);
    const unsigned long untouched = 0xA5A5A5A5;
    unsigned long rate = untouched;
    if (ReadRateFromString(text, &rate)) {
        FUZZ_CHECK(rate <= kLargestPrintableRate, "\"%s\" reads as %lu, beyond the printable 999.99", text, rate);
        char* printed = (char*)malloc(kMoneyTextSize);
        PrintRateToString(rate, printed, 3);
        unsigned long back = 0;
        FUZZ_CHECK(ReadRateFromString(printed, &back) && back == rate,
                   "\"%s\" reads as %lu, printed \"%s\", read back %lu", text, rate, printed, back);
        free(printed);
    } else {
        FUZZ_CHECK(rate == untouched || rate == 0, "failed read of \"%s\" set the result to %lu", text, rate);
    }
    free(text);
    unsigned long value = InputValue(data, size);
    CheckRatePrint(value);
    CheckCostPrint(value);
    return 0;
}
