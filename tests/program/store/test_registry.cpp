// The key tree and global options, the typed access functions and the index names.
#include "store_fixture.h"

namespace {

// Exercises the store from its key tree down to single values: opening and closing it, the global
// options, the entry keys, the typed readers and the numbered value names. RegistryTest cases open
// the store themselves, since many must prepare the registry or start the write log first.
// AccessTest cases skip the store and work on a scratch key, because the readers take a plain key
// handle. A recurring pattern is to plant a bad value, read it, and check both the variable and
// what is now stored.
const char* const kOptionNames[] = {"FirstWeekDay", "CurrentDay", "CurrentDayOfWeek", "CurrentMonth",
                                    "CurrentYear", "AlwaysTop", "StatusLine", "Customize", "XPos",
                                    "YPos", "ConfirmHungup"};
// Defaults on the fixture's date, Wednesday 15 May 2024.
const DWORD kDefaults[] = {1, 15, 3, 5, 2024, 0, 1, 1, 0, 0, 1};

// Opens a handle of its own, separate from g_ProgramKey, so it stays valid while a test closes and
// reopens the store. The result is NULL when the key is missing, and the caller closes it.
HKEY OpenProgramKey()
{
    HKEY key = NULL;
    RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta", 0, KEY_ALL_ACCESS, &key);
    return key;
}

class RegistryTest : public StoreTest {};

TEST_F(RegistryTest, FirstStartWritesEveryOptionWithItsDefaultInTableOrder)
{
    // Has to come before OpenStore, or the writes of the first start would not be in the log.
    RecordWrites();
    OpenStore();
    ASSERT_TRUE(g_ProgramKey && g_EntriesKey);

    std::vector<std::string> expected(std::begin(kOptionNames), std::end(kOptionNames));
    EXPECT_EQ(expected, WriteLog::Names());

    HKEY key = OpenProgramKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(11u, ValueNames(key).size());
    // Names and defaults are matched by position: index 2 is CurrentDayOfWeek with 3, Wednesday
    // when Sunday counts as 0.
    for (size_t i = 0; i < 11; i++) {
        RawValue v = ReadRaw(key, kOptionNames[i]);
        EXPECT_EQ((DWORD)REG_DWORD, v.Type) << kOptionNames[i];
        EXPECT_EQ(4u, v.Bytes.size()) << kOptionNames[i];
        EXPECT_EQ(kDefaults[i], v.Dword()) << kOptionNames[i];
    }
    RegCloseKey(key);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta\\Entries"));
    EXPECT_EQ(15u, g_Options.CurrentDay);
    EXPECT_EQ(2024u, g_Options.CurrentYear);
}

TEST_F(RegistryTest, LaterStartReadsStoredOptionsWithoutWriting)
{
    OpenStore();
    g_Options.AlwaysTop = 1;
    g_Options.XPos = 120;
    // One day before the fixture's date, so a later start that used the default instead of the
    // stored value would give 15.
    g_Options.CurrentDay = 14;
    SaveGlobalOptions();
    CloseStore();

    // Clears the copy in memory, so the 1 expected below can come from nowhere but the registry.
    // Recording begins after the save for a like reason: the log then covers the second start
    // alone.
    g_Options.AlwaysTop = 0;
    RecordWrites();
    OpenStore();
    EXPECT_TRUE(WriteLog::Names().empty());
    EXPECT_EQ(1u, g_Options.AlwaysTop);
    EXPECT_EQ(120, g_Options.XPos);
    EXPECT_EQ(14u, g_Options.CurrentDay);   // the stored date, so the date check sees the change
}

// A stored option that is not a 4-byte REG_DWORD is replaced by its default at the next start.
TEST_F(RegistryTest, LaterStartRepairsMissingOrMalformedOptions)
{
    OpenStore();
    CloseStore();
    HKEY key = OpenProgramKey();
    ASSERT_TRUE(key);
    // The malformed values differ from the defaults, so accepting one would show: StatusLine would
    // become 0 instead of 1, Customize 0 instead of 1, XPos 5 instead of 0 and YPos 7 instead of
    // 0. AlwaysTop is the reverse case, a valid 1 that must not fall back to 0.
    PutText(key, "StatusLine", "0");                                   // wrong type
    PutRaw(key, "Customize", REG_DWORD, "\0\0", 2);                    // too short
    PutRaw(key, "XPos", REG_BINARY, "\5\0\0\0\0\0\0\0", 8);            // wrong type and size
    ULONGLONG big = 7;
    PutRaw(key, "YPos", REG_QWORD, &big, 8);
    RegDeleteValueA(key, "ConfirmHungup");                             // missing
    PutDword(key, "AlwaysTop", 1);                                     // well-formed: kept

    OpenStore();
    EXPECT_EQ(1u, g_Options.StatusLine);
    EXPECT_EQ(1u, g_Options.Customize);
    EXPECT_EQ(0, g_Options.XPos);
    EXPECT_EQ(0, g_Options.YPos);
    EXPECT_EQ(1u, g_Options.ConfirmHungup);
    EXPECT_EQ(1u, g_Options.AlwaysTop);
    for (const char* name : {"StatusLine", "Customize", "XPos", "YPos", "ConfirmHungup"}) {
        RawValue v = ReadRaw(key, name);
        EXPECT_EQ((DWORD)REG_DWORD, v.Type) << name;
        EXPECT_EQ(4u, v.Bytes.size()) << name;
    }
    EXPECT_EQ(1u, ReadRaw(key, "StatusLine").Dword());
    RegCloseKey(key);
}

TEST_F(RegistryTest, WithoutAProgramKeyTheStoreStaysClosedAndOptionsAreDefaults)
{
    // RegDeleteKeyA refuses a key that has subkeys, so this also asserts that "Software" was
    // empty.
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CURRENT_USER, "Software"));   // nothing to open
    // The opposite of the default, so the 1 below shows that defaults are applied even when no key
    // can be opened.
    g_Options.StatusLine = 0;
    OpenStore();
    EXPECT_FALSE(g_ProgramKey);
    EXPECT_FALSE(g_EntriesKey);
    EXPECT_EQ(1u, g_Options.StatusLine);
    EXPECT_EQ(15u, g_Options.CurrentDay);

    ConnectionEntry* e = NewConnectionEntry(&g_Connections, "Net");
    EXPECT_EQ(0, OpenEntryKeyFor(e));
    EXPECT_FALSE(e->SettingsKey);
    // With no program key the save must do nothing; in particular it must not create the missing
    // path.
    SaveGlobalOptions();
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software"));
}

TEST_F(RegistryTest, EntryKeysAreOpenedDeletedAndClosed)
{
    OpenStore();
    LONG a = AddEntry("Office");
    ASSERT_TRUE(KeyOf(a));
    // Gives the entry a subkey, because a plain RegDeleteKeyA would fail on it: DeleteEntryKey has
    // to remove the whole subtree. The handle is closed first, as the test needs the key and not
    // access to it.
    HKEY logs = CreateKey(KeyOf(a), "LogRecords", NULL);
    ASSERT_TRUE(logs);
    RegCloseKey(logs);
    EXPECT_TRUE(KeyExists(g_EntriesKey, "Office\\LogRecords"));

    EXPECT_EQ(1, DeleteEntryKey(EntryAt(a)));
    EXPECT_FALSE(EntryAt(a)->SettingsKey);
    EXPECT_FALSE(KeyExists(g_EntriesKey, "Office"));

    LONG b = AddEntry("Home");
    // Closing the store also closes the keys held by entries, while the records themselves stay in
    // the list and can still be read.
    CloseStore();
    EXPECT_FALSE(EntryAt(b)->SettingsKey);
    EXPECT_FALSE(g_ProgramKey);
}

// A name that is not one key name would address some other key of the tree.
TEST_F(RegistryTest, EntryNamesThatAreNotOneKeyNameGetNoKey)
{
    OpenStore();
    LONG victim = AddEntry("Office");
    // The backslash separates keys, so this name would reach a subkey inside the entry "Office",
    // both when opened and when deleted.
    ConnectionEntry* odd = NewConnectionEntry(&g_Connections, "Office\\LogRecords");
    EXPECT_EQ(0, OpenEntryKeyFor(odd));
    EXPECT_EQ(0, DeleteEntryKey(odd));
    // An empty subkey name means the parent key itself, so the entry would get the key that holds
    // all entries.
    ConnectionEntry* empty = NewConnectionEntry(&g_Connections, "");
    EXPECT_EQ(0, OpenEntryKeyFor(empty));
    EXPECT_TRUE(KeyExists(g_EntriesKey, "Office"));
    EXPECT_TRUE(EntryAt(victim)->SettingsKey);
    EXPECT_TRUE(ValueNames(g_EntriesKey).empty());
}

class AccessTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        m_key = CreateKey(HKEY_CURRENT_USER, "Software\\Access", NULL);
        ASSERT_TRUE(m_key);
    }
    // The key is closed before the base fixture tears down the registry it lives in.
    void TearDown() override { CloseKey(&m_key); StoreTest::TearDown(); }
    HKEY m_key = NULL;
};

// The registry itself ignores case in value names, so a plain query for "timeout" would find
// "Timeout"; the function must compare the spelling itself. "Time" guards against a match on the
// beginning of a name.
TEST_F(AccessTest, ValueExistsComparesNamesCaseSensitively)
{
    PutDword(m_key, "Timeout", 1);
    EXPECT_EQ(1, ValueExists(m_key, "Timeout"));
    EXPECT_EQ(0, ValueExists(m_key, "timeout"));
    EXPECT_EQ(0, ValueExists(m_key, "Time"));
    EXPECT_EQ(0, ValueExists(NULL, "Timeout"));
}

TEST_F(AccessTest, ReadValueLeavesTheBufferAloneOnEveryFailure)
{
    PutRaw(m_key, "Bin", REG_BINARY, "abcdef", 6);
    char buffer[8];
    struct { const char* Name; DWORD Type; DWORD Size; } failures[] = {
        {"Bin", REG_SZ, 8},         // other type
        {"Bin", REG_BINARY, 5},     // larger than the buffer
        {"None", REG_BINARY, 8},    // missing
    };
    for (auto& f : failures) {
        // Refilled for each case, so a partial write shows up in the case that made it.
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(0, ReadValue(m_key, f.Name, buffer, f.Type, f.Size)) << f.Name << " " << f.Size;
        EXPECT_EQ(std::string(8, '#'), std::string(buffer, 8));
    }
    DWORD got = 0;
    EXPECT_EQ(1, ReadValue(m_key, "Bin", buffer, REG_BINARY, 8, &got));
    // The size reported is that of the stored data, 6, not the 8 bytes offered.
    EXPECT_EQ(6u, got);
    EXPECT_EQ("abcdef", std::string(buffer, 6));
}

// Whatever a REG_SZ holds, the field it is read into ends terminated within its size.
TEST_F(AccessTest, TextReadsAreTerminatedWithinTheirField)
{
    struct Case { const char* Stored; DWORD StoredSize; bool Reads; const char* Expected; } cases[] = {
        {"abc", 4, true, "abc"},
        {"abcd", 4, false, "old"},           // 4 characters without terminator fill a 4-byte field
        {"abc\0", 5, true, "abc"},           // an extra terminator is no harm
        {"abcde", 6, false, "old"},          // too long
        {"ab", 2, true, "ab"},               // stored without terminator, room for one
        {"", 0, true, ""},
    };
    // The length of the text decides, not the stored size: "abc" with two terminators takes 5
    // bytes and still reads into 4, while the 4 bytes of "abcd" are refused because the terminator
    // would need a fifth.
    for (auto& c : cases) {
        PutRaw(m_key, "Text", REG_SZ, c.Stored, c.StoredSize);
        // One byte longer than the size passed to ReadText; the '#' in the last byte reveals a
        // write past the field.
        char field[5] = "old";
        field[4] = '#';
        EXPECT_EQ(c.Reads ? 1 : 0, ReadText(m_key, "Text", field, 4)) << c.Stored;
        EXPECT_STREQ(c.Expected, field) << c.Stored;
        EXPECT_EQ('#', field[4]) << "wrote past the field: " << c.Stored;
    }
}

TEST_F(AccessTest, TextReaderRepairsWithTheFieldsText)
{
    // The byte would pass as text, but the type is wrong, so the field's "9w" is kept and stored
    // in its place as REG_SZ.
    PutRaw(m_key, "Prefix", REG_BINARY, "8", 1);
    char field[17] = "9w";
    ReadTextOrDefault(m_key, "Prefix", field, sizeof field, 0);
    EXPECT_STREQ("9w", field);
    RawValue v = ReadRaw(m_key, "Prefix");
    EXPECT_EQ((DWORD)REG_SZ, v.Type);
    EXPECT_EQ(Sz("9w"), v.Bytes);
}

// The currency symbol fills its 8 bytes without a terminator; every reader takes at most 8.
TEST_F(AccessTest, SymbolFieldReadsEightCharactersAndRepairsWithTheWholeField)
{
    char field[9];
    // Fills the 8 bytes of the symbol and puts a guard in the ninth.
    memcpy(field, "$\0\0\0\0\0\0\0#", 9);
    PutRaw(m_key, "CurrencySymbol", REG_SZ, "ABCDEFGH", 8);
    ReadSymbolOrDefault(m_key, "CurrencySymbol", field, 8, 0);
    EXPECT_EQ(std::string("ABCDEFGH#"), std::string(field, 9));

    // Shorter than the symbol before it: the zeros must overwrite "DEFGH", or the old tail would
    // remain behind "rub".
    PutRaw(m_key, "CurrencySymbol", REG_SZ, "rub\0\0\0\0\0", 8);
    ReadSymbolOrDefault(m_key, "CurrencySymbol", field, 8, 0);
    EXPECT_EQ(std::string("rub\0\0\0\0\0#", 9), std::string(field, 9));

    PutText(m_key, "CurrencySymbol", "ABCDEFGHI");   // 9 characters do not fit
    ReadSymbolOrDefault(m_key, "CurrencySymbol", field, 8, 0);
    EXPECT_EQ(std::string("rub\0\0\0\0\0#", 9), std::string(field, 9));
    EXPECT_EQ(std::string("rub\0\0\0\0\0", 8), ReadRaw(m_key, "CurrencySymbol").Bytes);
}

TEST_F(AccessTest, RateAndTimeReadersKeepTheFieldWhenTheTextIsNotInForm)
{
    // The time is in milliseconds: 07:30 is 7.5 * 3,600,000 = 27,000,000.
    DWORD rate = 278, time = 27000000;
    char expectedRate[32], expectedTime[32];
    // The expected texts come from the program's own printing functions, so this test does not
    // depend on how they format a value.
    PrintRateToString(rate, expectedRate, 3);
    PrintTimeToString(time, expectedTime, 0);
    PutText(m_key, "DayRate", "1234.50");       // four integer digits with decimals
    PutText(m_key, "StartDayRate", "7: 05");    // a blank after the colon
    ReadRateOrDefault(m_key, "DayRate", &rate, 0);
    ReadTimeOrDefault(m_key, "StartDayRate", &time, 0);
    EXPECT_EQ(278u, rate);
    EXPECT_EQ(27000000u, time);
    EXPECT_EQ(Sz(expectedRate), ReadRaw(m_key, "DayRate").Bytes);
    EXPECT_EQ(Sz(expectedTime), ReadRaw(m_key, "StartDayRate").Bytes);
}

TEST_F(AccessTest, RateAndTimeTextsAreRead)
{
    REQUIRE_FORMATS();
    // Both start at 0, so the results can come only from the stored texts.
    DWORD rate = 0, time = 0;
    PutText(m_key, "DayRate", "1.00");
    PutText(m_key, "StartDayRate", "07:30");
    ReadRateOrDefault(m_key, "DayRate", &rate, 0);
    ReadTimeOrDefault(m_key, "StartDayRate", &time, 0);
    EXPECT_EQ(278u, rate);
    EXPECT_EQ(27000000u, time);
}

TEST_F(AccessTest, DeleteIndexedValuesRemovesOnlyNumberedValuesOfThePrefix)
{
    for (const char* name : {"AltPhone000", "AltPhone001", "AltPhone005", "altphone002", "AltPhoneNum",
                             "AltPhone", "AltPhone0001", "Other000"})
        PutText(m_key, name, "1");
    // "altphone002" goes because case is ignored, and "AltPhone005" although 003 and 004 are
    // missing. "AltPhoneNum" has three characters after the prefix but no index, and
    // "AltPhone0001" has four, so both stay.
    DeleteIndexedValues(m_key, "AltPhone");
    std::vector<std::string> left = ValueNames(m_key);
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"AltPhone", "AltPhone0001", "AltPhoneNum", "Other000"}), left);
}

TEST(IndexNames, ThreeCharactersFromCodeOrder)
{
    // The first character is '0' plus the hundreds, the other two are decimal digits: 1134 has 11
    // hundreds, and '0' + 11 is ';', giving "rec;34". The last literal is split because "\xFF99"
    // would be read as one hex escape.
    struct { DWORD Index; const char* Name; } cases[] = {
        {0, "rec000"}, {7, "rec007"}, {42, "rec042"}, {123, "rec123"}, {999, "rec999"},
        {1000, "rec:00"}, {1134, "rec;34"}, {MAX_LIST_INDEX, "rec\xFF" "99"},
    };
    for (auto& c : cases) {
        char name[16];
        ASSERT_EQ(1, IndexName("rec", c.Index, name, sizeof name)) << c.Index;
        EXPECT_STREQ(c.Name, name);
        DWORD back = 0;
        EXPECT_EQ(1, ParseIndexName("rec", name, &back));
        EXPECT_EQ(c.Index, back);
    }
    char name[16];
    // The largest index already uses character 0xFF, so one more has no name.
    EXPECT_EQ(0, IndexName("rec", MAX_LIST_INDEX + 1, name, sizeof name));
    // "AltPhone" and three index characters make 11, so a terminated name needs 12 bytes.
    EXPECT_EQ(0, IndexName("AltPhone", 1, name, 11));   // no room for the terminator
    DWORD index;
    // In turn: too short, a letter among the digits, '/' which lies just below '0', another
    // prefix, and one character too many.
    for (const char* other : {"rec00", "rec0a0", "rec/00", "re000", "rec0000"})
        EXPECT_EQ(0, ParseIndexName("rec", other, &index)) << other;
}

}  // namespace
