// The tray menu's "Language" submenu: automatic, Russian or English, the stored choice checked,
// and a note that the choice takes effect at the program's next start.
#pragma once
#include <windows.h>

// The submenu's items: the stored override (0 automatic, 1 Russian, 2 English) plus this.
#define IDM_LANGUAGE_FIRST 0x4450
#define IDM_LANGUAGE_LAST  0x4452

// Appends the submenu to `menu`.
void AppendLanguageMenu(HMENU menu);
// A command of the submenu stores its choice: 1 when `id` was one of them.
int OnLanguageCommand(WPARAM id);
