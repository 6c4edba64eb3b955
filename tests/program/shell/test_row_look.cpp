// The one decision of a connection row's look, as a table: the connection's state, whether every
// device is in use, the cause and the look shown before, against the look that follows.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>
#include "program/shell/row_look.h"

namespace {

// Runs DecideRowLook over a table of connection states and causes and compares the look it returns
// with the expected one. Each table row becomes a zeroed ConnectionEntry with just a dial state
// and a line handle, so the test itself makes no window and no RAS call. IconName turns icons into
// words so that a mismatch prints names; its list must keep the numeric order of RowIcon. The
// second test fixes the cause and varies the call's length to check the time text.
const char* IconName(RowIcon icon)
{
    static const char* const names[] = {"other", "dial", "frame", "connected", "no device", "failed",
                                        "disconnected"};
    return names[icon];
}

// No field holds the expected time text; the loop derives it from Cause. Shown lists icon,
// disabled, active and time, in that order.
struct LookCase {
    const char* What;
    DWORD DialState;
    bool Line;           // RasConn set
    BOOL NoFreeDevice;
    LookCause Cause;
    RowLook Shown;
    RowIcon Icon;
    DWORD Disabled;
    LONG Active;
};

}  // namespace

TEST(RowLook, FollowsTheConnectionsStateForEveryCause)
{
    // The same state gives different looks under different causes. A dialing row with a line is
    // laid out with the dial icon and Active 1, but LOOK_STATE leaves its frame and Active 0.
    // Under LOOK_STATE a full set of devices disables just the rows without a line, so DS_WAITING
    // | 2 with no line ends like an idle row. LOOK_HOVER does not apply that rule: with every
    // device in use it still gives the dial icon and Disabled 0.
    const LookCase cases[] = {
        {"laid out idle: nothing of the old look stays", 0, false, FALSE, LOOK_LAYOUT,
         {ROW_ICON_FAILED, 1, 1, "01:00:00"}, ROW_ICON_DIAL, 0, 0},
        {"laid out with the line up", DS_CONNECTED, true, FALSE, LOOK_LAYOUT,
         {ROW_ICON_DIAL, 0, 0, ""}, ROW_ICON_CONNECTED, 0, 1},
        {"laid out dialing while every device is in use", DS_DIALING | 1, true, TRUE, LOOK_LAYOUT,
         {ROW_ICON_DIAL, 0, 0, ""}, ROW_ICON_DIAL, 0, 1},
        {"laid out idle while every device is in use", 0, false, TRUE, LOOK_LAYOUT,
         {ROW_ICON_DIAL, 0, 0, ""}, ROW_ICON_NO_DEVICE, 1, 0},
        {"connected", DS_CONNECTED | 1, true, FALSE, LOOK_STATE,
         {ROW_ICON_FRAME, 0, 0, "00:00:00"}, ROW_ICON_CONNECTED, 0, 1},
        {"every device taken: an idle row with a failure mark", 0, false, TRUE, LOOK_STATE,
         {ROW_ICON_FAILED, 0, 0, "00:00:00"}, ROW_ICON_NO_DEVICE, 1, 0},
        {"every device taken: a row waiting to redial without a line", DS_WAITING | 2, false, TRUE,
         LOOK_STATE, {ROW_ICON_FRAME, 0, 0, "00:00:00"}, ROW_ICON_NO_DEVICE, 1, 0},
        {"every device taken: the connected row stays as it is", DS_CONNECTED, true, TRUE, LOOK_STATE,
         {ROW_ICON_CONNECTED, 0, 1, "00:00:09"}, ROW_ICON_CONNECTED, 0, 1},
        {"every device taken: the dialing row keeps its frame", DS_DIALING | 1, true, TRUE, LOOK_STATE,
         {ROW_ICON_FRAME, 0, 0, "00:00:00"}, ROW_ICON_FRAME, 0, 0},
        {"a device free again", 0, false, FALSE, LOOK_STATE,
         {ROW_ICON_NO_DEVICE, 1, 0, "00:00:00"}, ROW_ICON_DIAL, 0, 0},
        {"a device free again: the failure mark stays", 0, false, FALSE, LOOK_STATE,
         {ROW_ICON_FAILED, 1, 0, "00:00:00"}, ROW_ICON_FAILED, 0, 0},
        {"the dial run is over: its frame goes", 0, false, FALSE, LOOK_STATE,
         {ROW_ICON_FRAME, 0, 0, "00:00:00"}, ROW_ICON_DIAL, 0, 0},
        {"an attempt failed and waits for its redial", DS_WAITING | 1, false, FALSE, LOOK_FAILED,
         {ROW_ICON_FRAME, 0, 0, "00:00:00"}, ROW_ICON_FAILED, 0, 0},
        {"hung up", 0, false, FALSE, LOOK_ENDED,
         {ROW_ICON_CONNECTED, 0, 1, "00:00:09"}, ROW_ICON_DISCONNECTED, 0, 0},
        {"ended while a line is still held", DS_DIALING | 1, true, FALSE, LOOK_ENDED,
         {ROW_ICON_FRAME, 0, 0, "00:00:00"}, ROW_ICON_FRAME, 0, 0},
        {"the pointer clears the failure mark, nothing else", 0, false, TRUE, LOOK_HOVER,
         {ROW_ICON_FAILED, 0, 1, "00:00:00"}, ROW_ICON_DIAL, 0, 1},
        {"the pointer clears the hang-up mark", 0, false, FALSE, LOOK_HOVER,
         {ROW_ICON_DISCONNECTED, 0, 0, "00:00:00"}, ROW_ICON_DIAL, 0, 0},
        {"the pointer leaves a connected row alone", DS_CONNECTED, true, FALSE, LOOK_HOVER,
         {ROW_ICON_CONNECTED, 0, 1, "00:00:09"}, ROW_ICON_CONNECTED, 0, 1},
        {"the time changes only the time", DS_CONNECTED, true, TRUE, LOOK_ELAPSED,
         {ROW_ICON_FAILED, 1, 0, "00:00:00"}, ROW_ICON_FAILED, 1, 0},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.What);
        ConnectionEntry e;
        // Both ticks become 0, so the LOOK_ELAPSED case describes a call of no length and its
        // expected time stays 00:00:00.
        memset(&e, 0, sizeof e);
        e.DialState = c.DialState;
        e.RasConn = c.Line ? (HRASCONN)(UINT_PTR)7 : 0;
        RowLook look = DecideRowLook(&e, c.NoFreeDevice, c.Cause, c.Shown);
        EXPECT_STREQ(IconName(c.Icon), IconName(look.Icon));
        EXPECT_EQ(c.Disabled, look.Disabled);
        EXPECT_EQ(c.Active, look.Active);
        // A layout drops the old time, so 01:00:00 in the first case becomes 00:00:00; the other
        // causes must hand back the text they were given.
        EXPECT_STREQ(c.Cause == LOOK_LAYOUT ? "00:00:00" : c.Shown.Value, look.Value);
    }
}

// The text counts whole seconds, rounded down, and its hours start over at 100: 360005000 ms is
// 100 h and 5 s and reads 00:00:05. The last length does not fit a signed 32-bit number, so it
// holds the arithmetic to unsigned.
TEST(RowLook, TimeIsTheAccountedLengthOfTheCallWithHoursModuloHundred)
{
    const struct {
        DWORD Elapsed;
        const char* Text;
    } cases[] = {
        {0, "00:00:00"},
        {999, "00:00:00"},
        {3723000, "01:02:03"},
        {359999999, "99:59:59"},
        {360005000, "00:00:05"},
        {3600007000u, "00:00:07"},
    };
    for (const auto& c : cases) {
        ConnectionEntry e;
        memset(&e, 0, sizeof e);
        e.DialState = DS_CONNECTED;
        e.RasConn = (HRASCONN)(UINT_PTR)7;
        e.ConnectTick = 4000000000u;                // the tick count wraps during the call
        // From 359999999 ms on the sum passes 2^32 and AccountedTick ends up below ConnectTick:
        // 4000000000 + 360005000 gives 65037704. Unsigned subtraction still yields 360005000.
        e.AccountedTick = e.ConnectTick + c.Elapsed;
        RowLook shown = {ROW_ICON_CONNECTED, 0, 1, "00:00:00"};
        EXPECT_STREQ(c.Text, DecideRowLook(&e, FALSE, LOOK_ELAPSED, shown).Value) << c.Elapsed;
    }
}
