// The one decision of a connection row's look, and its application to the row.
#include "program/shell/row_look.h"
#include "program/shell/app.h"
#include "program/shell/main_window.h"
#include <string.h>

// Fractions of a second are dropped: 3,725,999 ms gives s = 3725, so h = 1, m = 125 / 60 = 2 and
// sec = 5, written "01:02:05". The modulo keeps the hours to two digits, so 100 hours start again
// at "00:00:00".
void FormatElapsed(DWORD ms, char* v)
{
    DWORD s = ms / 1000;
    DWORD h = s / 3600 % 100, m = s % 3600 / 60, sec = s % 60;
    v[0] = (char)('0' + h / 10);
    v[1] = (char)('0' + h % 10);
    v[2] = ':';
    v[3] = (char)('0' + m / 10);
    v[4] = (char)('0' + m % 10);
    v[5] = ':';
    v[6] = (char)('0' + sec / 10);
    v[7] = (char)('0' + sec % 10);
    v[8] = 0;
}

RowLook DecideRowLook(const ConnectionEntry* e, BOOL noFreeDevice, LookCause cause, const RowLook& shown)
{
    RowLook look = shown;
    bool connected = (e->DialState & DS_CONNECTED) != 0;
    bool attempt = (e->DialState & (DS_WAITING | DS_DIALING)) != 0;
    switch (cause) {
    case LOOK_ELAPSED:
        // Counted up to the last accounted tick, not to the present moment, so the text moves only
        // when AccountedTick does.
        FormatElapsed(e->AccountedTick - e->ConnectTick, look.Value);
        return look;
    case LOOK_HOVER:
        // Only the two end marks are cleared; a connected or no-device icon survives the pointer.
        if (look.Icon == ROW_ICON_FAILED || look.Icon == ROW_ICON_DISCONNECTED)
            look.Icon = ROW_ICON_DIAL;
        return look;
    case LOOK_LAYOUT:
        // A connection that holds a line shows its time in normal text, dialing or not.
        look.Icon = ROW_ICON_DIAL;
        look.Active = e->RasConn != 0;
        lstrcpyA(look.Value, "00:00:00");
        break;
    default:
        break;
    }
    // A connection that holds a line occupies a device itself, so it is not greyed when every
    // device is in use.
    look.Disabled = noFreeDevice && !e->RasConn;
    // In the remaining cases Active keeps its value: after a failure, or an end with the line
    // still held, the time text does not change its look here.
    if (connected)
        look.Active = 1;
    else if (cause == LOOK_ENDED && !e->RasConn)
        look.Active = 0;
    // The order decides: a failure outranks every state, and an end is tested before `connected`,
    // as DialState may still carry DS_CONNECTED. Disabled comes before `attempt`, so an entry
    // waiting without a line while all devices are busy shows the no-device icon. The last branch
    // leaves the failed and disconnected marks standing.
    if (cause == LOOK_FAILED)
        look.Icon = ROW_ICON_FAILED;
    else if (cause == LOOK_ENDED && !e->RasConn)
        look.Icon = ROW_ICON_DISCONNECTED;
    else if (cause == LOOK_ENDED)
        ;   // a line still held keeps its look until its hang-up is reported
    else if (connected)
        look.Icon = ROW_ICON_CONNECTED;
    else if (look.Disabled)
        look.Icon = ROW_ICON_NO_DEVICE;
    else if (attempt)
        ;   // the dial animation owns the icon while an attempt runs or waits
    else if (look.Icon == ROW_ICON_NO_DEVICE || look.Icon == ROW_ICON_FRAME)
        look.Icon = ROW_ICON_DIAL;
    return look;
}

static RowIcon IconKind(HICON icon)
{
    const Icons& ic = g_App.Icon;
    // Tested first because an icon that failed to load is also null in g_App.Icon and would match
    // an empty row.
    if (!icon)
        return ROW_ICON_OTHER;
    if (icon == ic.Dial)
        return ROW_ICON_DIAL;
    if (icon == ic.Dial2 || icon == ic.Dial3 || icon == ic.Dial4)
        return ROW_ICON_FRAME;
    if (icon == ic.Connected)
        return ROW_ICON_CONNECTED;
    if (icon == ic.NoDevice)
        return ROW_ICON_NO_DEVICE;
    if (icon == ic.Failed)
        return ROW_ICON_FAILED;
    if (icon == ic.Disconnected)
        return ROW_ICON_DISCONNECTED;
    return ROW_ICON_OTHER;
}

RowLook ShownLook(const EntryView* row)
{
    RowLook look;
    look.Icon = IconKind(row->Icon);
    look.Disabled = row->Disabled;
    look.Active = row->Active;
    lstrcpynA(look.Value, row->Value, sizeof look.Value);
    return look;
}

BOOL ApplyRowLook(EntryView* row, const RowLook& look)
{
    const Icons& ic = g_App.Icon;
    HICON icon = NULL;
    switch (look.Icon) {
    case ROW_ICON_DIAL: icon = ic.Dial; break;
    case ROW_ICON_CONNECTED: icon = ic.Connected; break;
    case ROW_ICON_NO_DEVICE: icon = ic.NoDevice; break;
    case ROW_ICON_FAILED: icon = ic.Failed; break;
    case ROW_ICON_DISCONNECTED: icon = ic.Disconnected; break;
    case ROW_ICON_FRAME:   // the animation's own frame stays
    case ROW_ICON_OTHER:
        break;
    }
    // Null for the two kinds that keep the row's icon, and for an icon that failed to load; the
    // row's icon and AnimFrame then stay as they are.
    if (icon) {
        row->Icon = icon;
        row->AnimFrame = 0;
    }
    // Compared before the fields are overwritten. Icon and text changes are not reported.
    BOOL changed = row->Disabled != look.Disabled || row->Active != look.Active;
    row->Disabled = look.Disabled;
    row->Active = look.Active;
    lstrcpynA(row->Value, look.Value, sizeof row->Value);
    row->ValueLength = lstrlenA(row->Value);
    return changed;
}

void RefreshRowLook(LONG index, LookCause cause, BOOL draw)
{
    EntryView* row = RowAt(index);
    const ConnectionEntry* e = EntryAt(index);
    // The same number looks up both row and connection, so the row must prove that it is this
    // connection's dial row.
    if (!row || !e || row->EntryIndex != index || row->Command != CMD_DIAL)
        return;
    // The row itself stores the previous look: it is read back, decided on and overwritten, even
    // when `draw` is 0.
    BOOL changed = ApplyRowLook(row, DecideRowLook(e, AllDevicesInUse(), cause, ShownLook(row)));
    if (!draw)
        return;
    if (cause == LOOK_ELAPSED) {
        RedrawValue(row);
        return;
    }
    RedrawIcon(row);
    if (changed) {
        RedrawLabel(row);
        RedrawValue(row);
    }
}
