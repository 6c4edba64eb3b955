// Dialing scenarios: the walk over a connection's phone numbers on busy lines, redials of the same
// number, refused and impossible dials, the device count and the adoption of open connections.
#include "scenario.h"
#include "program/engine/dialer.h"
#include "program/engine/scheduler.h"
#include "program/engine/phonebook.h"
#include "common/timesource.h"
#include "formats/orvanta1.h"
#include <string.h>

namespace {

// Returns what stands between the first and the last quote of a timeline line: "0 RasDial Work '
// 111'" gives " 111", with its leading blank. A line without a quote gives an empty string.
std::string Number(const std::string& line)
{
    size_t open = line.find('\'');
    size_t close = line.rfind('\'');
    return open == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

// A timeline line starts with its time in milliseconds since the start of the test, so "1750
// posted CMD_RETRY 0" gives 1750. std::stol throws if no number stands there.
long TimeOf(const std::string& line)
{
    return std::stol(line.substr(0, line.find(' ')));
}

// Compares the whole text after the time, so "beep" matches "0 beep" at whatever time it happened,
// but not a line that merely contains the word.
bool Contains(const Timeline& t, const std::string& what)
{
    for (const std::string& line : t)
        if (line.substr(line.find(' ') + 1) == what)
            return true;
    return false;
}

// One step of a walk: the composed number dialed and how long after the busy notice it was
// dialed at the least (the scheduler fires at the next once-a-second pass, within 1 s).
struct Step {
    // Written with the leading blank that the composed number carries: " 111" for the phone "111".
    const char* Number;
    DWORD Delay;
};

struct WalkCase {
    const char* Name;
    // A phone whose text ends in " Disabled" is a marked number, which the walk skips.
    std::vector<std::string> Phones;
    DWORD AutoRedile;
    bool MarkAllAfterFirstDial;   // the user marks every number while the first one rings
    // The first step is the user's own dial, so its Delay is not checked; the later steps each
    // follow a busy notice.
    std::vector<Step> Steps;
    bool EndsIdle;                // after the last step, one more busy ends the walk
};

// googletest finds this overload by the argument's namespace and prints the case's name in its
// messages instead of the bytes of the struct. It has to stay in the same namespace as WalkCase.
void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.Name;
}

}  // namespace

class BusyWalk : public Scenario, public ::testing::WithParamInterface<WalkCase> {};

// Plays one walk: the user's dial is checked first, then each further step is started by a busy
// notice (676) and checked for its hang-up, its delay, its number and its attempt count. If the
// case ends idle, one last busy must leave no event, no line and no counted device behind.
TEST_P(BusyWalk, DialsTheNumbersInTurn)
{
    const WalkCase& c = GetParam();
    AddConnection({"Work", c.Phones, [&](ConnectionEntry* e) { e->AutoRedile = c.AutoRedile; }});
    Layout();
    UserDial(0);
    Pump();
    Timeline first = Take();
    ASSERT_EQ(2u, first.size());
    EXPECT_EQ("0 posted CMD_DIAL 0", first[0]);
    EXPECT_EQ(c.Steps[0].Number, Number(first[1]));
    // The marks are set only after the first number was dialed. A dial started with every number
    // marked would take the mark off the first one, while a walk already under way finds nothing
    // to go on to and ends.
    if (c.MarkAllAfterFirstDial)
        for (DWORD i = 0; i < Entry(0)->PhoneCount; i++)
            DisablePhone(Entry(0)->Phones[i]);

    for (size_t s = 1; s < c.Steps.size(); s++) {
        DWORD busyAt = Elapsed();
        // The handle of the line that is now busy. A different LastHandle later on shows that the
        // next number was dialed.
        HRASCONN line = fake_ras::LastHandle();
        Notice(0, 676);
        EXPECT_EQ(DS_WAITING, Entry(0)->DialState & ~DS_ATTEMPT_MASK) << "step " << s;
        // The limit of 20 s lies above the longest delay of a case, 10000 ms plus up to one pass,
        // so a walk that wrongly stops fails the checks below instead of looping for ever.
        while (fake_ras::LastHandle() == line && Elapsed() < busyAt + 20000)
            Tick();
        Timeline t = Take();
        // The four lines are the hang-up command, RasHangUp, the posted retry and the new RasDial.
        ASSERT_EQ(4u, t.size()) << "step " << s;
        EXPECT_EQ(std::to_string(busyAt) + " sent CMD_HANG_UP 0", t[0]);
        EXPECT_EQ(std::to_string(busyAt) + " RasHangUp " + std::to_string((UINT_PTR)line), t[1]);
        ASSERT_NE(std::string::npos, t[2].find("posted CMD_RETRY 0")) << t[2];
        DWORD delay = TimeOf(t[2]) - busyAt;
        // A busy at 0 with a Delay of 1000 is due between the passes at 750 and 1750, so it is
        // dialed after 1750 ms. The next busy, at 1750, is due at 2750, exactly on a pass, and
        // waits just 1000 ms. Both lie in the range from Delay up to, but not including, Delay +
        // 1000.
        EXPECT_GE(delay, c.Steps[s].Delay) << "step " << s;
        EXPECT_LT(delay, c.Steps[s].Delay + 1000) << "step " << s;
        EXPECT_EQ(c.Steps[s].Number, Number(t[3])) << "step " << s;
        EXPECT_EQ(DS_DIALING, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
        // Each dial of the walk raises the attempt count by one: step 1 is attempt 2.
        EXPECT_EQ(s + 1, Entry(0)->DialState & DS_ATTEMPT_MASK);
    }
    if (!c.EndsIdle)
        return;
    DWORD busyAt = Elapsed();
    Notice(0, 676);
    Timeline end = Take();
    // Hang-up command, RasHangUp and beep: no retry is posted once the walk has run out.
    ASSERT_EQ(3u, end.size());
    EXPECT_EQ(std::to_string(busyAt) + " beep", end[2]);
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    EXPECT_EQ(0, Entry(0)->PhoneIndex);
    EXPECT_EQ(0u, Entry(0)->RasConn);
    EXPECT_EQ(0u, g_Engine.ActiveCount);
    EXPECT_EQ(0, g_Events.Count);
    EXPECT_TRUE(IsWindowVisible(Window));
    EXPECT_EQ(g_App.Icon.Failed, Row(0)->Icon);
    RunFor(15000);
    EXPECT_EQ(Timeline{}, Take()) << "an exhausted walk starts nothing more";
}

// Within a pass the next number follows after 1000 ms. A new pass that begins with the first
// number waits 10000 ms, but where the first number is marked and the pass begins with the second,
// the wait is again 1000 ms. With AutoRedile at 0 there is no new pass.
INSTANTIATE_TEST_SUITE_P(Walks, BusyWalk, ::testing::Values(
    WalkCase{"TwoBusyNoRedial", {"111", "222"}, 0, false, {{" 111", 0}, {" 222", 1000}}, true},
    WalkCase{"TwoBusyRedialStartsOverAfterRedileAfter", {"111", "222"}, 1, false,
             {{" 111", 0}, {" 222", 1000}, {" 111", 10000}, {" 222", 1000}, {" 111", 10000}}, false},
    WalkCase{"MarkedNumbersSkipped", {"1", "2 Disabled", "3 Disabled", "4"}, 0, false,
             {{" 1", 0}, {" 4", 1000}}, true},
    WalkCase{"FirstMarkedNewPassAfterTimeout", {"1 Disabled", "2", "3"}, 1, false,
             {{" 2", 0}, {" 3", 1000}, {" 2", 1000}, {" 3", 1000}}, false},
    WalkCase{"AllMarkedDialsTheFirstUnmarked", {"1 Disabled", "2 Disabled"}, 0, false, {{" 1", 0}}, true},
    WalkCase{"AllMarkedDuringRedialWalkEnds", {"1", "2"}, 1, true, {{" 1", 0}}, true}),
    [](const ::testing::TestParamInfo<WalkCase>& i) { return std::string(i.param.Name); });

// The mark is part of the stored phone text, so the dial rewrites Phones[0] itself and leaves the
// other entries as they are.
TEST_F(Scenario, AllMarkedNumbersLoseTheMarkOnTheFirstOnly)
{
    AddConnection({"Work", {"1 Disabled", "2 Disabled"}, nullptr});
    Layout();
    UserDial(0);
    Pump();
    EXPECT_STREQ("1", Entry(0)->Phones[0]);
    EXPECT_STREQ("2 Disabled", Entry(0)->Phones[1]);
}

TEST_F(Scenario, BusyStatusTextNamesNumberErrorAndNextNumber)
{
    AddConnection({"Work", {"111", "222"}, nullptr});
    Layout();
    UserDial(0);
    Pump();
    Notice(RASCS_ConnectDevice);
    EXPECT_EQ(std::string(Text(50)) + "111 :\n" + Text(11), g_Engine.StatusText);
    Notice(0, 676);
    // The text is put together from the number that failed, the error text of the service and what
    // comes next; here that is the other number.
    EXPECT_EQ(std::string(Text(50)) + "111" + Text(51) + "error 676" + STATUS_NEXT_NUMBER, g_Engine.StatusText);
    EXPECT_EQ(g_App.Icon.Failed, Row(0)->Icon);
    const ScheduledEvent* redial = FindEvent(0, EV_INTERNAL | EV_REDIAL | TF_CONNECT);
    ASSERT_NE(nullptr, redial);
    // The busy notice came at 0, so the redial is due one second later; the event only posts the
    // retry when a pass finds it due.
    EXPECT_EQ(Start + 1000, redial->DueTick);
}

class RedialError : public Scenario, public ::testing::WithParamInterface<DWORD> {};

// These errors keep the walk on its number: "222" is there to be dialed and must not be. The
// rounds take 4 s each. In the first, the redial is due at 3000, so the row still waits at 2000
// and is dialed by the pass at 3750; the second round starts at 4000 and runs the same way.
TEST_P(RedialError, DialsTheSameNumberAgainAfterTimeout)
{
    DWORD error = GetParam();
    AddConnection({"Work", {"111", "222"}, [](ConnectionEntry* e) { e->Timeout = 3000; }});
    Layout();
    UserDial(0);
    Pump();
    for (int round = 0; round < 3; round++) {
        Notice(0, error);
        EXPECT_EQ(std::string(Text(50)) + "111" + Text(51) + fake_ras::ErrorText(error) + STATUS_SAME_NUMBER,
                  g_Engine.StatusText);
        EXPECT_EQ(DS_WAITING, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
        RunFor(2000);
        EXPECT_EQ(DS_WAITING, Entry(0)->DialState & ~DS_ATTEMPT_MASK) << "not before Timeout";
        RunFor(2000);
        EXPECT_EQ(DS_DIALING, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    }
    Timeline t = Take();
    int dials = 0;
    for (const std::string& line : t)
        if (line.find("RasDial") != std::string::npos) {
            EXPECT_EQ(" 111", Number(line));
            dials++;
        }
    // The user's dial and one redial for each of the three rounds.
    EXPECT_EQ(4, dials);
    EXPECT_FALSE(Contains(t, "beep"));
}

// 676 is left out because a busy line moves the walk to the next number.
INSTANTIATE_TEST_SUITE_P(Errors, RedialError, ::testing::Values(677u, 678u, 679u, 680u, 718u, 721u));

TEST_F(Scenario, OtherErrorEndsTheAttemptVisibly)
{
    AddConnection({"Work", {"111", "222"}, nullptr});
    Layout();
    UserDial(0);
    Pump();
    // Moved by hand, because an index that was 0 all along could not show that the end of the
    // attempt resets it.
    Entry(0)->PhoneIndex = 1;
    Notice(0, 691);   // authentication refused
    // Neither a retry nor a dial of "222" follows: an error that is neither busy nor one of the
    // same-number errors ends the run at once.
    EXPECT_EQ((Timeline{"0 posted CMD_DIAL 0", "0 RasDial Work ' 111'", "0 sent CMD_HANG_UP 0",
                        "0 RasHangUp 1", "0 beep"}), Take());
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    EXPECT_EQ(0, Entry(0)->PhoneIndex);
    EXPECT_TRUE(IsWindowVisible(Window));

    // With AlwaysTop the window is left where it is.
    ShowWindow(Window, SW_HIDE);
    // The first failure brought the window up, so it had to be hidden again before this second one
    // can show that AlwaysTop keeps it from being shown.
    g_Options.AlwaysTop = 1;
    UserDial(0);
    Pump();
    Notice(0, 691);
    EXPECT_FALSE(IsWindowVisible(Window));
}

TEST_F(Scenario, LongErrorTextIsCutToTheStatusText)
{
    AddConnection({"Work", {"111"}, nullptr});
    Layout();
    UserDial(0);
    Pump();
    Notice(0, 999);   // the fake's 400-character error text: read whole, then cut
    EXPECT_EQ(255u, strlen(g_Engine.StatusText));
    // The cut takes the end of the text; the leading words that introduce the number survive.
    EXPECT_EQ(0, strncmp(g_Engine.StatusText, Text(50), strlen(Text(50))));
}

TEST_F(Scenario, NumberTooLongForTheServiceIsNotDialed)
{
    // The composed number is a blank, the prefix "9," and the phone: 1 + 2 + 126 = 129 characters,
    // one more than the 128 that RAS takes.
    std::string number(126, '5');
    AddConnection({"Work", {number}, [](ConnectionEntry* e) { lstrcpyA(e->Prefix, "9,"); }});
    Layout();
    UserDial(0);
    Pump();
    EXPECT_EQ(Timeline{"0 posted CMD_DIAL 0"}, Take()) << "129 characters: no RasDial";
    // The number is refused before a line exists, so the entry is idle again with no handle to
    // hang up and no device counted.
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    EXPECT_EQ(0u, g_Engine.ActiveCount);
    EXPECT_EQ(std::string(STATUS_NUMBER_TOO_LONG) + "Work", g_Engine.StatusText);
    EXPECT_EQ(g_App.Icon.Failed, Row(0)->Icon);

    number.resize(125);   // 128 characters fit
    // Overwrites the phone in place; the new text is one character shorter than the old one, so it
    // fits the same buffer. 1 + 2 + 125 makes exactly 128.
    lstrcpyA(Entry(0)->Phones[0], number.c_str());
    UserDial(0);
    Pump();
    EXPECT_EQ((Timeline{"0 posted CMD_DIAL 0", "0 RasDial Work ' 9," + number + "'"}), Take());
}

TEST_F(Scenario, RefusedDialReturnsSilentlyToIdleAndReleasesTheHandle)
{
    AddConnection({"Work", {"111"}, [](ConnectionEntry* e) { e->EmulateBussy = 1; }});
    Layout();
    // An internal event that is already waiting when the dial is refused; the empty list at the
    // end shows that the refusal dropped it too.
    AddEvent(0, EV_INTERNAL | TF_CONNECT, Start + 50000, 0, 0);
    // RasDial can fail and still hand back a connection handle. That handle has to be hung up or
    // the port stays taken, hence the RasHangUp 1 expected below.
    fake_ras::SetDialResult(633, true);
    lstrcpyA(g_Engine.StatusText, "before");
    // Sent rather than posted, so the dial and its refusal are over when the call returns.
    SendMessageA(Window, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
    EXPECT_EQ((Timeline{"0 sent CMD_DIAL 0", "0 RasDial Work ' 111'", "0 RasHangUp 1"}), Take());
    EXPECT_EQ(0u, Entry(0)->RasConn);
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    EXPECT_EQ(0u, g_Engine.ActiveCount);
    EXPECT_EQ(0, g_Events.Count) << "internal events dropped, no dial timeout added";
    // The refusal writes no status of its own, so the text put there before the dial is still
    // there.
    EXPECT_STREQ("before", g_Engine.StatusText);
}

TEST_F(Scenario, CommandsIgnoredWhereTheyDoNotApply)
{
    AddConnection({"Work", {"111"}, nullptr});
    Layout();
    SendMessageA(Window, MSG_ENTRY_COMMAND, CMD_HANG_UP, 0);   // no line
    SendMessageA(Window, MSG_ENTRY_COMMAND, CMD_RETRY, 0);     // not waiting
    SendMessageA(Window, MSG_ENTRY_COMMAND, CMD_DIAL, 7);      // no such connection
    SendMessageA(Window, MSG_ENTRY_COMMAND, 0x4805, 0);        // no such command
    Timeline t = Take();
    // The timeline records the four commands themselves, even though they are ignored; what counts
    // is that none of them led to a call of the service.
    EXPECT_EQ(4u, t.size());
    for (const std::string& line : t)
        EXPECT_EQ(std::string::npos, line.find("Ras")) << line;
    UserDial(0);
    Pump();
    SendMessageA(Window, MSG_ENTRY_COMMAND, CMD_DIAL, 0);      // busy: ignored
    // A second dial on an entry that is already dialing must neither open another line nor count a
    // second device.
    EXPECT_EQ(1, fake_ras::ActiveCount());
    EXPECT_EQ(1u, g_Engine.ActiveCount);
}

TEST_F(Scenario, ProgressNoticesSetTextAndAuthenticatingFlag)
{
    // The states are played in this order on one dial. RASCS_Projected and
    // RASCS_SubEntryDisconnected follow authenticating states, so they also show that the flag is
    // cleared again and not merely left unset. The last value is no state the engine knows and
    // falls back to text 2.
    struct Case {
        UINT State;
        int Text;
        bool Authenticating;
    } cases[] = {
        {RASCS_OpenPort, 9, false},        {RASCS_AllDevicesConnected, 2, false},
        {RASCS_Authenticate, 13, true},    {RASCS_Authenticated, 22, true},
        {RASCS_Projected, 26, false},      {RASCS_StartAuthentication, 27, true},
        {RASCS_LogonNetwork, 29, true},    {RASCS_SubEntryDisconnected, 31, false},
        {RASCS_Interactive, 32, false},    {RASCS_RetryAuthentication, 33, true},
        {RASCS_PasswordExpired, 35, false}, {0x3000, 2, false},
    };
    AddConnection({"Work", {"111"}, nullptr});
    Layout();
    UserDial(0);
    Pump();
    for (const Case& c : cases) {
        Notice(c.State);
        EXPECT_EQ(std::string(Text(50)) + "111 :\n" + Text(c.Text), g_Engine.StatusText) << c.State;
        EXPECT_EQ(c.Authenticating, (Entry(0)->DialState & DS_AUTHENTICATING) != 0) << c.State;
        EXPECT_TRUE(Entry(0)->DialState & DS_DIALING) << c.State;
    }
}

// The limit waits in the list without a due time until the line opens; the connect then sets it
// from the connect tick and the stored length.
TEST_F(Scenario, ConnectedPostsTheConnectActionsAndArmsTheLimit)
{
    AddConnection({"Work", {"111"}, [](ConnectionEntry* e) {
        e->CopiIPToClipboard = 1;
        e->UseSound = 2;   // any non-zero value counts as on
        e->RunApplications = 1;
    }});
    Layout();
    UserDial(0);
    Pump();
    AddEvent(0, EV_INTERNAL | EV_DISCONNECT_AFTER, EV_NOT_ARMED, 1800000, 0);   // as a connect timer adds it
    // Moves the clock away from the dial, so that the ticks checked below can only come from the
    // connect at 3000.
    RunFor(3000);
    Take();
    Notice(RASCS_Connected);
    EXPECT_EQ((Timeline{"3000 posted MSG_COPY_IP 0 #0", "3000 posted MSG_PLAY_EVENT_SOUND 1 #0",
                        "3000 posted MSG_RUN_APPS 1 #0"}), Take());
    EXPECT_EQ(DS_CONNECTED, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    EXPECT_EQ(Start + 3000, Entry(0)->ConnectTick);
    // Accounting starts at the same tick as the connection, so no dialing time is charged to it.
    EXPECT_EQ(Start + 3000, Entry(0)->AccountedTick);
    EXPECT_EQ(1, Row(0)->Active);
    EXPECT_EQ(g_App.Icon.Connected, Row(0)->Icon);
    EXPECT_EQ(std::string(Text(50)) + "111 :\n" + Text(36), g_Engine.StatusText);
    const ScheduledEvent* limit = FindEvent(0, EV_INTERNAL | EV_DISCONNECT_AFTER);
    ASSERT_NE(nullptr, limit);
    // Connected at 3000 with a length of 1800000 ms, the limit is due at 1803000 after the start.
    EXPECT_EQ(Start + 3000 + 1800000, limit->DueTick);
}

TEST_F(Scenario, UserHangUpOfAnOpenLine)
{
    AddConnection({"Work", {"111"}, [](ConnectionEntry* e) { e->RunApplications = 1; e->UseSound = 1; }});
    Layout();
    UserDial(0);
    Pump();
    Notice(RASCS_Connected);
    Take();
    // FALSE posts the command, so it takes effect only in the Pump that follows; TRUE sends it and
    // the line is down on return.
    UserHangUp(0, FALSE);
    Pump();
    // The close applications are posted with 2, those of a connect with 1.
    EXPECT_EQ((Timeline{"0 posted CMD_HANG_UP 0", "0 RasHangUp 1", "0 posted MSG_RUN_APPS 2 #0"}), Take())
        << "no close sound for a hang-up the user asked for";
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    EXPECT_EQ(0, Row(0)->Active);
    EXPECT_EQ(g_App.Icon.Disconnected, Row(0)->Icon);
    EXPECT_EQ(0u, g_Engine.ActiveCount);
    EXPECT_EQ(std::string(Text(50)) + "111" + Text(51), g_Engine.StatusText);
}

TEST_F(Scenario, UserHangUpWhileWaitingCancelsTheRedial)
{
    AddConnection({"Work", {"111", "222"}, nullptr});
    Layout();
    UserDial(0);
    Pump();
    Notice(0, 676);
    Take();
    UserHangUp(0, FALSE);
    Pump();
    // No RasHangUp: the busy notice already hung the line up, and the waiting entry holds no
    // handle.
    EXPECT_EQ(Timeline{"0 posted CMD_HANG_UP 0"}, Take());
    EXPECT_EQ(0, g_Events.Count);
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    EXPECT_EQ(g_App.Icon.Disconnected, Row(0)->Icon) << "no animation frame left behind";
    // The cancelled redial was due at 1000, so three seconds would show it if it still ran.
    RunFor(3000);
    EXPECT_EQ(Timeline{}, Take());
}

// Three connections share one device, so what a dial on one row does to the others can be seen on
// the other two.
class DeviceRows : public Scenario {
protected:
    void SetUp() override
    {
        Devices = 1;
        Scenario::SetUp();
        for (const char* name : {"A", "B", "C"})
            AddConnection({name, {"1"}, nullptr});
        Layout();
    }
};

// The disabled rows depend on the number of lines in use: the dial takes the one device and
// disables A and C, and the hang-up gives it back and enables them. The row that dialed is left
// out of this and ends on its own Disconnected icon.
TEST_F(DeviceRows, OneDeviceDisablesTheOtherRowsUntilTheHangUp)
{
    UserDial(1);
    Pump();
    EXPECT_EQ(1u, g_Engine.ActiveCount);
    for (LONG i : {0, 2}) {
        EXPECT_EQ(1u, Row(i)->Disabled) << i;
        EXPECT_EQ(g_App.Icon.NoDevice, Row(i)->Icon) << i;
    }
    EXPECT_EQ(0u, Row(1)->Disabled);

    // A dial of a disabled row goes nowhere.
    SendMessageA(Window, MSG_ENTRY_COMMAND, CMD_DIAL, 2);
    EXPECT_EQ(0u, Entry(2)->DialState & ~DS_ATTEMPT_MASK);
    EXPECT_EQ(1, fake_ras::ActiveCount());

    Notice(RASCS_Connected);
    UserHangUp(1, FALSE);
    Pump();
    EXPECT_EQ(0u, g_Engine.ActiveCount);
    for (LONG i : {0, 2}) {
        EXPECT_EQ(0u, Row(i)->Disabled) << i;
        EXPECT_EQ(g_App.Icon.Dial, Row(i)->Icon) << i;
    }
    EXPECT_EQ(g_App.Icon.Disconnected, Row(1)->Icon);
}

TEST_F(DeviceRows, RowsRebuiltKeepTheOpenLineShownOpen)
{
    Devices = 2;
    // The engine's count is written directly because set-up is already over. With a second device
    // free, row 1 has to stay enabled.
    g_Engine.DeviceCount = 2;
    UserDial(0);
    Pump();
    Notice(RASCS_Connected);
    // The rows are built anew, so the open line must be shown from the entry's state and not from
    // what the old row held.
    Layout();   // as after a resize or a phonebook change
    EXPECT_EQ(1, Row(0)->Active);
    EXPECT_EQ(g_App.Icon.Connected, Row(0)->Icon);
    EXPECT_EQ(0u, Row(1)->Disabled);
}

TEST_F(Scenario, AdoptedConnectionCountedOnceWithoutConnectActions)
{
    AddConnection({"Work", {"111"}, [](ConnectionEntry* e) {
        e->CopiIPToClipboard = 1;
        e->UseSound = 1;
        e->RunApplications = 1;
    }});
    AddConnection({"Home", {"222"}, nullptr});
    Layout();
    // What the scan does for a connection another program opened.
    HRASCONN outside = fake_ras::OpenExternal("Work");
    ConnectionEntry* e = Entry(0);
    e->RasConn = outside;
    e->ConnectTick = e->AccountedTick = CurrentTick();
    e->DialState = DS_CONNECTED;
    // This notice, not the state, makes the next pass adopt the line. The pass sends CMD_DIAL,
    // which on an entry that is already connected counts the device and updates the row instead of
    // dialing.
    e->LinkEvents = LINK_FOUND;
    AddEvent(0, EV_INTERNAL | EV_DISCONNECT_AFTER, EV_NOT_ARMED, 60000, 0);

    RunFor(1000);
    // There is no RasDial, and none of the three connect actions that are switched on above is
    // posted.
    EXPECT_EQ(Timeline{"750 sent CMD_DIAL 0"}, Take()) << "adopted in the pass that saw it";
    EXPECT_EQ(1u, g_Engine.ActiveCount);
    // The adoption takes the notice away; left standing, it would adopt and count the line again
    // in every pass.
    EXPECT_EQ(0u, Entry(0)->LinkEvents);
    EXPECT_EQ(1, Row(0)->Active);
    EXPECT_EQ(g_App.Icon.Connected, Row(0)->Icon);
    EXPECT_EQ(1u, Row(1)->Disabled) << "the only device is taken";
    RunFor(20000);   // two scans and twenty passes later
    EXPECT_EQ(Timeline{}, Take());
    EXPECT_EQ(1u, g_Engine.ActiveCount);
    // An adopted line does not start the limit, unlike a connect made here.
    EXPECT_EQ(EV_NOT_ARMED, FindEvent(0, EV_INTERNAL | EV_DISCONNECT_AFTER)->DueTick);

    SendMessageA(Window, MSG_ENTRY_COMMAND, CMD_HANG_UP, 0);
    EXPECT_EQ(0u, g_Engine.ActiveCount);
    EXPECT_FALSE(fake_ras::IsActive(outside));
}

TEST_F(Scenario, NoticeForAnUnknownHandleIsIgnored)
{
    AddConnection({"Work", {"111"}, nullptr});
    Layout();
    UserDial(0);
    Pump();
    Take();
    DWORD state = Entry(0)->DialState;
    lstrcpyA(g_Engine.StatusText, "unchanged");
    // No entry holds this handle, so neither a connect nor a busy line may touch the dial in
    // progress.
    Notice(RASCS_Connected, 0, (HRASCONN)(UINT_PTR)4711);
    Notice(0, 676, (HRASCONN)(UINT_PTR)4711);
    EXPECT_EQ(Timeline{}, Take());
    EXPECT_EQ(state, Entry(0)->DialState);
    EXPECT_STREQ("unchanged", g_Engine.StatusText);

    // A late notice of a line already hung up is a stranger's too.
    HRASCONN old = fake_ras::LastHandle();
    UserHangUp(0, FALSE);
    Pump();
    Take();
    // 678 on a known line would plan a redial of the same number, so the empty event list shows
    // that the hung-up line was not found.
    Notice(0, 678, old);
    EXPECT_EQ(Timeline{}, Take());
    EXPECT_EQ(0, g_Events.Count);
}

TEST_F(Scenario, AttemptCountWrapsToOne)
{
    // Starts with the attempt count at its highest value. The next dial has to go to 1, not to 0,
    // and must not carry into the state bits above it.
    AddConnection({"Work", {"111"}, [](ConnectionEntry* e) { e->DialState = DS_ATTEMPT_MASK; }});
    Layout();
    UserDial(0);
    Pump();
    EXPECT_EQ(DS_DIALING | 1, Entry(0)->DialState);
}

// A line the scan found and the user hung up before the next pass: the found notice goes with the
// line, so the next dial made here is counted once and not adopted a second time.
TEST_F(Scenario, FoundLineHungUpBeforeItsAdoptionLeavesNoNoticeBehind)
{
    AddConnection({"Work", {"111"}, nullptr});
    AddConnection({"Home", {"222"}, nullptr});
    Layout();
    fake_ras::OpenExternal("Work");
    ScanConnections(&g_Connections);
    ASSERT_EQ((DWORD)LINK_FOUND, Entry(0)->LinkEvents);
    UserHangUp(0, TRUE);
    EXPECT_EQ(0u, Entry(0)->LinkEvents);
    // The line was never adopted and so never counted; the hang-up must not take one off a count
    // that is unsigned and already 0.
    EXPECT_EQ(0u, g_Engine.ActiveCount);

    UserDial(0);
    Pump();
    Notice(RASCS_Connected);
    // Long enough for the passes at 750 and 1750, in which a notice left behind would count this
    // line a second time. The count would then stay at 1 after the hang-up and block the other
    // row.
    RunFor(2000);
    EXPECT_EQ(1u, g_Engine.ActiveCount);
    UserHangUp(0, TRUE);
    EXPECT_EQ(0u, g_Engine.ActiveCount);
    UserDial(1);
    Pump();
    EXPECT_TRUE(Entry(1)->DialState & DS_DIALING) << "the other row can dial on the one device";
}

// Found and lost again before a pass saw either notice: nothing is adopted and nothing dialed.
TEST_F(Scenario, LineFoundAndLostBeforeThePassIsNeitherAdoptedNorDialed)
{
    AddConnection({"Work", {"111"}, nullptr});
    Layout();
    HRASCONN outside = fake_ras::OpenExternal("Work");
    ScanConnections(&g_Connections);   // the 8-second scan
    fake_ras::Vanish(outside);
    ScanConnections(&g_Connections);   // the scan of another connection's RASCS_Connected
    // The second scan adds its notice to the first instead of replacing it, so the pass sees both.
    ASSERT_EQ((DWORD)(LINK_FOUND | LINK_LOST), Entry(0)->LinkEvents);
    Take();
    RunFor(3000);
    // The loss wins: the pass sends only a hang-up, which releases the handle the first scan
    // stored.
    EXPECT_EQ((Timeline{"750 sent CMD_HANG_UP 0", "750 RasHangUp 1"}), Take());
    EXPECT_EQ(0u, Entry(0)->DialState & ~DS_ATTEMPT_MASK);
    EXPECT_EQ(0u, g_Engine.ActiveCount);
    EXPECT_EQ(0, Row(0)->Active);
}
