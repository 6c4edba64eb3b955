// Loading the program's texts from a string library.
#include <gtest/gtest.h>
#include "program/shell/startup.h"
#include "program/shell/app.h"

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
    // Loading stops at a gap, so one missing id would fail here together with all ids after it.
    for (int id = 1; id <= 53; id++)
        EXPECT_STRNE("", Text(id)) << "id " << id;
}
