// The view: how the engine tells the window what changed, and everything it tells or asks the
// user. The engine, the scheduler, the phonebook merge, the limits and the date change call only
// these functions; they never touch a row, a window's drawing, the tray or a message box. The shell installs its implementation at start-up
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

// What the engine tells the user (NOTICE_...) or asks (QUESTION_...).
enum NoticeKind {
    NOTICE_LIMIT_WARNING,    // a month limit reached (Threshold: the LIMIT_... bit of tariff/limits.h)
    NOTICE_DIAL_REFUSED,     // the month's budget refused a dial, or was spent before the line came
    NOTICE_ENTRY_LEFT_OUT,   // a phonebook entry left out: its name opens another entry's key
    NOTICE_YEAR_CHANGED,     // a new year began
    QUESTION_DIAL_ANYWAY,    // dial past the month's budget? (yes: dial, and stay up past it)
};

#define NOTICE_MAX_INSERTS 4

// One notice or question: the text is text TextId of the program's string library (texts.h) with
// Inserts as its %1, %2, ... (FormatNoticeText); the view decides how the user gets it.
struct EngineNotice {
    NoticeKind  Kind;
    LONG        Index;       // the connection, or -1
    DWORD       Threshold;   // NOTICE_LIMIT_WARNING only
    int         TextId;
    int         InsertCount;
    const char* Inserts[NOTICE_MAX_INSERTS];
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
    // Something to tell the user; the engine goes on at once, whether or not it is shown yet.
    void (*Notice)(const EngineNotice* notice);
    // A question; the answer, 1 for yes. A view that cannot ask answers 0.
    int  (*Ask)(const EngineNotice* question);
};
extern EngineView g_View;

// ConnectionChanged(i, change) for every connection.
void ReportEveryConnection(ConnectionChange change);
