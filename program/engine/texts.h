// ProgramTexts: the program's texts by number, loaded from orvstr.dll at start-up by the shell
// (LoadProgramTexts) and read by the engine's status texts and the shell's windows and menus.
#pragma once

#define ORV_MAX_TEXTS 256

// Slot k holds text k, or null.
extern char* g_Texts[ORV_MAX_TEXTS];
// Text k; "" for a missing one, never null.
const char* Text(int id);
