// The test environment itself: a wrong locale would turn every Cyrillic text into question marks.
#include <gtest/gtest.h>
#include <windows.h>

TEST(Environment, AnsiCodePageIsCyrillic)
{
    EXPECT_EQ(1251u, GetACP()) << "run the tests under ru_RU.UTF-8 (tools/test.sh sets it)";
}

TEST(Environment, LiteralsAreCompiledToCp1251)
{
    const char text[] = "Ж";
    ASSERT_EQ(2u, sizeof text);
    EXPECT_EQ(0xC6, (unsigned char)text[0]);
}
