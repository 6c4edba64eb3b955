// The deliverables run on Windows 2000: their headers say so, and every function they import is
// one that Windows 2000 has (the table of system_imports.h), or one of the program's own libraries.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "support/pe_image.h"
#include "system_imports.h"

namespace {

const char* const kDeliverables[] = {"orvanta.exe", "orvanta0.dll", "orvanta1.dll", "orvstr.dll"};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

bool OwnLibrary(const std::string& library)
{
    for (const char* file : kDeliverables)
        if (library == file)
            return true;
    return false;
}

const SystemFunction* Listed(const std::string& library, const std::string& name)
{
    for (const SystemFunction& f : kSystemFunctions)
        if (library == f.Library && name == f.Name)
            return &f;
    return nullptr;
}

// What is wrong with one import; "" when Windows 2000 has it.
std::string ImportFault(const PeImport& import)
{
    std::string library = Lower(import.Library);
    if (OwnLibrary(library))
        return "";
    if (import.Name.empty())
        return library + " ordinal " + std::to_string(import.Ordinal) + ": imported by number";
    const SystemFunction* f = Listed(library, import.Name);
    if (!f)
        return library + " " + import.Name +
               ": not in tests/formats/system_imports.h; look up its minimum supported client";
    if (f->Since > W2K) {
        char version[16];
        wsprintfA(version, "%u.%u", f->Since >> 8, f->Since & 0xFF);
        return library + " " + import.Name + ": Windows " + version +
               " and later; bind it by name (LoadNewerSystemFunction) with a fallback";
    }
    return "";
}

}  // namespace

TEST(OldestWindows, HeadersNameWindows2000)
{
    for (const char* file : kDeliverables) {
        SCOPED_TRACE(file);
        PeFile pe;
        ASSERT_TRUE(pe.Load(file));
        const IMAGE_OPTIONAL_HEADER32& h = pe.nt->OptionalHeader;
        EXPECT_EQ(5, h.MajorOperatingSystemVersion);
        EXPECT_EQ(0, h.MinorOperatingSystemVersion);
        EXPECT_EQ(5, h.MajorSubsystemVersion);
        EXPECT_EQ(0, h.MinorSubsystemVersion);
    }
}

TEST(OldestWindows, EveryImportIsAFunctionOfWindows2000)
{
    size_t systemImports = 0;
    for (const char* file : kDeliverables) {
        SCOPED_TRACE(file);
        PeFile pe;
        ASSERT_TRUE(pe.Load(file));
        bool complete = false;
        std::vector<PeImport> imports = ImportsOf(pe, &complete);
        EXPECT_TRUE(complete) << "the import directory runs outside the file";
        for (const PeImport& import : imports) {
            std::string fault = ImportFault(import);
            EXPECT_EQ("", fault);
            systemImports += !OwnLibrary(Lower(import.Library));
        }
    }
    // The program alone imports over a hundred system functions: a reader that found none would
    // pass every file.
    EXPECT_GT(systemImports, 200u);
}

// The check's own rules, on imports no deliverable has.
TEST(OldestWindows, NewerUnlistedAndNumberedImportsAreFaults)
{
    EXPECT_EQ("", ImportFault({"KERNEL32.dll", "GetTickCount", 0}));
    EXPECT_EQ("", ImportFault({"orvanta1.dll", "PrintTimeToString", 0}));
    EXPECT_NE(std::string::npos, ImportFault({"KERNEL32.dll", "GetTickCount64", 0}).find("Windows 6.0"));
    EXPECT_NE(std::string::npos, ImportFault({"KERNEL32.dll", "AttachConsole", 0}).find("Windows 5.1"));
    EXPECT_NE(std::string::npos, ImportFault({"kernel32.dll", "GetConsoleWindow", 0}).find("not in"));
    EXPECT_NE(std::string::npos, ImportFault({"user32.dll", "GetTickCount", 0}).find("not in"));
    EXPECT_NE(std::string::npos, ImportFault({"COMCTL32.dll", "", 17}).find("by number"));
}
