// Dialing through rassim: the notifier sequence of each kind of line, the device limit, hang-ups
// from inside the notifier and from other threads, the IP projection, and connections shared with
// other processes (the command line): drops that reach the dialing process and connections that
// another process opened.
#include "rassim_support.h"
#include <gtest/gtest.h>
#include <atomic>
#include <string.h>

namespace {

// Dials entries of a scratch phonebook through the RAS calls and compares the recorded notices
// with lists of state and error pairs. In kLines an entry section gives a phone number, and
// [lines] says how that number behaves. DialAndWait starts a dial and waits for its final notice;
// Sequence then gives the notices of that handle, while Listed and ProjectedIp ask about the
// connection itself. Tests hang up what they dial, because an entry still up or a device still
// taken makes later dials fail with 756 or 633. The last tests run the command line against the
// same phonebook.
const char kLines[] =
    "[rassim]\nDevices=6\n"
    "[Connect]\nPhoneNumber=100\n"
    "[Busy]\nPhoneNumber=200\n"
    "[NoAnswer]\nPhoneNumber=300\n"
    "[PppTimeout]\nPhoneNumber=400\n"
    "[QuickAuth]\nPhoneNumber=500\n"
    "[Slow]\nPhoneNumber=600\n"
    "[Fixed]\nPhoneNumber=700\n"
    "[NoIp]\nPhoneNumber=800\n"
    "[Refuse]\nPhoneNumber=900\n"
    "[Refuse756]\nPhoneNumber=901\n"
    "[Drop]\nPhoneNumber=110\n"
    "[Remote]\nPhoneNumber=120\n"
    "[Lost]\nPhoneNumber=130\n"
    "[lines]\n"
    "100=connect step=0\n"
    "200=busy step=0\n"
    "300=noanswer step=10\n"
    "400=ppptimeout step=0 auth=10\n"
    "500=connect step=0 auth=0\n"
    "600=connect step=200\n"
    "700=connect step=0 ip=10.9.8.7\n"
    "800=connect step=0 noip\n"
    "900=refuse\n"
    "901=refuse=756\n"
    "110=connect step=0 auth=0 drop=0.2\n"
    "120=connect step=0 auth=0 remote=0.2\n"
    "130=connect step=0 auth=0 lost=0.2\n";

// A notice reduced to what the tests compare. Handle, message and extended error are left out, so
// an expected list can be written as literals such as { 2, 676 }, a dial that failed busy in state
// 2.
struct Expected {
    DWORD State;
    DWORD Error;
};

// Takes a snapshot: notices that arrive later are not in the returned vector. Tests that look for
// unwanted late notices therefore sleep first and call this afterwards.
std::vector<Expected> Sequence(HRASCONN h)
{
    std::vector<Expected> seq;
    for (const Notice& n : Notices::Of(h))
        seq.push_back({ n.State, n.Error });
    return seq;
}

// EXPECT_EQ on two vectors of Expected needs this to compare their elements.
bool operator==(const Expected& a, const Expected& b) { return a.State == b.State && a.Error == b.Error; }

// GoogleTest uses this to print a mismatch as pairs such as (2,676) instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Expected& e) { return os << "(" << e.State << "," << e.Error << ")"; }

// Whether the connection is listed by RasEnumConnectionsA.
bool Listed(HRASCONN h)
{
    // Handles are compared, not entry names, so a newer connection of the same entry is not taken
    // for the old one.
    for (const RASCONNA& c : ActiveConnections())
        if (c.hrasconn == h)
            return true;
    return false;
}

// Dials and waits for the final notice, which may also be a failure: a busy line passes here too,
// so a test that needs the connection up checks Sequence(h).back(). The checks are EXPECT because
// ASSERT returns without a value and does not compile in a function that returns a handle. After a
// failed dial the caller may therefore get NULL.
HRASCONN DialAndWait(const char* entry, const char* number = "")
{
    HRASCONN h = NULL;
    EXPECT_EQ(0u, DialRecorded(entry, number, &h)) << entry;
    EXPECT_TRUE(Notices::WaitFinal(h)) << entry;
    return h;
}

// Returns the error code of the projection call and, if ip is given, the address. On an error *ip
// becomes empty, so a caller never compares a leftover address. Callers that only expect an error
// pass nullptr.
DWORD ProjectedIp(HRASCONN h, std::string* ip)
{
    RASPPPIPA info = {};
    // The call reads dwSize to learn which layout the caller uses and cb to learn the room it has,
    // so both are set before it.
    info.dwSize = sizeof info;
    DWORD cb = sizeof info;
    DWORD error = RasGetProjectionInfoA(h, RASP_PppIp, &info, &cb);
    if (ip)
        *ip = error ? "" : info.szIpAddress;
    return error;
}

}  // namespace

// Checks the whole life of a handle for several kinds of line: dial, final notice, listing, first
// hang-up and a second hang-up that must fail.
TEST(Dialing, NotifierSequenceOfEachKindOfLine)
{
    ScratchPhonebook book(kLines);
    struct Case {
        const char* Entry;
        const char* Number;
        std::vector<Expected> Notices;
    } const cases[] = {
        { "Connect", "", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 }, { 10, 0 }, { 14, 0 }, { 8192, 0 } } },
        { "Connect", "T9100", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 }, { 10, 0 }, { 14, 0 }, { 8192, 0 } } },
        { "QuickAuth", "", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 8192, 0 } } },
        { "Busy", "", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 676 } } },
        { "NoAnswer", "", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 678 } } },
        { "Connect", " 300", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 678 } } },   // the dialed number decides
        { "PppTimeout", "", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 }, { 5, 718 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Entry) + " '" + c.Number + "'");
        HRASCONN h = NULL;
        // ASSERT, since the steps below make sense only with a handle that was really given out.
        ASSERT_EQ(0u, DialRecorded(c.Entry, c.Number, &h));
        ASSERT_NE((HRASCONN)NULL, h) << "the handle is written before RasDialA returns";
        ASSERT_TRUE(Notices::WaitFinal(h));
        // The wait above ends at the final notice. This pause gives a wrong extra notice time to
        // arrive before the sequences are compared.
        Sleep(50);
        EXPECT_EQ(c.Notices, Sequence(h)) << "nothing follows the final notice";
        for (const Notice& n : Notices::Of(h))
            EXPECT_EQ((UINT)WM_RASDIALEVENT, n.Message);
        // The last expected pair tells whether the dial succeeds: { 8192, 0 } must be listed, { 2,
        // 676 } must not.
        EXPECT_EQ(c.Notices.back().Error == 0, Listed(h)) << "a failed dial is not listed";
        // A failed dial still owns its handle, so the first hang-up gives 0 for every row. Only
        // the second finds nothing and gives 6, ERROR_INVALID_HANDLE.
        EXPECT_EQ(0u, RasHangUpA(h));
        EXPECT_FALSE(Listed(h));
        EXPECT_EQ(6u, RasHangUpA(h)) << "the handle is gone after its hang-up";
    }
}

// A refusing line fails in the call itself, so there is no handle to hang up. Plain refuse gives
// 676; refuse=756 gives the code it names.
TEST(Dialing, RefusingLinesFailRasDialAItself)
{
    ScratchPhonebook book(kLines);
    struct Case {
        const char* Entry;
        DWORD Error;
    } const cases[] = { { "Refuse", 676 }, { "Refuse756", 756 } };
    for (const Case& c : cases) {
        HRASCONN h = NULL;
        EXPECT_EQ(c.Error, DialRecorded(c.Entry, "", &h)) << c.Entry;
        EXPECT_EQ(NULL, h);
    }
    // A dial that went on in the background despite the error would have time to show up in the
    // list.
    Sleep(50);
    EXPECT_TRUE(ActiveConnections().empty());
}

// With two devices, A (connected) and B (failed as busy) hold one port each, so C gets 633.
// Hanging up B frees its port, and C then connects on it.
TEST(Dialing, EveryDeviceInUseGives633)
{
    ScratchPhonebook book("[rassim]\nDevices=2\n[A]\nPhoneNumber=1\n[B]\nPhoneNumber=2\n[C]\nPhoneNumber=3\n"
                          "[lines]\n1=connect step=0\n2=busy step=0\n3=connect step=0\n");
    HRASCONN a = DialAndWait("A");
    HRASCONN b = DialAndWait("B");   // busy: the port stays taken until it is hung up
    HRASCONN c = NULL;
    EXPECT_EQ(633u, DialRecorded("C", "", &c));
    EXPECT_EQ(NULL, c);
    std::string err;
    // The same limit holds for a dial from another process, which reports the code in parentheses
    // and exits with 1.
    EXPECT_EQ(1, RunCli("dial C", nullptr, &err));
    EXPECT_NE(std::string::npos, err.find("(633)")) << err;
    // One connection is listed although two ports are taken: B holds its port until the hang-up
    // but is not listed after its failure.
    EXPECT_EQ(1u, ActiveConnections().size());

    EXPECT_EQ(0u, RasHangUpA(b));
    c = DialAndWait("C");
    EXPECT_EQ((Expected{ 8192, 0 }), Sequence(c).back());
    std::vector<RASCONNA> conns = ActiveConnections();
    // ASSERT, because conns[0] and conns[1] are read next.
    ASSERT_EQ(2u, conns.size());
    EXPECT_STREQ("rassim modem 1", conns[0].szDeviceName);
    EXPECT_STREQ("rassim modem 2", conns[1].szDeviceName) << "the freed device is used again";

    // A and C hold both devices at this point, so a device check made first would answer 633
    // instead of 756.
    HRASCONN again = NULL;
    EXPECT_EQ(756u, DialRecorded("A", "", &again)) << "an entry that is up is refused before the device check";
    RasHangUpA(a);
    RasHangUpA(c);
}

// A PC lists its virtual private network and broadband ports beside the modem; ExtraDevices= gives
// rassim such ports. They are listed with their types after the modems, and a dial-up entry does
// not dial through them.
TEST(Dialing, ExtraDevicesAreListedButEntriesDialTheModems)
{
    // The value mixes a blank after a comma, upper case, an empty item between two commas and an
    // unknown word. Only vpn, pppoe and ISDN name a device.
    ScratchPhonebook book("[rassim]\nDevices=1\nExtraDevices=vpn, pppoe,ISDN,,tunnel\n"
                          "[A]\nPhoneNumber=1\n[B]\nPhoneNumber=2\n[lines]\n1=connect step=0\n2=connect step=0\n");
    // There is room for eight records where four are expected, so a surplus device shows up in
    // count and not as a buffer error.
    RASDEVINFOA devices[8];
    devices[0].dwSize = sizeof devices[0];
    DWORD bytes = sizeof devices, count = 0;
    ASSERT_EQ(0u, RasEnumDevicesA(devices, &bytes, &count));
    // Extra devices share one running number, vpn 1, pppoe 2, isdn 3, apart from the numbering of
    // the modems. The type has the library's spelling, so pppoe comes back as PPPoE.
    struct Want {
        const char* Type;
        const char* Name;
    } want[] = {{"modem", "rassim modem 1"}, {"vpn", "rassim vpn 1"}, {"PPPoE", "rassim pppoe 2"},
                {"isdn", "rassim isdn 3"}};   // the unknown word is left out
    ASSERT_EQ(4u, count);
    // On return bytes holds the size used, four records, no longer the size of the array passed
    // in.
    EXPECT_EQ(4 * sizeof devices[0], bytes);
    for (DWORD i = 0; i < count; i++) {
        EXPECT_STREQ(want[i].Type, devices[i].szDeviceType) << i;
        EXPECT_STREQ(want[i].Name, devices[i].szDeviceName) << i;
    }

    // A takes the only modem. The three extra ports are still free, yet B must fail.
    HRASCONN a = DialAndWait("A");
    HRASCONN b = NULL;
    EXPECT_EQ(633u, DialRecorded("B", "", &b)) << "the other ports are no use to a dial-up entry";
    RasHangUpA(a);
}

// The second dial writes the name in lower case, so the check for an entry that is up ignores
// case. kLines has six devices, so a shortage of ports cannot be the reason for the refusal.
TEST(Dialing, AnEntryThatIsUpCannotBeDialedAgain)
{
    ScratchPhonebook book(kLines);
    HRASCONN h = DialAndWait("Connect");
    HRASCONN second = NULL;
    EXPECT_EQ(756u, DialRecorded("connect", "", &second));
    EXPECT_EQ(NULL, second);
    RasHangUpA(h);
}

namespace {
std::atomic<HRASCONN> g_hangUpAt{ NULL };
// Written by the notifier and read by the test thread, hence atomic. It starts at 99 so that a
// hang-up that never ran cannot pass for success, which is 0.
std::atomic<DWORD> g_hangUpResult{ 99 };

// Notifier that hangs up its own connection once dialing reaches RASCS_ConnectDevice. It records
// the notice first, so the test can wait for that notice and find it last in the sequence.
void WINAPI HangUpAtConnectDevice(HRASCONN h, UINT message, RASCONNSTATE state, DWORD error, DWORD extended)
{
    Notices::Record(h, message, state, error, extended);
    if (state == RASCS_ConnectDevice)
        g_hangUpResult = RasHangUpA(h);
}

// Event that keeps BlockAtPortOpened inside its call. The test creates it before dialing and
// closes it after the notifier has been released.
HANDLE g_release = NULL;

// Notifier that does not return from RASCS_PortOpened until the test sets g_release. Recording
// comes before the wait, otherwise the test could not tell that the notifier has got this far. The
// limit of ten seconds lets the notifier end even if the event is never set.
void WINAPI BlockAtPortOpened(HRASCONN h, UINT message, RASCONNSTATE state, DWORD error, DWORD extended)
{
    Notices::Record(h, message, state, error, extended);
    if (state == RASCS_PortOpened)
        WaitForSingleObject(g_release, 10000);
}

// Dials the entry's own number from the default phonebook with a notifier chosen by the test. The
// 1 tells RasDialA that the pointer is a RASDIALFUNC1, which takes the five arguments used above.
// The entry name must fit szEntryName.
DWORD DialWith(RASDIALFUNC1 notifier, const char* entry, HRASCONN* h)
{
    RASDIALPARAMSA p = {};
    p.dwSize = sizeof p;
    strcpy(p.szEntryName, entry);
    *h = NULL;
    return RasDialA(NULL, NULL, &p, 1, (LPVOID)notifier, h);
}
}  // namespace

TEST(Dialing, HangUpFromInsideTheNotifier)
{
    ScratchPhonebook book("[rassim]\nDevices=1\n[A]\nPhoneNumber=1\n[lines]\n1=connect step=10\n");
    HRASCONN h;
    ASSERT_EQ(0u, DialWith(HangUpAtConnectDevice, "A", &h));
    // Waits for a count, because a dial hung up halfway sends no final notice. The third notice is
    // { 2, 0 }, the one at which the notifier hangs up.
    ASSERT_TRUE(Notices::WaitCount(h, 3));
    // With step=10 a dial that went on would have sent more notices within 150 ms.
    Sleep(150);
    EXPECT_EQ(0u, g_hangUpResult.load());
    EXPECT_EQ((std::vector<Expected>{ { 0, 0 }, { 1, 0 }, { 2, 0 } }), Sequence(h));
    EXPECT_FALSE(Listed(h));
    // There is a single device, so this dial would fail with 633 if the hang-up inside the
    // notifier had left the port taken.
    HRASCONN next = DialAndWait("A");
    EXPECT_EQ((Expected{ 8192, 0 }), Sequence(next).back()) << "the device was freed";
    RasHangUpA(next);
}

TEST(Dialing, HangUpFromAnotherThreadWhileTheNotifierWaitsForIt)
{
    ScratchPhonebook book("[rassim]\nDevices=1\n[A]\nPhoneNumber=1\n[lines]\n1=connect step=0\n");
    // Manual reset and not signalled: the notifier blocks until SetEvent, and the event then stays
    // set.
    g_release = CreateEventA(NULL, TRUE, FALSE, NULL);
    HRASCONN h;
    ASSERT_EQ(0u, DialWith(BlockAtPortOpened, "A", &h));
    // The second notice, { 1, 0 }, is recorded just before the notifier starts to wait.
    ASSERT_TRUE(Notices::WaitCount(h, 2));
    DWORD start = GetTickCount();
    EXPECT_EQ(0u, RasHangUpA(h)) << "while the notifier is still running";
    // The notifier would wait up to 10000 ms, so a hang-up that waited for it would go far beyond
    // 2000 ms.
    EXPECT_LT(GetTickCount() - start, 2000u) << "RasHangUpA does not wait for the notifier";
    SetEvent(g_release);
    // The notifier returns now. The pause lets it leave its wait before the event is closed and
    // lets a wrong third notice arrive.
    Sleep(100);
    EXPECT_EQ((std::vector<Expected>{ { 0, 0 }, { 1, 0 } }), Sequence(h));
    EXPECT_FALSE(Listed(h));
    CloseHandle(g_release);
}

// Without a notifier RasDialA returns when the dial has ended, and its return value is the
// outcome. A failure still leaves a handle behind, which the caller has to hang up.
TEST(Dialing, SynchronousDialWithoutANotifier)
{
    ScratchPhonebook book(kLines);
    RASDIALPARAMSA p = {};
    p.dwSize = sizeof p;
    strcpy(p.szEntryName, "Busy");
    HRASCONN h = NULL;
    EXPECT_EQ(676u, RasDialA(NULL, NULL, &p, 1, NULL, &h));
    EXPECT_NE((HRASCONN)NULL, h) << "a failed dial must still be hung up";
    EXPECT_EQ(0u, RasHangUpA(h));
    strcpy(p.szEntryName, "Connect");
    // Cleared so that the handle of the busy dial cannot be mistaken for the new one.
    h = NULL;
    EXPECT_EQ(0u, RasDialA(NULL, NULL, &p, 1, NULL, &h));
    EXPECT_TRUE(Listed(h));
    EXPECT_EQ(0u, RasHangUpA(h));
}

TEST(Dialing, IpProjectionOfEachConnection)
{
    ScratchPhonebook book(kLines);
    HRASCONN slow = NULL;
    // Slow has step=200, so after its first notice it is still dialing while the next two checks
    // run.
    ASSERT_EQ(0u, DialRecorded("Slow", "", &slow));
    ASSERT_TRUE(Notices::WaitCount(slow, 1));
    EXPECT_EQ(730u, ProjectedIp(slow, nullptr)) << "not projected while dialing";
    ASSERT_TRUE(Listed(slow)) << "a dial in progress is listed";

    // Together with Slow these make five connections at once, within the six devices of kLines.
    HRASCONN a = DialAndWait("Connect");
    HRASCONN b = DialAndWait("QuickAuth");
    HRASCONN fixed = DialAndWait("Fixed");
    HRASCONN noIp = DialAndWait("NoIp");
    std::string ipA, ipB, ipFixed;
    EXPECT_EQ(0u, ProjectedIp(a, &ipA));
    EXPECT_EQ(0u, ProjectedIp(b, &ipB));
    EXPECT_EQ(0u, ProjectedIp(fixed, &ipFixed));
    // A find result of 0 means that the address starts with this prefix; npos or a later position
    // fails.
    EXPECT_EQ(0u, ipA.find("192.0.2.")) << ipA;
    EXPECT_EQ(0u, ipB.find("192.0.2.")) << ipB;
    EXPECT_NE(ipA, ipB) << "every connection has its own address";
    EXPECT_EQ("10.9.8.7", ipFixed);
    // The noip line connects but has no IP projection, which gives 731, whereas 730 above means
    // that the connection is not up yet.
    EXPECT_EQ(731u, ProjectedIp(noIp, nullptr));
    for (HRASCONN h : { slow, a, b, fixed, noIp })
        RasHangUpA(h);
    // After the hang-up the handle is unknown, so the answer is 6 and no longer an address.
    EXPECT_EQ(6u, ProjectedIp(a, nullptr));
}

TEST(Dialing, DropsReachTheDialingProcess)
{
    ScratchPhonebook book(kLines);
    // A plain drop reports 628 and --error the code it names, both with state 8192. --remote
    // reports state 8193 (RASCS_Disconnected) without an error. --silent sends no notice, so only
    // the list shows that the connection has gone.
    struct Case {
        const char* Options;
        std::vector<Expected> Tail;   // notices after Connected
    } const cases[] = {
        { "--error 629", { { 8192, 629 } } },
        { "", { { 8192, 628 } } },
        { "--remote", { { 8193, 0 } } },
        { "--silent", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Options);
        HRASCONN h = DialAndWait("QuickAuth");
        // Separates the notices of the dial from those of the drop. QuickAuth gives six, so the
        // tail starts at index 6.
        size_t before = Sequence(h).size();
        std::string err;
        ASSERT_EQ(0, RunCli(std::string("drop QuickAuth ") + c.Options, nullptr, &err)) << err;
        // A silent drop gives nothing to wait for; the sleep below then leaves time for a notice
        // that must not come.
        if (!c.Tail.empty()) {
            ASSERT_TRUE(Notices::WaitCount(h, before + c.Tail.size()));
        }
        Sleep(100);
        std::vector<Expected> seq = Sequence(h);
        EXPECT_EQ(c.Tail, std::vector<Expected>(seq.begin() + before, seq.end()));
        EXPECT_FALSE(Listed(h));
        EXPECT_EQ(0u, RasHangUpA(h)) << "the handle stays valid until it is hung up";
    }
}

// These lines end 0.2 seconds after connecting. Drop and Remote tell the notifier; Lost only
// disappears from the list.
TEST(Dialing, LinesThatDropByThemselves)
{
    ScratchPhonebook book(kLines);
    struct Case {
        const char* Entry;
        std::vector<Expected> Tail;
    } const cases[] = {
        { "Drop", { { 8192, 628 } } },
        { "Remote", { { 8193, 0 } } },
        { "Lost", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entry);
        HRASCONN h = DialAndWait(c.Entry);
        size_t before = Sequence(h).size();
        // The clock starts after DialAndWait has returned, a little later than the connection
        // itself. That is why the lower bound below is 150 ms and not 200.
        DWORD start = GetTickCount();
        EXPECT_TRUE(Listed(h));
        if (!c.Tail.empty()) {
            ASSERT_TRUE(Notices::WaitCount(h, before + c.Tail.size(), 3000));
        }
        // For Lost the list is the only sign of the end, so it is polled, for at most three
        // seconds.
        while (Listed(h) && GetTickCount() - start < 3000)
            Sleep(20);
        EXPECT_GE(GetTickCount() - start, 150u) << "not before its time";
        Sleep(50);
        std::vector<Expected> seq = Sequence(h);
        EXPECT_EQ(c.Tail, std::vector<Expected>(seq.begin() + before, seq.end()));
        EXPECT_FALSE(Listed(h));
        EXPECT_EQ(0u, RasHangUpA(h));
    }
}

TEST(SharedConnections, OpenedByTheCommandLineAndSeenHere)
{
    ScratchPhonebook book(kLines);
    std::string out, err;
    // 5550123 ends in none of the numbers under [lines], so it gets the default behaviour and
    // connects.
    ASSERT_EQ(0, RunCli("dial Connect 5550123", &out, &err)) << err;
    // The command line has ended; its connection is still up.
    std::vector<RASCONNA> conns = ActiveConnections();
    ASSERT_EQ(1u, conns.size());
    EXPECT_STREQ("Connect", conns[0].szEntryName);
    EXPECT_STREQ("rassim modem 1", conns[0].szDeviceName);
    EXPECT_STREQ("modem", conns[0].szDeviceType);
    EXPECT_STREQ(book.Path().c_str(), conns[0].szPhonebook);
    std::string ip;
    // The handle came from the list and not from a dial in this process, yet it serves for
    // projection and, below, for hanging up.
    EXPECT_EQ(0u, ProjectedIp(conns[0].hrasconn, &ip));
    EXPECT_EQ("192.0.2.1", ip);

    out.clear();
    ASSERT_EQ(0, RunCli("list", &out));
    // The fields of an active entry are separated by tabs: name, state, device, address and the
    // number dialed, which here is not the entry's own. An idle entry has only name and state.
    EXPECT_NE(std::string::npos, out.find("Connect\tconnected\trassim modem 1\t192.0.2.1\t5550123\t")) << out;
    EXPECT_NE(std::string::npos, out.find("Busy\tidle\r\n")) << out;

    EXPECT_EQ(0u, RasHangUpA(conns[0].hrasconn)) << "a connection of another process can be hung up here";
    EXPECT_TRUE(ActiveConnections().empty());
    // Emptied so that the search below cannot match text of the earlier list.
    out.clear();
    ASSERT_EQ(0, RunCli("list", &out));
    EXPECT_NE(std::string::npos, out.find("Connect\tidle\r\n")) << out;
}

// The hang-up from outside ends the connection but not this process's handle, which still takes
// its own RasHangUpA. After that the entry can be dialed again without a 756.
TEST(SharedConnections, TheCommandLineHangsUpWhatThisProcessDialed)
{
    ScratchPhonebook book(kLines);
    HRASCONN h = DialAndWait("QuickAuth");
    size_t before = Sequence(h).size();
    ASSERT_EQ(0, RunCli("hangup QuickAuth"));
    Sleep(100);
    EXPECT_FALSE(Listed(h));
    EXPECT_EQ(before, Sequence(h).size()) << "a local hang-up elsewhere sends no notice";
    EXPECT_EQ(0u, RasHangUpA(h));
    HRASCONN again = DialAndWait("QuickAuth");
    EXPECT_EQ((Expected{ 8192, 0 }), Sequence(again).back());
    RasHangUpA(again);
}

// Exit code 1 stands for a request that was understood but failed, 2 for arguments that make no
// valid command.
TEST(SharedConnections, CommandLineErrors)
{
    ScratchPhonebook book(kLines);
    struct Case {
        const char* Arguments;
        int Exit;
        const char* Message;   // in the one line on stderr
    } const cases[] = {
        { "dial Nobody", 1, "(623" },
        { "dial Busy", 1, "(676)" },
        { "dial Refuse756", 1, "(756)" },
        { "hangup Connect", 1, "no connection" },
        { "drop Connect --silent", 1, "no active connection" },
        { "drop Connect --error", 2, "usage" },
        { "drop Connect --error x", 2, "usage" },
        { "frobnicate", 2, "usage" },
        { "", 2, "usage" },
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(c.Exit, RunCli(c.Arguments, &out, &err)) << c.Arguments;
        EXPECT_NE(std::string::npos, err.find(c.Message)) << c.Arguments << ": " << err;
        // The first line break must be the last character, so the message is exactly one line. The
        // usage text is not held to this.
        if (c.Exit == 1) {
            EXPECT_EQ(err.size() - 1, err.find('\n')) << "one line: " << err;
        }
    }
    // Replaces the phonebook with one whose line has a word the parser does not know. The dial
    // must fail and the message must name that word.
    book.Write("[rassim]\nDevices=1\n[A]\nPhoneNumber=1\n[lines]\n1=busy sometimes\n");
    std::string err;
    EXPECT_EQ(1, RunCli("dial A", nullptr, &err));
    EXPECT_NE(std::string::npos, err.find("unknown word: sometimes")) << err;
}
