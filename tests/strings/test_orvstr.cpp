// The string library orvstr.dll as the program uses it: texts 1..51 without gaps, arriving as
// CP1251 through LoadStringA, in a library that holds resources and nothing else.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>
#include <string>
#include "support/pe_image.h"

namespace {

const int kLastText = 51;

class StringLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        lib_ = LoadLibraryExA("orvstr.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, lib_) << "orvstr.dll beside the test, error " << GetLastError();
    }
    void TearDown() override
    {
        if (lib_)
            FreeLibrary(lib_);
    }
    std::string Text(int id)
    {
        char buffer[1024];
        int n = LoadStringA(lib_, id, buffer, sizeof buffer);
        return std::string(buffer, n > 0 ? n : 0);
    }
    HMODULE lib_ = nullptr;
};

}  // namespace

TEST_F(StringLibrary, TextsOneToFiftyOneAllLoad)
{
    for (int id = 1; id <= kLastText; id++)
        EXPECT_FALSE(Text(id).empty()) << "text " << id;
    EXPECT_EQ("Orvanta", Text(2));
}

TEST_F(StringLibrary, CyrillicArrivesAsCp1251)
{
    // "Программа уже запущена." in code page 1251, byte for byte.
    const unsigned char expected[] = {0xCF, 0xF0, 0xEE, 0xE3, 0xF0, 0xE0, 0xEC, 0xEC, 0xE0, 0x20,
                                      0xF3, 0xE6, 0xE5, 0x20, 0xE7, 0xE0, 0xEF, 0xF3, 0xF9, 0xE5,
                                      0xED, 0xE0, 0x2E};
    EXPECT_EQ(std::string((const char*)expected, sizeof expected), Text(1));
    EXPECT_EQ("Соединение установлено", Text(36));  // literal compiled to CP1251 as well
}

TEST_F(StringLibrary, StatusLinesFitTheStatusText)
{
    // While dialing the status text is text 50, the number (a phone slot holds up to 128
    // characters), " :\n" and the state's text; it must fit the 255 characters of the status.
    size_t prefix = Text(50).size();
    for (int id = 9; id <= 37; id++)
        EXPECT_LE(prefix + 128 + 3 + Text(id).size(), 255u) << "text " << id;
    EXPECT_LE(prefix + 128 + Text(51).size(), 255u);
    for (int id = 38; id <= 49; id++) {
        if (id != 43 && id != 44) {
            EXPECT_LE(Text(id).size(), 32u) << "menu item or label " << id;
        }
    }
}

TEST(StringLibraryImage, HoldsOnlyResources)
{
    PeFile pe;
    ASSERT_TRUE(pe.Load("orvstr.dll"));
    EXPECT_EQ(0u, pe.nt->OptionalHeader.AddressOfEntryPoint) << "no entry point";
    EXPECT_EQ(0u, pe.nt->OptionalHeader.SizeOfCode);
    EXPECT_EQ(0u, pe.Directory(IMAGE_DIRECTORY_ENTRY_IMPORT).Size) << "imports nothing";
    EXPECT_EQ(0u, pe.Directory(IMAGE_DIRECTORY_ENTRY_EXPORT).Size) << "exports nothing";
    EXPECT_NE(0u, pe.Directory(IMAGE_DIRECTORY_ENTRY_RESOURCE).Size);
    for (const IMAGE_SECTION_HEADER& s : pe.Sections())
        EXPECT_EQ(0u, s.Characteristics & (IMAGE_SCN_CNT_CODE | IMAGE_SCN_MEM_EXECUTE))
            << "code in section " << std::string((const char*)s.Name, strnlen((const char*)s.Name, 8));
}

TEST(StringLibraryImage, LoadsAsAnOrdinaryLibraryToo)
{
    HMODULE lib = LoadLibraryA("orvstr.dll");
    ASSERT_NE(nullptr, lib) << "error " << GetLastError();
    char buffer[64];
    EXPECT_EQ(7, LoadStringA(lib, 2, buffer, sizeof buffer));
    EXPECT_TRUE(FreeLibrary(lib));
}
