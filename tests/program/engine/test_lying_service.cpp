// Every caller of the service table under each lie the fake can tell: sizes smaller than a
// record, counts larger than the buffer, texts without terminator, 603 on the retry too, a
// connection gone between the enumeration and its projection. The fake counts a stated size
// larger than the caller's heap block; the callers' texts must end inside their fields, the
// bytes of a record they do not own must stay as they were, and the program keeps its records
// and its lines.
#include <gtest/gtest.h>
#include <windows.h>
#include <raserror.h>
#include <stddef.h>
#include <string.h>
#include <string>
#include <vector>
#include "scenario.h"
#include "support/fake_ras.h"
#include "support/registry_sandbox.h"
#include "program/engine/dialer.h"
#include "program/engine/phonebook.h"
#include "program/store/registry.h"
#include "program/shell/app.h"
#include "common/entry_rules.h"

namespace {

using fake_ras::Lie;

const char* LieName(Lie lie)
{
    switch (lie) {
    case fake_ras::LIE_NONE: return "none";
    case fake_ras::LIE_SMALL_SIZE: return "small_size";
    case fake_ras::LIE_LARGE_COUNT: return "large_count";
    case fake_ras::LIE_UNTERMINATED: return "unterminated";
    case fake_ras::LIE_TOO_SMALL_TWICE: return "603_twice";
    case fake_ras::LIE_SMALL_RETRY: return "small_retry";
    case fake_ras::LIE_COUNT_EVERY_CALL: return "count_every_call";
    case fake_ras::LIE_VANISHING_HANDLE: return "vanishing_handle";
    case fake_ras::LIE_VANISHING_ENTRY: return "vanishing_entry";
    }
    return "?";
}

// Names and numbers that fill their service fields exactly, so that a text without terminator
// still reads as the true one once it is cut at the field's end.
const std::string kLongName(RAS_MaxEntryName, 'N');
const std::string kLongPhone(RAS_MaxPhoneNumber, '7');
const std::string kLongUser(UNLEN, 'u');
const std::string kFullDevice = "Fake modem 1" + std::string(RAS_MaxDeviceName - 12, 'm');

bool Terminated(const char* field, size_t size)
{
    return memchr(field, 0, size) != nullptr;
}

// Each text field of a record ends inside the field.
void ExpectTerminated(const ConnectionEntry* e, const char* lie)
{
    EXPECT_TRUE(Terminated(e->EntryName, sizeof e->EntryName)) << lie;
    EXPECT_TRUE(Terminated(e->UserName, sizeof e->UserName)) << lie;
    EXPECT_TRUE(Terminated(e->UserPassword, sizeof e->UserPassword)) << lie;
    EXPECT_TRUE(Terminated(e->DeviceName, sizeof e->DeviceName)) << lie;
    EXPECT_TRUE(Terminated(e->IpAddress, sizeof e->IpAddress)) << lie;
    for (DWORD k = 0; k < e->PhoneCount; k++)
        EXPECT_TRUE(Terminated(e->Phones[k], PHONE_SLOT)) << lie << " phone " << k;
}

struct Field {
    size_t Offset, Size;
};
#define FIELD(name) Field{offsetof(ConnectionEntry, name), sizeof(((ConnectionEntry*)0)->name)}

// The fixed part of `after` equals `before` outside the fields a caller may write.
void ExpectOnlyChanged(const std::vector<BYTE>& before, const ConnectionEntry* after,
                       const std::vector<Field>& writable, const char* lie)
{
    const BYTE* now = (const BYTE*)after;
    for (size_t i = 0; i < ENTRY_FIXED_SIZE; i++) {
        bool allowed = false;
        for (const Field& f : writable)
            allowed = allowed || (i >= f.Offset && i < f.Offset + f.Size);
        if (!allowed && now[i] != before[i]) {
            ADD_FAILURE() << lie << ": byte " << i << " of the record changed";
            return;
        }
    }
}

std::vector<BYTE> Snapshot(const ConnectionEntry* e)
{
    return std::vector<BYTE>((const BYTE*)e, (const BYTE*)e + ENTRY_FIXED_SIZE);
}

// Leaves the process heap's free blocks filled with digits, so that a reader that runs past a
// block it allocates finds a number there instead of a zero that would hide the overrun.
void FillFreeHeap()
{
    std::vector<void*> blocks;
    for (int i = 0; i < 64; i++) {
        void* p = HeapAlloc(GetProcessHeap(), 0, 4 * sizeof(RASENTRYA));
        if (!p)
            break;
        memset(p, '9', 4 * sizeof(RASENTRYA));
        blocks.push_back(p);
    }
    for (void* p : blocks)
        HeapFree(GetProcessHeap(), 0, p);
}

std::vector<std::string> Phones(const ConnectionEntry* e)
{
    std::vector<std::string> p;
    for (DWORD k = 0; k < e->PhoneCount; k++)
        p.push_back(e->Phones[k]);
    return p;
}

std::vector<std::string> Names(const DynArray* array)
{
    std::vector<std::string> n;
    for (LONG i = 0; i < array->Count; i++)
        n.push_back(((const ConnectionEntry*)DynGet(array, i))->EntryName);
    return n;
}

const std::vector<fake_ras::Entry> kPhonebook = {
    {"Alpha", "1", {}, "a"},
    {kLongName, kLongPhone, {"21", "22", "23"}, kLongUser},
    {"Gamma", "3", {}, "g"},
};

// The program's array synced with the honest service, on a sandboxed store.
class LyingPhonebook : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.Active());
        DynClear(&g_Connections);
        OpenStore();
        fake_ras::Install(2, kPhonebook);
    }
    void TearDown() override
    {
        fake_ras::SetLie(fake_ras::LIE_NONE);
        CloseStore();
        DynClear(&g_Connections);
    }
    static bool EntryKeyExists(const std::string& name)
    {
        HKEY k;
        if (RegOpenKeyExA(g_EntriesKey, name.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
            return false;
        RegCloseKey(k);
        return true;
    }
    RegistrySandbox sandbox;
};

// --- CountDialDevices ---

struct DeviceRow {
    Lie Lie;
    DWORD Devices;   // 0: the count failed
};

TEST_F(LyingPhonebook, DeviceCountIsWhatTheServiceFilled)
{
    const DeviceRow rows[] = {
        {fake_ras::LIE_SMALL_SIZE, 0},
        {fake_ras::LIE_LARGE_COUNT, 2},
        {fake_ras::LIE_UNTERMINATED, 2},
        {fake_ras::LIE_TOO_SMALL_TWICE, 0},
        {fake_ras::LIE_SMALL_RETRY, 0},
        {fake_ras::LIE_COUNT_EVERY_CALL, 2},   // a record counted but never written is no device
        {fake_ras::LIE_VANISHING_HANDLE, 2},
    };
    for (const DeviceRow& r : rows) {
        fake_ras::Install(2, kPhonebook);
        fake_ras::SetLie(r.Lie);
        EXPECT_EQ(r.Devices, CountDialDevices()) << LieName(r.Lie);
        EXPECT_EQ(0, fake_ras::UndersizedCalls()) << LieName(r.Lie);
        EXPECT_EQ(0, fake_ras::OverclaimedCalls()) << LieName(r.Lie);
    }
}

// --- EnumerateEntryNames: the sync of the program's array and of the settings library's copy ---

struct SyncRow {
    Lie Lie;
    bool Listed;   // the enumeration succeeds, so a new phonebook entry is added
};

TEST_F(LyingPhonebook, SyncKeepsEveryRecordAndKeyAndTheCopyArrayFollows)
{
    const SyncRow rows[] = {
        {fake_ras::LIE_SMALL_SIZE, false},
        {fake_ras::LIE_LARGE_COUNT, true},
        {fake_ras::LIE_UNTERMINATED, true},
        {fake_ras::LIE_TOO_SMALL_TWICE, false},
        {fake_ras::LIE_SMALL_RETRY, false},
        {fake_ras::LIE_COUNT_EVERY_CALL, true},
        {fake_ras::LIE_VANISHING_HANDLE, true},
        // The entry added is deleted right after the program's enumeration listed it: the copy
        // array still ends with the program's entries.
        {fake_ras::LIE_VANISHING_ENTRY, true},
    };
    const std::vector<std::string> three = {"Alpha", kLongName, "Gamma"};
    std::vector<std::string> four = three;
    four.push_back("Delta");
    for (const SyncRow& r : rows) {
        const char* lie = LieName(r.Lie);
        DynClear(&g_Connections);
        fake_ras::Install(2, kPhonebook);
        ASSERT_EQ(1, SyncEntries(&g_Connections)) << lie;
        DynArray copy;
        DynCreate(&copy, 10, 16384);
        for (LONG i = 0; i < EntryCount(); i++)
            memcpy(DynAppend(&copy, EntryAt(i)->Size), EntryAt(i), EntryAt(i)->Size);

        fake_ras::SetLie(r.Lie);
        EXPECT_EQ(0, SyncEntries(&g_Connections)) << lie << ": nothing changed in the phonebook";
        EXPECT_EQ(three, Names(&g_Connections)) << lie;

        std::vector<fake_ras::Entry> grown = kPhonebook;
        grown.push_back({"Delta", "4"});
        fake_ras::SetPhonebook(grown);
        EXPECT_EQ(r.Listed ? 1 : 0, RefreshEntries(&copy)) << lie;
        const std::vector<std::string>& expected = r.Listed ? four : three;
        EXPECT_EQ(expected, Names(&g_Connections)) << lie;
        EXPECT_EQ(expected, Names(&copy)) << lie;
        for (const std::string& name : expected)
            EXPECT_TRUE(EntryKeyExists(name)) << lie << " " << name.substr(0, 8);
        for (LONG i = 0; i < EntryCount(); i++)
            ExpectTerminated(EntryAt(i), lie);
        EXPECT_EQ(0, fake_ras::UndersizedCalls()) << lie;
        EXPECT_EQ(0, fake_ras::OverclaimedCalls()) << lie;
        fake_ras::SetLie(fake_ras::LIE_NONE);
        DynDestroy(&copy);
    }
}

// --- ReadPhonebookEntry ---

struct EntryRow {
    Lie Lie;
    int Result;
    std::vector<std::string> Phones;
    std::string Password;
};

TEST_F(LyingPhonebook, EntryReadStaysInsideItsBuffersAndFields)
{
    const std::vector<std::string> all = {kLongPhone, "21", "22", "23"};
    const EntryRow rows[] = {
        {fake_ras::LIE_SMALL_SIZE, 1, all, ""},
        {fake_ras::LIE_LARGE_COUNT, 1, all, ""},
        // The last alternate runs to the end of the buffer without its terminator: left out.
        {fake_ras::LIE_UNTERMINATED, 1, {kLongPhone, "21", "22"}, std::string(PWLEN, 'p')},
        {fake_ras::LIE_TOO_SMALL_TWICE, 0, {}, ""},
        {fake_ras::LIE_SMALL_RETRY, 0, {}, ""},
        // The alternates are said to lie past the buffer the service was given: none is read.
        {fake_ras::LIE_COUNT_EVERY_CALL, 1, {kLongPhone}, ""},
        {fake_ras::LIE_VANISHING_HANDLE, 1, all, ""},
    };
    for (const EntryRow& r : rows) {
        const char* lie = LieName(r.Lie);
        DynClear(&g_Connections);
        fake_ras::Install(2, kPhonebook);
        ASSERT_NE(nullptr, NewConnectionEntry(&g_Connections, kLongName.c_str()));
        std::vector<BYTE> before = Snapshot(EntryAt(0));

        fake_ras::SetLie(r.Lie);
        FillFreeHeap();
        EXPECT_EQ(r.Result, ReadPhonebookEntry(&g_Connections, 0)) << lie;
        ConnectionEntry* e = EntryAt(0);
        EXPECT_EQ(r.Phones, Phones(e)) << lie;
        EXPECT_EQ(kLongUser, e->UserName) << lie;
        EXPECT_EQ(r.Password, e->UserPassword) << lie;
        ExpectTerminated(e, lie);
        ExpectOnlyChanged(before, e, {FIELD(Size), FIELD(UserName), FIELD(UserPassword), FIELD(PhoneCount)}, lie);
        EXPECT_EQ(0, fake_ras::OverclaimedCalls()) << lie;
    }
}

// --- ScanConnections and ReadLocalIp ---

struct ScanRow {
    Lie Lie;
    int Open;                 // the scan's answer
    const char* Ip;           // the address the lines then show; null: the honest one if listed
    bool LostAfter;           // an honest scan afterwards finds the lines gone
};

TEST_F(LyingPhonebook, ScanKeepsTheLinesItHasAndReadsInsideTheBuffers)
{
    const ScanRow rows[] = {
        {fake_ras::LIE_SMALL_SIZE, 0, nullptr, false},
        {fake_ras::LIE_LARGE_COUNT, 2, nullptr, false},
        {fake_ras::LIE_UNTERMINATED, 2, "192.000.002.00", false},   // 15 characters, cut there
        {fake_ras::LIE_TOO_SMALL_TWICE, 0, nullptr, false},
        {fake_ras::LIE_SMALL_RETRY, 0, nullptr, false},
        {fake_ras::LIE_COUNT_EVERY_CALL, 2, nullptr, false},   // not three: one was never written
        {fake_ras::LIE_VANISHING_HANDLE, 2, "", true},
    };
    for (const ScanRow& r : rows) {
        const char* lie = LieName(r.Lie);
        DynClear(&g_Connections);
        fake_ras::Install(2, kPhonebook);
        ASSERT_EQ(1, SyncEntries(&g_Connections));
        HRASCONN alpha = fake_ras::OpenExternal("Alpha");
        HRASCONN beta = fake_ras::OpenExternal(kLongName.c_str());
        ASSERT_EQ(2, ScanConnections(&g_Connections));
        for (LONG i = 0; i < 2; i++)
            EntryAt(i)->LinkEvents = 0;   // adopted
        std::vector<BYTE> before[3];
        for (LONG i = 0; i < 3; i++)
            before[i] = Snapshot(EntryAt(i));
        std::string honestIp[2] = {EntryAt(0)->IpAddress, EntryAt(1)->IpAddress};
        for (LONG i = 0; i < 2; i++)
            EntryAt(i)->IpAddress[0] = 0;   // a line with no address yet: the scan asks for it

        fake_ras::SetLie(r.Lie);
        EXPECT_EQ(r.Open, ScanConnections(&g_Connections)) << lie;
        EXPECT_EQ(0, fake_ras::UndersizedCalls()) << lie;
        EXPECT_EQ(0, fake_ras::OverclaimedCalls()) << lie;
        fake_ras::SetLie(fake_ras::LIE_NONE);

        EXPECT_EQ(alpha, EntryAt(0)->RasConn) << lie;
        EXPECT_EQ(beta, EntryAt(1)->RasConn) << lie;
        for (LONG i = 0; i < 3; i++) {
            ExpectTerminated(EntryAt(i), lie);
            ExpectOnlyChanged(before[i], EntryAt(i), {FIELD(DeviceName), FIELD(IpAddress)}, lie);
        }
        for (LONG i = 0; i < 2; i++) {
            const char* device = r.Lie == fake_ras::LIE_UNTERMINATED ? kFullDevice.c_str() : "Fake modem 1";
            EXPECT_STREQ(device, EntryAt(i)->DeviceName) << lie;
            std::string ip = EntryAt(i)->IpAddress;
            if (!r.Ip)
                EXPECT_EQ(r.Open ? honestIp[i] : "", ip) << lie;
            else if (!*r.Ip)
                EXPECT_EQ("", ip) << lie;
            else
                EXPECT_EQ(r.Ip, ip.substr(0, strlen(r.Ip))) << lie << " " << ip;
        }

        ScanConnections(&g_Connections);
        for (LONG i = 0; i < 2; i++)
            EXPECT_EQ(r.LostAfter ? (DWORD)LINK_LOST : 0u, EntryAt(i)->LinkEvents) << lie;
        EXPECT_EQ(0u, EntryAt(2)->RasConn) << lie;

        // The address read on its own: nothing past its 16 bytes.
        HRASCONN probe = fake_ras::OpenExternal("Gamma");
        fake_ras::SetLie(r.Lie);
        char text[16 + 8];
        memset(text, '*', sizeof text);
        EXPECT_EQ(1, ReadLocalIp(probe, text)) << lie;
        fake_ras::SetLie(fake_ras::LIE_NONE);
        EXPECT_TRUE(Terminated(text, 16)) << lie;
        EXPECT_EQ(std::string(8, '*'), std::string(text + 16, 8)) << lie << ": written past 16 bytes";
        EXPECT_EQ(0, fake_ras::OverclaimedCalls()) << lie;
    }
}

}  // namespace

// --- the dialer: RasDial, RasHangUp, RasGetErrorString, and the scans of the running program ---

class LyingDialer : public Scenario, public testing::WithParamInterface<Lie> {
protected:
    LyingDialer() { Devices = 2; }
};

// One line is connected; under the lie a second dial fails busy (its reason from the error
// text) and is then connected, and the program's scans run for 8 s. The first line stays the
// program's, the status text ends inside its 256 bytes, and both lines hang up cleanly.
TEST_P(LyingDialer, KeepsItsConnectionsThroughFailedAndLyingCalls)
{
    const char* lie = LieName(GetParam());
    AddConnection({"Home", {"111"}});
    AddConnection({kLongName.c_str(), {"222", "333"}});
    Layout();
    UserDial(0);
    Pump();
    Notice(RASCS_Connected);
    HRASCONN home = Entry(0)->RasConn;
    ASSERT_NE((HRASCONN)0, home);
    RunFor(1000);
    Entry(0)->IpAddress[0] = 0;   // no address yet: the scans under the lie ask for it

    fake_ras::SetLie(GetParam());
    UserDial(1);
    Pump();
    HRASCONN first = Entry(1)->RasConn;
    ASSERT_NE((HRASCONN)0, first) << lie;
    Notice(0, ERROR_LINE_BUSY, first);
    EXPECT_TRUE(Terminated(g_Engine.StatusText, sizeof g_Engine.StatusText)) << lie;
    EXPECT_FALSE(fake_ras::IsActive(first)) << lie << ": the busy line was hung up";
    RunFor(2000);   // the redial on the next number
    HRASCONN second = Entry(1)->RasConn;
    ASSERT_NE((HRASCONN)0, second) << lie;
    Notice(RASCS_Connected, 0, second);
    RunFor(8000);
    fake_ras::SetLie(fake_ras::LIE_NONE);

    bool vanished = GetParam() == fake_ras::LIE_VANISHING_HANDLE;
    if (!vanished) {
        EXPECT_EQ(home, Entry(0)->RasConn) << lie;
        EXPECT_EQ((DWORD)DS_CONNECTED, Entry(0)->DialState & DS_CONNECTED) << lie;
        EXPECT_EQ(second, Entry(1)->RasConn) << lie;
        EXPECT_EQ((DWORD)DS_CONNECTED, Entry(1)->DialState & DS_CONNECTED) << lie;
        EXPECT_EQ(2u, g_Engine.ActiveCount) << lie;
    } else {
        // Lines the service forgot are lost on the next scan and treated as dropped.
        EXPECT_EQ(0u, Entry(0)->DialState & DS_CONNECTED) << lie;
        EXPECT_EQ(0u, Entry(1)->DialState & DS_CONNECTED) << lie;
        EXPECT_EQ(0u, g_Engine.ActiveCount) << lie;
    }
    for (LONG i = 0; i < 2; i++) {
        ExpectTerminated(Entry(i), lie);
        EXPECT_EQ(i == 0 ? std::string("Home") : kLongName, Entry(i)->EntryName) << lie;
    }
    EXPECT_EQ(0, fake_ras::OverclaimedCalls()) << lie;

    UserHangUp(0, TRUE);
    UserHangUp(1, TRUE);
    Pump();
    EXPECT_EQ(0u, Entry(0)->RasConn) << lie;
    EXPECT_EQ(0u, Entry(1)->RasConn) << lie;
    EXPECT_EQ(0u, g_Engine.ActiveCount) << lie;
    EXPECT_EQ(0, fake_ras::ActiveCount()) << lie;
}

INSTANTIATE_TEST_SUITE_P(EveryLie, LyingDialer,
                         testing::Values(fake_ras::LIE_SMALL_SIZE, fake_ras::LIE_LARGE_COUNT,
                                         fake_ras::LIE_UNTERMINATED, fake_ras::LIE_TOO_SMALL_TWICE,
                                         fake_ras::LIE_SMALL_RETRY, fake_ras::LIE_COUNT_EVERY_CALL,
                                         fake_ras::LIE_VANISHING_HANDLE),
                         [](const testing::TestParamInfo<Lie>& info) { return std::string(LieName(info.param)); });
