// The engine's view table, silent until the shell installs its own.
#include "program/engine/view.h"
#include "program/engine/engine_state.h"

static void NoConnectionChange(LONG, ConnectionChange) {}
static void NoChange() {}
static void NoAttemptEnd(BOOL) {}
static void NoListChange(DWORD) {}
static void NoNotice(const EngineNotice*) {}
static int  NoAnswer(const EngineNotice*) { return 0; }

EngineView g_View = {
    NoConnectionChange, NoChange, NoChange, NoChange, NoAttemptEnd, NoListChange, NoNotice, NoAnswer,
};

void ReportEveryConnection(ConnectionChange change)
{
    for (LONG i = 0; i < EntryCount(); i++)
        g_View.ConnectionChanged(i, change);
}
