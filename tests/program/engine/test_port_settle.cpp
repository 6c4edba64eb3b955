// A dial that follows a hang-up waits until the service answers ERROR_INVALID_HANDLE for the
// hung-up handle, on the tick and for at most 3 s: a busy first number is followed by the second
// one only once the port is free.
#include "scenario.h"
#include "program/engine/dialer.h"
#include "program/engine/port_settle.h"

namespace {

struct SettleCase {
    DWORD SettleMs;     // of the fake's hung-up handles
    long  DialAt;       // ms after the busy line at which number 2 is dialed
    bool  Dials;        // the dial is accepted (the port was free by then)
};

// Time of the first timeline line that contains `what`, or -1.
long TimeOf(const Timeline& t, const std::string& what)
{
    for (const std::string& line : t)
        if (line.find(what) != std::string::npos)
            return std::stol(line);
    return -1;
}

}  // namespace

TEST_F(Scenario, NextNumberWaitsForTheHungUpPortToSettle)
{
    const SettleCase cases[] = {
        {0, 1750, true},        // free at once: the once-a-second pass after Timeout, as before
        {600, 1750, true},      // free before that
        {2400, 2500, true},     // the first tick after the port is free
        {10000, 3000, false},   // never free in time: the wait ends after 3 s
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.SettleMs);
        TearDown();
        SetUp();
        fake_ras::SetSettleTime(c.SettleMs);
        AddConnection({"Work", {"111", "222"}, [](ConnectionEntry* e) { e->Timeout = 1000; }});
        Layout();
        UserDial(0);
        Pump();
        Notice(RASCS_ConnectDevice);
        DWORD busyAt = Elapsed();
        Notice(RASCS_ConnectDevice, 676);
        EXPECT_TRUE(Entry(0)->DialState & DS_WAITING);
        RunFor(4000);
        Timeline t = Take();
        long dialAt = TimeOf(t, "RasDial Work ' 222'");
        EXPECT_EQ(c.DialAt, dialAt - (long)busyAt) << ::testing::PrintToString(t);
        EXPECT_EQ(c.Dials, (Entry(0)->DialState & DS_DIALING) != 0) << ::testing::PrintToString(t);
        Entry(0)->DialState = 0;
        if (Entry(0)->RasConn)
            HangUp(0);
    }
}

// A click on the waiting row ends the wait: no dial follows when the port is free.
TEST_F(Scenario, HangUpDuringTheWaitCancelsTheDial)
{
    fake_ras::SetSettleTime(2000);
    AddConnection({"Work", {"111", "222"}, nullptr});
    Layout();
    UserDial(0);
    Pump();
    Notice(RASCS_ConnectDevice, 676);
    RunFor(1250);   // the retry is due and waits for the port
    EXPECT_TRUE(Entry(0)->DialState & DS_WAITING);
    Take();
    UserHangUp(0, TRUE);
    RunFor(3000);
    EXPECT_EQ(-1, TimeOf(Take(), "RasDial")) << "nothing dialed after the hang-up";
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
}
