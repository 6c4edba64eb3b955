// Phonebook model against a scripted in-file service: which records exist after a sync, what
// phone list a new record gets, and what the connection scan reports.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "support/registry_sandbox.h"
#include "program/engine/phonebook.h"
#include "program/engine/view.h"
#include "program/engine/ras_api.h"
#include "program/engine/refused_entries.h"
#include "program/engine/texts.h"
#include "program/store/registry.h"
#include "program/store/entry_settings.h"
#include "program/store/entry_phones.h"
#include "program/shell/app.h"
#include "common/entry_rules.h"

namespace {

// A phonebook entry as the fakes serve it. Tests fill it by position, so the field order matters:
// {"Alpha", "555-2", {...}, "user", "secret", true} sets the name, local number, alternates, user,
// password and saved flag.
struct ScriptEntry {
    std::string Name, Local;
    std::vector<std::string> Alternates;
    std::string User, Password;
    bool PasswordSaved = false;
};
// A line the fake service reports as open. An empty Ip makes FakeProjection fail for this handle,
// which stands for a line without an address.
struct ScriptConnection {
    HRASCONN Handle;
    std::string Entry, Device, Ip;
};
// The notices about entries left out, their texts as the program would show them.
std::vector<std::string> g_refusedBoxes;

// Stands in for the view's notice handler: formats the notice at once and keeps the finished text,
// so a test can count the notices and search their wording.
void RecordRefusedNotice(const EngineNotice* n)
{
    EXPECT_EQ(NOTICE_ENTRY_LEFT_OUT, n->Kind);
    char text[1024];
    FormatNoticeText(n, text, sizeof text);
    g_refusedBoxes.push_back(text);
}

// The whole state of the fake service. The fakes read g_script at call time, so a test changes
// what the next sync or scan sees by assigning to it; SetUp replaces it with a fresh one.
struct Script {
    std::vector<ScriptEntry> Entries;
    std::vector<ScriptConnection> Connections;
    bool FailEnumeration = false;
    int EnumEntriesCalls = 0, EnumConnectionsCalls = 0;
} g_script;

// Follows the RAS size protocol: the count is set first, then a buffer that is too small gets the
// needed size back and no names, and the caller has to call again.
DWORD WINAPI FakeEnumEntries(LPCSTR, LPCSTR, LPRASENTRYNAMEA names, LPDWORD bytes, LPDWORD count)
{
    g_script.EnumEntriesCalls++;
    // Fails before the size or count is written, so the caller gets nothing but the error code.
    if (g_script.FailEnumeration)
        return ERROR_CANNOT_OPEN_PHONEBOOK;
    DWORD need = (DWORD)(g_script.Entries.size() * sizeof(RASENTRYNAMEA));
    *count = (DWORD)g_script.Entries.size();
    if (*bytes < need) {
        *bytes = need;
        return ERROR_BUFFER_TOO_SMALL;
    }
    for (size_t i = 0; i < g_script.Entries.size(); i++) {
        names[i].dwSize = sizeof(RASENTRYNAMEA);
        // The length given to lstrcpynA includes the terminator, so a name may take up to
        // RAS_MaxEntryName characters and a longer one is cut.
        lstrcpynA(names[i].szEntryName, g_script.Entries[i].Name.c_str(), RAS_MaxEntryName + 1);
    }
    return 0;
}

// Looks a name up by exact bytes, so "Beta" and "beta" are different entries here. The result
// points into g_script.Entries and is good until that vector changes; null means no such entry.
const ScriptEntry* ScriptFind(const char* name)
{
    for (const ScriptEntry& e : g_script.Entries)
        if (e.Name == name)
            return &e;
    return nullptr;
}

// Hands out the scripted password even when the saved flag is false. That lets a test prove that
// the caller looks at the flag and not just at the password text.
DWORD WINAPI FakeDialParams(LPCSTR, LPRASDIALPARAMSA p, LPBOOL saved)
{
    const ScriptEntry* e = ScriptFind(p->szEntryName);
    if (!e)
        return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    lstrcpynA(p->szUserName, e->User.c_str(), UNLEN + 1);
    lstrcpynA(p->szPassword, e->Password.c_str(), PWLEN + 1);
    *saved = e->PasswordSaved;
    return 0;
}

// Returns the entry's properties with the alternate numbers packed behind the structure, in the
// same buffer, as RAS does.
DWORD WINAPI FakeProperties(LPCSTR, LPCSTR name, LPRASENTRYA props, LPDWORD bytes, LPBYTE, LPDWORD)
{
    const ScriptEntry* e = ScriptFind(name);
    if (!e)
        return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    // Builds a list of null-terminated strings closed by one more null. For "555-3", "555-1" and
    // "555-4" that is 3 * 6 = 18 bytes, and the closing null makes 19.
    std::string alt;
    for (const std::string& a : e->Alternates)
        alt += a + '\0';
    DWORD need = sizeof(RASENTRYA) + (alt.empty() ? 0 : (DWORD)alt.size() + 1);
    if (*bytes < need) {
        *bytes = need;
        return ERROR_BUFFER_TOO_SMALL;
    }
    lstrcpynA(props->szLocalPhoneNumber, e->Local.c_str(), RAS_MaxPhoneNumber + 1);
    // The offset counts from the start of the structure; zero tells the caller there is no
    // alternate list, and nothing is written behind the structure then.
    props->dwAlternateOffset = alt.empty() ? 0 : sizeof(RASENTRYA);
    // Copying size() + 1 bytes takes the string's own terminator along, which becomes the null
    // that ends the list.
    if (!alt.empty())
        memcpy((char*)props + sizeof(RASENTRYA), alt.c_str(), alt.size() + 1);
    return 0;
}

// Same size protocol as FakeEnumEntries. With no scripted connections the needed size is 0, so the
// call succeeds with a count of 0 whatever buffer it gets.
DWORD WINAPI FakeEnumConnections(LPRASCONNA conns, LPDWORD bytes, LPDWORD count)
{
    g_script.EnumConnectionsCalls++;
    DWORD need = (DWORD)(g_script.Connections.size() * sizeof(RASCONNA));
    *count = (DWORD)g_script.Connections.size();
    if (*bytes < need) {
        *bytes = need;
        return ERROR_BUFFER_TOO_SMALL;
    }
    for (size_t i = 0; i < g_script.Connections.size(); i++) {
        conns[i].dwSize = sizeof(RASCONNA);
        conns[i].hrasconn = g_script.Connections[i].Handle;
        lstrcpynA(conns[i].szEntryName, g_script.Connections[i].Entry.c_str(), RAS_MaxEntryName + 1);
        lstrcpynA(conns[i].szDeviceName, g_script.Connections[i].Device.c_str(), RAS_MaxDeviceName + 1);
    }
    return 0;
}

// Counts the address queries, failed ones included. It is not part of Script, so SetUp does not
// reset it; a test that checks it sets it to zero first.
int g_projectionCalls;

// Answers for the line with the given handle: its address, ERROR_PROTOCOL_NOT_CONFIGURED if it has
// none, or ERROR_INVALID_HANDLE if no scripted line has that handle.
DWORD WINAPI FakeProjection(HRASCONN handle, RASPROJECTION, LPVOID info, LPDWORD bytes)
{
    g_projectionCalls++;
    for (const ScriptConnection& c : g_script.Connections) {
        if (c.Handle != handle)
            continue;
        // Tested before the buffer size, so a line without an address gives this error even for a
        // buffer that is too small.
        if (c.Ip.empty())
            return ERROR_PROTOCOL_NOT_CONFIGURED;
        if (*bytes < sizeof(RASPPPIPA)) {
            *bytes = sizeof(RASPPPIPA);
            return ERROR_BUFFER_TOO_SMALL;
        }
        lstrcpynA(((RASPPPIPA*)info)->szIpAddress, c.Ip.c_str(), RAS_MaxIpAddress + 1);
        return 0;
    }
    return ERROR_INVALID_HANDLE;
}

// Gives a test an empty connection array, an open store and the fake service in g_Ras. The sandbox
// is a member, so it is constructed before SetUp and destroyed after TearDown has closed the
// store.
class Phonebook : public testing::Test {
protected:
    void SetUp() override
    {
        // A failure here leaves SetUp before the store is opened; gtest then skips the test body
        // but still runs TearDown.
        ASSERT_TRUE(sandbox.Active());
        g_script = Script();
        // Starting from a fresh table drops whatever an earlier test bound, so the five fakes
        // below are the functions this fixture provides.
        g_Ras = RasApi();
        g_Ras.EnumEntries = FakeEnumEntries;
        g_Ras.GetEntryDialParams = FakeDialParams;
        g_Ras.GetEntryProperties = FakeProperties;
        g_Ras.EnumConnections = FakeEnumConnections;
        g_Ras.GetProjectionInfo = FakeProjection;
        DynClear(&g_Connections);
        OpenStore();
        // Left in place: a later refresh in this process tells what these tests left out.
        g_View.Notice = RecordRefusedNotice;
        g_refusedBoxes.clear();
    }
    void TearDown() override
    {
        CloseStore();
        DynClear(&g_Connections);
    }
    // The names in array order, so comparing the result checks the position of the records as well
    // as their presence.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> n;
        for (LONG i = 0; i < EntryCount(); i++)
            n.push_back(EntryAt(i)->EntryName);
        return n;
    }
    // The phone strings of record i as stored, a " Disabled" suffix included. The index must be
    // valid, since the record is used without a null check.
    static std::vector<std::string> Phones(LONG i)
    {
        std::vector<std::string> p;
        ConnectionEntry* e = EntryAt(i);
        for (DWORD k = 0; k < e->PhoneCount; k++)
            p.push_back(e->Phones[k]);
        return p;
    }
    // Looks below g_EntriesKey, so the store must be open. Any failure to open the key counts as
    // absent, and registry key names ignore case.
    static bool EntryKeyExists(const char* name)
    {
        HKEY k;
        if (RegOpenKeyExA(g_EntriesKey, name, 0, KEY_READ, &k) != ERROR_SUCCESS)
            return false;
        RegCloseKey(k);
        return true;
    }
    RegistrySandbox sandbox;
};

}  // namespace

TEST_F(Phonebook, SyncAddsNewEntriesAtTheEndAndDropsGoneOnesWithTheirKeys)
{
    g_script.Entries = {{"Alpha", "100"}, {"Beta", "200"}};
    // SyncEntries returns 1 when the set of records changed and 0 when it did not; the tests below
    // rely on both.
    ASSERT_EQ(1, SyncEntries(&g_Connections));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta"}), Names());
    EXPECT_TRUE(EntryKeyExists("Alpha"));
    // A record's size grows with its phone list: 1307 + 129 for each phone, so one phone gives
    // 1436.
    EXPECT_EQ(1436u, EntryAt(0)->Size);
    EXPECT_EQ(1000u, EntryAt(0)->Timeout);
    EXPECT_STREQ("$", EntryAt(0)->CurrencySymbol);

    // Alpha renamed to Gamma is a new entry; a name that differs from Beta only in case would
    // open Beta's key and is left out.
    g_script.Entries = {{"Gamma", "100"}, {"Beta", "200"}, {"beta", "300"}};
    ASSERT_EQ(1, SyncEntries(&g_Connections));
    // Gamma is listed first in the phonebook but comes last here: Beta keeps its record, moving up
    // as Alpha goes, and the new name is appended.
    EXPECT_EQ((std::vector<std::string>{"Beta", "Gamma"}), Names());
    EXPECT_FALSE(EntryKeyExists("Alpha"));
    EXPECT_TRUE(EntryKeyExists("Gamma"));

    // An entry edited in the phonebook (same name) changes nothing.
    g_script.Entries[1].Local = "999";
    // Beta's number is now 999 in the phonebook, yet the record keeps 200: a sync goes by names
    // and does not reread the numbers of a record it already has.
    EXPECT_EQ(0, SyncEntries(&g_Connections));
    EXPECT_EQ((std::vector<std::string>{"200"}), Phones(0));
}

// Two entries whose names differ only in letter case, in Latin or in Cyrillic, would share one
// registry key and overwrite each other's user name, numbers and counters: the one listed first
// is kept, the other left out, at the start and at a sync, and the user is told once.
TEST_F(Phonebook, NamesThatDifferOnlyInCaseShareNoKey)
{
    // Pairs in Latin and Cyrillic letters; the last mixes cases within both names, so folding one
    // side alone would not make them match.
    struct Case {
        const char* Kept;
        const char* LeftOut;
    } cases[] = {{"Provider", "PROVIDER"}, {"Провайдер", "ПРОВАЙДЕР"}, {"связь Ёж", "СВЯЗЬ ёЖ"}};
    TellRefusedEntries();   // what earlier tests left out
    g_refusedBoxes.clear();
    for (const Case& c : cases) {
        // An empty array makes LoadEntries build the records anew, as at a program start, rather
        // than find those of the previous pair.
        DynClear(&g_Connections);
        g_script.Entries = {{c.Kept, "111", {}, "first"}, {"Other", "333"}, {c.LeftOut, "222", {}, "second"}};
        ASSERT_TRUE(LoadEntries()) << c.Kept;   // the start
        EXPECT_EQ((std::vector<std::string>{c.Kept, "Other"}), Names()) << c.Kept;
        EXPECT_EQ((std::vector<std::string>{"111"}), Phones(0)) << c.Kept;
        EXPECT_STREQ("first", EntryAt(0)->UserName) << c.Kept;
        // Saves the kept record under the shared key, so the later checks run with its user name
        // and numbers in the store.
        SaveEntrySettings(EntryAt(0));
        SaveEntryPhones(EntryAt(0));

        EXPECT_EQ(0, SyncEntries(&g_Connections)) << "a sync leaves it out as well";
        EXPECT_EQ((std::vector<std::string>{c.Kept, "Other"}), Names()) << c.Kept;
        // The second call must add nothing, although both the load and the sync met the same pair;
        // one box in total is expected.
        TellRefusedEntries();
        TellRefusedEntries();
        ASSERT_EQ(1u, g_refusedBoxes.size()) << c.Kept << ": told once";
        // Searches for the library text with the name directly behind it, which proves that the
        // left-out and the kept name are not swapped in the notice.
        EXPECT_NE(std::string::npos, g_refusedBoxes[0].find(std::string(Text(52)) + c.LeftOut)) << g_refusedBoxes[0];
        EXPECT_NE(std::string::npos, g_refusedBoxes[0].find(std::string(Text(53)) + c.Kept)) << g_refusedBoxes[0];
        g_refusedBoxes.clear();

        // The left-out entry came first in a sync: the kept record stays, its numbers its own.
        g_script.Entries = {{c.LeftOut, "222"}, {c.Kept, "111"}, {"Other", "333"}};
        // With the order reversed, "first listed wins" would replace the record. The existing
        // record takes precedence, so nothing changes and the phone is still 111, not 222.
        EXPECT_EQ(0, SyncEntries(&g_Connections));
        EXPECT_EQ((std::vector<std::string>{c.Kept, "Other"}), Names()) << c.Kept;
        EXPECT_EQ((std::vector<std::string>{"111"}), Phones(0)) << c.Kept;
        TellRefusedEntries();
        EXPECT_TRUE(g_refusedBoxes.empty()) << "the same pair is not told again";
    }
}

// A soft hyphen (0xAD) is ignored by the locale's collation, which calls "Work" and "Wo\xADrk"
// equal; as phonebook names they are two entries, and the scan and the sync keep them apart.
TEST_F(Phonebook, NamesAreComparedByteForByte)
{
    // If the collation told the two names apart, the checks below would pass even with a
    // locale-based comparison and prove nothing.
    ASSERT_EQ(0, lstrcmpA("Work", "Wo\xADrk")) << "the collation this test relies on";
    g_script.Entries = {{"Work", "100"}};
    ASSERT_EQ(1, SyncEntries(&g_Connections));
    g_script.Connections = {{(HRASCONN)0x3001, "Wo\xADrk", "modem 1", "192.0.2.3"}};
    ScanConnections(&g_Connections);
    EXPECT_EQ(0u, EntryAt(0)->RasConn) << "another entry's line is not this one's";
    EXPECT_EQ(0u, EntryAt(0)->LinkEvents);

    g_script.Entries = {{"Wo\xADrk", "100"}};
    // A collating comparison would take the new name for the old one and return 0; compared by
    // bytes, one entry has gone and another has come.
    ASSERT_EQ(1, SyncEntries(&g_Connections));
    EXPECT_EQ((std::vector<std::string>{"Wo\xADrk"}), Names()) << "Work is gone from the phonebook";
}

TEST_F(Phonebook, FailedEnumerationKeepsEveryRecordAndKey)
{
    g_script.Entries = {{"Alpha", "100"}, {"Beta", "200"}};
    ASSERT_EQ(1, SyncEntries(&g_Connections));
    g_script.FailEnumeration = true;
    // A failed enumeration must not be taken for an empty phonebook, which would drop both records
    // and delete their keys.
    EXPECT_EQ(0, SyncEntries(&g_Connections));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta"}), Names());
    EXPECT_TRUE(EntryKeyExists("Alpha"));
    EXPECT_TRUE(EntryKeyExists("Beta"));
}

TEST_F(Phonebook, EnumerationBufferIsRetriedWithTheReportedSize)
{
    for (int i = 0; i < 14; i++)   // more than the first buffer of ten names
        g_script.Entries.push_back({"Entry " + std::to_string(i), std::to_string(i)});
    ASSERT_EQ(1, SyncEntries(&g_Connections));
    EXPECT_EQ(14, EntryCount());
    // Entries 10 to 13 do not fit the first buffer, so finding the last one shows that the second
    // call's full result was used.
    EXPECT_EQ("Entry 13", Names().back());
}

TEST_F(Phonebook, NewRecordListsStoredNumbersThenLocalThenAlternatesEachOnce)
{
    // Stored numbers from an earlier run: 555-2 is switched off there.
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(g_EntriesKey, "Alpha", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
    // The byte counts include the terminator: 5 + 1 for "555-1" and 14 + 1 for "555-2 Disabled".
    RegSetValueExA(key, "AltPhone000", 0, REG_SZ, (const BYTE*)"555-1", 6);
    RegSetValueExA(key, "AltPhone001", 0, REG_SZ, (const BYTE*)"555-2 Disabled", 15);
    RegCloseKey(key);

    g_script.Entries = {{"Alpha", "555-2", {"555-3", "555-1", "555-4"}, "user", "secret", true},
                        {"Empty", ""},
                        {"NoPassword", "1", {}, "bob", "leaked", false}};
    ASSERT_EQ(1, SyncEntries(&g_Connections));
    // The local 555-2 matches the stored "555-2 Disabled", so it is not added again and stays
    // switched off. The alternate 555-1 is already stored too, which leaves 555-3 and 555-4 to
    // append.
    EXPECT_EQ((std::vector<std::string>{"555-1", "555-2 Disabled", "555-3", "555-4"}), Phones(0));
    EXPECT_EQ(1307u + 129 * 4, EntryAt(0)->Size);
    EXPECT_STREQ("user", EntryAt(0)->UserName);
    EXPECT_STREQ("secret", EntryAt(0)->UserPassword);
    EXPECT_EQ((std::vector<std::string>{""}), Phones(1)) << "an empty local number is one empty phone";
    EXPECT_STREQ("bob", EntryAt(2)->UserName);
    EXPECT_STREQ("", EntryAt(2)->UserPassword) << "a password the phonebook does not save is not taken";
}

TEST_F(Phonebook, ScanRaisesFoundAndLostAndFillsDeviceAndAddress)
{
    g_script.Entries = {{"Alpha", "1"}, {"Beta", "2"}, {"Gamma", "3"}};
    ASSERT_EQ(1, SyncEntries(&g_Connections));
    HRASCONN h1 = (HRASCONN)0x1001, h2 = (HRASCONN)0x1002, h3 = (HRASCONN)0x1003;
    g_script.Connections = {{h1, "Alpha", "modem 1", "192.0.2.7"}, {h2, "Beta", "modem 2", ""},
                            {h3, "Nobody", "modem 3", "192.0.2.9"}};
    // The result counts the lines the service reports, not the records matched: "Nobody" has no
    // record and is still counted.
    EXPECT_EQ(3, ScanConnections(&g_Connections));
    ConnectionEntry* a = EntryAt(0);
    EXPECT_EQ(h1, a->RasConn);
    EXPECT_EQ((DWORD)DS_CONNECTED, a->DialState);
    EXPECT_EQ((DWORD)LINK_FOUND, a->LinkEvents);
    EXPECT_STREQ("modem 1", a->DeviceName);
    EXPECT_STREQ("192.0.2.7", a->IpAddress);
    EXPECT_STREQ("", EntryAt(1)->IpAddress) << "a failed projection leaves the address empty";
    EXPECT_EQ(h2, EntryAt(1)->RasConn);
    EXPECT_EQ(0u, EntryAt(2)->LinkEvents);

    // Same handle again: no new LINK_FOUND. Gone: LINK_LOST for the connected record only.
    a->LinkEvents = 0;
    // Both records' events are cleared by hand so that the checks after the next scan see what
    // that scan raised and not what the first one left.
    EntryAt(1)->LinkEvents = 0;
    g_script.Connections = {{h1, "Alpha", "modem 1", "192.0.2.7"}};
    EXPECT_EQ(1, ScanConnections(&g_Connections));
    EXPECT_EQ(0u, EntryAt(0)->LinkEvents);
    EXPECT_EQ((DWORD)LINK_LOST, EntryAt(1)->LinkEvents);

    // A line keeps its address: only one without an address yet, or a line newly found, is asked.
    HRASCONN h4 = (HRASCONN)0x1004;
    struct Step { HRASCONN AlphaHandle; const char* AlphaIp; int Asked; const char* AlphaHas; } steps[] = {
        {h1, "192.0.2.99", 1, "192.0.2.7"},    // Beta still has none and is asked; Alpha is not
        {h1, "192.0.2.99", 0, "192.0.2.7"},
        {h4, "192.0.2.44", 1, "192.0.2.44"},   // Alpha's line is a new one
    };
    for (const Step& step : steps) {
        g_script.Connections = {{step.AlphaHandle, "Alpha", "modem 1", step.AlphaIp}, {h2, "Beta", "modem 2", "192.0.2.8"}};
        g_projectionCalls = 0;
        EXPECT_EQ(2, ScanConnections(&g_Connections));
        EXPECT_EQ(step.Asked, g_projectionCalls) << step.AlphaIp;
        EXPECT_STREQ(step.AlphaHas, EntryAt(0)->IpAddress);
        EXPECT_STREQ("192.0.2.8", EntryAt(1)->IpAddress);
    }
}

static int s_layouts;   // the view's RowsChanged calls
static void CountLayout() { s_layouts++; }

TEST_F(Phonebook, ScanBufferRetryAndRefreshOfACopyArray)
{
    // The whole view is saved because RowsChanged is replaced for this test; it is put back at the
    // end.
    EngineView shown = g_View;
    g_View.RowsChanged = CountLayout;
    s_layouts = 0;
    g_script.Entries = {{"A", "1"}, {"B", "2"}, {"C", "3"}};
    ASSERT_EQ(1, SyncEntries(&g_Connections));
    // Gives the three entries the handles 0x2000 to 0x2002; the last lies beyond the first buffer,
    // so its handle below proves the retry.
    for (int i = 0; i < 3; i++)   // more than the first buffer of two connections
        g_script.Connections.push_back({(HRASCONN)(LONG_PTR)(0x2000 + i), g_script.Entries[i].Name, "m", "192.0.2.1"});
    EXPECT_EQ(3, ScanConnections(&g_Connections));
    EXPECT_EQ((HRASCONN)0x2002, EntryAt(2)->RasConn);

    // The settings library's copy follows the program's array without touching the registry.
    DynArray copy;
    DynCreate(&copy, 10, 16384);
    // Records vary in length with their phone lists, so the amount to append and copy comes from
    // the record's own Size, not from sizeof.
    for (LONG i = 0; i < EntryCount(); i++)
        memcpy(DynAppend(&copy, EntryAt(i)->Size), EntryAt(i), EntryAt(i)->Size);
    g_script.Entries = {{"B", "2"}, {"C", "3"}, {"D", "4", {"44"}}};
    // g_Connections is not synced first: this single call has to notice that A has gone and D has
    // come, and bring the copy into line.
    EXPECT_EQ(1, RefreshEntries(&copy));
    EXPECT_EQ(1, s_layouts) << "the rows are laid out again";
    ASSERT_EQ(3, copy.Count);
    const char* expected[] = {"B", "C", "D"};
    for (LONG i = 0; i < 3; i++)
        EXPECT_STREQ(expected[i], ((ConnectionEntry*)DynGet(&copy, i))->EntryName);
    ConnectionEntry* d = (ConnectionEntry*)DynGet(&copy, 2);
    // D has the local number 4 and the alternate 44, so its second phone shows that the copy
    // received the longer record whole.
    ASSERT_EQ(2u, d->PhoneCount);
    EXPECT_STREQ("44", d->Phones[1]);
    EXPECT_EQ(0, RefreshEntries(&copy)) << "no phonebook change: nothing to refill";
    EXPECT_EQ(1, s_layouts) << "nor to lay out";
    DynDestroy(&copy);
    g_View = shown;
}

// The real simulated service: a line opened from outside with `rassim dial` is found by the
// scan with its device name and local address.
TEST(PhonebookOnRassim, ScanFindsALineOpenedByTheCommandLine)
{
    RegistrySandbox sandbox;
    ASSERT_TRUE(sandbox.Active());
    char source[MAX_PATH] = "", temp[MAX_PATH];
    GetEnvironmentVariableA("ORVANTA_SOURCE", source, MAX_PATH);
    // The Z: prefix and the replaced slashes turn the source directory's path into one that
    // Windows file calls accept.
    std::string phonebook = std::string("Z:") + source + "/tests/fixtures/e2e/dialing.pbk";
    for (char& c : phonebook)
        if (c == '/')
            c = '\\';
    GetTempPathA(MAX_PATH, temp);
    // The process id in the name keeps test processes running at the same time from sharing one
    // state file.
    std::string state = std::string(temp) + "orvanta-scan-" + std::to_string(GetCurrentProcessId()) + ".dat";
    // The variables are set before the service is bound and before rassim.exe starts. The child
    // inherits this environment, so both sides see the same phonebook and state file.
    SetEnvironmentVariableA("ORVANTA_RAS", "rassim.dll");
    SetEnvironmentVariableA("RASSIM_PHONEBOOK", phonebook.c_str());
    SetEnvironmentVariableA("RASSIM_STATE", state.c_str());
    char problem[160];
    ASSERT_TRUE(BindRasApi(problem, sizeof problem)) << problem;

    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi;
    char cmd[] = "rassim.exe dial Online";
    ASSERT_TRUE(CreateProcessA("rassim.exe", cmd, NULL, NULL, FALSE, CREATE_NO_WINDOW, NULL, NULL, &si, &pi));
    WaitForSingleObject(pi.hProcess, 20000);
    // Starts as a failure in case the exit code cannot be read. If the wait runs out, the code is
    // STILL_ACTIVE, which is not 0 either, so the check below fails in both cases.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    ASSERT_EQ(0u, code);

    DynClear(&g_Connections);
    OpenStore();
    // The sync has to come before the scan: a scan marks records that exist and adds none, as
    // "Nobody" shows above.
    ASSERT_EQ(1, SyncEntries(&g_Connections));
    EXPECT_EQ(1, ScanConnections(&g_Connections));
    ConnectionEntry* online = FindEntry(&g_Connections, "Online");
    ASSERT_TRUE(online != nullptr);
    EXPECT_TRUE(online->RasConn != 0);
    EXPECT_EQ((DWORD)LINK_FOUND, online->LinkEvents);
    EXPECT_STREQ("rassim modem 1", online->DeviceName);
    // Compares the first 8 characters, the network part "192.0.2.", since the last number is left
    // to the service.
    EXPECT_EQ(0, strncmp(online->IpAddress, "192.0.2.", 8)) << online->IpAddress;

    // Hung up while the state file still exists, because the line was opened by another process
    // and would not end with this test.
    EXPECT_EQ(0u, g_Ras.HangUp(online->RasConn));
    CloseStore();
    DynClear(&g_Connections);
    DeleteFileA(state.c_str());
    // A null value removes the variable, so later tests in this process do not inherit the
    // simulated service's settings.
    SetEnvironmentVariableA("ORVANTA_RAS", NULL);
    SetEnvironmentVariableA("RASSIM_PHONEBOOK", NULL);
    SetEnvironmentVariableA("RASSIM_STATE", NULL);
}
