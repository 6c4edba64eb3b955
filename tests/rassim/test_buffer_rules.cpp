// The size and parameter rules of every call, case by case. Each case names the rule of the real
// service it follows; where Windows versions differ, rassim answers as Windows XP does.
#include "rassim_support.h"
#include <gtest/gtest.h>
#include <functional>
#include <stddef.h>
#include <string.h>

namespace {

// The call is stored and run later by RunCases, so its lambdas may capture the test's locals by
// reference as long as those outlive the run.
struct Case {
    const char* Rule;
    std::function<DWORD()> Call;
    DWORD Expected;
};

// Cases run in order on the same buffers, so each one sets the sizes it depends on. A failed case
// is reported with its rule and the rest still run.
void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(c.Expected, c.Call()) << c.Rule;
}

// The numbers in the tests come from here: two devices, three entries, and two alternate numbers
// on A only, so that B shows the size without any.
const char kBook[] = "[rassim]\nDevices=2\n[A]\nPhoneNumber=1\nAlternatePhoneNumbers=2;3\n[B]\n[C]\n";

}  // namespace

TEST(BufferRules, RasEnumDevicesA)
{
    ScratchPhonebook book(kBook);
    RASDEVINFOA d[4];
    DWORD cb = 0, n = 0;
    // Two records, one per device of the phonebook, though the array has room for four.
    const DWORD need = 2 * sizeof(RASDEVINFOA);
    // Starts each case from a cleared array and sets only the first record's dwSize, the one by
    // which a caller tells the service its version. Size and byte count vary separately, so the
    // cases can show which is checked first.
    auto call = [&](DWORD size, DWORD bytes) {
        memset(d, 0, sizeof d);
        d[0].dwSize = size;
        cb = bytes;
        return RasEnumDevicesA(d, &cb, &n);
    };
    RunCases({
        { "size query: no buffer, *lpcb 0 -> 603", [&] { cb = 0; return RasEnumDevicesA(NULL, &cb, &n); }, 603 },
        { "no buffer is a size query whatever *lpcb says (XP)", [&] { cb = 4096; return RasEnumDevicesA(NULL, &cb, &n); }, 603 },
        { "dwSize 0 -> 632", [&] { return call(0, sizeof d); }, 632 },
        { "dwSize one short -> 632", [&] { return call(sizeof(RASDEVINFOA) - 1, sizeof d); }, 632 },
        { "dwSize one over -> 632", [&] { return call(sizeof(RASDEVINFOA) + 1, sizeof d); }, 632 },
        { "dwSize 0 is checked before *lpcb 0 -> 632", [&] { return call(0, 0); }, 632 },
        { "null lpcb -> 87", [&] { d[0].dwSize = sizeof d[0]; return RasEnumDevicesA(d, NULL, &n); }, 87 },
        { "null lpcDevices -> 87", [&] { cb = sizeof d; return RasEnumDevicesA(d, &cb, NULL); }, 87 },
        { "no buffer and null lpcb -> 87", [&] { return RasEnumDevicesA(NULL, NULL, &n); }, 87 },
        { "no buffer and null lpcDevices -> 87", [&] { return RasEnumDevicesA(NULL, &cb, NULL); }, 87 },
        { "right dwSize, *lpcb 0 -> 603 (XP; Vista says 632)", [&] { return call(sizeof(RASDEVINFOA), 0); }, 603 },
        { "one byte short -> 603", [&] { return call(sizeof(RASDEVINFOA), need - 1); }, 603 },
        { "one byte over -> 0", [&] { return call(sizeof(RASDEVINFOA), need + 1); }, 0 },
    });
    // Called again outside the table because the result in cb is wanted, and later cases have
    // overwritten it.
    ASSERT_EQ(603u, call(sizeof(RASDEVINFOA), need - 1));
    EXPECT_EQ(need, cb) << "603 reports the size needed";
    ASSERT_EQ(0u, call(sizeof(RASDEVINFOA), sizeof d));
    EXPECT_EQ(2u, n);
    // On success too cb is set to the bytes used, two records, not the four it was given.
    EXPECT_EQ(need, cb);
    EXPECT_STREQ("modem", d[1].szDeviceType);
    EXPECT_STREQ("rassim modem 2", d[1].szDeviceName);
}

// Passing no phonebook name makes the calls use the scratch book. Two record sizes are valid,
// since the older structure ends where dwFlags begins; any other is refused.
TEST(BufferRules, RasEnumEntriesA)
{
    ScratchPhonebook book(kBook);
    RASENTRYNAMEA names[10];
    DWORD cb = 0, n = 0;
    auto call = [&](DWORD size, DWORD bytes) {
        memset(names, 0, sizeof names);
        names[0].dwSize = size;
        cb = bytes;
        return RasEnumEntriesA(NULL, NULL, names, &cb, &n);
    };
    RunCases({
        { "XP record (532) accepted", [&] { return call(sizeof(RASENTRYNAMEA), sizeof names); }, 0 },
        { "NT4/9x record (264) accepted", [&] { return call(offsetof(RASENTRYNAMEA, dwFlags), sizeof names); }, 0 },
        { "unknown dwSize -> 632", [&] { return call(sizeof(RASENTRYNAMEA) - 4, sizeof names); }, 632 },
        { "reserved must be NULL -> 87", [&] { cb = sizeof names; return RasEnumEntriesA("x", NULL, names, &cb, &n); }, 87 },
        { "null lpcb -> 87", [&] { return RasEnumEntriesA(NULL, NULL, names, NULL, &n); }, 87 },
        { "null lpcEntries -> 87", [&] { cb = sizeof names; return RasEnumEntriesA(NULL, NULL, names, &cb, NULL); }, 87 },
        { "room for 2 of 3 -> 603", [&] { return call(sizeof(RASENTRYNAMEA), 2 * sizeof(RASENTRYNAMEA)); }, 603 },
        { "size query -> 603", [&] { cb = 0; return RasEnumEntriesA(NULL, NULL, NULL, &cb, &n); }, 603 },
    });
    // Room for one record of three: the answer is the size for all of them, not for the part still
    // lacking.
    ASSERT_EQ(603u, call(sizeof(RASENTRYNAMEA), sizeof(RASENTRYNAMEA)));
    EXPECT_EQ(3 * sizeof(RASENTRYNAMEA), cb);
    // Records of an older version are laid out at their own size.
    const DWORD old = offsetof(RASENTRYNAMEA, dwFlags);
    ASSERT_EQ(0u, call(old, sizeof names));
    EXPECT_EQ(3u, n);
    EXPECT_EQ(3 * old, cb);
    // The offset is computed in bytes because the records are 264 bytes apart here: the third
    // starts at 528, while names[2] would point to 1064.
    const RASENTRYNAMEA* third = (const RASENTRYNAMEA*)((const BYTE*)names + 2 * old);
    EXPECT_EQ(old, third->dwSize);
    EXPECT_STREQ("C", third->szEntryName);
}

TEST(BufferRules, RasEnumConnectionsA)
{
    ScratchPhonebook book(kBook);
    RASCONNA conns[4];
    // Starts at a value no call here would return, so the 0 checked after the cases proves that it
    // was written.
    DWORD cb = 0, n = 9;
    auto call = [&](DWORD size, DWORD bytes) {
        memset(conns, 0, sizeof conns);
        conns[0].dwSize = size;
        cb = bytes;
        return RasEnumConnectionsA(conns, &cb, &n);
    };
    // With nothing connected there is nothing to fit, so even a size query succeeds; the same
    // query gives 603 further down, once two lines are up. The size of the record is still checked
    // with an empty list.
    RunCases({
        { "no connections: a size query succeeds with 0", [&] { cb = 0; return RasEnumConnectionsA(NULL, &cb, &n); }, 0 },
        { "XP record (704) accepted", [&] { return call(sizeof(RASCONNA), sizeof conns); }, 0 },
        { "2000 record (692) accepted", [&] { return call(692, sizeof conns); }, 0 },
        { "NT4 SP record (676) accepted", [&] { return call(676, sizeof conns); }, 0 },
        { "NT4 record (412) accepted", [&] { return call(412, sizeof conns); }, 0 },
        { "unknown dwSize -> 632", [&] { return call(700, sizeof conns); }, 632 },
        { "null lpcb -> 87", [&] { return RasEnumConnectionsA(conns, NULL, &n); }, 87 },
        { "null lpcConnections -> 87", [&] { cb = sizeof conns; return RasEnumConnectionsA(conns, &cb, NULL); }, 87 },
    });
    EXPECT_EQ(0u, n);
    // The dial runs in another process, and the connection shows up here because both use the
    // store that belongs to the scratch phonebook.
    ASSERT_EQ(0u, RunCli("dial A"));
    ASSERT_EQ(0u, RunCli("dial B"));
    // Two connections and room for one: cb must come back as 1408, two records of 704 bytes.
    ASSERT_EQ(603u, call(sizeof(RASCONNA), sizeof(RASCONNA)));
    EXPECT_EQ(2 * sizeof(RASCONNA), cb);
    EXPECT_EQ(603u, [&] { cb = 0; return RasEnumConnectionsA(NULL, &cb, &n); }());
    ASSERT_EQ(0u, call(412, sizeof conns));
    EXPECT_EQ(2u, n);
    EXPECT_EQ(2 * 412u, cb);
    // In the 412-byte layout the second record starts at byte 412, so it is reached through a byte
    // pointer rather than conns[1].
    const RASCONNA* second = (const RASCONNA*)((const BYTE*)conns + 412);
    EXPECT_STREQ("B", second->szEntryName);
    EXPECT_STREQ("rassim modem 2", second->szDeviceName);
}

TEST(BufferRules, RasGetEntryPropertiesA)
{
    ScratchPhonebook book(kBook);
    // A plain byte buffer, because the entry is followed by its alternate numbers, which a
    // RASENTRYA variable would have no room for.
    BYTE buffer[4096];
    RASENTRYA* e = (RASENTRYA*)buffer;
    DWORD cb = 0;
    // The alternates follow the record as a list of strings closed by an empty one: two bytes for
    // each of the two numbers and one for the end make 5.
    const DWORD need = sizeof(RASENTRYA) + 5;   // "2\0" "3\0" "\0"
    auto call = [&](const char* entry, DWORD size, DWORD bytes) {
        memset(buffer, 0, sizeof buffer);
        e->dwSize = size;
        cb = bytes;
        return RasGetEntryPropertiesA(NULL, entry, e, &cb, NULL, NULL);
    };
    RunCases({
        { "null lpcb -> 87", [&] { return RasGetEntryPropertiesA(NULL, "A", e, NULL, NULL, NULL); }, 87 },
        { "size query -> 603", [&] { cb = 0; return RasGetEntryPropertiesA(NULL, "A", NULL, &cb, NULL, NULL); }, 603 },
        { "XP record accepted", [&] { return call("A", sizeof(RASENTRYA), sizeof buffer); }, 0 },
        { "2000 record accepted", [&] { return call("A", 2088, sizeof buffer); }, 0 },
        { "NT4 multilink record accepted", [&] { return call("A", 1796, sizeof buffer); }, 0 },
        { "NT4/9x record accepted", [&] { return call("A", 1768, sizeof buffer); }, 0 },
        { "unknown dwSize -> 632", [&] { return call("A", 2000, sizeof buffer); }, 632 },
        { "one record but alternates follow -> 603", [&] { return call("A", sizeof(RASENTRYA), sizeof(RASENTRYA)); }, 603 },
        { "one byte short -> 603", [&] { return call("A", sizeof(RASENTRYA), need - 1); }, 603 },
        { "no alternates: one record is enough", [&] { return call("B", sizeof(RASENTRYA), sizeof(RASENTRYA)); }, 0 },
        { "no entry name: the defaults of a new entry", [&] { return call(NULL, sizeof(RASENTRYA), sizeof(RASENTRYA)); }, 0 },
        { "unknown entry -> 623", [&] { return call("Z", sizeof(RASENTRYA), sizeof buffer); }, 623 },
    });
    cb = 0;
    ASSERT_EQ(603u, RasGetEntryPropertiesA(NULL, "A", NULL, &cb, NULL, NULL));
    EXPECT_EQ(need, cb);
    // A value other than zero beforehand shows that the call really writes the size.
    DWORD deviceInfo = 77;
    cb = sizeof buffer;
    e->dwSize = sizeof(RASENTRYA);
    ASSERT_EQ(0u, RasGetEntryPropertiesA(NULL, "A", e, &cb, NULL, &deviceInfo));
    EXPECT_EQ(0u, deviceInfo) << "no device-specific information";
    // The count returned is the record with its alternates, not the 4096 bytes offered.
    EXPECT_EQ(need, cb);
}

TEST(BufferRules, RasGetEntryDialParamsA)
{
    ScratchPhonebook book(kBook);
    RASDIALPARAMSA p;
    BOOL saved = FALSE;
    // The name is copied in after the clearing, so the remaining bytes of the field end the
    // string.
    auto call = [&](DWORD size, const char* entry) {
        memset(&p, 0, sizeof p);
        p.dwSize = size;
        strcpy(p.szEntryName, entry);
        return RasGetEntryDialParamsA(NULL, &p, &saved);
    };
    RunCases({
        { "XP record (1060) accepted", [&] { return call(sizeof(RASDIALPARAMSA), "A"); }, 0 },
        { "NT4 record (1052) accepted", [&] { return call(offsetof(RASDIALPARAMSA, dwSubEntry), "A"); }, 0 },
        { "Windows 7 record (1064) unknown to XP -> 632", [&] { return call(1064, "A"); }, 632 },
        { "null params -> 610 (ERROR_BUFFER_INVALID)", [&] { return RasGetEntryDialParamsA(NULL, NULL, &saved); }, 610 },
        { "null lpfPassword -> 610", [&] { p.dwSize = sizeof p; return RasGetEntryDialParamsA(NULL, &p, NULL); }, 610 },
        { "unterminated entry name -> 610", [&] {
              // Fills every field with letters, so the entry name has no end within its array;
              // dwSize is set afterwards, as the call would otherwise fail on the size before
              // looking at the name.
              memset(&p, 'a', sizeof p);
              p.dwSize = sizeof p;
              return RasGetEntryDialParamsA(NULL, &p, &saved);
          }, 610 },
        { "unknown entry -> 623", [&] { return call(sizeof(RASDIALPARAMSA), "Z"); }, 623 },
    });
}

// A projection exists only on a line that is up, so A is dialed first and its handle is taken from
// the list of connections.
TEST(BufferRules, RasGetProjectionInfoA)
{
    ScratchPhonebook book(kBook);
    ASSERT_EQ(0, RunCli("dial A"));
    std::vector<RASCONNA> conns = ActiveConnections();
    ASSERT_EQ(1u, conns.size());
    HRASCONN h = conns[0].hrasconn;
    RASPPPIPA ip;
    DWORD cb = 0;
    // The size in the record and the count in cb are set apart: an unknown size gives 632, a known
    // one with too small a count gives 603.
    auto call = [&](RASPROJECTION what, DWORD size, DWORD bytes) {
        memset(&ip, 0, sizeof ip);
        ip.dwSize = size;
        cb = bytes;
        return RasGetProjectionInfoA(h, what, &ip, &cb);
    };
    RunCases({
        { "XP record accepted", [&] { return call(RASP_PppIp, sizeof ip, sizeof ip); }, 0 },
        { "NT4/2000 record accepted", [&] { return call(RASP_PppIp, 40, sizeof ip); }, 0 },
        { "NT 3.5 record accepted", [&] { return call(RASP_PppIp, 24, sizeof ip); }, 0 },
        { "unknown dwSize -> 632", [&] { return call(RASP_PppIp, 47, sizeof ip); }, 632 },
        { "*lpcb below dwSize -> 603", [&] { return call(RASP_PppIp, sizeof ip, sizeof ip - 1); }, 603 },
        { "size query -> 603", [&] { cb = 0; return RasGetProjectionInfoA(h, RASP_PppIp, NULL, &cb); }, 603 },
        { "null lpcb -> 87", [&] { return RasGetProjectionInfoA(h, RASP_PppIp, &ip, NULL); }, 87 },
        { "no such projection -> 731", [&] { return call(RASP_PppIpx, sizeof(RASPPPIPXA), 64); }, 731 },
        { "null handle -> 6", [&] { cb = sizeof ip; return RasGetProjectionInfoA(NULL, RASP_PppIp, &ip, &cb); }, 6 },
        { "unknown handle -> 6", [&] {
              cb = sizeof ip;
              return RasGetProjectionInfoA((HRASCONN)(ULONG_PTR)0x1234, RASP_PppIp, &ip, &cb);
          }, 6 },
    });
    // A count of 10 is below the record's size; the call fails but reports the size needed, as the
    // enumerations do.
    ASSERT_EQ(603u, call(RASP_PppIp, sizeof ip, 10));
    EXPECT_EQ(sizeof ip, cb);
    ASSERT_EQ(0u, call(RASP_PppIp, sizeof ip, sizeof ip));
    EXPECT_STREQ("192.0.2.1", ip.szIpAddress);
    EXPECT_STREQ("192.0.2.254", ip.szServerIpAddress);
    EXPECT_EQ(0u, ip.dwError);
}

// The documented rules: a zero handle, no record, or a dwSize other than sizeof(RAS_STATS) gives
// E_INVALIDARG (not the 632/87 of the older calls); a handle the service does not hold, or whose
// line is no longer up, gives ERROR_INVALID_HANDLE. A refused call writes nothing.
TEST(BufferRules, RasGetConnectionStatistics)
{
    // Each entry's line gives one state to test: A is simply connected, Slow takes its time to
    // connect and starts its received count at 77, and Settle keeps its port busy for a while
    // after hanging up.
    ScratchPhonebook book("[rassim]\nDevices=3\n[A]\nPhoneNumber=1\n[Slow]\nPhoneNumber=2\n[Settle]\nPhoneNumber=3\n"
                          "[lines]\n1=connect rx=10\n2=connect step=2000 rx=10 rxstart=77\n3=connect settle=5000\n");
    ASSERT_EQ(0, RunCli("dial A"));
    ASSERT_EQ(0, RunCli("dial Settle"));
    std::vector<RASCONNA> conns = ActiveConnections();
    ASSERT_EQ(2u, conns.size());
    // The handles are told apart by position, so this relies on the list keeping the order of
    // dialing, A before Settle.
    HRASCONN h = conns[0].hrasconn, settling = conns[1].hrasconn;
    // Hung up before the cases run, so that its port is still settling when they ask for it.
    ASSERT_EQ(0u, RasHangUpA(settling));
    RAS_STATS s;
    auto call = [&](HRASCONN c, DWORD size) {
        // A pattern instead of zeros: a field the call did not write reads 0xABABABAB, while a
        // zero could also have been written by it.
        memset(&s, 0xAB, sizeof s);
        s.dwSize = size;
        return RasGetConnectionStatistics(c, &s);
    };
    // E_INVALIDARG is a signed HRESULT, and the cast makes it comparable with the DWORD the calls
    // return.
    const DWORD invalidArg = (DWORD)E_INVALIDARG;
    // The cases fix the order of the checks: a zero handle or a wrong size is refused with
    // E_INVALIDARG, and only a well-formed call gets as far as looking up the handle, which gives
    // 6.
    RunCases({
        { "sizeof(RAS_STATS) (60) accepted", [&] { return call(h, sizeof s); }, 0 },
        { "dwSize 0 -> E_INVALIDARG", [&] { return call(h, 0); }, invalidArg },
        { "dwSize one short -> E_INVALIDARG", [&] { return call(h, sizeof s - 1); }, invalidArg },
        { "dwSize of a larger version -> E_INVALIDARG", [&] { return call(h, sizeof s + 4); }, invalidArg },
        { "null record -> E_INVALIDARG", [&] { return RasGetConnectionStatistics(h, NULL); }, invalidArg },
        { "zero handle -> E_INVALIDARG", [&] { return call(NULL, sizeof s); }, invalidArg },
        { "zero handle is checked before the size", [&] { return call(NULL, 1); }, invalidArg },
        { "wrong size with an unknown handle -> E_INVALIDARG", [&] { return call((HRASCONN)0x1234, 1); }, invalidArg },
        { "unknown handle -> 6", [&] { return call((HRASCONN)0x1234, sizeof s); }, 6 },
        { "hung up, its port still settling -> 6", [&] { return call(settling, sizeof s); }, 6 },
    });
    ASSERT_EQ(6u, call((HRASCONN)0x1234, sizeof s));
    EXPECT_EQ(0xABABABABu, s.dwBytesRcved) << "a refused call writes nothing";
    ASSERT_EQ(invalidArg, call(h, sizeof s - 1));
    EXPECT_EQ(0xABABABABu, s.dwBytesRcved) << "a refused call writes nothing";

    // While it dials a connection has no connected time: its counters are at their start values.
    HRASCONN slow = NULL;
    // The dial returns while the line is still connecting, so the statistics below are read before
    // there is any connected time.
    ASSERT_EQ(0u, DialRecorded("Slow", "", &slow));
    ASSERT_EQ(0u, call(slow, sizeof s));
    EXPECT_EQ(0u, s.dwConnectDuration);
    EXPECT_EQ(77u, s.dwBytesRcved);
    EXPECT_EQ(0u, s.dwBytesXmited);
    EXPECT_EQ(0u, RasHangUpA(slow));
    EXPECT_EQ(0u, RasHangUpA(h));
    EXPECT_EQ(6u, call(h, sizeof s)) << "hung up";
}

TEST(BufferRules, RasDialAAndRasHangUpA)
{
    ScratchPhonebook book(kBook);
    RASDIALPARAMSA p;
    HRASCONN h = NULL;
    // Every case that should fail for one reason needs all else valid: the right size, a
    // terminated name and a NULL handle, since a handle that is already set is itself refused.
    auto reset = [&](const char* entry) {
        memset(&p, 0, sizeof p);
        p.dwSize = sizeof p;
        strcpy(p.szEntryName, entry);
        h = NULL;
    };
    LPVOID notifier = (LPVOID)&Notices::Record;
    // Each dial here must be refused before a connection is made, which the two checks after the
    // table confirm. The valid parts stay the same, so a result can only come from the one thing a
    // case changes.
    RunCases({
        { "null params -> 87", [&] { return RasDialA(NULL, NULL, NULL, 1, notifier, &h); }, 87 },
        { "null handle pointer -> 87", [&] { reset("A"); return RasDialA(NULL, NULL, &p, 1, notifier, NULL); }, 87 },
        { "unknown params dwSize -> 632", [&] { reset("A"); p.dwSize = 1064; return RasDialA(NULL, NULL, &p, 1, notifier, &h); }, 632 },
        { "unknown extensions dwSize -> 632", [&] {
              reset("A");
              RASDIALEXTENSIONS x = {};
              x.dwSize = 12;
              return RasDialA(&x, NULL, &p, 1, notifier, &h);
          }, 632 },
        { "unknown notifier type -> 87", [&] { reset("A"); return RasDialA(NULL, NULL, &p, 3, notifier, &h); }, 87 },
        { "window notifier that is no window -> 87", [&] {
              // Type 0xFFFFFFFF says the notifier is a window handle, so the value is checked as a
              // window instead of being called.
              reset("A");
              return RasDialA(NULL, NULL, &p, 0xFFFFFFFF, (LPVOID)(ULONG_PTR)0x4321, &h);
          }, 87 },
        { "handle variable not NULL (no paused dial to resume) -> 87", [&] {
              reset("A");
              h = (HRASCONN)(ULONG_PTR)8;
              return RasDialA(NULL, NULL, &p, 1, notifier, &h);
          }, 87 },
        { "unterminated field -> 87", [&] {
              reset("A");
              // Fills the whole field, leaving no terminator inside it.
              memset(p.szPhoneNumber, '5', sizeof p.szPhoneNumber);
              return RasDialA(NULL, NULL, &p, 1, notifier, &h);
          }, 87 },
        { "unknown entry -> 623", [&] { reset("Z"); return RasDialA(NULL, NULL, &p, 1, notifier, &h); }, 623 },
        { "RasHangUpA(NULL) -> 6", [&] { return RasHangUpA(NULL); }, 6 },
        { "RasHangUpA of an unknown handle -> 6", [&] { return RasHangUpA((HRASCONN)(ULONG_PTR)0x1234); }, 6 },
    });
    EXPECT_EQ(NULL, h) << "a refused dial writes no handle";
    EXPECT_TRUE(ActiveConnections().empty());
}

TEST(BufferRules, RasGetErrorStringA)
{
    char text[512];
    // The length is 17 without the terminator, so a buffer of 17 is one byte short and 18 is
    // exactly enough.
    const DWORD busyLength = (DWORD)strlen("The line is busy.");
    RunCases({
        { "null buffer -> 87", [&] { return RasGetErrorStringA(676, NULL, 512); }, 87 },
        { "no room for the terminator -> 122", [&] { return RasGetErrorStringA(676, text, busyLength); }, 122 },
        { "exactly enough room -> 0", [&] { return RasGetErrorStringA(676, text, busyLength + 1); }, 0 },
        { "a code without a text -> 87", [&] { return RasGetErrorStringA(9999, text, sizeof text); }, 87 },
    });
    // The text is left from the call with exactly enough room; the failed one after it, for the
    // code without a text, must not have changed it.
    EXPECT_STREQ("The line is busy.", text);
}
