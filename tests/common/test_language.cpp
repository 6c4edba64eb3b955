// The choice of the language and the loaders of texts and templates by language, on a string
// table and a dialog linked into this test program in both languages.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "common/language.h"

namespace {

const LANGID kRussian = MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);
const LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const LANGID kUkrainian = MAKELANGID(LANG_UKRAINIAN, SUBLANG_DEFAULT);
const LANGID kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

// The ANSI form of a UTF-16 text, as the loader gives it in this process's code page.
std::string Ansi(const wchar_t* text)
{
    char out[256] = "";
    WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, NULL, NULL);
    return out;
}

std::string TextIn(UINT id, UiLanguage language, int size = 256)
{
    char text[256];
    memset(text, 'x', sizeof text);
    LoadTextIn(GetModuleHandleA(NULL), id, language, text, size);
    return text;
}

}  // namespace

TEST(Language, DecidedByTheUsersWindowsAndTheOverride)
{
    struct Case { LANGID ui; UINT acp; DWORD override; UiLanguage expected; } cases[] = {
        {kRussian,   1251, LANGUAGE_AUTOMATIC,    LANGUAGE_RUSSIAN},
        {kRussian,   1252, LANGUAGE_AUTOMATIC,    LANGUAGE_ENGLISH},   // cannot show Cyrillic
        {kRussian,   1251, LANGUAGE_PICK_ENGLISH, LANGUAGE_ENGLISH},
        {kRussian,   1251, 7,                     LANGUAGE_RUSSIAN},   // unknown: automatic
        {kEnglish,   1251, LANGUAGE_AUTOMATIC,    LANGUAGE_ENGLISH},
        {kEnglish,   1251, LANGUAGE_PICK_RUSSIAN, LANGUAGE_RUSSIAN},
        {kEnglish,   1252, LANGUAGE_PICK_RUSSIAN, LANGUAGE_ENGLISH},   // never in 1252
        {kEnglish,   1252, LANGUAGE_AUTOMATIC,    LANGUAGE_ENGLISH},
        {kUkrainian, 1251, LANGUAGE_AUTOMATIC,    LANGUAGE_ENGLISH},   // Cyrillic, not Russian
        {MAKELANGID(LANG_RUSSIAN, 0x02), 1251, LANGUAGE_AUTOMATIC, LANGUAGE_RUSSIAN},   // Russian (Moldova): any Russian
        {kGerman,    1252, LANGUAGE_PICK_ENGLISH, LANGUAGE_ENGLISH},
        {kGerman,    1251, LANGUAGE_PICK_RUSSIAN, LANGUAGE_RUSSIAN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DecideLanguage(c.ui, c.acp, c.override))
            << std::hex << c.ui << " " << std::dec << c.acp << " " << c.override;
    EXPECT_EQ(kRussian, ResourceLanguage(LANGUAGE_RUSSIAN));
    EXPECT_EQ(kEnglish, ResourceLanguage(LANGUAGE_ENGLISH));
}

TEST(Language, TextsAreFoundInTheLanguageAskedFor)
{
    EXPECT_EQ("One", TextIn(1, LANGUAGE_ENGLISH));
    EXPECT_EQ(Ansi(L"\x041E\x0434\x0438\x043D"), TextIn(1, LANGUAGE_RUSSIAN));
    EXPECT_EQ("Two %1 and %2", TextIn(2, LANGUAGE_ENGLISH));
    EXPECT_EQ("Seventeen", TextIn(17, LANGUAGE_ENGLISH));   // second block
    EXPECT_EQ(Ansi(L"\x0421\x0435\x043C\x043D\x0430\x0434\x0446\x0430\x0442\x044C"),
              TextIn(17, LANGUAGE_RUSSIAN));
    // Missing in that language, in that block, or anywhere: "" and 0.
    EXPECT_EQ("", TextIn(3, LANGUAGE_RUSSIAN));
    EXPECT_EQ("", TextIn(18, LANGUAGE_ENGLISH));
    EXPECT_EQ("", TextIn(40, LANGUAGE_ENGLISH));
    char text[8] = "x";
    EXPECT_EQ(0, LoadTextIn(GetModuleHandleA(NULL), 40, LANGUAGE_ENGLISH, text, sizeof text));
    EXPECT_EQ(3, LoadTextIn(GetModuleHandleA(NULL), 1, LANGUAGE_ENGLISH, text, sizeof text));
}

TEST(Language, ATextThatDoesNotFitIsCutAndTerminated)
{
    EXPECT_EQ("Sevente", TextIn(17, LANGUAGE_ENGLISH, 8));
    EXPECT_EQ("Seventeen", TextIn(17, LANGUAGE_ENGLISH, 10));   // exact fit
    EXPECT_EQ("", TextIn(17, LANGUAGE_ENGLISH, 1));
    char text[4] = "abc";
    EXPECT_EQ(0, LoadTextIn(GetModuleHandleA(NULL), 17, LANGUAGE_ENGLISH, text, 0));
    EXPECT_EQ(std::string("abc"), text);   // no room: nothing written
}

// A damaged block, whose last text claims more characters than the block holds, gives what the
// block holds and never what lies past it.
TEST(Language, ATextCutShortByItsBlockGivesWhatTheBlockHolds)
{
    EXPECT_EQ("AB", TextIn(64, LANGUAGE_ENGLISH));
    EXPECT_EQ("abc", TextIn(65, LANGUAGE_ENGLISH));
    char text[256];
    EXPECT_EQ(3, LoadTextIn(GetModuleHandleA(NULL), 65, LANGUAGE_ENGLISH, text, sizeof text));
    EXPECT_EQ("", TextIn(66, LANGUAGE_ENGLISH));
}

TEST(Language, DialogTemplatesAreFoundInTheLanguageAskedFor)
{
    HMODULE self = GetModuleHandleA(NULL);
    for (UiLanguage language : {LANGUAGE_ENGLISH, LANGUAGE_RUSSIAN}) {
        const DLGTEMPLATE* t = DialogTemplateIn(self, MAKEINTRESOURCEA(700), language);
        ASSERT_NE(nullptr, t);
        HWND dialog = CreateDialogIndirectParamA(self, t, NULL, NULL, 0);
        ASSERT_NE(nullptr, dialog);
        char label[64] = "";
        GetDlgItemTextA(dialog, 1, label, sizeof label);
        EXPECT_EQ(language == LANGUAGE_ENGLISH ? std::string("English")
                                               : Ansi(L"\x0420\x0443\x0441\x0441\x043A\x0438\x0439"),
                  label);
        DestroyWindow(dialog);
    }
    EXPECT_EQ(nullptr, DialogTemplateIn(self, MAKEINTRESOURCEA(701), LANGUAGE_ENGLISH));
}
