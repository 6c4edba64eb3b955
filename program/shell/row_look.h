// The look of a connection's row (its icon, grey or not, the time in normal text or grey, and
// the elapsed-time text), decided in one place from the connection's state, whatever changed it:
// the engine's reports through the view, the layout, the pointer passing over the row and the
// end of the dial animation.
#pragma once
#include <windows.h>
#include "common/records.h"
#include "program/engine/view.h"
#include "program/shell/entry_view.h"

// The icons a connection row can show.
enum RowIcon {
    ROW_ICON_OTHER,          // none of these (a row without icon)
    ROW_ICON_DIAL,           // idle, and frame 0 of the dial animation
    ROW_ICON_FRAME,          // frames 1 to 4 of the dial animation (AnimFrame)
    ROW_ICON_CONNECTED,
    ROW_ICON_NO_DEVICE,
    ROW_ICON_FAILED,         // until the pointer passes over the row
    ROW_ICON_DISCONNECTED,   // until the pointer passes over the row
};

// Why the look is decided: the engine's ConnectionChange values, and the shell's own causes.
enum LookCause {
    LOOK_STATE = CHANGE_STATE,
    LOOK_FAILED = CHANGE_FAILED,
    LOOK_ENDED = CHANGE_ENDED,
    LOOK_ELAPSED = CHANGE_ELAPSED,   // only the time text follows
    LOOK_LAYOUT,                     // a new row: nothing of an earlier look is kept
    LOOK_HOVER,                      // the pointer entered or left the row: only the marks go
};

struct RowLook {
    RowIcon Icon;
    DWORD   Disabled;   // no device for the connection: grey, no clicks
    LONG    Active;     // the line is up: the time in normal text
    char    Value[9];   // "hh:mm:ss"
};

// The row's next look, from the connection's state, whether every device is in use, the cause
// and the look the row shows now. A pure function: the table of its cases is its test.
RowLook DecideRowLook(const ConnectionEntry* entry, BOOL noFreeDevice, LookCause cause,
                      const RowLook& shown);

// "hh:mm:ss" of `ms`, hours modulo 100, into `out` (9 bytes).
void FormatElapsed(DWORD ms, char* out);

// The look a row shows, and a look put on a row (its icon handle, AnimFrame 0 when the icon is
// not an animation frame); ApplyRowLook returns whether Disabled or Active changed.
RowLook ShownLook(const EntryView* row);
BOOL    ApplyRowLook(EntryView* row, const RowLook& look);
// Decides and applies the look of connection `index`'s row, when it has one; then draws what
// changed. `draw` 0: the caller draws.
void    RefreshRowLook(LONG index, LookCause cause, BOOL draw);
