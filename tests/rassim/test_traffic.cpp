// What a line carries: the traffic options of a line, the counters as a function of the connected
// time (rates, start values, bursts, the 32-bit wrap, frames), and RasGetConnectionStatistics on
// connections of this process and of the command line, whose figures `rassim list` shows too.
#include "rassim_support.h"
#include "rassim/lines.h"
#include "rassim/traffic.h"
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// The contract, written out on its own: start + rate * ms / 1000 (rounded down) + the burst
// from its time on, modulo 2^32.
DWORD Expect(ULONGLONG start, ULONGLONG rate, ULONGLONG burst, ULONGLONG burstMs, ULONGLONG ms)
{
    return (DWORD)((start + rate * ms / 1000 + (ms >= burstMs ? burst : 0)) & 0xFFFFFFFFu);
}

RAS_STATS Stats(HRASCONN h, DWORD* error)
{
    RAS_STATS s;
    memset(&s, 0xAB, sizeof s);
    s.dwSize = sizeof s;
    *error = RasGetConnectionStatistics(h, &s);
    return s;
}

// Field `index` (0-based) of a tab-separated `rassim list` line of `entry`.
std::string ListedField(const std::string& listing, const std::string& entry, int index)
{
    size_t at = listing.find(entry + "\t");
    if (at == std::string::npos)
        return "<not listed>";
    std::string line = listing.substr(at, listing.find("\r\n", at) - at);
    for (int i = 0; i < index; i++) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return "<no field>";
        line.erase(0, tab + 1);
    }
    return line.substr(0, line.find('\t'));
}

}  // namespace

TEST(Traffic, LineOptions)
{
    struct Case {
        const char* Text;
        DWORD RxRate, TxRate, RxStart, TxStart, RxBurst, RxBurstMs, TxBurst, TxBurstMs, Bps;
    } const cases[] = {
        { "connect", 0, 0, 0, 0, 0, 0, 0, 0, 57600 },
        { "rx=6000 tx=1500", 6000, 1500, 0, 0, 0, 0, 0, 0, 57600 },
        { "RX=1,TX=2,bps=115200", 1, 2, 0, 0, 0, 0, 0, 0, 115200 },
        { "rxstart=4294967295 txstart=4294967000", 0, 0, 4294967295u, 4294967000u, 0, 0, 0, 0, 57600 },
        { "rxburst=1000000@2.5 txburst=7@0", 0, 0, 0, 0, 1000000, 2500, 7, 0, 57600 },
        { "rx=999999999 rxburst=4294967295@604800", 999999999, 0, 0, 0, 4294967295u, 604800000, 0, 0, 57600 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        LineBehaviour l;
        char problem[100];
        ASSERT_TRUE(ParseLineBehaviour(c.Text, &l, problem, sizeof problem)) << problem;
        const LineTraffic& t = l.Traffic;
        EXPECT_EQ(c.RxRate, t.Rx.Rate);
        EXPECT_EQ(c.TxRate, t.Tx.Rate);
        EXPECT_EQ(c.RxStart, t.Rx.Start);
        EXPECT_EQ(c.TxStart, t.Tx.Start);
        EXPECT_EQ(c.RxBurst, t.Rx.Burst);
        EXPECT_EQ(c.RxBurstMs, t.Rx.BurstMs);
        EXPECT_EQ(c.TxBurst, t.Tx.Burst);
        EXPECT_EQ(c.TxBurstMs, t.Tx.BurstMs);
        EXPECT_EQ(c.Bps, t.Bps);
    }
    for (const char* bad : { "rx=", "rx=-1", "rx=1000000000", "tx=1e3", "rxstart=4294967296", "txstart=99999999999",
                             "rxburst=100", "rxburst=@1", "rxburst=100@", "rxburst=100@1.2345", "txburst=5@604801",
                             "rxburst=4294967296@1", "bps=0", "burst=1@1", "rx" }) {
        LineBehaviour l;
        char problem[100] = "";
        EXPECT_FALSE(ParseLineBehaviour(bad, &l, problem, sizeof problem)) << bad;
        EXPECT_NE('\0', problem[0]) << bad;
    }
}

TEST(Traffic, CountersFollowTheConnectedTime)
{
    struct Case {
        const char* Rule;
        TrafficDirection Line;   // rate, start, burst, burst time
        ULONGLONG Ms;
        DWORD Bytes, Frames;
    } const cases[] = {
        { "nothing at connect", { 6000, 0, 0, 0 }, 0, 0, 0 },
        { "whole seconds", { 6000, 0, 0, 0 }, 10000, 60000, 40 },
        { "a part of a second is rounded down", { 6000, 0, 0, 0 }, 1, 6, 1 },
        { "a frame per 1500 bytes or part of it", { 1501, 0, 0, 0 }, 1000, 1501, 2 },
        { "the start value counts from connect on", { 0, 3000, 0, 0 }, 0, 3000, 2 },
        { "the burst is not there before its time", { 10, 0, 5000, 2000 }, 1999, 19, 1 },
        { "the burst arrives at its time", { 10, 0, 5000, 2000 }, 2000, 5020, 4 },
        { "a burst at 0 is there at connect", { 0, 0, 5000, 0 }, 0, 5000, 4 },
        { "the counter wraps at 2^32", { 1000, 4294967000u, 0, 0 }, 1000, 704, 2863312 },
        { "just before the wrap", { 1000, 4294967000u, 0, 0 }, 295, 4294967295u, 2863312 },
        { "a burst wraps it too", { 0, 4294967295u, 2, 0 }, 0, 1, 2863312 },
        { "the fastest line for 49 days is exact in 32 bits", { 999999999, 0, 0, 0 }, 4294967295ull,
          Expect(0, 999999999, 0, 0, 4294967295ull), 0 },
        // 2^29 bytes a second for 10^10 + 0.5 seconds: rate times milliseconds is past 64 bits; the
        // count is 2^29 * 10^10 (a multiple of 2^32) + 2^28.
        { "exact in 32 bits past 64 bits of rate times ms", { 536870912, 0, 0, 0 }, 10000000000500ull, 268435456u, 0 },
    };
    for (const Case& c : cases) {
        TrafficCount n = TrafficAt(&c.Line, c.Ms);
        EXPECT_EQ(c.Bytes, n.Bytes) << c.Rule;
        if (c.Frames) {
            EXPECT_EQ(c.Frames, n.Frames) << c.Rule;
        }
    }
}

// A line dialed here at a known rate, its counters near the wrap: every reading is the rate's
// bytes for the duration reported with it, and the received counter wraps after one second.
TEST(Traffic, StatisticsOfAConnectionDialedHere)
{
    ScratchPhonebook book("[rassim]\n[Mobile]\nPhoneNumber=1\n[lines]\n"
                          "1=connect step=0 auth=0 rx=1000000 tx=20000 rxstart=4293967296 bps=3600000\n");
    HRASCONN h = NULL;
    ASSERT_EQ(0u, DialRecorded("Mobile", "", &h));
    ASSERT_TRUE(Notices::WaitFinal(h));
    ASSERT_EQ((DWORD)RASCS_Connected, Notices::Of(h).back().State);
    DWORD started = GetTickCount();
    DWORD error = 0;
    RAS_STATS first = Stats(h, &error);
    ASSERT_EQ(0u, error);
    DWORD firstAt = GetTickCount() - started;
    EXPECT_EQ(sizeof(RAS_STATS), first.dwSize);
    EXPECT_LE(first.dwConnectDuration, firstAt + 500) << "milliseconds since Connected";
    ASSERT_LT(first.dwConnectDuration, 1000u) << "read before the wrap";
    EXPECT_EQ(Expect(4293967296u, 1000000, 0, 0, first.dwConnectDuration), first.dwBytesRcved);
    EXPECT_EQ(Expect(0, 20000, 0, 0, first.dwConnectDuration), first.dwBytesXmited);
    EXPECT_EQ(3600000u, first.dwBps) << "the line's speed";
    EXPECT_GE(first.dwFramesRcved, 2862645u) << "frames of the start value";
    EXPECT_EQ((first.dwBytesXmited + 1499) / 1500, first.dwFramesXmited);
    for (DWORD other : { first.dwCrcErr, first.dwTimeoutErr, first.dwAlignmentErr, first.dwHardwareOverrunErr,
                         first.dwFramingErr, first.dwBufferOverrunErr, first.dwCompressionRatioIn,
                         first.dwCompressionRatioOut })
        EXPECT_EQ(0u, other) << "no errors, no compression";

    Sleep(1300);
    RAS_STATS later = Stats(h, &error);
    ASSERT_EQ(0u, error);
    EXPECT_GE(later.dwConnectDuration, first.dwConnectDuration + 1300);
    EXPECT_LE(later.dwConnectDuration, GetTickCount() - started + 500);
    EXPECT_GE(later.dwConnectDuration, 1000u);
    EXPECT_EQ(Expect(4293967296u, 1000000, 0, 0, later.dwConnectDuration), later.dwBytesRcved);
    EXPECT_LT(later.dwBytesRcved, first.dwBytesRcved) << "wrapped at 2^32";
    EXPECT_GT(later.dwFramesRcved, first.dwFramesRcved) << "frames count on: they wrap at 2^32 frames, not with the bytes";
    EXPECT_EQ(Expect(0, 20000, 0, 0, later.dwConnectDuration), later.dwBytesXmited);
    EXPECT_EQ(0u, RasHangUpA(h));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, RasGetConnectionStatistics(h, &later)) << "hung up";
}

// A connection the command line opened is read here with the same figures, burst included, and
// `rassim list` shows its bytes received and sent as the call gives them at that moment.
TEST(Traffic, StatisticsAreSharedWithTheCommandLine)
{
    ScratchPhonebook book("[rassim]\n[Metered]\nPhoneNumber=2\n[Idle]\n[lines]\n"
                          "2=connect rx=5000 tx=700 rxburst=3000000@0 txstart=100\n");
    std::string out, err;
    ASSERT_EQ(0, RunCli("dial Metered", &out, &err)) << err;
    std::vector<RASCONNA> conns = ActiveConnections();
    ASSERT_EQ(1u, conns.size());
    DWORD error = 0;
    RAS_STATS before = Stats(conns[0].hrasconn, &error);
    ASSERT_EQ(0u, error);
    out.clear();
    ASSERT_EQ(0, RunCli("list", &out));
    RAS_STATS after = Stats(conns[0].hrasconn, &error);
    ASSERT_EQ(0u, error);
    EXPECT_EQ(57600u, before.dwBps) << "a modem's speed when the line names none";
    EXPECT_EQ(Expect(0, 5000, 3000000, 0, before.dwConnectDuration), before.dwBytesRcved);
    EXPECT_EQ(Expect(100, 700, 0, 0, before.dwConnectDuration), before.dwBytesXmited);
    EXPECT_EQ(Expect(0, 5000, 3000000, 0, after.dwConnectDuration), after.dwBytesRcved);

    DWORD listedRx = strtoul(ListedField(out, "Metered", 6).c_str(), NULL, 10);
    DWORD listedTx = strtoul(ListedField(out, "Metered", 7).c_str(), NULL, 10);
    EXPECT_GE(listedRx, before.dwBytesRcved) << out;
    EXPECT_LE(listedRx, after.dwBytesRcved) << out;
    EXPECT_GE(listedTx, before.dwBytesXmited) << out;
    EXPECT_LE(listedTx, after.dwBytesXmited) << out;
    EXPECT_EQ("connected", ListedField(out, "Metered", 1)) << out;
    EXPECT_NE(std::string::npos, out.find("Idle\tidle\r\n")) << out;
}

// An ended connection (its line dropped, not yet hung up) has no counters; `rassim list` leaves
// its two fields empty.
TEST(Traffic, AnEndedLineHasNoStatistics)
{
    ScratchPhonebook book("[rassim]\n[Drop]\nPhoneNumber=3\n[lines]\n3=connect step=0 auth=0 rx=100 drop=0.1\n");
    HRASCONN h = NULL;
    ASSERT_EQ(0u, DialRecorded("Drop", "", &h));
    ASSERT_TRUE(Notices::WaitCount(h, 7));   // … Connected, then the drop
    EXPECT_EQ((DWORD)ERROR_DISCONNECTION, Notices::Of(h).back().Error);
    RAS_STATS s;
    s.dwSize = sizeof s;
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, RasGetConnectionStatistics(h, &s));
    std::string out;
    ASSERT_EQ(0, RunCli("list", &out));
    EXPECT_NE(std::string::npos, out.find("Drop\tended\trassim modem 1\t")) << out;
    EXPECT_NE(std::string::npos, out.find("\t\t\r\n")) << "no bytes for an ended line: " << out;
    EXPECT_EQ(0u, RasHangUpA(h));
}
