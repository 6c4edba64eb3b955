// The dial animation ends however a dial run ends: after the user's hang-up while dialing, a
// timer's stop-trying, a time-out with nothing left to try, and a waiting row whose retry was
// refused while another connection held the only device, the row shows a resting icon and the
// tray its first frame.
#include "scenario.h"
#include "program/engine/dialer.h"
#include "program/engine/scheduler.h"
#include "program/shell/tray.h"
#include "common/timesource.h"

namespace {

class Animation : public Scenario {
protected:
    bool ShowsAFrame(LONG i)
    {
        HICON icon = Row(i)->Icon;
        return icon == g_App.Icon.Dial2 || icon == g_App.Icon.Dial3 || icon == g_App.Icon.Dial4;
    }
    // Some ticks of animation, so that the row and the tray stand on a moving frame.
    void Animate()
    {
        RunFor(750);
        ASSERT_NE(0, TrayFrame());
    }
    void ExpectResting(LONG i, HICON icon)
    {
        Tick();
        EXPECT_EQ(0, TrayFrame());
        EXPECT_FALSE(ShowsAFrame(i));
        EXPECT_EQ(icon, Row(i)->Icon);
    }
    void SetUp() override
    {
        Scenario::SetUp();
        ResetTrayIcon();
    }
};

void Emulate(ConnectionEntry* e)
{
    e->EmulateBussy = 1;
    e->DialingPeriod = 40000;
}

}  // namespace

TEST_F(Animation, UserHangUpWhileDialing)
{
    AddConnection({"Work", {"111"}, nullptr});
    Layout();
    UserDial(0);
    Pump();
    Animate();
    UserHangUp(0, FALSE);
    Pump();
    ExpectResting(0, g_App.Icon.Disconnected);
}

TEST_F(Animation, StopTryingWhileWaiting)
{
    AddConnection({"Work", {"111", "222"}, [](ConnectionEntry* e) { e->Timeout = 10000; }});
    Layout();
    UserDial(0);
    Pump();
    Notice(0, 676);   // busy: number 2 after 10 s
    Animate();
    AddEvent(0, EV_INTERNAL | EV_STOP_TRYING, CurrentTick(), 0, 0);
    RunFor(1000);
    ASSERT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    ExpectResting(0, g_App.Icon.Disconnected);
}

TEST_F(Animation, DialTimeoutWithNothingLeftToTry)
{
    AddConnection({"Work", {"111"}, Emulate});
    Layout();
    UserDial(0);
    Pump();
    RunFor(40250);   // the time-out comes due at 40750
    ASSERT_NE(0, TrayFrame());
    RunFor(750);
    ASSERT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    ExpectResting(0, g_App.Icon.Disconnected);
}

TEST_F(Animation, WaitingRowRefusedWhileTheDeviceWasTaken)
{
    AddConnection({"A", {"111", "222"}, [](ConnectionEntry* e) { e->Timeout = 1500; }});
    AddConnection({"B", {"333"}, nullptr});
    Layout();
    UserDial(0);
    Pump();
    Notice(0, 676);   // A waits for number 2
    UserDial(1);
    Pump();           // B takes the only device: A's row is disabled
    Notice(RASCS_Connected);
    RunFor(2000);     // A's retry is refused on its disabled row: A is idle
    ASSERT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    ASSERT_EQ(1u, Row(0)->Disabled);
    ExpectResting(0, g_App.Icon.NoDevice);
    UserHangUp(1, TRUE);
    ExpectResting(0, g_App.Icon.Dial);
}
