// The choice of the user's language and the loaders of texts and templates in it.
#include "common/language.h"

UiLanguage DecideLanguage(LANGID userUiLanguage, UINT ansiCodePage, DWORD override)
{
    bool russian;
    if (override == LANGUAGE_PICK_RUSSIAN)
        russian = true;
    else if (override == LANGUAGE_PICK_ENGLISH)
        russian = false;
    else
        russian = PRIMARYLANGID(userUiLanguage) == LANG_RUSSIAN;
    // A Russian text in any other code page arrives as question marks.
    return russian && ansiCodePage == 1251 ? LANGUAGE_RUSSIAN : LANGUAGE_ENGLISH;
}

UiLanguage SystemLanguage(DWORD override)
{
    return DecideLanguage(GetUserDefaultUILanguage(), GetACP(), override);
}

LANGID ResourceLanguage(UiLanguage language)
{
    return language == LANGUAGE_RUSSIAN ? MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)
                                        : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

// A string table is kept in blocks of 16 texts, block n holding texts 16 (n - 1) to 16 n - 1,
// each a count of UTF-16 characters followed by the characters, without a terminator.
int LoadTextIn(HMODULE module, UINT id, UiLanguage language, char* text, int size)
{
    if (!text || size <= 0)
        return 0;
    text[0] = 0;
    HRSRC found = FindResourceExA(module, (LPCSTR)RT_STRING, MAKEINTRESOURCEA(id / 16 + 1),
                                  ResourceLanguage(language));
    if (!found)
        return 0;
    DWORD blockSize = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const WCHAR* p = loaded ? (const WCHAR*)LockResource(loaded) : NULL;
    if (!p)
        return 0;
    const WCHAR* end = p + blockSize / sizeof(WCHAR);
    for (UINT k = id % 16; k > 0 && p < end; k--)
        p += 1 + *p;
    if (p >= end)
        return 0;
    int count = *p++;
    if (count > end - p)
        count = (int)(end - p);
    // What does not fit is cut at a whole character of the code page.
    int length = 0;
    while (count > 0 &&
           (length = WideCharToMultiByte(CP_ACP, 0, p, count, text, size - 1, NULL, NULL)) == 0)
        count--;
    text[length] = 0;
    return length;
}

const DLGTEMPLATE* DialogTemplateIn(HMODULE module, LPCSTR id, UiLanguage language)
{
    HRSRC found = FindResourceExA(module, (LPCSTR)RT_DIALOG, id, ResourceLanguage(language));
    HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
    return loaded ? (const DLGTEMPLATE*)LockResource(loaded) : NULL;
}

BYTE TextCharset()
{
    return GetACP() == 1251 ? RUSSIAN_CHARSET : DEFAULT_CHARSET;
}
