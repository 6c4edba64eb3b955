// Fuzz target of the duration and time-of-day texts: ReadTimeFromString on any text, and
// PrintTimeToString on any value into the 13 bytes it may use.
#include "fuzz_support.h"
#include "formats/orvanta1.h"

static const size_t kTimeTextSize = 13;   // the most PrintTimeToString writes

static void CheckPrint(unsigned long ms)
{
    char* text = (char*)malloc(kTimeTextSize);
    for (int withSeconds = 0; withSeconds < 2; withSeconds++) {
        PrintTimeToString(ms, text, withSeconds);
        unsigned long back = 0;
        FUZZ_CHECK(ReadTimeFromString(text, &back), "%lu printed as \"%s\" does not read", ms, text);
        unsigned long s = ms / 1000;
        unsigned long expected = (withSeconds ? s : s - s % 60) * 1000;
        FUZZ_CHECK(back == expected, "%lu printed as \"%s\" reads as %lu", ms, text, back);
    }
    free(text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char* text = ExactText(data, size);
    const unsigned long untouched = 0xA5A5A5A5;
    unsigned long ms = untouched;
    if (ReadTimeFromString(text, &ms))
        CheckPrint(ms);
    else
        FUZZ_CHECK(ms == untouched, "failed read of \"%s\" changed the result to %lu", text, ms);
    free(text);
    CheckPrint(InputValue(data, size));
    return 0;
}
