// A connected line that goes away: error 628, the Disconnected state and a line the scan no
// longer finds (LINK_LOST), each with and without RestoreConnection, on a service that reports
// the end to the dial notifier and on one that only signals its connection notification (as
// Windows does after Connected): the program takes the same path at the same time in both.
#include "scenario.h"
#include "program/engine/dialer.h"
#include "program/engine/scheduler.h"
#include "program/shell/startup.h"

namespace {

enum class Loss { Error628, Error629, Disconnected, LinkLost };

struct LossCase {
    const char* Name;
    Loss How;
    DWORD Restore;
    Timeline Expected;    // from the loss at 2000 ms on, 4 s of ticks included
    int StatusText;       // program text the status line ends with, 0 when not checked
};

[[maybe_unused]] void PrintTo(const LossCase& c, std::ostream* os)
{
    *os << c.Name;
}

}  // namespace

class LineLoss : public Scenario, public ::testing::WithParamInterface<std::tuple<LossCase, bool>> {};

TEST_P(LineLoss, HangsUpAndReconnectsOnlyWhenAsked)
{
    const LossCase& c = std::get<0>(GetParam());
    bool windows = std::get<1>(GetParam());   // no notice after Connected
    AddConnection({"Work", {"111", "222"}, [&](ConnectionEntry* e) {
        e->RestoreConnection = c.Restore;
        e->UseSound = 1;
        e->RunApplications = 1;
        e->Timeout = 2000;
    }});
    Layout();
    UserDial(0);
    Pump();
    Notice(RASCS_Connected);
    RunFor(1750);   // the loss falls between two once-a-second passes
    Entry(0)->PhoneIndex = 1;   // a reconnect starts again from the first free number
    Take();

    switch (c.How) {
    case Loss::Error628: windows ? LineEnds(628) : Notice(0, 628); break;
    case Loss::Error629: windows ? LineEnds(629) : Notice(0, 629); break;
    case Loss::Disconnected: windows ? LineEnds(0) : Notice(RASCS_Disconnected); break;
    case Loss::LinkLost:
        // What the scan does when the line is gone without a notice.
        fake_ras::Vanish(Entry(0)->RasConn);
        Entry(0)->LinkEvents |= LINK_LOST;
        break;
    }
    RunFor(4000);
    EXPECT_EQ(c.Expected, Take());
    EXPECT_EQ(c.Restore ? 1u : 0u, g_Engine.ActiveCount) << "a reconnect is dialing";
    if (c.StatusText) {
        EXPECT_EQ(std::string(Text(50)) + "222 :\n" + Text(c.StatusText), g_Engine.StatusText);
    }
    if (!c.Restore) {
        EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
        EXPECT_EQ(0, g_Events.Count);
    }
}

INSTANTIATE_TEST_SUITE_P(Losses, LineLoss, ::testing::Combine(::testing::Values(
    LossCase{"Error628Restored", Loss::Error628, 1,
             {"1750 sent CMD_HANG_UP 0", "1750 RasHangUp 1", "1750 posted MSG_PLAY_EVENT_SOUND 2 #0",
              "1750 posted MSG_RUN_APPS 2 #0", "3750 posted CMD_DIAL 0", "3750 RasDial Work ' 111'"}, 0},
    LossCase{"Error629Restored", Loss::Error629, 1,
             {"1750 sent CMD_HANG_UP 0", "1750 RasHangUp 1", "1750 posted MSG_PLAY_EVENT_SOUND 2 #0",
              "1750 posted MSG_RUN_APPS 2 #0", "3750 posted CMD_DIAL 0", "3750 RasDial Work ' 111'"}, 0},
    LossCase{"Error628NotRestored", Loss::Error628, 0,
             {"1750 sent CMD_HANG_UP 0", "1750 RasHangUp 1", "1750 beep"}, 0},
    LossCase{"DisconnectedRestored", Loss::Disconnected, 1,
             {"1750 sent CMD_HANG_UP 0", "1750 RasHangUp 1", "1750 beep",
              "1750 posted MSG_PLAY_EVENT_SOUND 2 #0", "1750 posted MSG_RUN_APPS 2 #0",
              "3750 posted CMD_DIAL 0", "3750 RasDial Work ' 111'"}, 0},
    LossCase{"DisconnectedNotRestored", Loss::Disconnected, 0,
             {"1750 sent CMD_HANG_UP 0", "1750 RasHangUp 1", "1750 beep"}, 37},
    LossCase{"LinkLostRestored", Loss::LinkLost, 1,
             {"2750 sent CMD_HANG_UP 0", "2750 RasHangUp 1", "2750 posted MSG_PLAY_EVENT_SOUND 2 #0",
              "2750 posted MSG_RUN_APPS 2 #0", "4750 posted CMD_DIAL 0", "4750 RasDial Work ' 111'"}, 0},
    LossCase{"LinkLostNotRestored", Loss::LinkLost, 0,
             {"2750 sent CMD_HANG_UP 0", "2750 RasHangUp 1", "2750 posted MSG_PLAY_EVENT_SOUND 2 #0",
              "2750 posted MSG_RUN_APPS 2 #0"}, 0}), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<LossCase, bool>>& i) {
        return std::string(std::get<0>(i.param).Name) + (std::get<1>(i.param) ? "Windows" : "Notifier");
    });

// A connected line whose end the service only signals through its connection notification.
class SignalledLineEnd : public Scenario {
protected:
    void ConnectAndEnd()
    {
        AddConnection({"Work", {"111"}, nullptr});
        Layout();
        UserDial(0);
        Pump();
        Notice(RASCS_Connected);
        RunFor(1750);
        Take();
        fake_ras::EndLine(fake_ras::LastHandle(), 628);
    }
};

// A tick that another loop than the program's dispatches (a menu's, a dialog's, here the test's
// pump) takes the end.
TEST_F(SignalledLineEnd, IsTakenByTheNextTickOfAnotherLoop)
{
    ConnectAndEnd();
    Pump();
    Tick();
    EXPECT_EQ((Timeline{"2000 sent CMD_HANG_UP 0", "2000 RasHangUp 1", "2000 beep"}), Take());
    EXPECT_EQ(0u, Entry(0)->RasConn);
}

// The program's message loop waits on the notification with the queue: the end is taken at its
// signal, with no tick, and before a message already queued.
TEST_F(SignalledLineEnd, IsTakenByTheMessageLoopAtItsSignal)
{
    ConnectAndEnd();
    PostQuitMessage(0);
    RunMessageLoop();
    EXPECT_EQ((Timeline{"1750 sent CMD_HANG_UP 0", "1750 RasHangUp 1", "1750 beep"}), Take());
    EXPECT_EQ(0u, Entry(0)->RasConn);
}

TEST_F(Scenario, DisconnectedWhileDialingLeavesNoDialingState)
{
    AddConnection({"Work", {"111"}, nullptr});
    Layout();
    UserDial(0);
    Pump();
    Notice(RASCS_ConnectDevice);
    Notice(RASCS_Disconnected);
    EXPECT_EQ(0u, Entry(0)->RasConn);
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    EXPECT_EQ(0u, g_Engine.ActiveCount);
}
