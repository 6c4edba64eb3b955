// Amounts and megabytes as text: money rounded to the cent as the designed cost text rounds (up
// only past half a cent), megabytes of 1 000 000 bytes rounded down, both whatever their size.
#include <gtest/gtest.h>
#include <string>
#include "common/amount_text.h"

namespace {

std::string Amount(ULONGLONG amount)
{
    char text[AMOUNT_TEXT_SIZE];
    PrintAmountToString(amount, text);
    return text;
}

std::string Megabytes(ULONGLONG bytes)
{
    char text[AMOUNT_TEXT_SIZE];
    PrintMegabytesToString(bytes, text);
    return text;
}

}  // namespace

TEST(AmountText, MoneyRoundsUpOnlyPastHalfACent)
{
    const struct { ULONGLONG Amount; const char* Text; } cases[] = {
        {0, "0.00"},
        {5000, "0.00"},              // half a cent exactly stays down
        {5001, "0.01"},
        {12345000, "12.34"},
        {12355001, "12.36"},
        {9995001, "10.00"},          // the cent carried into the units
        {10000000000000ull, "10000000.00"},
        {~0ull, "18446744073709.55"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Text, Amount(c.Amount)) << c.Amount;
}

TEST(AmountText, MegabytesRoundDownToTheHundredth)
{
    const struct { ULONGLONG Bytes; const char* Text; } cases[] = {
        {0, "0.00"},
        {9999, "0.00"},
        {10000, "0.01"},
        {1999999, "1.99"},
        {1000000, "1.00"},
        {123456789012ull, "123456.78"},
        {~0ull, "18446744073709.55"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Text, Megabytes(c.Bytes)) << c.Bytes;
    PrintAmountToString(1, NULL);       // no buffer: nothing written, no fault
    PrintMegabytesToString(1, NULL);
}
