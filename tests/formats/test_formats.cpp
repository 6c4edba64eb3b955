// The value texts of orvanta1: printing and reading durations, rates, amounts and counts, the
// phone marker, the whole-unit form above 999.99 and the exact export list of the library.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "formats/orvanta1.h"
#include "support/pe_image.h"

namespace {

// Preloaded into each result before a Read call, so a call that leaves its result alone can be
// told from one that stores 0.
const unsigned long kUntouched = 0xDEADBEEF;

// The longest text a 32-bit count of milliseconds gives is "1193:02:47", 10 characters and a
// terminator, so 13 bytes are enough.
std::string Time(unsigned long ms, int withSeconds)
{
    char b[13];
    PrintTimeToString(ms, b, withSeconds);
    return b;
}

// The buffer is exactly the seven bytes a rate text may take: six characters such as "999.99" or
// "999999", and the terminator.
std::string Rate(unsigned long rate)
{
    char b[7];
    PrintRateToString(rate, b, 3);
    return b;
}

std::string Cost(unsigned long amount)
{
    char b[7];
    PrintCostToString(amount, b);
    return b;
}

std::string Number(unsigned long value, int minDigits)
{
    char b[16];
    PrintNumberToString(value, b, minDigits);
    return b;
}

// The outcome of a Read as text: the value on success, "failure" when the result was left
// untouched, "failure, 0" when it was set to 0.
std::string Outcome(int ok, unsigned long value)
{
    // Success is tested first, so a number that happens to equal kUntouched would still be shown
    // as a value when the read succeeded.
    if (ok)
        return std::to_string(value);
    if (value == kUntouched)
        return "failure";
    return "failure, " + std::to_string(value);
}

std::string ReadTime(const char* text)
{
    unsigned long v = kUntouched;
    int ok = ReadTimeFromString(text, &v);
    return Outcome(ok, v);
}

std::string ReadRate(const char* text)
{
    unsigned long v = kUntouched;
    int ok = ReadRateFromString(text, &v);
    return Outcome(ok, v);
}

std::string ReadNumber(const char* text)
{
    unsigned long v = kUntouched;
    int ok = ReadNumberFromString(text, &v);
    return Outcome(ok, v);
}

// Works on a copy because DisablePhone edits its argument in place. The 129 bytes are one phone
// slot, and strcpy does not check the length, so pass numbers of at most 128 characters.
std::string Disabled(const char* number)
{
    char b[129];
    strcpy(b, number);
    DisablePhone(b);
    return b;
}

std::string Enabled(const char* phone)
{
    char b[129];
    strcpy(b, phone);
    EnablePhone(b);
    return b;
}

// The actual text is owned, but expected is a bare pointer. Some rows point it at a temporary
// string's c_str(), which lives only until the end of the full expression. Build such rows inside
// the Check call itself; kept in a variable, they would dangle.
struct Case {
    const char* call;
    std::string actual;
    const char* expected;
};

// Uses EXPECT, not ASSERT, so one wrong row does not hide the rows after it. Comparing a const
// char* with a std::string compares the characters, not the addresses.
void Check(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.call;
}

}  // namespace

TEST(ValueFormats, WorkedExamples)
{
    // A rate unit is 3.6 thousandths per hour: 2777 * 3600 / 1000 gives 9997 thousandths, and the
    // last digit 7 rounds 999 hundredths up to "10.00". In the other direction "1,5" is 1500 / 3.6
    // = 416.7, read as 417. Amounts have 10000 to the hundredth: 1235001 leaves a remainder of
    // 5001, just over half, and becomes "1.24".
    Check({
        {"PrintTimeToString(3723000, 0)", Time(3723000, 0), "01:02"},
        {"PrintTimeToString(3723000, 1)", Time(3723000, 1), "01:02:03"},
        {"PrintTimeToString(360000000, 0)", Time(360000000, 0), "100:00"},
        {"PrintTimeToString(59999, 1)", Time(59999, 1), "00:00:59"},
        {"ReadTimeFromString 1:30", ReadTime("1:30"), "5400000"},
        {"ReadTimeFromString 2", ReadTime("2"), "7200000"},
        {"ReadTimeFromString :45", ReadTime(":45"), "2700000"},
        {"ReadTimeFromString 1:2:3", ReadTime("1:2:3"), "3723000"},
        {"ReadTimeFromString 7: 05", ReadTime("7: 05"), "failure"},
        {"ReadTimeFromString 12:3x", ReadTime("12:3x"), "failure"},
        {"PrintRateToString(278)", Rate(278), "1.00"},
        {"PrintRateToString(139)", Rate(139), "0.50"},
        {"PrintRateToString(0)", Rate(0), "0.00"},
        {"PrintRateToString(277775)", Rate(277775), "999.99"},
        {"PrintRateToString(2777)", Rate(2777), "10.00"},
        {"ReadRateFromString 1", ReadRate("1"), "278"},
        {"ReadRateFromString 1,5", ReadRate("1,5"), "417"},
        {"ReadRateFromString .5", ReadRate(".5"), "139"},
        {"ReadRateFromString 12.345", ReadRate("12.345"), "3431"},
        {"ReadRateFromString 12.344", ReadRate("12.344"), "3428"},
        {"ReadRateFromString 1234", ReadRate("1234"), "failure, 0"},
        {"PrintCostToString(1234567)", Cost(1234567), "1.23"},
        {"PrintCostToString(1235001)", Cost(1235001), "1.24"},
        {"PrintCostToString(5000)", Cost(5000), "0.00"},
        {"PrintCostToString(5001)", Cost(5001), "0.01"},
        {"PrintNumberToString(5, 2)", Number(5, 2), "05"},
        {"PrintNumberToString(7, 4)", Number(7, 4), "0007"},
        {"PrintNumberToString(123, 2)", Number(123, 2), "123"},
        {"PrintNumberToString(0, 0)", Number(0, 0), "0"},
        {"ReadNumberFromString 042", ReadNumber("042"), "42"},
        {"ReadNumberFromString empty", ReadNumber(""), "0"},
        {"ReadNumberFromString 4 2", ReadNumber("4 2"), "failure"},
        {"DisablePhone 5551234", Disabled("5551234"), "5551234 Disabled"},
        {"DisablePhone twice", Disabled("5551234 Disabled"), "5551234 Disabled"},
        {"EnablePhone", Enabled("5551234 Disabled"), "5551234"},
    });
}

TEST(ValueFormats, DurationsAndCounts)
{
    // Minutes are not limited to 59: "1:75" is 60 + 75 = 135 minutes, or 8100000 ms. Printing cuts
    // and does not round, so 3599999 ms, one short of an hour, is still "00:59". Blanks are
    // accepted in front of a text but not inside or behind it.
    Check({
        {"four hour digits with seconds", Time(4294967295ul, 1), "1193:02:47"},
        {"milliseconds dropped", Time(3599999, 0), "00:59"},
        {"negative minDigits", Number(42, -1), ""},
        {"largest count", Number(4294967295ul, 0), "4294967295"},
        {"leading blanks", ReadTime("   1:30"), "5400000"},
        {"minutes above 59", ReadTime("1:75"), "8100000"},
        {"empty text", ReadTime(""), "0"},
        {"blanks only", ReadTime("   "), "0"},
        {"after a third colon", ReadTime("1:2:3:junk"), "3723000"},
        {"blank at the end", ReadTime("1:30 "), "failure"},
        {"blank inside the hours", ReadTime("1 2:30"), "failure"},
        {"number behind blanks", ReadNumber("  42"), "42"},
        {"number with a letter", ReadNumber("42a"), "failure"},
    });
    // One variable serves all the calls with a null text, so a write by any of them shows in the
    // single comparison after them.
    unsigned long v = kUntouched;
    EXPECT_EQ(0, ReadTimeFromString(nullptr, &v));
    EXPECT_EQ(0, ReadTimeFromString("1:30", nullptr));
    EXPECT_EQ(0, ReadRateFromString(nullptr, &v));
    EXPECT_EQ(0, ReadNumberFromString(nullptr, &v));
    EXPECT_EQ(kUntouched, v);
    PrintTimeToString(1000, nullptr, 1);  // no buffer: nothing happens
    PrintRateToString(278, nullptr, 3);
    PrintCostToString(1, nullptr);
    PrintNumberToString(1, nullptr, 2);
}

TEST(ValueFormats, RateReaderFailures)
{
    // The two failure texts are different results. Too many characters before the separator set
    // the result to 0, and a leading blank counts as one of them, so " 123" fails where " 12.5"
    // reads. A bad character, or a third decimal that rounds 999.99 up to 1000, leaves the result
    // untouched.
    Check({
        {"fourth integer digit", ReadRate("1234.5"), "failure, 0"},
        {"separator behind a blank and three digits", ReadRate(" 123.4"), "failure, 0"},
        {"three digits behind a blank", ReadRate(" 123"), "failure, 0"},
        {"two digits behind a blank", ReadRate(" 12.5"), "3472"},
        {"only three decimals looked at", ReadRate("1.2345x"), ReadRate("1.23").c_str()},
        {"letter among the used decimals", ReadRate("1.x"), "failure"},
        {"blank after the separator", ReadRate("1. 5"), "failure"},
        {"letter in the integer part", ReadRate("1x.5"), "failure"},
        {"separator alone", ReadRate("."), "0"},
        {"no decimals", ReadRate("7."), "1944"},
        {"third decimal rounds into the units", ReadRate("1.995"), ReadRate("2").c_str()},
        {"largest text", ReadRate("999.99"), "277775"},
        {"third decimal rounds past 999.99", ReadRate("999.995"), "failure"},
        {"three decimals of nines", ReadRate("999.999."), "failure"},
        {"third decimal that stays within", ReadRate("999.994"), "277775"},
        {"empty text", ReadRate(""), "0"},
    });
    // The table row for this text compares two reader results and would also pass if both failed
    // alike, so success and the value are pinned here.
    unsigned long rate = kUntouched;
    ASSERT_EQ(1, ReadRateFromString("1.2345x", &rate));
    EXPECT_EQ("1.23", Rate(rate));
}

TEST(ValueFormats, RoundingDiffersBetweenPrintAndRead)
{
    // 24 is 0.0864 an hour: the dropped thousandth 6 rounds up. 32 is 0.1152: 5 does not.
    EXPECT_EQ("0.09", Rate(24));
    EXPECT_EQ("0.11", Rate(32));
    // For amounts the remainder decides: 115000 is 11 hundredths and 5000, exactly half, which is
    // dropped, while one more rounds up.
    EXPECT_EQ("0.11", Cost(115000));
    EXPECT_EQ("0.12", Cost(115001));
    // Reading rounds a third decimal of 5 up, of 4 down.
    EXPECT_EQ(ReadRate("0.12"), ReadRate("0.115"));
    EXPECT_EQ(ReadRate("0.11"), ReadRate("0.114"));
    // Carry from the hundredths through the tenths into the units.
    EXPECT_EQ("2.00", Rate(555));    // 1.998
    EXPECT_EQ("100.00", Cost(99995001));
}

TEST(ValueFormats, EveryRateTextReadsBackToItself)
{
    // Covers each text from "0.00" to "999.99". Rates are coarser than thousandths, so the
    // printer's rounding has to absorb the difference: "12.35" reads as 3431, which is 12351
    // thousandths and prints as "12.35" again. ASSERT stops at the first mismatch instead of
    // reporting up to 100000 of them.
    for (unsigned long cents = 0; cents <= 99999; cents++) {
        char text[16];
        snprintf(text, sizeof text, "%lu.%02lu", cents / 100, cents % 100);
        unsigned long rate = kUntouched;
        ASSERT_EQ(1, ReadRateFromString(text, &rate)) << text;
        ASSERT_EQ(text, Rate(rate)) << "rate " << rate;
    }
}

TEST(ValueFormats, PhoneMarker)
{
    // The marker counts only with at least one character in front of it, in its exact case, with
    // its blank, and at the very end of the text.
    EXPECT_EQ(1, IsPhoneDisabled("5551234 Disabled"));
    EXPECT_EQ(0, IsPhoneDisabled(" Disabled")) << "the marker alone";
    EXPECT_EQ(0, IsPhoneDisabled("5551234 disabled")) << "lower case";
    EXPECT_EQ(0, IsPhoneDisabled("5551234Disabled")) << "no blank";
    EXPECT_EQ(0, IsPhoneDisabled("5551234 Disabled ")) << "not at the very end";
    EXPECT_EQ(0, IsPhoneDisabled("5551234"));
    EXPECT_EQ(0, IsPhoneDisabled(""));
    EXPECT_EQ(0, IsPhoneDisabled(nullptr));
    EXPECT_EQ("5551234", Enabled("5551234"));
    EXPECT_EQ("5551234 disabled", Enabled("5551234 disabled"));
    EXPECT_EQ("x", Enabled("x Disabled"));
    EXPECT_EQ("", Disabled("")) << "no number, nothing to switch off";
    DisablePhone(nullptr);
    EnablePhone(nullptr);
}

TEST(ValueFormats, MarkerStaysInsideThePhoneSlot)
{
    // A phone slot is 129 bytes: 119 characters and the marker fill it exactly; a longer number
    // is left unmarked rather than written past the slot.
    struct {
        // Both members are char arrays, so no padding separates them and the first byte written
        // past the slot lands in guard.
        char slot[129];
        char guard[8];
    } phone;
    memset(&phone, 0x7F, sizeof phone);
    memset(phone.slot, '5', 119);
    phone.slot[119] = 0;
    DisablePhone(phone.slot);
    EXPECT_EQ(128u, strlen(phone.slot));
    EXPECT_EQ(1, IsPhoneDisabled(phone.slot));
    EnablePhone(phone.slot);
    EXPECT_EQ(119u, strlen(phone.slot));

    // One digit more than fits: 120 + 9 for the marker + 1 for the terminator is 130 bytes. The
    // guard is not refilled in between, so the loop below covers both DisablePhone calls.
    memset(phone.slot, '5', 120);
    phone.slot[120] = 0;
    DisablePhone(phone.slot);
    EXPECT_EQ(120u, strlen(phone.slot));
    EXPECT_EQ(0, IsPhoneDisabled(phone.slot));
    for (char c : phone.guard)
        EXPECT_EQ(0x7F, c);
}

TEST(ValueFormats, AboveThreeIntegerDigitsWholeUnitsAreShown)
{
    // The switch depends on the rounded value: 277776 gives 999993 thousandths and stays "999.99",
    // while 277777 gives 999997, rounds to 1000.00 and loses its decimals. From there the fraction
    // is cut, so 1999.99 shows as "1999". The product rate * 3600 passes 32 bits from 1193047 on,
    // and rates of a million units or more show as "999999" to keep to six characters.
    Check({
        {"largest rate of the two-decimal form", Rate(277776), "999.99"},
        {"first rate that rounds to 1000", Rate(277777), "1000"},
        {"rate of 1999.99", Rate(555553), "1999"},
        {"largest rate without 32-bit wrap", Rate(1193046), "4294"},
        {"first rate past the 32-bit product", Rate(1193047), "4294"},
        {"rate of 10000 units", Rate(2777778), "10000"},
        {"rate just under a million units", Rate(277777000), "999997"},
        {"rate of a million units: the ceiling", Rate(277777778), "999999"},
        {"largest rate", Rate(4294967295ul), "999999"},
        {"largest amount of the two-decimal form", Cost(999995000), "999.99"},
        {"first amount that rounds to 1000", Cost(999995001), "1000"},
        {"amount of 1000 units", Cost(1000000000), "1000"},
        {"amount of 1234.99", Cost(1234990000), "1234"},
        {"largest amount", Cost(4294967295ul), "4294"},
    });
}

TEST(ValueFormats, RateAndAmountTextsStayWithinSevenBytes)
{
    // Sweep the whole 32-bit range with a growing step: every text is digits with at most one
    // point, at most six characters, and nothing is written past the seventh byte.
    std::vector<unsigned long> values;
    // The counter is 64 bits wide because a 32-bit one could never exceed the limit and the loop
    // would not end. The step is 1 below 997 and then grows to about a thousandth of the value.
    for (unsigned long long v = 0; v <= 0xFFFFFFFFull; v += 1 + v / 997)
        values.push_back((unsigned long)v);
    // The growing step may jump over the largest value, so it is added by hand.
    values.push_back(0xFFFFFFFFul);
    for (unsigned long v : values) {
        for (int kind = 0; kind < 2; kind++) {
            unsigned char b[16];
            // The fill byte is neither a digit, a point nor a terminator, so a stray write of any
            // of these past the seventh byte is noticed.
            memset(b, 0x7F, sizeof b);
            if (kind == 0)
                PrintRateToString(v, (char*)b, 3);
            else
                PrintCostToString(v, (char*)b);
            SCOPED_TRACE((kind == 0 ? "rate " : "amount ") + std::to_string(v));
            size_t n = strlen((const char*)b);
            ASSERT_GE(n, 1u);
            ASSERT_LE(n, 6u);
            for (size_t i = 0; i < n; i++)
                ASSERT_TRUE((b[i] >= '0' && b[i] <= '9') || b[i] == '.') << b;
            for (size_t i = 7; i < sizeof b; i++)
                ASSERT_EQ(0x7F, b[i]);
        }
    }
}

TEST(Orvanta1Library, ExportsExactlyTheTenFunctionsByName)
{
    HMODULE dll = LoadLibraryA("orvanta1.dll");
    ASSERT_NE(nullptr, dll);
    std::vector<std::string> names = ExportedNames(dll);
    // Sorting makes the comparison independent of the order in which the names are returned; the
    // expected list must therefore stay alphabetical.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {
        "DisablePhone",        "EnablePhone",          "IsPhoneDisabled",   "PrintCostToString",
        "PrintNumberToString", "PrintRateToString",    "PrintTimeToString", "ReadNumberFromString",
        "ReadRateFromString",  "ReadTimeFromString",
    };
    EXPECT_EQ(expected, names);
    // A function exported without a name would not appear in the list above, so the functions are
    // counted as well.
    EXPECT_EQ(10u, ExportedFunctionCount(dll)) << "no export by ordinal only";
    FreeLibrary(dll);
}
