// The engine alone, on a recording view: what it reports to the window for a dial walk, a dial
// run that gives up, the device count and the connections found open at start, with no row,
// window drawing or tray in the program.
#include "scenario.h"
#include "program/engine/dialer.h"
#include "program/engine/phonebook.h"
#include <raserror.h>

namespace {

// The timeline without the once-a-second time reports, which tests of the call's length count.
Timeline WithoutElapsed(const Timeline& t)
{
    Timeline out;
    for (const std::string& line : t)
        if (line.find(" elapsed") == std::string::npos)
            out.push_back(line);
    return out;
}

// Compares the whole text after the time and adds the result, which counts as 1 for a match.
int CountOf(const Timeline& t, const std::string& what)
{
    int n = 0;
    for (const std::string& line : t)
        n += line.substr(line.find(' ') + 1) == what;
    return n;
}

}  // namespace

TEST_F(EngineScenario, BusyNumberThenTheAlternateConnectsAndIsHungUp)
{
    AddConnection({"Work", {"111", "222"}, nullptr});
    UserDial(0);
    Pump();
    EXPECT_EQ((Timeline{"0 posted CMD_DIAL 0", "0 RasDial Work ' 111'", "0 view 0 state"}), Take())
        << "the only device is taken";
    EXPECT_EQ(nullptr, Row(0)) << "no rows: the engine runs without the window";

    Notice(0, ERROR_LINE_BUSY);
    // The line is closed and its end reported before the failure is, so the view sees the device
    // free by the time it shows the failed row. No "gave up" appears, because a second number is
    // left.
    EXPECT_EQ((Timeline{"0 sent CMD_HANG_UP 0", "0 RasHangUp 1", "0 view 0 ended", "0 view 0 state",
                        "0 view status", "0 view 0 failed", "0 view status", "0 view status"}),
              Take());

    RunFor(2000);
    Timeline redial = Take();
    ASSERT_FALSE(redial.empty());
    // The times are cut off: only the order of retry, dial and report matters here.
    EXPECT_EQ((Timeline{"posted CMD_RETRY 0", "RasDial Work ' 222'", "view 0 state"}),
              [&] {
                  Timeline t;
                  for (const std::string& line : redial)
                      t.push_back(line.substr(line.find(' ') + 1));
                  return t;
              }());
    // A tick is 250 ms, so the 2000 ms give 8 steps, through the waiting as well as the dialing.
    EXPECT_EQ(8, Animations()) << "one animation step a tick";

    Notice(RASCS_Connected);
    EXPECT_EQ((Timeline{"2000 view attempt ended", "2000 view 0 state", "2000 view status"}),
              WithoutElapsed(Take()));
    RunFor(3000);
    // From 2000 to 5000 the passes fall at 2750, 3750 and 4750.
    EXPECT_EQ(3, CountOf(Take(), "view 0 elapsed")) << "the call's length once a second";

    UserHangUp(0, FALSE);
    Pump();
    // The hang-up comes between two passes, so the length is reported once more before the line's
    // end; otherwise the last part of a second would be missing.
    EXPECT_EQ((Timeline{"5000 posted CMD_HANG_UP 0", "5000 RasHangUp 2", "5000 view 0 elapsed",
                        "5000 view 0 ended", "5000 view 0 state", "5000 view status"}),
              Take()) << "the final length, the hang-up, the device free again";
}

TEST_F(EngineScenario, RunThatGivesUpIsReportedOnceWithTheBeep)
{
    AddConnection({"Work", {"111"}, nullptr});
    UserDial(0);
    Pump();
    Take();
    Notice(0, 691);   // authentication refused: nothing more is tried
    // The give-up is the last report, after the failure and the beep.
    EXPECT_EQ((Timeline{"0 sent CMD_HANG_UP 0", "0 RasHangUp 1", "0 view 0 ended", "0 view 0 state",
                        "0 view status", "0 view 0 failed", "0 view status", "0 beep",
                        "0 view attempt gave up"}),
              Take());
}

TEST_F(EngineScenario, EveryDeviceInUseRefusesTheOthersUntilAHangUp)
{
    AddConnection({"Work", {"111"}, nullptr});
    AddConnection({"Home", {"222"}, nullptr});
    UserDial(0);
    Pump();
    // Entry 1 did nothing itself; its state is reported because the dial took the last device.
    EXPECT_EQ((Timeline{"0 posted CMD_DIAL 0", "0 RasDial Work ' 111'", "0 view 0 state",
                        "0 view 1 state"}),
              Take());
    EXPECT_TRUE(AllDevicesInUse());

    UserDial(1);
    Pump();
    // The refusal reports nothing to the view, as nothing about either entry changed.
    EXPECT_EQ((Timeline{"0 posted CMD_DIAL 1"}), Take()) << "no device: no RasDial";

    UserHangUp(0, TRUE);
    // Freeing the device reports both entries again, the one hung up and the one that may dial
    // now.
    EXPECT_EQ((Timeline{"0 sent CMD_HANG_UP 0", "0 RasHangUp 1", "0 view 0 ended", "0 view 0 state",
                        "0 view 1 state", "0 view status"}),
              Take());
    EXPECT_FALSE(AllDevicesInUse());
    UserDial(1);
    Pump();
    EXPECT_EQ((Timeline{"0 posted CMD_DIAL 1", "0 RasDial Home ' 222'", "0 view 0 state",
                        "0 view 1 state"}),
              Take());
}

TEST_F(EngineScenario, LinesFoundOpenAtStartTakeTheDevicesUntilAdopted)
{
    // The entry is set up as the scan leaves a line it found open: handle, connected state and the
    // notice that asks for adoption.
    AddConnection({"Work", {"111"}, [](ConnectionEntry* e) {
        e->RasConn = (HRASCONN)(UINT_PTR)9;
        e->DialState = DS_CONNECTED;
        e->LinkEvents = LINK_FOUND;
    }});
    AddConnection({"Home", {"222"}, nullptr});
    ApplyStartupConnectionState(1);
    EXPECT_EQ((Timeline{"0 view 0 state", "0 view 1 state"}), Take());
    // A found line takes its device before it is counted: ActiveCount is still 0, yet no other
    // entry may dial.
    EXPECT_TRUE(AllDevicesInUse());
    EXPECT_EQ(0u, g_Engine.ActiveCount);

    RunFor(1000);   // the once-a-second pass adopts the line
    EXPECT_EQ((Timeline{"750 sent CMD_DIAL 0", "750 view 0 state"}), WithoutElapsed(Take()));
    // The adoption turns the found line into a counted one, so it is never counted both ways and
    // the one device stays taken once.
    EXPECT_EQ(1u, g_Engine.ActiveCount);
}

TEST_F(EngineScenario, DialThatTakesTooLongIsHungUpAndTheNextNumberFollows)
{
    AddConnection({"Work", {"111", "222"}, [](ConnectionEntry* e) {
        e->EmulateBussy = 1;
        e->DialingPeriod = 5000;
    }});
    UserDial(0);
    Pump();
    Take();
    RunFor(7000);
    // The time-out due at 5000 is handled at 5750, and the next number follows 1000 ms later.
    // Unlike a busy line, it brings no "failed" report.
    EXPECT_EQ((Timeline{"5750 sent CMD_HANG_UP 0", "5750 RasHangUp 1", "5750 view 0 ended",
                        "5750 view 0 state", "5750 view status", "5750 view status",
                        "6750 posted CMD_RETRY 0", "6750 RasDial Work ' 222'", "6750 view 0 state"}),
              Take())
        << "the scheduler says why, and the walk goes on after Timeout";
}
