// Loading the program's texts from a string library.
#include <gtest/gtest.h>
#include "program/shell/startup.h"
#include "program/shell/app.h"
#include "program/shell/program_path.h"
#include "program/engine/texts.h"
#include <string.h>

// Loads string libraries into g_Texts and reads them back through Text, with ForgetTexts emptying
// the slots first, because a text left from an earlier library could pass for a newly loaded one.
static void ForgetTexts()
{
    for (char*& t : g_Texts)
        t = nullptr;   // the text heap lives for the whole process; the test only resets slots
}

TEST(ProgramTexts, LoadingStopsAtTheFirstMissingId)
{
    struct Case {
        const char* library;
        int lastLoaded;
    } cases[] = {{"strings_gap5.dll", 4}, {"strings_gap53.dll", 52}};
    for (const Case& c : cases) {
        ForgetTexts();
        ASSERT_TRUE(LoadProgramTexts(c.library)) << c.library;
        for (int id = 1; id <= c.lastLoaded; id++)
            EXPECT_STRNE("", Text(id)) << c.library << " id " << id;
        // Runs to the end of the table, so a text loaded from beyond the gap would show up too.
        for (int id = c.lastLoaded + 1; id < ORV_MAX_TEXTS; id++)
            EXPECT_STREQ("", Text(id)) << c.library << " id " << id;
    }
    // The comma operator runs left to right: slots emptied, library loaded, then the text read.
    EXPECT_STREQ("four", (ForgetTexts(), LoadProgramTexts("strings_gap5.dll"), Text(4)));
}

TEST(ProgramTexts, MissingLibraryAndOutOfRangeIds)
{
    ForgetTexts();
    EXPECT_FALSE(LoadProgramTexts("no-such-library.dll"));
    EXPECT_STREQ("", Text(0));
    EXPECT_STREQ("", Text(-1));
    EXPECT_STREQ("", Text(ORV_MAX_TEXTS));
}
TEST(ProgramTexts, RealLibraryHasEveryTextTheProgramUses)
{
    ForgetTexts();
    ASSERT_TRUE(LoadProgramTexts("orvstr.dll"));
    for (int id = 1; id <= 53; id++)
        EXPECT_STRNE("", Text(id)) << "id " << id;
    // The notices' texts, a block of their own after the gap.
    for (int id = TEXT_BUDGET_80; id <= TEXT_ENTRY_LEFT_OUT; id++)
        EXPECT_STRNE("", Text(id)) << "id " << id;
}

// The program's own libraries are named by the program's folder; a path that does not fit its
// buffer is no path at all, never a shorter name of some other file.
TEST(ProgramSiblingPath, FolderOfTheProgramOrNothing)
{
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
    ASSERT_GT(n, 0u);
    size_t folder = (size_t)(strrchr(module, '\\') + 1 - module);
    char expected[MAX_PATH];
    memcpy(expected, module, folder);
    strcpy(expected + folder, "orvanta0.dll");

    char path[MAX_PATH];
    ProgramSiblingPath("orvanta0.dll", path, sizeof path);
    EXPECT_STREQ(expected, path);
    size_t fit = strlen(expected) + 1;
    memset(path, '#', sizeof path);
    ProgramSiblingPath("orvanta0.dll", path, (DWORD)fit);
    EXPECT_STREQ(expected, path) << "exact fit";
    memset(path, '#', sizeof path);
    ProgramSiblingPath("orvanta0.dll", path, (DWORD)fit - 1);
    EXPECT_STREQ("", path) << "one byte short";
    EXPECT_EQ('#', path[fit - 1]);
    ProgramSiblingPath("orvanta0.dll", path, (DWORD)fit - 4);
    EXPECT_STREQ("", path) << "cut to another file's name";
}
