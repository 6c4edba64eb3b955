// Windows conventions of the released files: each deliverable carries a version resource naming
// the product and itself, and carries no debug symbols.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "support/pe_image.h"

// Looks only in the string table for language 0409 (US English) and code page 04E4 (1252). A
// missing table or name gives "", which fails the caller's comparison. The value found points into
// info, so it is returned as a copy.
static std::string VersionString(const std::vector<char>& info, const char* name)
{
    std::string key = std::string("\\StringFileInfo\\040904E4\\") + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), key.c_str(), (void**)&value, &length) || !value)
        return "";
    return value;
}

TEST(ReleaseFiles, EachDeliverableHasItsVersionAndNoSymbols)
{
    for (const char* file : {"orvanta.exe", "orvanta0.dll", "orvanta1.dll", "orvstr.dll"}) {
        SCOPED_TRACE(file);
        DWORD handle = 0;
        DWORD size = GetFileVersionInfoSizeA(file, &handle);
        // A size of 0 means no version information could be read; the ASSERT then ends the test,
        // and the files after this one are not examined.
        ASSERT_GT(size, 0u);
        std::vector<char> info(size);
        ASSERT_TRUE(GetFileVersionInfoA(file, 0, size, info.data()));
        EXPECT_EQ("Orvanta", VersionString(info, "ProductName"));
        EXPECT_EQ(file, VersionString(info, "OriginalFilename"));
        EXPECT_EQ("1.0.0", VersionString(info, "FileVersion"));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(info.data(), "\\", (void**)&fixed, &length));
        // The high word is the major and the low word the minor number, so this is 1.0, in step
        // with the "1.0.0" text.
        EXPECT_EQ(0x00010000u, fixed->dwFileVersionMS);

        PeFile pe;
        ASSERT_TRUE(pe.Load(file));
        EXPECT_EQ(0u, pe.nt->FileHeader.PointerToSymbolTable);
        EXPECT_EQ(0u, pe.nt->FileHeader.NumberOfSymbols);
        for (const IMAGE_SECTION_HEADER& s : pe.Sections())
            EXPECT_NE(0, strncmp((const char*)s.Name, ".debug", 6)) << "section " << s.Name;
    }
}
