// What rassim offers of the real service's behaviour that the dial notifier does not show: with
// Notices=windows nothing reaches the notifier after Connected and a line's end is learnt from
// RasConnectionNotificationA and RasGetConnectStatusA; a line with settle=MS keeps its port for
// that long after RasHangUpA, as a real port that the service releases a moment later.
#include "rassim_support.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

std::string Book(bool windows)
{
    return std::string("[rassim]\nDevices=1\n") + (windows ? "Notices=windows\n" : "") +
           "[Up]\nPhoneNumber=100\n"
           "[Drop]\nPhoneNumber=110\n"
           "[Remote]\nPhoneNumber=120\n"
           "[lines]\n"
           "100=connect step=0 auth=0\n"
           "110=connect step=0 auth=0 drop=0.2\n"
           "120=connect step=0 auth=0 remote=0.2\n";
}

size_t CountOf(HRASCONN h) { return Notices::Of(h).size(); }

DWORD Status(HRASCONN h, RASCONNSTATUSA* s)
{
    memset(s, 0, sizeof *s);
    s->dwSize = sizeof *s;
    return RasGetConnectStatusA(h, s);
}

}  // namespace

// Each way a line ends, in both modes: the notifier hears of it only in the default mode, the
// connection notification is signalled in both, and the status call gives the reason until the
// handle is hung up.
TEST(WindowsNotices, LineEndsAreSignalledAndTheStatusGivesTheReason)
{
    struct Case {
        const char* Entry;
        const char* Drop;     // rassim drop options, or null for a line that ends by itself
        DWORD Error;          // of the status call; 0 with a remote hang-up
        DWORD NotifiedState;  // the default mode's last notice
    } const cases[] = {
        { "Up", "", 628, RASCS_Connected },
        { "Up", "--error 629", 629, RASCS_Connected },
        { "Up", "--remote", 0, RASCS_Disconnected },
        { "Drop", nullptr, 628, RASCS_Connected },
        { "Remote", nullptr, 0, RASCS_Disconnected },
    };
    for (bool windows : { false, true }) {
        ScratchPhonebook book(Book(windows));
        HANDLE ended = CreateEventA(NULL, FALSE, FALSE, NULL);
        ASSERT_EQ(0u, RasConnectionNotificationA((HRASCONN)INVALID_HANDLE_VALUE, ended, RASCN_Disconnection));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(windows ? "windows " : "all ") + c.Entry + " " + (c.Drop ? c.Drop : "by itself"));
            HRASCONN h = NULL;
            ASSERT_EQ(0u, DialRecorded(c.Entry, "", &h));
            ASSERT_TRUE(Notices::WaitFinal(h));
            size_t connected = CountOf(h);
            EXPECT_EQ((DWORD)RASCS_Connected, Notices::Of(h).back().State);
            RASCONNSTATUSA s;
            ASSERT_EQ(0u, Status(h, &s));
            EXPECT_EQ(RASCS_Connected, s.rasconnstate);
            if (c.Drop) {
                EXPECT_STREQ("100", s.szPhoneNumber);
            }
            ResetEvent(ended);
            if (c.Drop) {
                std::string err;
                ASSERT_EQ(0, RunCli(std::string("drop Up ") + c.Drop, nullptr, &err)) << err;
            }
            ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ended, 3000)) << "the end is signalled";
            Sleep(50);
            std::vector<Notice> seq = Notices::Of(h);
            if (windows) {
                EXPECT_EQ(connected, seq.size()) << "nothing reaches the notifier after Connected";
            } else {
                ASSERT_EQ(connected + 1, seq.size());
                EXPECT_EQ(c.NotifiedState, seq.back().State);
                EXPECT_EQ(c.Error, seq.back().Error);
            }
            ASSERT_EQ(0u, Status(h, &s));
            EXPECT_EQ(RASCS_Disconnected, s.rasconnstate);
            EXPECT_EQ(c.Error, s.dwError);
            EXPECT_EQ(0u, RasHangUpA(h));
            EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, Status(h, &s)) << "no settle time: gone at once";
        }
        CloseHandle(ended);
    }
}

TEST(WindowsNotices, VanishedLineIsNotSignalledButAHangUpIs)
{
    ScratchPhonebook book(Book(true));
    HANDLE ended = CreateEventA(NULL, FALSE, FALSE, NULL);
    HRASCONN h = NULL;
    ASSERT_EQ(0u, DialRecorded("Up", "", &h));
    ASSERT_TRUE(Notices::WaitFinal(h));
    ASSERT_EQ(0u, RasConnectionNotificationA(h, ended, RASCN_Disconnection)) << "one connection's own event";
    ASSERT_EQ(0, RunCli("drop Up --silent"));
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(ended, 300));
    RASCONNSTATUSA s;
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, Status(h, &s));
    EXPECT_EQ(0u, RasHangUpA(h));

    ASSERT_EQ(0u, DialRecorded("Up", "", &h));
    ASSERT_TRUE(Notices::WaitFinal(h));
    ASSERT_EQ(0u, RasConnectionNotificationA(h, ended, RASCN_Disconnection));
    EXPECT_EQ(0u, RasHangUpA(h));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ended, 0)) << "signalled before RasHangUpA returns";
    CloseHandle(ended);
}

TEST(ConnectStatus, ArgumentRules)
{
    ScratchPhonebook book(Book(true));
    RASCONNSTATUSA s;
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, RasGetConnectStatusA((HRASCONN)0x1234, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, Status((HRASCONN)0x1234, &s));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, Status(NULL, &s));
    HRASCONN h = NULL;
    ASSERT_EQ(0u, DialRecorded("Up", "", &h));
    ASSERT_TRUE(Notices::WaitFinal(h));
    s.dwSize = 200;
    EXPECT_EQ((DWORD)ERROR_INVALID_SIZE, RasGetConnectStatusA(h, &s));
    BYTE nt4[160 + 8];
    memset(nt4, 0xCC, sizeof nt4);
    *(DWORD*)nt4 = 160;   // without szPhoneNumber
    EXPECT_EQ(0u, RasGetConnectStatusA(h, (LPRASCONNSTATUSA)nt4));
    EXPECT_EQ((DWORD)RASCS_Connected, ((RASCONNSTATUSA*)nt4)->rasconnstate);
    EXPECT_EQ(0xCC, nt4[160]) << "nothing written past the caller's size";

    HANDLE ended = CreateEventA(NULL, FALSE, FALSE, NULL);
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, RasConnectionNotificationA(h, NULL, RASCN_Disconnection));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, RasConnectionNotificationA(h, ended, 0));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, RasConnectionNotificationA(h, ended, 0x100));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, RasConnectionNotificationA((HRASCONN)0x1234, ended, RASCN_Disconnection));
    CloseHandle(ended);
    EXPECT_EQ(0u, RasHangUpA(h));
}

// settle=MS: after the hang-up the handle still answers and the port stays taken; a new dial of
// the entry gives 602, of another entry on the one modem 633; afterwards both work.
TEST(Settle, HungUpPortIsTakenUntilItSettles)
{
    ScratchPhonebook book("[rassim]\nDevices=1\n[Slow Port]\nPhoneNumber=100\n[Other]\nPhoneNumber=200\n"
                          "[lines]\n100=connect step=0 auth=0 settle=600\n200=connect step=0 auth=0\n");
    HRASCONN h = NULL;
    ASSERT_EQ(0u, DialRecorded("Slow Port", "", &h));
    ASSERT_TRUE(Notices::WaitFinal(h));
    ASSERT_EQ(0u, RasHangUpA(h));
    DWORD hungUp = GetTickCount();
    RASCONNSTATUSA s;
    EXPECT_EQ(0u, Status(h, &s));
    EXPECT_EQ(RASCS_Disconnected, s.rasconnstate);
    EXPECT_EQ(0u, s.dwError);
    EXPECT_EQ(0u, RasHangUpA(h)) << "hanging up again is harmless";
    EXPECT_TRUE(ActiveConnections().empty()) << "a settling port is no connection";
    std::string out;
    RunCli("list", &out);
    EXPECT_NE(std::string::npos, out.find("Slow Port\tsettling\t")) << out;
    HRASCONN again = NULL;
    EXPECT_EQ((DWORD)ERROR_PORT_ALREADY_OPEN, DialRecorded("Slow Port", "", &again));
    EXPECT_EQ((DWORD)ERROR_PORT_NOT_AVAILABLE, DialRecorded("Other", "", &again));

    while (Status(h, &s) == 0 && GetTickCount() - hungUp < 3000)
        Sleep(10);
    DWORD settled = GetTickCount() - hungUp;
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, Status(h, &s));
    EXPECT_GE(settled, 550u);
    EXPECT_LT(settled, 1500u);
    again = NULL;
    ASSERT_EQ(0u, DialRecorded("Slow Port", "", &again));
    EXPECT_TRUE(Notices::WaitFinal(again));
    EXPECT_EQ(0u, RasHangUpA(again));
}
