// EmulateBussy: a dial that takes longer than DialingPeriod is hung up and the next number
// follows; an attempt in authentication gets another period; a time-out of an earlier attempt
// leaves a later one alone.
#include "scenario.h"
#include "program/engine/dialer.h"
#include "program/engine/scheduler.h"

namespace {
const DWORD kTimeoutEvent = EV_INTERNAL | EV_DIAL_TIMEOUT;

// EmulateBussy switches the time-out on and DialingPeriod is its length in milliseconds. A period
// set alone adds no event, as NoTimeoutWithoutEmulateBussy shows.
void Emulate(ConnectionEntry* e)
{
    e->EmulateBussy = 1;
    e->DialingPeriod = 40000;
}
}  // namespace

TEST_F(Scenario, SlowDialIsHungUpAndTheNextNumberFollows)
{
    AddConnection({"Work", {"111", "222"}, Emulate});
    Layout();
    UserDial(0);
    Pump();
    const ScheduledEvent* ev = FindEvent(0, kTimeoutEvent);
    ASSERT_NE(nullptr, ev);
    EXPECT_EQ(Start + 40000, ev->DueTick);
    EXPECT_EQ(1u, ev->TryToConnect) << "guards attempt 1";
    Notice(RASCS_ConnectDevice);
    Take();
    // The scheduler's passes fall at 750, 1750 and so on, so a time-out due at 40000 is handled at
    // 40750. The retry is due 1000 ms later and runs in the pass at 41750.
    RunFor(42000);
    EXPECT_EQ((Timeline{"40750 sent CMD_HANG_UP 0", "40750 RasHangUp 1", "41750 posted CMD_RETRY 0",
                        "41750 RasDial Work ' 222'"}), Take());
    EXPECT_EQ(std::string(Text(50)) + "111" + Text(51) + STATUS_DIAL_TIMEOUT, g_Engine.StatusText);
    EXPECT_EQ(1, CountEvents(0, kTimeoutEvent)) << "only the new attempt's";
}

TEST_F(Scenario, AuthenticatingDialGetsAnotherPeriod)
{
    AddConnection({"Work", {"111", "222"}, Emulate});
    Layout();
    UserDial(0);
    Pump();
    Notice(RASCS_Authenticate);
    Take();
    RunFor(41000);
    EXPECT_EQ(Timeline{}, Take());
    // The pass at 40750 finds the attempt authenticating and moves the same event on by a whole
    // period, to 80750.
    EXPECT_EQ(Start + 40750 + 40000, FindEvent(0, kTimeoutEvent)->DueTick);
    // RASCS_Projected ends the authenticating state, so the second time-out is not put off again.
    Notice(RASCS_Projected);
    RunFor(40000);
    EXPECT_EQ((Timeline{"80750 sent CMD_HANG_UP 0", "80750 RasHangUp 1"}), Take());
}

TEST_F(Scenario, TimeoutOfAnEarlierAttemptIsIgnored)
{
    AddConnection({"Work", {"111", "222"}, Emulate});
    Layout();
    UserDial(0);
    Pump();
    Notice(0, 676);   // number 1 busy at once; number 2 follows at 1750
    RunFor(2000);
    // The busy hang-up leaves attempt 1's time-out in the list and attempt 2 adds its own;
    // TryToConnect tells them apart.
    EXPECT_EQ(2, CountEvents(0, kTimeoutEvent));
    Take();
    RunFor(39000);    // up to 41000: attempt 1's time-out came due at 40750
    EXPECT_EQ(Timeline{}, Take());
    EXPECT_EQ(1, CountEvents(0, kTimeoutEvent)) << "the stale one is removed";
    EXPECT_TRUE(Entry(0)->DialState & DS_DIALING);
    // Attempt 2 was dialed at 1750, so its own time-out is due at 41750.
    RunFor(1000);
    EXPECT_EQ((Timeline{"41750 sent CMD_HANG_UP 0", "41750 RasHangUp 2"}), Take());
}

TEST_F(Scenario, TimeoutOnTheLastNumberEndsIdle)
{
    AddConnection({"Work", {"111"}, Emulate});
    Layout();
    UserDial(0);
    Pump();
    Take();
    RunFor(45000);
    EXPECT_EQ((Timeline{"40750 sent CMD_HANG_UP 0", "40750 RasHangUp 1"}), Take()) << "no beep";
    // The bits under DS_ATTEMPT_MASK keep the attempt count after the run, so they are masked out
    // before the state is compared with idle.
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    EXPECT_EQ(0, g_Events.Count);
}

TEST_F(Scenario, NoTimeoutWithoutEmulateBussy)
{
    AddConnection({"Work", {"111"}, [](ConnectionEntry* e) { e->DialingPeriod = 1000; }});
    Layout();
    UserDial(0);
    Pump();
    EXPECT_EQ(0, g_Events.Count);
}
