// Sleep and resume: the tick count runs on while the machine sleeps, so the first pass after a
// resume sees a step of hours. A line lost in the sleep is found before that step is accounted
// and is charged one step, not the sleep; a resume broadcast has the next tick scan at once.
#include "scenario.h"
#include "program/engine/dialer.h"
#include "common/timesource.h"

namespace {

struct SleepCase {
    const char* Name;
    DWORD PauseMs;     // how far the clock moves on without a tick
    bool Lost;         // the line is gone when the program looks again
    WPARAM Broadcast;  // the resume broadcast sent before the next tick, or 0
    bool HungUp;       // within the second after the pause
    DWORD Charged;     // online time added by that second, ms; 0: the whole pause and more
    // How the end is told: as Windows reports it (no notice, the connection event), or by a
    // service that reports it through the dial's notifier (Connected with 628, or Disconnected).
    enum { Quiet, Signalled, NotifiedError, NotifiedDisconnect } Told;
};

void PrintTo(const SleepCase& c, std::ostream* os)
{
    *os << c.Name;
}

DWORD MonthOnline(const ConnectionEntry* e)
{
    return e->DayCounter + e->NightCounter + e->WeekendCounter;
}

}  // namespace

class SleepAndResume : public Scenario, public ::testing::WithParamInterface<SleepCase> {};

TEST_P(SleepAndResume, ALineLostInThePauseIsChargedOneStep)
{
    const SleepCase& c = GetParam();
    AddConnection({"Work", {"111"}, [](ConnectionEntry* e) { e->DayRate = 278; }});
    Layout();
    UserDial(0);
    Pump();
    Notice(RASCS_Connected);
    RunFor(5250);
    const DWORD online = MonthOnline(Entry(0));
    const DWORD callBefore = Entry(0)->AccountedTick - Entry(0)->ConnectTick;
    ASSERT_GE(online, 4000u);
    Take();

    AdvanceSimulatedClock(c.PauseMs);
    HRASCONN line = Entry(0)->RasConn;
    if (c.Lost && c.Told == SleepCase::Signalled) {
        LineEnds(628, line);   // handled at once, before the next tick
    } else if (c.Lost) {
        fake_ras::Vanish(line);
        // The notifier's notice is handled at once, before the next tick.
        if (c.Told == SleepCase::NotifiedError)
            Notice(RASCS_Connected, 628, line);   // the port was disconnected
        else if (c.Told == SleepCase::NotifiedDisconnect)
            Notice(RASCS_Disconnected, 0, line);
    }
    if (c.Broadcast)
        SendMessageA(Window, WM_POWERBROADCAST, c.Broadcast, 0);
    RunFor(1000);

    const ConnectionEntry* e = Entry(0);
    EXPECT_EQ(c.HungUp, e->RasConn == 0);
    EXPECT_EQ(c.HungUp, !(e->DialState & DS_CONNECTED));
    DWORD charged = MonthOnline(e) - online;
    if (c.Charged) {
        EXPECT_EQ(c.Charged, charged);
        EXPECT_EQ(callBefore + c.Charged, e->AccountedTick - e->ConnectTick) << "the call's length leaves the pause out";
        EXPECT_LT(e->MonthCost, 3600u * 278) << "less than an hour's cost";
    } else {
        EXPECT_GE(charged, c.PauseMs) << "a line that is still up was online all along";
    }
}

INSTANTIATE_TEST_SUITE_P(Pauses, SleepAndResume, ::testing::Values(
    SleepCase{"LostInASleep", 2 * 3600000, true, 0, true, 1000, SleepCase::Quiet},
    SleepCase{"LostInASleepAnnounced", 2 * 3600000, true, PBT_APMRESUMEAUTOMATIC, true, 1000, SleepCase::Quiet},
    SleepCase{"LostInAPauseOfSixSeconds", 6000, true, 0, true, 1000, SleepCase::Quiet},
    SleepCase{"UpThroughASleep", 2 * 3600000, false, 0, false, 0, SleepCase::Quiet},
    // No pause by the clock, but the system says it resumed: the next tick scans.
    SleepCase{"LostAtAResume", 0, true, PBT_APMRESUMESUSPEND, true, 1000, SleepCase::Quiet},
    SleepCase{"LostAtAResumeUnannounced", 0, true, 0, false, 1000, SleepCase::Quiet},   // found by the 8 s scan later
    // The service signals the line's end at the resume, before any tick has run.
    SleepCase{"EndedInASleepSignalled", 2 * 3600000, true, 0, true, 1000, SleepCase::Signalled},
    // A service that reports the end through the dial's notifier, handled before any tick.
    SleepCase{"EndedInASleepNotifiedWith628", 2 * 3600000, true, 0, true, 1000, SleepCase::NotifiedError},
    SleepCase{"EndedInASleepNotifiedDisconnected", 2 * 3600000, true, 0, true, 1000, SleepCase::NotifiedDisconnect}),
    [](const ::testing::TestParamInfo<SleepCase>& info) { return std::string(info.param.Name); });
