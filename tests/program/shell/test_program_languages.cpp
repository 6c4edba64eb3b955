// The program's texts in both languages: every text of orvstr.dll present in Russian and in
// English with the same inserts, the loader by language, the filling in of numbered inserts,
// and the stored override of the language.
#include <gtest/gtest.h>
#include "program/shell/startup.h"
#include "program/engine/texts.h"
#include "program/engine/text_numbers.h"
#include "program/store/language_choice.h"
#include "program/store/registry_access.h"
#include "support/registry_sandbox.h"
#include <set>
#include <string>

namespace {

std::set<std::string> Inserts(const char* text)
{
    std::set<std::string> found;
    for (const char* p = text; *p; p++)
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9')
            found.insert(std::string(p, 2));
    return found;
}

// A Cyrillic letter of code page 1251 (А to я, Ё, ё).
bool HasCyrillic(const char* text)
{
    for (const unsigned char* p = (const unsigned char*)text; *p; p++)
        if (*p >= 0xC0 || *p == 0xA8 || *p == 0xB8)
            return true;
    return false;
}

}  // namespace

TEST(ProgramTexts, EveryTextInBothLanguagesWithTheSameInserts)
{
    ASSERT_EQ(1251u, GetACP()) << "the Russian half reads back only under code page 1251";
    HMODULE lib = LoadLibraryExA("orvstr.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(lib);
    int both = 0;
    for (int id = 1; id < ORV_MAX_TEXTS; id++) {
        char ru[1024], en[1024];
        int ruLength = LoadTextIn(lib, id, LANGUAGE_RUSSIAN, ru, sizeof ru);
        int enLength = LoadTextIn(lib, id, LANGUAGE_ENGLISH, en, sizeof en);
        bool expected = (id >= 1 && id <= 89) || (id >= 180 && id <= TXT_LAST);
        // Texts 100 to 179 are others' to add; whichever are there are in both languages.
        if (id >= TXT_FIRST_LATER && id < 180)
            expected = ruLength > 0 || enLength > 0;
        EXPECT_EQ(expected, ruLength > 0) << "Russian text " << id;
        EXPECT_EQ(expected, enLength > 0) << "English text " << id;
        if (ruLength > 0 && enLength > 0) {
            both++;
            EXPECT_EQ(Inserts(ru), Inserts(en)) << "text " << id << ": " << ru << " / " << en;
            EXPECT_FALSE(HasCyrillic(en)) << "English text " << id << ": " << en;
        }
    }
    EXPECT_GE(both, 89 + TXT_LAST - 180 + 1);
    FreeLibrary(lib);
}

TEST(ProgramTexts, LoadedInTheLanguageAskedForTheLaterTextsToo)
{
    ASSERT_TRUE(LoadProgramTexts("orvstr.dll", LANGUAGE_ENGLISH));
    EXPECT_STREQ("The program is already running.", Text(1));
    EXPECT_STREQ("Usage report...", Text(TXT_REPORT_MENU));
    EXPECT_STREQ("%1 has no entry point", Text(TXT_LAST));
    ASSERT_TRUE(LoadProgramTexts("orvstr.dll", LANGUAGE_RUSSIAN));
    EXPECT_STREQ("Программа уже запущена.", Text(1));
    EXPECT_STREQ("Отчет об использовании...", Text(TXT_REPORT_MENU));
    EXPECT_EQ(std::string("\nПовторный набор текущего номера."), Text(TXT_STATUS_SAME_NUMBER));
}

TEST(ProgramTexts, ALibraryWithoutTheLanguageIsReadInTheOther)
{
    ASSERT_TRUE(LoadProgramTexts("strings_russian_only.dll", LANGUAGE_ENGLISH));
    EXPECT_STREQ("один", Text(1));
    EXPECT_STREQ("два", Text(2));
    ASSERT_TRUE(LoadProgramTexts("orvstr.dll"));
}

TEST(ProgramTexts, InsertsAreFilledInByNumberInTheTextsOwnOrder)
{
    const int slot = ORV_MAX_TEXTS - 1;   // no text of the library uses the last slot
    char* kept = g_Texts[slot];
    char text[] = "%2 before %1, then %1 again";
    g_Texts[slot] = text;
    const char* inserts[] = {"one", "два"};
    char out[64];
    EXPECT_EQ(30, FormatText(slot, inserts, 2, out, sizeof out));
    EXPECT_STREQ("два before one, then one again", out);
    // A text naming an insert that is not given, a result that does not fit, a missing text:
    // nothing, and the buffer terminated.
    EXPECT_EQ(0, FormatText(slot, inserts, 1, out, sizeof out));
    EXPECT_STREQ("", out);
    EXPECT_EQ(0, FormatText(slot, inserts, 2, out, 10));
    EXPECT_STREQ("", out);
    EXPECT_EQ(0, FormatText(0, inserts, 2, out, sizeof out));
    EXPECT_STREQ("", out);
    // Line breaks and inserts holding % stay as they are.
    char lines[] = "a\n%1\n\nb";
    g_Texts[slot] = lines;
    const char* percent[] = {"100% %1"};
    EXPECT_GT(FormatText(slot, percent, 1, out, sizeof out), 0);
    EXPECT_STREQ("a\n100% %1\n\nb", out);
    g_Texts[slot] = kept;
}

TEST(LanguageOverride, ReadRepairedAndStored)
{
    RegistrySandbox sandbox;
    ASSERT_TRUE(sandbox.Active());
    // No program key yet: automatic, and no key made by reading.
    EXPECT_EQ(0u, ReadLanguageOverride());
    HKEY key = NULL;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta", 0, KEY_READ, &key));

    ASSERT_TRUE(StoreLanguageOverride(2));
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta", 0, KEY_ALL_ACCESS, &key));
    struct Case {
        const char* what;
        DWORD type;
        DWORD data;
        DWORD size;
        DWORD read;
        bool repaired;
    } cases[] = {
        {"English", REG_DWORD, 2, 4, 2, false},
        {"Russian", REG_DWORD, 1, 4, 1, false},
        {"automatic", REG_DWORD, 0, 4, 0, false},
        {"unknown choice", REG_DWORD, 7, 4, 0, true},
        {"the first past the choices", REG_DWORD, 3, 4, 0, true},
        {"text", REG_SZ, 0x31, 2, 0, true},
        {"short binary", REG_BINARY, 1, 2, 0, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBinary(key, LANGUAGE_VALUE, c.type, &c.data, c.size, 0)) << c.what;
        EXPECT_EQ(c.read, ReadLanguageOverride()) << c.what;
        DWORD type = 0, value = 99, size = sizeof value;
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, LANGUAGE_VALUE, NULL, &type, (BYTE*)&value, &size));
        if (c.repaired) {
            EXPECT_EQ((DWORD)REG_DWORD, type) << c.what;
            EXPECT_EQ(0u, value) << c.what;
        } else {
            EXPECT_EQ(c.data, value) << c.what;
        }
    }
    DeleteValue(key, LANGUAGE_VALUE);
    EXPECT_EQ(0u, ReadLanguageOverride());
    EXPECT_TRUE(ValueExists(key, LANGUAGE_VALUE)) << "a missing value is written back";
    EXPECT_FALSE(StoreLanguageOverride(3));
    EXPECT_EQ(0u, ReadLanguageOverride());
    RegCloseKey(key);
}
