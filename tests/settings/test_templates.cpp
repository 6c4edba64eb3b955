// The settings library's resources: every page template the frame creates is there.
#include <gtest/gtest.h>
#include <windows.h>

TEST(SettingsResources, EveryPageTemplateExists)
{
    for (int id : {130, 141, 132, 131, 135})
        EXPECT_NE(FindResourceA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(id), (LPCSTR)RT_DIALOG), nullptr)
            << "dialog " << id;
}
