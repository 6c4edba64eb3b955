// The save at exit: only the values that differ from what the subkey holds as last loaded or
// stored are written, and every repair rule of the full save still holds.
#include "store_fixture.h"
#include "program/store/entry_settings.h"
#include "program/store/entry_phones.h"
#include "program/store/password.h"
#include "common/entry_rules.h"

namespace {

class ChangedSaveTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenStore();
        ASSERT_TRUE(g_EntriesKey);
        m_index = AddEntry("Office");
    }
    ConnectionEntry* Entry() { return EntryAt(m_index); }
    HKEY Key() { return KeyOf(m_index); }
    // Loads what the subkey holds, then records the writes of the changed-only save.
    std::vector<std::string> WritesOfChangedSave(void (*change)(ConnectionEntry*))
    {
        LoadEntrySettings(m_index);
        LoadEntryPhones(m_index);
        change(Entry());
        RecordWrites();
        SaveChangedEntrySettings(Entry());
        SaveChangedEntryPhones(Entry());
        g_RegistryWriteObserver = NULL;
        return WriteLog::Names();
    }
    LONG m_index = 0;
};

TEST_F(ChangedSaveTest, WritesOnlyTheValuesThatDifferFromTheLoadedOnes)
{
    const char* phones[] = {"5550001", "5550002"};
    AppendPhones(&g_Connections, m_index, phones, 2, 0);
    SaveEntryPhones(Entry());
    SaveEntrySettings(Entry());   // a complete stored set, as a run before this one left it

    struct Case { const char* What; void (*Change)(ConnectionEntry*); std::vector<std::string> Writes; };
    const Case cases[] = {
        {"nothing changed", [](ConnectionEntry*) {}, {}},
        {"a counter", [](ConnectionEntry* e) { e->DayCounter += 5; }, {"DayCounter"}},
        {"two texts", [](ConnectionEntry* e) { lstrcpyA(e->UserName, "ivan"); lstrcpyA(e->Prefix, "8"); },
         {"UserName", "Prefix"}},
        {"an option and the mode", [](ConnectionEntry* e) { e->AutoRedile = 1; e->DialingMode = 'P'; },
         {"DialingMode", "AutoRedile"}},
        {"a phone number", [](ConnectionEntry* e) { lstrcpyA(e->Phones[1], "5550009"); },
         {"AltPhone000", "AltPhone001"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Writes, WritesOfChangedSave(c.Change)) << c.What;
    EXPECT_EQ(Sz("5550009"), ReadRaw(Key(), "AltPhone001").Bytes);
    EXPECT_EQ(Sz("ivan"), ReadRaw(Key(), "UserName").Bytes);
}

// What the load or the save repairs in the record is stored, though the record changed it
// rather than the user.
TEST_F(ChangedSaveTest, RepairedValuesAreWritten)
{
    PutDword(Key(), "Timeout", 0);
    PutText(Key(), "WeekendRate", "0.00");
    PutDword(Key(), "EnableWeekendRate", 1);
    PutText(Key(), "StartFreeHours", "02:00");
    PutText(Key(), "EndFreeHours", "02:00");
    PutDword(Key(), "FreeHoursFromTo", 1);
    PutText(Key(), "PrimaryPhone", "5551234");
    // The load does not read "EntryName": the first save of a run writes it.
    std::vector<std::string> writes = WritesOfChangedSave([](ConnectionEntry*) {});
    EXPECT_EQ((std::vector<std::string>{"EntryName", "Timeout", "FreeHoursFromTo", "EnableWeekendRate", "AltPhone000"}), writes);
    EXPECT_EQ(1000u, ReadRaw(Key(), "Timeout").Dword());
    EXPECT_EQ(0u, ReadRaw(Key(), "EnableWeekendRate").Dword());
    EXPECT_EQ(0u, ReadRaw(Key(), "FreeHoursFromTo").Dword());
    EXPECT_FALSE(ReadRaw(Key(), "PrimaryPhone").Exists);

    // Equal day-rate times clear the night rate at the save itself.
    writes = WritesOfChangedSave([](ConnectionEntry* e) { e->EnableNightRate = 1; });
    EXPECT_EQ(std::vector<std::string>{}, writes);
    EXPECT_EQ(0u, Entry()->EnableNightRate);
}

TEST_F(ChangedSaveTest, ScrambledPasswordIsReplacedAndAProtectedOneLeftAlone)
{
    const char plain[] = "Tajna-1998";
    char scrambled[sizeof plain] = {};
    ScramblePassword(plain, scrambled, sizeof plain - 1);
    PutText(Key(), "UserPassword", scrambled);
    EXPECT_EQ((std::vector<std::string>{"EntryName", "UserPassword"}), WritesOfChangedSave([](ConnectionEntry*) {}));
    EXPECT_EQ((DWORD)REG_BINARY, ReadRaw(Key(), "UserPassword").Type);

    // Kept as stored, then turned back for a dial: unchanged either way.
    EXPECT_EQ(std::vector<std::string>{}, WritesOfChangedSave([](ConnectionEntry*) {}));
    EXPECT_EQ(std::vector<std::string>{}, WritesOfChangedSave([](ConnectionEntry* e) { ResolvePassword(e); }));
    EXPECT_STREQ(plain, Entry()->UserPassword);
    EXPECT_EQ(std::vector<std::string>{"UserPassword"}, WritesOfChangedSave([](ConnectionEntry* e) {
                  ResolvePassword(e);
                  lstrcpyA(e->UserPassword, "new one");
              }));
    LoadEntrySettings(m_index);
    ResolvePassword(Entry());
    EXPECT_STREQ("new one", Entry()->UserPassword);
}

// A key opened anew (a renamed connection) holds nothing known: everything is written.
TEST_F(ChangedSaveTest, AFreshKeyIsWrittenWhole)
{
    LoadEntrySettings(m_index);
    lstrcpyA(Entry()->EntryName, "Home");
    ASSERT_EQ(1, OpenEntryKeyFor(Entry()));
    RecordWrites();
    SaveChangedEntrySettings(Entry());
    EXPECT_EQ(48u, WriteLog::Names().size());
    EXPECT_EQ(Sz("Home"), ReadRaw(Key(), "EntryName").Bytes);
}

}  // namespace
