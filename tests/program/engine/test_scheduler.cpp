// The event list: adding, dropping and arming events, the once-a-second pass that fires
// them, and the re-planning after the connection array changed shape.
#include "scenario.h"
#include "support/fake_ras.h"
#include "program/engine/dialer.h"
#include "program/engine/scheduler.h"
#include "program/tariff/calendar.h"
#include "common/timesource.h"

namespace {

// Builds event lists by hand, then calls the list functions on them directly or lets simulated
// time run the program's own passes over them. The results are read from what stays in g_Events
// and from the timeline, whose lines begin with the milliseconds since Start. The first pass falls
// at 750 and the next ones 1000 apart, so an event meant for the first pass is due at Start + 750.
// EV_INTERNAL tells the program's own events from timer events: kRedial carries TF_CONNECT as a
// connect timer does.
const DWORD kRedial = EV_INTERNAL | EV_REDIAL | TF_CONNECT;
const DWORD kStop = EV_INTERNAL | EV_STOP_TRYING;
const DWORD kLimit = EV_INTERNAL | EV_DISCONNECT_AFTER;

// An event as the timer planning makes it from a stored timer.
ScheduledEvent* TimerEvent(LONG entry, DWORD flags, DWORD due, DWORD period = 0, DWORD disconnectAfter = 0,
                           DWORD tryToConnect = 0)
{
    // AddEvent leaves Period at 0 and returns null for an index that names no connection, so the
    // period is set afterwards and only on a real event.
    ScheduledEvent* ev = AddEvent(entry, flags, due, disconnectAfter, tryToConnect);
    if (ev)
        ev->Period = period;
    return ev;
}

// The flags in list order, so that one comparison shows which events survived and that their order
// was kept.
std::vector<DWORD> Flags()
{
    std::vector<DWORD> f;
    for (LONG i = 0; i < g_Events.Count; i++)
        f.push_back(((ScheduledEvent*)DynGet(&g_Events, i))->EventFlags);
    return f;
}

}  // namespace

// Three idle connections at indexes 0 to 2, with UseTimers on so that their timer events act when
// due.
class EventList : public Scenario {
protected:
    void SetUp() override
    {
        Scenario::SetUp();
        for (const char* name : {"A", "B", "C"})
            AddConnection({name, {"1"}, [](ConnectionEntry* e) { e->UseTimers = 1; }});
        Layout();
    }
};

TEST_F(EventList, AddEventOnlyForAConnection)
{
    // Index 3 is one past the last connection; both bad indexes must leave the list empty.
    EXPECT_EQ(nullptr, AddEvent(3, kRedial, 1, 2, 3));
    EXPECT_EQ(nullptr, AddEvent(-1, kRedial, 1, 2, 3));
    EXPECT_EQ(0, g_Events.Count);
    ScheduledEvent* ev = AddEvent(2, kRedial, 100, 7, 9);
    ASSERT_NE(nullptr, ev);
    EXPECT_EQ(0u, ev->Period);
    EXPECT_EQ(100u, ev->DueTick);
    EXPECT_EQ(7u, ev->DisconnectAfter);
    EXPECT_EQ(9u, ev->TryToConnect);
    EXPECT_EQ(kRedial, ev->EventFlags);
    EXPECT_EQ(2u, ev->EventEntry);
}

TEST_F(EventList, DropRemovesExactlyTheConnectionsEventsOfOneKind)
{
    // Connection 1 has two timer events and two internal ones, mixed with events of 0 and 2. Each
    // drop takes one kind and returns whether it removed anything, hence FALSE the second time.
    TimerEvent(1, TF_CONNECT | TF_DAILY, 10);
    AddEvent(1, kRedial, 10, 0, 0);
    AddEvent(1, kStop, 10, 0, 0);        // two in a row: the walk looks at the one moved up
    TimerEvent(0, TF_HOURLY, 10);
    TimerEvent(1, TF_PERIODIC, 10);
    AddEvent(2, kRedial, 10, 0, 0);
    EXPECT_TRUE(DropInternalEvents(1));
    EXPECT_EQ((std::vector<DWORD>{TF_CONNECT | TF_DAILY, TF_HOURLY, TF_PERIODIC, kRedial}), Flags());
    EXPECT_FALSE(DropInternalEvents(1));
    EXPECT_TRUE(DropTimerEvents(1));
    EXPECT_EQ((std::vector<DWORD>{TF_HOURLY, kRedial}), Flags());
    EXPECT_FALSE(DropTimerEvents(1));
}

TEST_F(EventList, ArmDisconnectAfterArmsTheFirstUnarmedLimitOnly)
{
    // Another connection's limit stands first, so the search has to match the connection as well
    // as the unarmed state.
    AddEvent(1, kLimit, EV_NOT_ARMED, 5000, 0);
    AddEvent(0, kLimit, 777, 1000, 0);            // already armed
    AddEvent(0, kLimit, EV_NOT_ARMED, 2000, 0);
    AddEvent(0, kLimit, EV_NOT_ARMED, 3000, 0);
    ArmDisconnectAfter(0, 100000);
    auto due = [](LONG i) { return ((ScheduledEvent*)DynGet(&g_Events, i))->DueTick; };
    EXPECT_EQ(EV_NOT_ARMED, due(0));
    EXPECT_EQ(777u, due(1));
    // The connect tick plus the limit: 100000 + 2000. The second unarmed limit of connection 0
    // keeps waiting.
    EXPECT_EQ(102000u, due(2));
    EXPECT_EQ(EV_NOT_ARMED, due(3));
}

TEST_F(EventList, DueEventsFireRearmOrLeave)
{
    DWORD now = Start + 750;   // the first pass
    TimerEvent(0, TF_CONNECT | TF_DAILY, now, 0, 1800000, 600000);
    // Five ms overdue, yet the next due tick below is now + 9000000: a re-arm counts from the
    // pass, not from the old due tick.
    TimerEvent(1, TF_PERIODIC, now - 5, 9000000);
    TimerEvent(1, TF_HOURLY, now);
    TimerEvent(1, TF_CONNECT | TF_DAILY, now + 1);  // not due yet
    // The entry is overwritten after the add because AddEvent would refuse index 7.
    TimerEvent(2, TF_CONNECT | TF_DAILY, now)->EventEntry = 7;   // names no connection: stays
    RunFor(1000);
    EXPECT_EQ((Timeline{"750 posted CMD_DIAL 0", "750 RasDial A ' 1'", "750 posted CMD_HANG_UP 1",
                        "750 posted CMD_HANG_UP 1"}),
              Take()) << "periodic and hourly timers without TF_CONNECT are disconnect timers";
    // The fired daily timer has left the list. Its dial appended two events: a stop due 600000 ms
    // on, from TryToConnect, and a limit that carries DisconnectAfter but stays unarmed until the
    // line is connected.
    EXPECT_EQ((std::vector<DWORD>{TF_PERIODIC, TF_HOURLY, TF_CONNECT | TF_DAILY, TF_CONNECT | TF_DAILY, kStop, kLimit}),
              Flags());
    auto ev = [](LONG i) { return (ScheduledEvent*)DynGet(&g_Events, i); };
    EXPECT_EQ(now + 9000000, ev(0)->DueTick);
    EXPECT_EQ(now + 3600000, ev(1)->DueTick);
    EXPECT_EQ(7u, ev(3)->EventEntry);
    EXPECT_EQ(now + 600000, ev(4)->DueTick);
    EXPECT_EQ(EV_NOT_ARMED, ev(5)->DueTick);
    EXPECT_EQ(1800000u, ev(5)->DisconnectAfter);
}

// The tick count wraps every 49.7 days: an event due just past the wrap is not due before it,
// re-arms carry on across it, and an unarmed limit stays unarmed on both sides.
TEST_F(EventList, TicksAreComparedAcrossTheWrap)
{
    SYSTEMTIME now = {2024, 3, 2, 5, 10, 0, 0, 0};
    SimulateClock(0xFFFFFFFFu - 5000, &now);
    SyncLocalClock();
    // The clock was just moved, so Start is taken again; due ticks and timeline times are both
    // measured from it.
    Start = CurrentTick();
    DWORD pass = Start + 750;
    AddEvent(0, EV_INTERNAL | TF_CONNECT, pass + 8000, 0, 0);   // due at tick 3749
    TimerEvent(1, TF_PERIODIC, pass, 3000);
    AddEvent(2, kLimit, EV_NOT_ARMED, 60000, 0);
    TimerEvent(2, TF_HOURLY, pass + 1000);                     // 0xFFFFF... + 1000: before the wrap
    RunFor(8000);
    // The count wraps about 5 s after Start, so the periodic timer fires twice before the wrap
    // (750, 3750) and once after it (6750).
    EXPECT_EQ((Timeline{"750 posted CMD_HANG_UP 1", "1750 posted CMD_HANG_UP 2", "3750 posted CMD_HANG_UP 1",
                        "6750 posted CMD_HANG_UP 1"}),
              Take()) << "nothing fires early past the wrap";
    EXPECT_NE(nullptr, FindEvent(0, EV_INTERNAL | TF_CONNECT));
    RunFor(1000);
    EXPECT_EQ((Timeline{"8750 posted CMD_DIAL 0", "8750 RasDial A ' 1'"}), Take());
    EXPECT_EQ(EV_NOT_ARMED, FindEvent(2, kLimit)->DueTick);
    EXPECT_EQ(pass + 1000 + 3600000, FindEvent(2, TF_HOURLY)->DueTick);
}

// A record with two kind bits is planned by the first of them, and so re-armed: an hourly
// timer that also carries the periodic bit (its Period word holds its date, 0) stays hourly.
TEST_F(EventList, TwoKindBitsRearmByTheBitThatPlannedIt)
{
    DWORD now = Start + 750;
    TimerEvent(1, TF_HOURLY | TF_PERIODIC, now, 0);
    // A daily timer leaves the list once fired. Were its periodic bit followed instead, Period 0
    // would make it due again at every pass and post more hang-ups.
    TimerEvent(2, TF_DAILY | TF_PERIODIC, now, 0);
    RunFor(3000);
    EXPECT_EQ((Timeline{"750 posted CMD_HANG_UP 1", "750 posted CMD_HANG_UP 2"}), Take());
    ASSERT_EQ((std::vector<DWORD>{TF_HOURLY | TF_PERIODIC}), Flags());
    EXPECT_EQ(now + 3600000, ((ScheduledEvent*)DynGet(&g_Events, 0))->DueTick);
}

TEST_F(EventList, FiredOnceTimerGoesAndHasTheTimersPlannedAnew)
{
    DWORD now = Start + 750;
    TimerEvent(2, TF_ONCE, now);   // a disconnect timer for an idle line
    RunFor(1000);
    // The 8 is the actions page's bit, which has the stored timers planned anew.
    EXPECT_EQ((Timeline{"750 posted CMD_HANG_UP 2", "750 posted MSG_SETTINGS_CHANGED 0 8"}), Take());
    EXPECT_TRUE(Flags().empty());
}

TEST_F(EventList, WithUseTimersOffTimerEventsComeDueButActOnNothing)
{
    for (LONG i = 0; i < 3; i++)
        Entry(i)->UseTimers = 0;
    DWORD now = Start + 750;
    TimerEvent(0, TF_CONNECT | TF_DAILY, now, 0, 0, 600000);
    TimerEvent(1, TF_PERIODIC, now, 0);   // period 0: due at every pass
    AddEvent(0, EV_INTERNAL | TF_CONNECT, now, 0, 0);   // internal events still act
    RunFor(3000);
    EXPECT_EQ((Timeline{"750 posted CMD_DIAL 0", "750 RasDial A ' 1'"}), Take());
    // The daily timer left without dialing or adding a stop event, although its TryToConnect is
    // set.
    ASSERT_EQ((std::vector<DWORD>{TF_PERIODIC}), Flags());
    // Passes ran at 750, 1750 and 2750; with period 0 the due tick is that of the last pass.
    EXPECT_EQ(Start + 2750, ((ScheduledEvent*)DynGet(&g_Events, 0))->DueTick);
}

TEST_F(EventList, ConnectTimerOnAnOpenLineDoesNothing)
{
    UserDial(0);
    Pump();
    Notice(RASCS_Connected);
    Take();
    // Both durations are set, so the empty list below also shows that no stop or limit event is
    // made when no dial follows.
    TimerEvent(0, TF_CONNECT | TF_DAILY, Start, 0, 60000, 60000);
    RunFor(1000);
    EXPECT_EQ(Timeline{}, Take());
    EXPECT_EQ(0, g_Events.Count);
}

TEST_F(EventList, StopTryingEndsEveryConnectionsDialingInOnePass)
{
    for (LONG i : {0, 1}) {
        // The low bits of DialState count the attempts, here 3, beside the waiting bit.
        Entry(i)->DialState = DS_WAITING | 3;
        AddEvent(i, kRedial, Start + 60000, 0, 0);
        AddEvent(i, kStop, Start + 750, 0, 0);
    }
    // Ending connection 0 removes its redial and its stop event while the pass is walking the
    // list; the walk must still reach connection 1's stop.
    RunFor(1000);
    EXPECT_EQ((Timeline{"750 posted CMD_HANG_UP 0", "750 posted CMD_HANG_UP 1"}), Take());
    EXPECT_EQ(0, g_Events.Count);
    EXPECT_EQ(3u, Entry(0)->DialState) << "attempts kept, state bits cleared";
    EXPECT_EQ(3u, Entry(1)->DialState);
}

TEST_F(Scenario, TryToConnectGivesUpOnALineThatStaysBusy)
{
    AddConnection({"Work", {"111"}, [](ConnectionEntry* e) {
        e->UseTimers = 1;
        e->AutoRedile = 1;
    }});
    Layout();
    TimerEvent(0, TF_CONNECT | TF_DAILY, Start, 0, 0, 600000);
    HRASCONN answered = 0;
    int dials = 0;
    while (Elapsed() < 700000) {
        Tick();
        HRASCONN line = fake_ras::LastHandle();
        // Each new line is answered busy once, and only while the connection holds it; a handle
        // already answered is passed over.
        if (line != answered && Entry(0)->RasConn == line) {
            answered = line;
            dials++;
            Notice(0, 676);
        }
    }
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    EXPECT_EQ(0, g_Events.Count);
    // Dials at 750, 10750 and so on to 590750 make 60; the next would fall at 600750, when the
    // stop event is due.
    EXPECT_EQ(60, dials) << "every 10 s for 10 minutes";
    Timeline t = Take();
    EXPECT_EQ("600750 posted CMD_HANG_UP 0", t.back());
}

TEST_F(Scenario, DisconnectAfterHangsUpThatLongAfterTheConnect)
{
    AddConnection({"Work", {"111"}, [](ConnectionEntry* e) { e->UseTimers = 1; }});
    Layout();
    TimerEvent(0, TF_CONNECT | TF_WEEKLY, Start, 0, 1800000, 0);
    RunFor(1000);
    // The limit must count from the connect, so a long dial is put between the two to tell them
    // apart.
    RunFor(20000);    // a long dial
    Notice(RASCS_Connected);
    DWORD connectedAt = Elapsed();
    Take();
    // Connected at 21000, the limit is due at 1821000. The clock jumps to 1820000, the next second
    // brings no pass at or after the due tick, and the pass at 1821750 hangs up.
    AdvanceSimulatedClock(1800000 - 1000);
    RunFor(1000);
    EXPECT_EQ(Timeline{}, Take());
    RunFor(1000);
    Timeline t = Take();
    ASSERT_EQ(2u, t.size());
    EXPECT_EQ(std::to_string(connectedAt + 1800000 + 750) + " posted CMD_HANG_UP 0", t[0]);
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
}

TEST_F(EventList, ReplanKeepsInternalEventsWithTheirConnection)
{
    AddEvent(0, kRedial, 100, 0, 0);
    AddEvent(1, kLimit, EV_NOT_ARMED, 5000, 0);
    TimerEvent(1, TF_CONNECT | TF_DAILY, 100);
    AddEvent(2, kRedial, 300, 0, 0);
    // Pinning comes before the array changes, while each event's index still names its own
    // connection.
    PinInternalEvents();
    DynRemove(&g_Connections, 0);       // "A" left the phonebook; B and C move up
    AppendConnection("A2", {"4"});       // may take A's old block
    ReplanAllEvents();
    // A's redial went with A and was not handed to A2, even if that took A's old block. B's timer
    // event is gone too, since re-planning keeps only internal events.
    ASSERT_EQ((std::vector<DWORD>{kLimit, kRedial}), Flags());
    auto ev = [](LONG i) { return (ScheduledEvent*)DynGet(&g_Events, i); };
    EXPECT_EQ(0u, ev(0)->EventEntry) << "B's limit follows B to index 0";
    EXPECT_EQ(1u, ev(1)->EventEntry) << "C's redial follows C to index 1";
    EXPECT_EQ(300u, ev(1)->DueTick);
}

TEST_F(EventList, EntryAddedThatChangedNothingLeavesTheEvents)
{
    fake_ras::Install(Devices, {{"A", "1"}, {"B", "1"}, {"C", "1"}});   // the phonebook as it is
    AddEvent(1, kRedial, 100, 0, 0);
    TimerEvent(1, TF_CONNECT | TF_DAILY, 100);
    EXPECT_EQ(0, SendMessageA(Window, MSG_ENTRY_ADDED, 0, 0));
    // A re-plan would have dropped the hand-made timer event, so a count of 2 shows that none took
    // place.
    EXPECT_EQ(2, g_Events.Count);
    EXPECT_EQ(1u, ((ScheduledEvent*)DynGet(&g_Events, 0))->EventEntry);
}
