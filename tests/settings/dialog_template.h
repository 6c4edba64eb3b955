// A dialog template of the test program's copy of the library's resources, read from the
// resource as the dialog manager reads it (DIALOGEX only).
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "common/language.h"

struct TemplateItem {
    int Id;
    std::string Class, Text;   // class name, or "#0080" style for predefined atoms
    DWORD Style;
    short X, Y, Cx, Cy;
};

struct DialogTemplate {
    DWORD Style;
    short Cx, Cy;
    std::string Caption, Font;
    WORD PointSize;
    std::vector<TemplateItem> Items;
};

// Template `id` in `language`; false when there is none in that language or it is no DIALOGEX.
bool ReadTemplate(UINT id, DialogTemplate* t, UiLanguage language = LANGUAGE_ENGLISH);
