// Loading and saving a connection's settings and counters.
#include "store_fixture.h"
#include "program/store/entry_settings.h"

namespace {

// The kind tells how a value is checked in the registry: DW as a four-byte REG_DWORD, SZ, RATE and
// TIME as REG_SZ text, SYM as eight raw bytes typed REG_SZ, and BIN as REG_BINARY of unstated
// content.
enum Kind { DW, SZ, RATE, TIME, BIN, SYM };
// Dword is compared for DW and Text for SZ; the other kinds ignore both, so their entries carry 0
// and NULL.
struct Expected { const char* Name; Kind Kind; DWORD Dword; const char* Text; };

// Every value of a connection key in load order, with what a new record stores.
const Expected kLoadOrder[] = {
    {"UserName", SZ, 0, ""}, {"UserPassword", BIN, 0, NULL}, {"Domain", SZ, 0, ""},
    {"DialingMode", SZ, 0, " "}, {"Prefix", SZ, 0, ""}, {"Timeout", DW, 1000, NULL},
    {"MinimumRate", RATE, 0, NULL}, {"FreeHours", TIME, 0, NULL}, {"DayFreeHours", DW, 0, NULL},
    {"NightFreeHours", DW, 0, NULL}, {"WeekendFreeHours", DW, 0, NULL},
    {"HoursForMinimumRate", DW, 0, NULL}, {"FreeHoursFromTo", DW, 0, NULL},
    {"StartFreeHours", TIME, 0, NULL}, {"EndFreeHours", TIME, 0, NULL}, {"DayRate", RATE, 0, NULL},
    {"NightRate", RATE, 0, NULL}, {"WeekendRate", RATE, 0, NULL}, {"CurrencySymbol", SYM, 0, NULL},
    {"EnableWeekendRate", DW, 0, NULL}, {"StartDayRate", TIME, 0, NULL}, {"EndDayRate", TIME, 0, NULL},
    {"EnableNightRate", DW, 0, NULL}, {"DayCounter", DW, 0, NULL}, {"NightCounter", DW, 0, NULL},
    {"WeekendCounter", DW, 0, NULL}, {"TodayDayCounter", DW, 0, NULL},
    {"TodayNightCounter", DW, 0, NULL}, {"TodayWeekendCounter", DW, 0, NULL},
    {"WeekDayCounter", DW, 0, NULL}, {"WeekNightCounter", DW, 0, NULL},
    {"WeekWeekendCounter", DW, 0, NULL}, {"MonthCost", DW, 0, NULL}, {"HungUpOnExit", DW, 1, NULL},
    {"LogRecords", DW, 0, NULL}, {"CopiIPToClipboard", DW, 0, NULL}, {"Autodial", DW, 0, NULL},
    {"RestoreConnection", DW, 0, NULL}, {"AutoRedile", DW, 0, NULL}, {"RedileAfter", DW, 10000, NULL},
    {"EmulateBussy", DW, 0, NULL}, {"DialingPeriod", DW, 40000, NULL}, {"UseSound", DW, 0, NULL},
    {"RunApplications", DW, 0, NULL}, {"UseTimers", DW, 0, NULL}, {"ShowMinutelyRates", DW, 0, NULL},
    {"RoundSeconds", DW, 0, NULL},
};

class EntrySettingsTest : public StoreTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before the store is opened, and the store has to be
        // open before a record is added, because the tests need that record's key.
        StoreTest::SetUp();
        OpenStore();
        ASSERT_TRUE(g_EntriesKey);
        m_index = AddEntry("Office");
    }
    // The record is looked up by index on each call, so a test does not depend on it staying at
    // the same address when Reload adds another one.
    ConnectionEntry* Entry() { return EntryAt(m_index); }
    HKEY Key() { return KeyOf(m_index); }
    // A second record reads what the first one stored.
    ConnectionEntry* Reload()
    {
        // The same name leads to the same key, while the new record starts from the creation
        // defaults. A value that was not saved therefore shows up as its default. Each call leaves
        // one more record in the list.
        LONG i = AddEntry("Office");
        LoadEntrySettings(i);
        return EntryAt(i);
    }
    LONG m_index = 0;
};

TEST_F(EntrySettingsTest, FirstLoadStoresTheCompleteSetInLoadOrder)
{
    // Recording starts after the fixture's own work, so the log holds just the writes of the load.
    RecordWrites();
    LoadEntrySettings(m_index);

    std::vector<std::string> expected;
    for (auto& v : kLoadOrder)
        expected.push_back(v.Name);
    // The lists are compared whole, so a missing, repeated, extra or swapped write fails. The
    // count below then shows that the key holds nothing else; EntryName is not among the values a
    // load stores.
    EXPECT_EQ(expected, WriteLog::Names());
    EXPECT_EQ(expected.size(), ValueNames(Key()).size());

    // The texts for zero come from the program's own formatters, so this test checks that the load
    // uses them and not what they look like.
    char zeroRate[32], zeroTime[32];
    PrintRateToString(0, zeroRate, 3);
    PrintTimeToString(0, zeroTime, 0);
    for (auto& v : kLoadOrder) {
        RawValue raw = ReadRaw(Key(), v.Name);
        ASSERT_TRUE(raw.Exists) << v.Name;
        switch (v.Kind) {
        case DW:
            EXPECT_EQ((DWORD)REG_DWORD, raw.Type) << v.Name;
            EXPECT_EQ(4u, raw.Bytes.size()) << v.Name;
            EXPECT_EQ(v.Dword, raw.Dword()) << v.Name;
            break;
        case SZ: case RATE: case TIME:
            // RATE and TIME take the formatted zero; only SZ has its text in the table.
            EXPECT_EQ((DWORD)REG_SZ, raw.Type) << v.Name;
            EXPECT_EQ(Sz(v.Kind == RATE ? zeroRate : v.Kind == TIME ? zeroTime : v.Text), raw.Bytes) << v.Name;
            break;
        case SYM:
            EXPECT_EQ((DWORD)REG_SZ, raw.Type);
            // The seven zero bytes behind the sign are part of the value, so the length is given
            // explicitly.
            EXPECT_EQ(std::string("$\0\0\0\0\0\0\0", 8), raw.Bytes);
            break;
        case BIN:
            EXPECT_EQ((DWORD)REG_BINARY, raw.Type);
            // An empty password still gives a value that is not empty; its bytes are not checked
            // here.
            EXPECT_FALSE(raw.Bytes.empty());
            break;
        }
    }
}

TEST_F(EntrySettingsTest, SaveWritesEntryNameFirstAndTheFreeHoursSwitchAfterItsTimes)
{
    RecordWrites();
    SaveEntrySettings(Entry());
    // The save order is the load order with two changes: EntryName comes first, and
    // FreeHoursFromTo moves from before StartFreeHours to right after EndFreeHours. The loop skips
    // the switch at its old place and adds it behind the second time.
    std::vector<std::string> expected = {"EntryName"};
    for (auto& v : kLoadOrder) {
        if (strcmp(v.Name, "FreeHoursFromTo") == 0)
            continue;
        expected.push_back(v.Name);
        if (strcmp(v.Name, "EndFreeHours") == 0)
            expected.push_back("FreeHoursFromTo");
    }
    EXPECT_EQ(expected, WriteLog::Names());
    EXPECT_EQ(Sz("Office"), ReadRaw(Key(), "EntryName").Bytes);
}

TEST_F(EntrySettingsTest, SavedValuesLoadBackIntoANewRecord)
{
    ConnectionEntry* e = Entry();
    // Most values here differ from the creation defaults, because a default coming back would not
    // prove that the save or the load did anything. The non-ASCII name also has to survive byte
    // for byte.
    lstrcpyA(e->UserName, "Пользователь");
    lstrcpyA(e->Domain, "DOMAIN");
    lstrcpyA(e->Prefix, "9w");
    e->DialingMode = 'T';
    e->Timeout = 2500;
    e->DayCounter = 123456;
    e->MonthCost = 999995000;
    // The default is 1, so this shows that a stored 0 is taken as a value and not as a missing
    // one.
    e->HungUpOnExit = 0;
    e->RedileAfter = 5000;
    e->RoundSeconds = 1;
    // The largest DWORD has to come back as an ordinary counter value, not as a sign that
    // something failed.
    e->WeekWeekendCounter = 0xFFFFFFFF;
    SaveEntrySettings(e);
    EXPECT_EQ(Sz("T"), ReadRaw(Key(), "DialingMode").Bytes);

    ConnectionEntry* back = Reload();
    EXPECT_STREQ("Пользователь", back->UserName);
    EXPECT_STREQ("DOMAIN", back->Domain);
    EXPECT_STREQ("9w", back->Prefix);
    EXPECT_EQ('T', back->DialingMode);
    EXPECT_EQ(2500u, back->Timeout);
    EXPECT_EQ(123456u, back->DayCounter);
    EXPECT_EQ(999995000u, back->MonthCost);
    EXPECT_EQ(0u, back->HungUpOnExit);
    EXPECT_EQ(5000u, back->RedileAfter);
    EXPECT_EQ(1u, back->RoundSeconds);
    EXPECT_EQ(0xFFFFFFFFu, back->WeekWeekendCounter);
}

TEST_F(EntrySettingsTest, RatesAndTimesLoadBackIntoANewRecord)
{
    REQUIRE_FORMATS();
    ConnectionEntry* e = Entry();
    // A rate of 1 unit an hour is about 277.78 in the field, so 278 is stored as 1.00 and 139 as
    // 0.50, and both come back unchanged. 2777 is 9.9972 an hour, is stored as 10.00 and comes
    // back as 2778.
    e->DayRate = 278;
    e->NightRate = 139;
    e->MinimumRate = 2777;
    // Times are in milliseconds. The two day-rate times differ, which lets the night switch set
    // below survive both the save and the load. FreeHours is an amount of time and not a time of
    // day, so 100 hours is valid.
    e->StartDayRate = 8 * 3600000;
    e->EndDayRate = 20 * 3600000;
    e->FreeHours = 100 * 3600000;
    e->EnableNightRate = 1;
    SaveEntrySettings(e);
    ConnectionEntry* back = Reload();
    EXPECT_EQ(278u, back->DayRate);
    EXPECT_EQ(139u, back->NightRate);
    EXPECT_EQ(2778u, back->MinimumRate);   // the text keeps two decimals: 10.00 per hour
    EXPECT_EQ(8u * 3600000, back->StartDayRate);
    EXPECT_EQ(20u * 3600000, back->EndDayRate);
    EXPECT_EQ(100u * 3600000, back->FreeHours);
    EXPECT_EQ(1u, back->EnableNightRate);
}

// A rate of 1000 units an hour or more is stored in whole units; it reads back as stored (the
// decimals it had are gone at the first save), and storing it again writes the same text.
TEST_F(EntrySettingsTest, LargeRatesReadBackAsTheyWereStored)
{
    REQUIRE_FORMATS();
    // The field is the hourly amount times 1000000 / 3600. So 277775 gives 999.99 with its
    // decimals, while 277778 reaches 1000 and loses them. 300001 is 1080.0036 an hour, is stored
    // as 1080 and reads back as 300000. The largest DWORD would need more digits and is stored as
    // 999999, which reads back as 277777500.
    struct {
        DWORD Rate, Back;
        const char* Text;
    } cases[] = {{277775, 277775, "999.99"}, {277778, 277778, "1000"}, {300000, 300000, "1080"},
                 {300001, 300000, "1080"}, {0xFFFFFFFF, 277777500, "999999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Entry()->DayRate = Entry()->MinimumRate = c.Rate;
        SaveEntrySettings(Entry());
        EXPECT_EQ(Sz(c.Text), ReadRaw(Key(), "DayRate").Bytes);
        ConnectionEntry* back = Reload();
        EXPECT_EQ(c.Back, back->DayRate);
        EXPECT_EQ(c.Back, back->MinimumRate);
        // Saving the record that was just read shows that the loss happens once: 300001 becomes
        // 1080, then 300000, which gives 1080 again.
        SaveEntrySettings(back);
        EXPECT_EQ(Sz(c.Text), ReadRaw(Key(), "DayRate").Bytes) << "the same text again";
        EXPECT_EQ(Sz(c.Text), ReadRaw(Key(), "MinimumRate").Bytes);
    }
}

// Each kind of value that does not read as its form keeps the record's value, which is stored.
TEST_F(EntrySettingsTest, UnreadableValuesKeepTheRecordsValueAndAreRepaired)
{
    std::string longName(300, 'n');
    // The cases cover a wrong type, a number of the wrong size, text that is too long, empty or
    // unterminated, and text that does not parse. Bytes with embedded zeros need an explicit
    // length, or the string would end at the first zero.
    struct Case { const char* Name; DWORD Type; std::string Bytes; } cases[] = {
        {"DayCounter", REG_SZ, Sz("5")},
        {"MonthCost", REG_DWORD, std::string("\1\0", 2)},
        {"RedileAfter", REG_BINARY, std::string("\1\0\0\0\0\0\0\0", 8)},
        {"UserName", REG_SZ, Sz(longName.c_str())},
        {"Domain", REG_SZ, std::string(16, 'd')},               // no room left for a terminator
        {"Prefix", REG_DWORD, std::string("\7\0\0\0", 4)},
        {"DialingMode", REG_SZ, Sz("")},
        {"CurrencySymbol", REG_SZ, Sz("DOLLARS!!")},
        {"DayRate", REG_SZ, Sz("1234.50")},
        {"NightRate", REG_DWORD, std::string("\1\0\0\0", 4)},
        {"EndDayRate", REG_SZ, Sz("12:3x")},
    };
    for (auto& c : cases)
        PutRaw(Key(), c.Name, c.Type, c.Bytes.data(), (DWORD)c.Bytes.size());
    ConnectionEntry* e = Entry();
    // A value other than the default tells "kept the record's value" apart from "reset to the
    // default", which is 0 for this field and would look the same.
    e->DayRate = 278;   // a rate with four integer digits must not turn the field to 0
    LoadEntrySettings(m_index);
    // The record is fetched again after the load instead of relying on the old pointer.
    e = Entry();

    EXPECT_EQ(0u, e->DayCounter);
    EXPECT_EQ(0u, e->MonthCost);
    EXPECT_EQ(10000u, e->RedileAfter);
    EXPECT_STREQ("", e->UserName);
    EXPECT_STREQ("", e->Domain);
    EXPECT_STREQ("", e->Prefix);
    EXPECT_EQ(' ', e->DialingMode);
    EXPECT_EQ(std::string("$\0\0\0\0\0\0\0", 8), std::string(e->CurrencySymbol, 8));
    EXPECT_EQ(278u, e->DayRate);
    EXPECT_EQ(0u, e->NightRate);
    EXPECT_EQ(0u, e->EndDayRate);

    char rate[32], zeroRate[32], zeroTime[32];
    PrintRateToString(278, rate, 3);
    PrintRateToString(0, zeroRate, 3);
    PrintTimeToString(0, zeroTime, 0);
    // The repaired values have the right type as well as the right content. Numbers are
    // little-endian, so the bytes 10 27 00 00 are 0x2710, the default of 10000. DayRate is stored
    // as the text of 278, the value the record held before the load.
    struct Stored { const char* Name; DWORD Type; std::string Bytes; } repaired[] = {
        {"DayCounter", REG_DWORD, std::string(4, '\0')},
        {"MonthCost", REG_DWORD, std::string(4, '\0')},
        {"RedileAfter", REG_DWORD, std::string("\x10\x27\0\0", 4)},
        {"UserName", REG_SZ, Sz("")},
        {"Domain", REG_SZ, Sz("")},
        {"Prefix", REG_SZ, Sz("")},
        {"DialingMode", REG_SZ, Sz(" ")},
        {"CurrencySymbol", REG_SZ, std::string("$\0\0\0\0\0\0\0", 8)},
        {"DayRate", REG_SZ, Sz(rate)},
        {"NightRate", REG_SZ, Sz(zeroRate)},
        {"EndDayRate", REG_SZ, Sz(zeroTime)},
    };
    for (auto& r : repaired) {
        RawValue v = ReadRaw(Key(), r.Name);
        EXPECT_EQ(r.Type, v.Type) << r.Name;
        EXPECT_EQ(r.Bytes, v.Bytes) << r.Name;
    }
}

TEST_F(EntrySettingsTest, TimeoutBelowOneSecondBecomesOneSecond)
{
    PutDword(Key(), "Timeout", 0);
    LoadEntrySettings(m_index);
    EXPECT_EQ(1000u, Entry()->Timeout);
    // 999 is the largest value below the limit. The save has to raise it in the record as well as
    // in the registry, so the two agree afterwards.
    Entry()->Timeout = 999;
    SaveEntrySettings(Entry());
    EXPECT_EQ(1000u, Entry()->Timeout);
    EXPECT_EQ(1000u, ReadRaw(Key(), "Timeout").Dword());
}

// Night rate without a day window, weekend rate at 0, free-hours window of no length.
TEST_F(EntrySettingsTest, DependentSwitchesAreClearedOnLoad)
{
    // Both times are the same, so the window has no length and the switch must go off. Times that
    // failed to parse would both stay at 0 and give the same result.
    PutText(Key(), "StartDayRate", "08:00");
    PutText(Key(), "EndDayRate", "08:00");
    PutDword(Key(), "EnableNightRate", 1);
    PutText(Key(), "WeekendRate", "0.00");
    PutDword(Key(), "EnableWeekendRate", 1);
    PutText(Key(), "StartFreeHours", "02:00");
    PutText(Key(), "EndFreeHours", "02:00");
    PutDword(Key(), "FreeHoursFromTo", 1);
    LoadEntrySettings(m_index);
    EXPECT_EQ(0u, Entry()->EnableNightRate);
    EXPECT_EQ(0u, Entry()->EnableWeekendRate);
    EXPECT_EQ(0u, Entry()->FreeHoursFromTo);
}

TEST_F(EntrySettingsTest, DependentSwitchesStayOnWhenTheirValuesAllowThem)
{
    REQUIRE_FORMATS();
    // The counterpart of the test above: two different times for each window and a weekend rate
    // above 0, so a load that cleared the switches unconditionally would fail here.
    PutText(Key(), "StartDayRate", "08:00");
    PutText(Key(), "EndDayRate", "20:00");
    PutDword(Key(), "EnableNightRate", 1);
    PutText(Key(), "WeekendRate", "0.50");
    PutDword(Key(), "EnableWeekendRate", 1);
    PutText(Key(), "StartFreeHours", "02:00");
    PutText(Key(), "EndFreeHours", "06:00");
    PutDword(Key(), "FreeHoursFromTo", 1);
    LoadEntrySettings(m_index);
    EXPECT_EQ(1u, Entry()->EnableNightRate);
    EXPECT_EQ(1u, Entry()->EnableWeekendRate);
    EXPECT_EQ(1u, Entry()->FreeHoursFromTo);
}

// The save clears the night and free-hours switches by their times; the weekend switch is only
// cleared by a load.
TEST_F(EntrySettingsTest, SaveClearsTheSwitchesTiedToEqualTimes)
{
    // The record is new, so its four window times are 0 and therefore equal in pairs. Its weekend
    // rate is 0 too, yet that switch must be stored as 1.
    ConnectionEntry* e = Entry();
    e->EnableNightRate = 1;
    e->FreeHoursFromTo = 1;
    e->EnableWeekendRate = 1;
    SaveEntrySettings(e);
    EXPECT_EQ(0u, ReadRaw(Key(), "EnableNightRate").Dword());
    EXPECT_EQ(0u, ReadRaw(Key(), "FreeHoursFromTo").Dword());
    EXPECT_EQ(1u, ReadRaw(Key(), "EnableWeekendRate").Dword());
}

TEST_F(EntrySettingsTest, CurrencySymbolIsStoredAsItsEightBytes)
{
    // Eight characters fill the field and leave no terminator, so the bytes are copied with
    // memcpy; a string copy would write a ninth byte.
    memcpy(Entry()->CurrencySymbol, "ABCDEFGH", 8);
    SaveEntrySettings(Entry());
    RawValue v = ReadRaw(Key(), "CurrencySymbol");
    EXPECT_EQ((DWORD)REG_SZ, v.Type);
    // Only the first eight bytes are compared, so the stored value may be longer than the field.
    EXPECT_EQ(std::string("ABCDEFGH"), v.Bytes.substr(0, 8));
    EXPECT_EQ(std::string("ABCDEFGH", 8), std::string(Reload()->CurrencySymbol, 8));

    // The field is cleared first, or "DEFGH" would remain behind the three new bytes. The count of
    // 3 relies on one byte per letter in the compiled string.
    memset(Entry()->CurrencySymbol, 0, 8);
    memcpy(Entry()->CurrencySymbol, "руб", 3);
    SaveEntrySettings(Entry());
    EXPECT_EQ(std::string("руб\0\0\0\0\0", 8), ReadRaw(Key(), "CurrencySymbol").Bytes);
    EXPECT_EQ(std::string("руб\0\0\0\0\0", 8), std::string(Reload()->CurrencySymbol, 8));
}

TEST_F(EntrySettingsTest, DialingModeIsTheFirstCharacterOfItsText)
{
    // The second letter is ignored, and longer text is not treated as unreadable.
    PutText(Key(), "DialingMode", "Pt");
    LoadEntrySettings(m_index);
    EXPECT_EQ('P', Entry()->DialingMode);
}

TEST_F(EntrySettingsTest, WithoutAKeyNothingIsReadOrWritten)
{
    ConnectionEntry* e = Entry();
    CloseKey(&e->SettingsKey);
    // Reset after the fixture has opened the store and added the record, so those writes are not
    // counted.
    g_RegistryWrites = 0;
    LoadEntrySettings(m_index);
    // No record has index 99, so the load has to return without touching the registry.
    LoadEntrySettings(99);
    EXPECT_EQ(0u, g_RegistryWrites);

    // A save opens the key it needs when the store is open...
    SaveEntrySettings(e);
    EXPECT_TRUE(e->SettingsKey);
    EXPECT_TRUE(ReadRaw(e->SettingsKey, "EntryName").Exists);

    // ...and does nothing without "Entries".
    CloseStore();
    // Reset after the store is closed, so a write made while closing would not count against the
    // save.
    g_RegistryWrites = 0;
    SaveEntrySettings(e);
    EXPECT_EQ(0u, g_RegistryWrites);
    EXPECT_FALSE(e->SettingsKey);
}

// Many connections are loaded on several threads: each record gets its own values, and the
// missing ones of a key are repaired in that key.
TEST_F(EntrySettingsTest, LoadOfManyConnectionsGivesEveryRecordItsOwnValues)
{
    const int n = 70;
    std::vector<LONG> index;
    for (int k = 0; k < n; k++) {
        char name[32];
        wsprintfA(name, "Line %02d", k);
        index.push_back(AddEntry(name));
        // This leaves out k = 3, 10 and so on up to 66, ten of the 70 records, spread among those
        // with values.
        if (k % 7 == 3)
            continue;   // left without values: loads the defaults and stores them
        HKEY key = KeyOf(index.back());
        // The numbers depend on k, for example 1005 and 20005 for k = 5, so a value that lands in
        // another record is noticed.
        PutDword(key, "DayCounter", 1000 + k);
        PutDword(key, "RedileAfter", 20000 + k);
        wsprintfA(name, "user%02d", k);
        PutText(key, "UserName", name);
    }
    // The range starts at 0 and so includes the fixture's own record as well as the 70 added here.
    LoadOnThreads(0, EntryCount(), LoadEntrySettings);
    for (int k = 0; k < n; k++) {
        ConnectionEntry* e = EntryAt(index[k]);
        char user[32];
        // With the empty format the extra argument is ignored and the expected name is "".
        wsprintfA(user, k % 7 == 3 ? "" : "user%02d", k);
        EXPECT_STREQ(user, e->UserName) << k;
        EXPECT_EQ(k % 7 == 3 ? 0u : 1000u + k, e->DayCounter) << k;
        EXPECT_EQ(k % 7 == 3 ? 10000u : 20000u + k, e->RedileAfter) << k;
        // A key that was given three values must have gained the rest, and one left empty the full
        // set. A repair written to the wrong key would leave its own key short.
        EXPECT_EQ(sizeof kLoadOrder / sizeof kLoadOrder[0], ValueNames(KeyOf(index[k])).size()) << k;
    }
}

}  // namespace
