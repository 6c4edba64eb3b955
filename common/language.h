// The language the program and the settings library speak: Russian or English, chosen once at
// the program's start from the user's Windows and a stored override, and the loaders that find
// a text or a dialog template in that language. Both libraries carry both languages as
// resource language variants; they are found by language explicitly (FindResourceEx), because
// setting the thread's UI language is not available on every Windows the program runs on.
#pragma once
#include <windows.h>

enum UiLanguage {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_RUSSIAN = 1,
};

// The stored override, value "Language" (REG_DWORD) under the program's key.
enum LanguageOverride {
    LANGUAGE_AUTOMATIC = 0,    // from the user's Windows
    LANGUAGE_PICK_RUSSIAN = 1,
    LANGUAGE_PICK_ENGLISH = 2,
};
#define LANGUAGE_VALUE "Language"

// The main window's property (SetPropA) that holds the program's choice as UiLanguage + 1, so
// that the settings library follows the program's choice; 0 (no property) when not set.
#define LANGUAGE_PROPERTY "OrvantaLanguage"

// Russian when Russian is asked for (the override, or automatically the user's UI language) and
// the ANSI code page is 1251, the one that can show it; English otherwise. An unknown override
// counts as automatic.
UiLanguage DecideLanguage(LANGID userUiLanguage, UINT ansiCodePage, DWORD override);
// DecideLanguage for this user's Windows (GetUserDefaultUILanguage, GetACP).
UiLanguage SystemLanguage(DWORD override);
// The resource language of a UiLanguage: Russian (Russia) or English (United States).
LANGID ResourceLanguage(UiLanguage language);

// Text `id` of `module`'s string table in `language`, converted to the ANSI code page, into
// `text` of `size` bytes, always terminated. Its length, or 0 (and "") when the module has no
// such text in that language.
int LoadTextIn(HMODULE module, UINT id, UiLanguage language, char* text, int size);
// Dialog template `id` of `module` in `language`; NULL when there is none in that language.
const DLGTEMPLATE* DialogTemplateIn(HMODULE module, LPCSTR id, UiLanguage language);

// The character set of a font that draws texts of the ANSI code page (texts and entry names):
// Cyrillic under code page 1251, as the program's fonts always were, the default character set
// (that of the code page) otherwise, so that a name in code page 1252 draws as typed.
BYTE TextCharset();
