// Fuzz target of the count texts: ReadNumberFromString on any text, PrintNumberToString on any
// value and digit count into a block of exactly the size its text needs.
#include "fuzz_support.h"
#include "formats/orvanta1.h"

// Counts decimal digits independently of the library, so that CheckPrint can predict the exact
// text length. Each input is used twice: as text to read, printing back what was read, and as a
// number with a digit count to print.
static size_t DigitsOf(unsigned long v)
{
    size_t n = 1;
    while (v >= 10) {
        v /= 10;
        n++;
    }
    return n;
}

static void CheckPrint(unsigned long value, int minDigits)
{
    size_t digits = DigitsOf(value);
    if (minDigits > 0 && (size_t)minDigits > digits)
        digits = (size_t)minDigits;
    // A negative count prints an empty text, so only the terminator needs room; 5 with 3 digits
    // needs 4 bytes.
    size_t size = minDigits < 0 ? 1 : digits + 1;
    char* text = (char*)malloc(size);
    PrintNumberToString(value, text, minDigits);
    FUZZ_CHECK(strlen(text) == size - 1, "%lu with %d digits printed as \"%s\"", value, minDigits, text);
    // The empty text of a negative count no longer holds the value, so it is not read back.
    if (minDigits >= 0) {
        unsigned long back = 0;
        FUZZ_CHECK(ReadNumberFromString(text, &back) && back == value, "%lu printed as \"%s\" reads as %lu",
                   value, text, back);
    }
    free(text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char* text = ExactText(data, size);
    const unsigned long untouched = 0xA5A5A5A5;
    unsigned long value = untouched;
    if (ReadNumberFromString(text, &value))
        CheckPrint(value, 0);
    else
        FUZZ_CHECK(value == untouched, "failed read of \"%s\" changed the result to %lu", text, value);
    free(text);
    // The signed fifth byte gives counts from -128 to 127, covering the negative case.
    int minDigits = size > 4 ? (signed char)data[4] : 0;
    CheckPrint(InputValue(data, size), minDigits);
    return 0;
}
