// The bounded text builder: what fits is copied, the text is always terminated, a cut is
// remembered across later puts, and nothing is written past the buffer.
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include "common/text_builder.h"

namespace {

// A buffer of `size` bytes inside a larger one filled with a guard byte, to see writes past it.
struct Guarded {
    char Bytes[64];
    size_t Size;
    explicit Guarded(size_t size) : Size(size) { memset(Bytes, '#', sizeof Bytes); }
    char* Buffer() { return Bytes + 8; }
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < sizeof Bytes; i++)
            if ((i < 8 || i >= 8 + Size) && Bytes[i] != '#')
                return false;
        return true;
    }
};

TEST(TextBuilder, PutsAsMuchAsFitsAndSaysWhetherItCut)
{
    struct Case { size_t Size; const char* Parts[3]; const char* Text; bool Cut; };
    const Case cases[] = {
        {6, {"ab", "cde"}, "abcde", false},            // exact fit: five characters and the terminator
        {5, {"ab", "cde"}, "abcd", true},              // one byte short
        {1, {"a"}, "", true},                          // room for the terminator only
        {1, {""}, "", false},                          // nothing to write is no cut
        {4, {"abcdef", "x", ""}, "abc", true},         // the cut stays through later puts
        {8, {"ab", nullptr, "c"}, "abc", false},       // a null part writes nothing
        {3, {"\xCD\xE0\x20"}, "\xCD\xE0", true},       // single-byte code page: cut at any byte
    };
    for (const Case& c : cases) {
        Guarded g(c.Size);
        TextBuilder out = TextOver(g.Buffer(), c.Size);
        for (const char* part : c.Parts)
            Put(&out, part);
        EXPECT_STREQ(c.Text, g.Buffer()) << "size " << c.Size << " first part " << c.Parts[0];
        EXPECT_EQ(strlen(c.Text), out.Length) << c.Text;
        EXPECT_EQ(c.Cut, out.Cut) << c.Text;
        EXPECT_TRUE(g.GuardsIntact()) << c.Text;
    }
}

TEST(TextBuilder, SizeZeroWritesNothing)
{
    Guarded g(0);
    TextBuilder out = TextOver(g.Buffer(), 0);
    Put(&out, "");
    EXPECT_FALSE(out.Cut);
    Put(&out, "a");
    PutNumber(&out, 7);
    PutRepeated(&out, ' ', 2);
    EXPECT_TRUE(out.Cut);
    EXPECT_EQ(0u, out.Length);
    EXPECT_TRUE(g.GuardsIntact());
}

TEST(TextBuilder, CountedPartsAndRepeatedCharacters)
{
    char buffer[8];
    TextBuilder out = TextOver(buffer, sizeof buffer);
    PutCount(&out, "abcdef", 2);    // two of six
    PutCount(&out, "x", 5);         // the text ends before the count
    PutRepeated(&out, ' ', 3);
    EXPECT_STREQ("abx   ", buffer);
    EXPECT_FALSE(out.Cut);
    PutRepeated(&out, '-', 2);      // one fits
    EXPECT_STREQ("abx   -", buffer);
    EXPECT_TRUE(out.Cut);
}

TEST(TextBuilder, NumbersAtTheEdges)
{
    struct Case { unsigned long Value; int MinDigits; const char* Text; };
    const Case unsignedCases[] = {
        {0, 0, "0"}, {5, 2, "05"}, {45, 2, "45"}, {123, 2, "123"}, {7, 4, "0007"},
        {2027, 4, "2027"}, {0, -1, "0"}, {ULONG_MAX, 0, "4294967295"}, {1, 12, "000000000001"},
    };
    for (const Case& c : unsignedCases) {
        char buffer[24];
        TextBuilder out = TextOver(buffer, sizeof buffer);
        PutNumber(&out, c.Value, c.MinDigits);
        EXPECT_STREQ(c.Text, buffer) << c.Value << " " << c.MinDigits;
    }
    struct SignedCase { long Value; const char* Text; };
    const SignedCase signedCases[] = {
        {0, "0"}, {-1, "-1"}, {LONG_MAX, "2147483647"}, {LONG_MIN, "-2147483648"},
    };
    for (const SignedCase& c : signedCases) {
        char buffer[24];
        TextBuilder out = TextOver(buffer, sizeof buffer);
        PutSigned(&out, c.Value);
        EXPECT_STREQ(c.Text, buffer) << c.Value;
    }
    // A number is cut like any text: its leading digits stay.
    char buffer[4];
    TextBuilder out = TextOver(buffer, sizeof buffer);
    PutNumber(&out, 12345, 0);
    EXPECT_STREQ("123", buffer);
    EXPECT_TRUE(out.Cut);
}

TEST(TextBuilder, ContinuesATextAlreadyThere)
{
    char buffer[8] = "abc";
    TextBuilder out = TextAfter(buffer, sizeof buffer);
    EXPECT_EQ(3u, out.Length);
    Put(&out, "defgh");
    EXPECT_STREQ("abcdefg", buffer);
    EXPECT_TRUE(out.Cut);

    // No terminator within the size: terminated at its last byte, and already cut.
    Guarded g(4);
    memcpy(g.Buffer(), "wxyz", 4);
    out = TextAfter(g.Buffer(), 4);
    EXPECT_STREQ("wxy", g.Buffer());
    EXPECT_TRUE(out.Cut);
    EXPECT_TRUE(g.GuardsIntact());
}

}  // namespace
