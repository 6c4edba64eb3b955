// rassim.dll as the program binds it: exactly the fifteen entry points by undecorated name, working
// when called through the library; the default phonebook beside the module; the error texts.
#include "rassim_support.h"
#include "rassim/paths.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string.h>

TEST(Library, ExportsExactlyTheServiceEntryPoints)
{
    HMODULE lib = LoadLibraryA("rassim.dll");
    ASSERT_TRUE(lib);
    const BYTE* base = (const BYTE*)lib;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const IMAGE_EXPORT_DIRECTORY* exports = (const IMAGE_EXPORT_DIRECTORY*)(base + dir.VirtualAddress);
    const DWORD* names = (const DWORD*)(base + exports->AddressOfNames);
    std::vector<std::string> found;
    for (DWORD i = 0; i < exports->NumberOfNames; i++)
        found.push_back((const char*)(base + names[i]));
    std::sort(found.begin(), found.end());
    EXPECT_EQ((std::vector<std::string>{ "RasConnectionNotificationA", "RasCreatePhonebookEntryA",
                                         "RasDeleteEntryA", "RasDialA", "RasEditPhonebookEntryA",
                                         "RasEnumConnectionsA", "RasEnumDevicesA", "RasEnumEntriesA",
                                         "RasGetConnectStatusA", "RasGetConnectionStatistics",
                                         "RasGetEntryDialParamsA",
                                         "RasGetEntryPropertiesA", "RasGetErrorStringA",
                                         "RasGetProjectionInfoA", "RasHangUpA" }),
              found);
    EXPECT_EQ(15u, exports->NumberOfFunctions);

    // Called through the library, with the stdcall convention the program uses.
    ScratchPhonebook book("[rassim]\nDevices=3\n");
    auto enumDevices = (DWORD(WINAPI*)(LPRASDEVINFOA, LPDWORD, LPDWORD))(void*)GetProcAddress(lib, "RasEnumDevicesA");
    ASSERT_TRUE(enumDevices);
    RASDEVINFOA devices[4];
    devices[0].dwSize = sizeof devices[0];
    DWORD bytes = sizeof devices, count = 0;
    EXPECT_EQ(0u, enumDevices(devices, &bytes, &count));
    EXPECT_EQ(3u, count);
    FreeLibrary(lib);
}

TEST(Library, DefaultPhonebookLiesBesideTheModule)
{
    char saved[MAX_PATH] = "";
    GetEnvironmentVariableA("RASSIM_PHONEBOOK", saved, sizeof saved);
    // NULL removes the variable, so the path has to come from the location of the module.
    SetEnvironmentVariableA("RASSIM_PHONEBOOK", NULL);
    char module[MAX_PATH], path[MAX_PATH];
    GetModuleFileNameA(NULL, module, sizeof module);
    // Replaces the program's file name after the last backslash and keeps the directory.
    strcpy(strrchr(module, '\\') + 1, "rassim.pbk");
    ASSERT_TRUE(RsDefaultPhonebook(path, sizeof path));
    EXPECT_STREQ(module, path);
    // A relative path in the variable must come back in full, resolved against the current
    // directory.
    SetEnvironmentVariableA("RASSIM_PHONEBOOK", "relative.pbk");
    ASSERT_TRUE(RsDefaultPhonebook(path, sizeof path));
    char full[MAX_PATH];
    GetFullPathNameA("relative.pbk", sizeof full, full, NULL);
    EXPECT_STREQ(full, path);
    // If the variable was not set before, it is removed again and not left behind as an empty one.
    SetEnvironmentVariableA("RASSIM_PHONEBOOK", saved[0] ? saved : NULL);
}

TEST(Library, EveryErrorItGivesHasAText)
{
    const UINT codes[] = { 6, 8, 87, 122, 123, 183, 603, 610, 621, 622, 623, 624, 625, 628, 629, 631, 632, 633,
                           668, 676, 677, 678, 679, 680, 711, 718, 721, 730, 731, 756,
                           (UINT)E_INVALIDARG };
    for (UINT code : codes) {
        char text[512] = "";
        ASSERT_EQ(0u, RasGetErrorStringA(code, text, sizeof text)) << code;
        size_t n = strlen(text);
        EXPECT_GT(n, 10u) << code;
        EXPECT_LT(n, 80u) << code;
        EXPECT_EQ('.', text[n - 1]) << code;
    }
}
