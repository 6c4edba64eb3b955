// ProgramTexts: the program's texts by number, loaded from orvstr.dll at start-up by the shell
// (LoadProgramTexts) in the language chosen then, and read by the engine's status texts and the
// shell's windows and menus.
#pragma once
#include <windows.h>

#define ORV_MAX_TEXTS 320

// Slot k holds text k, or null.
extern char* g_Texts[ORV_MAX_TEXTS];
// Text k; "" for a missing one, never null.
const char* Text(int id);
// Text `id` with its numbered inserts (%1 to %n) replaced by the `count` texts of `inserts`,
// into `out` of `size` bytes, always terminated; the order of the inserts is the text's own, so
// that it may differ between languages; lines end in "\n" as in the texts. Its length; 0 and "" when the text is missing or the
// result does not fit.
int FormatText(int id, const char* const* inserts, int count, char* out, int size);
