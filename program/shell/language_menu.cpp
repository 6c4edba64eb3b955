// The tray menu's choice of the program's language, stored for the next start.
#include "program/shell/language_menu.h"
#include "program/store/language_choice.h"
#include "program/engine/texts.h"
#include "program/engine/text_numbers.h"

// An item's position, its stored value and its command offset are one number: building the submenu
// adds it to the base id, and handling a chosen command subtracts the base again.
void AppendLanguageMenu(HMENU menu)
{
    HMENU sub = CreatePopupMenu();
    if (!sub)
        return;
    DWORD stored = ReadLanguageOverride();
    static const int kItems[] = {TXT_LANGUAGE_AUTOMATIC, TXT_LANGUAGE_RUSSIAN, TXT_LANGUAGE_ENGLISH};
    // A stored value above 2 leaves all three items unchecked.
    for (DWORD k = 0; k < 3; k++)
        AppendMenuA(sub, MF_STRING | (k == stored ? MF_CHECKED : MF_UNCHECKED), IDM_LANGUAGE_FIRST + k,
                    Text(kItems[k]));
    AppendMenuA(sub, MF_SEPARATOR, 0, NULL);
    AppendMenuA(sub, MF_STRING | MF_GRAYED, 0, Text(TXT_LANGUAGE_NEXT_START));
    // The menu destroys its submenus with it.
    if (!AppendMenuA(menu, MF_POPUP | MF_STRING, (UINT_PTR)sub, Text(TXT_LANGUAGE_MENU)))
        DestroyMenu(sub);
}

int OnLanguageCommand(WPARAM id)
{
    if (id < IDM_LANGUAGE_FIRST || id > IDM_LANGUAGE_LAST)
        return 0;
    // The range check above keeps this unsigned subtraction from wrapping; id 0x4452 stores 2,
    // English.
    StoreLanguageOverride((DWORD)(id - IDM_LANGUAGE_FIRST));
    return 1;
}
