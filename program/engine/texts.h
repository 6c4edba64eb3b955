// ProgramTexts: the program's texts by number, loaded from orvstr.dll at start-up by the shell
// (LoadProgramTexts) in the language chosen then, and read by the engine's status texts and the
// shell's windows and menus; and the text of a notice, its inserts put in.
#pragma once
#include <windows.h>

// Texts 1 upwards, then each text from ORV_NOTICE_TEXTS up that exists.
#define ORV_MAX_TEXTS    320
#define ORV_NOTICE_TEXTS 100

#define TEXT_NEW_YEAR          44

// The notices' texts, with numbered inserts (%1, %2, ...; %% for a percent sign).
#define TEXT_BUDGET_80         100   // the entry, the month's cost, the budget, the currency
#define TEXT_BUDGET_FULL       101   // the same
#define TEXT_BUDGET_HUNG_UP    102   // the same, and the line hung up
#define TEXT_FREE_LEAD         103   // the minutes left, the entry
#define TEXT_BUDGET_REFUSED    104   // the entry, the month's cost, the budget, the currency
#define TEXT_ASK_DIAL_ANYWAY   105   // the same
#define TEXT_ENTRY_LEFT_OUT    106   // the entry left out, the entry kept
#define TEXT_CAP_80            146   // the entry, the month's megabytes, the cap in megabytes
#define TEXT_CAP_FULL          147   // the same
#define TEXT_CAP_HUNG_UP       148   // the same, and the line hung up
#define TEXT_CAP_REFUSED       149   // the same, and the dial cancelled
#define TEXT_CAP_ASK_DIAL_ANYWAY 150 // the same

// Slot k holds text k, or null.
extern char* g_Texts[ORV_MAX_TEXTS];
// Text k; "" for a missing one, never null.
const char* Text(int id);
// Text `id` with its numbered inserts (%1 to %n) replaced by the `count` texts of `inserts`,
// into `out` of `size` bytes, always terminated; the order of the inserts is the text's own, so
// that it may differ between languages; lines end in "\n" as in the texts. Its length; 0 and "" when the text is missing or the
// result does not fit.
int FormatText(int id, const char* const* inserts, int count, char* out, int size);

struct EngineNotice;
// The notice's text with its inserts, cut to `size` (always terminated); an insert is taken as
// it is, a '%' in it included. The length written.
int FormatNoticeText(const EngineNotice* notice, char* out, int size);
