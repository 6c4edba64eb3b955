// The display rows (app.h), one EntryView block per shown connection: created before the entry
// point, destroyed after it returns.
#include "program/shell/app.h"

DynArray g_Rows;
static ArrayLifetime s_rows(&g_Rows, 0, 16384);
