// Binding the service: where the library comes from, and which entry points it may lack.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "program/engine/ras_api.h"

namespace {
// Sets ORVANTA_RAS for the test's length and restores the table and the variable afterwards.
struct RasEnvironment {
    char saved[MAX_PATH] = "";
    bool had;
    RasApi table = g_Ras;
    explicit RasEnvironment(const char* value)
    {
        had = GetEnvironmentVariableA("ORVANTA_RAS", saved, sizeof saved) > 0;
        SetEnvironmentVariableA("ORVANTA_RAS", value);
    }
    ~RasEnvironment()
    {
        SetEnvironmentVariableA("ORVANTA_RAS", had ? saved : NULL);
        g_Ras = table;
    }
};
}  // namespace

TEST(RasBinding, WithoutTheVariableTheSystemLibraryIsNamedByFullPath)
{
    RasEnvironment env(NULL);
    char path[MAX_PATH], system[MAX_PATH];
    ASSERT_TRUE(RasLibraryPath(path, sizeof path));
    GetSystemDirectoryA(system, sizeof system);
    EXPECT_EQ(std::string(system) + "\\rasapi32.dll", path);
    char tiny[8];
    EXPECT_FALSE(RasLibraryPath(tiny, sizeof tiny));
    EXPECT_EQ('\0', tiny[0]);
}

TEST(RasBinding, PhonebookEditingIsOptionalTheRestRequired)
{
    RasEnvironment env("ras_required_only.dll");
    char problem[160] = "";
    ASSERT_TRUE(BindRasApi(problem, sizeof problem)) << problem;
    EXPECT_TRUE(g_Ras.Dial != nullptr);
    EXPECT_TRUE(g_Ras.GetErrorString != nullptr);
    EXPECT_TRUE(g_Ras.CreatePhonebookEntry == nullptr);
    EXPECT_TRUE(g_Ras.EditPhonebookEntry == nullptr);
    EXPECT_TRUE(g_Ras.DeleteEntry == nullptr);

    // A library that is not a dial-up service at all lacks a required entry point.
    SetEnvironmentVariableA("ORVANTA_RAS", "orvanta1.dll");
    EXPECT_FALSE(BindRasApi(problem, sizeof problem));
    EXPECT_NE(std::string::npos, std::string(problem).find("RasEnumDevicesA")) << problem;
}
