// The view: how the engine tells the window what changed. The engine, the scheduler, the
// phonebook merge and the date change call only these functions; they never touch a row, a
// window's drawing or the tray. The shell installs its implementation at start-up
// (InstallShellView); until then, and in tests of the engine alone, the calls do nothing or go
// to a recording stand-in.
//
// Contract: every call is made on the user-interface thread after the engine's state is
// complete for the change it reports (DialState, RasConn, the counters, g_Engine), so the view
// may read any of it; the view decides what to show and reads the state, it never writes it,
// and it does not call back into the engine from these functions.
#pragma once
#include <windows.h>

// What happened to a connection.
enum ConnectionChange {
    CHANGE_STATE,     // its state or the device count changed: the row follows the state
    CHANGE_FAILED,    // an attempt failed (an error, or a number that does not fit)
    CHANGE_ENDED,     // the line was hung up or the dial run abandoned
    CHANGE_ELAPSED,   // the call's accounted length changed (AccountedTick - ConnectTick)
};

struct EngineView {
    void (*ConnectionChanged)(LONG index, ConnectionChange change);
    // g_Engine.StatusText changed.
    void (*StatusChanged)();
    // The connection array changed (entries added or removed): every row is laid out again.
    void (*RowsChanged)();
    // The tick's animation step, once a tick after its work: connections that dial or wait
    // are animated, the others leave their animation.
    void (*Animate)();
    // A dial run ended (connected, failed or disconnected): the animation starts again from its
    // first frame. `gaveUp`: it failed and nothing more is tried, so the user is to see it.
    void (*AttemptEnded)(BOOL gaveUp);
    // A stored list of a connection changed by the engine itself (LIST_TIMERS_CHANGED): an
    // open settings dialog reads it again.
    void (*ListChanged)(DWORD which);
};
extern EngineView g_View;

// ConnectionChanged(i, change) for every connection.
void ReportEveryConnection(ConnectionChange change);
