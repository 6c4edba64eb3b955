// Loading and saving the phone list, with the older stored forms.
#include "store_fixture.h"
#include "program/store/entry_settings.h"
#include "program/store/entry_phones.h"

namespace {

// Checks how a connection's phone numbers pass between its registry key and its record in
// g_Connections. Tests put values under the key or fill the list with Give, run LoadEntryPhones or
// SaveEntryPhones, then compare Phones() for memory and StoredNames() for the key. The load merges
// into the list already held, while the save replaces the stored numbers with that list, so a test
// that skips the load shows what a save does to values it never read.
class PhonesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenStore();
        m_index = AddEntry("Office");
    }
    ConnectionEntry* Entry() { return EntryAt(m_index); }
    HKEY Key() { return KeyOf(m_index); }
    std::vector<std::string> Phones()
    {
        std::vector<std::string> list;
        for (DWORD i = 0; i < Entry()->PhoneCount; i++)
            list.push_back(Entry()->Phones[i]);
        return list;
    }
    void Give(std::initializer_list<const char*> numbers)
    {
        std::vector<const char*> v(numbers);
        ASSERT_TRUE(AppendPhones(&g_Connections, m_index, v.data(), (DWORD)v.size(), 0));
    }
    std::vector<std::string> StoredNames()
    {
        std::vector<std::string> names = ValueNames(Key());
        // The registry promises no order of value names, so they are sorted. Every name under the
        // key is listed, and a stray value fails the comparison too.
        std::sort(names.begin(), names.end());
        return names;
    }
    LONG m_index = 0;
};

TEST_F(PhonesTest, SinglePrimaryPhoneBecomesTheFirstNumberedValue)
{
    PutText(Key(), "PrimaryPhone", "5551234");
    LoadEntryPhones(m_index);
    EXPECT_EQ(std::vector<std::string>{"5551234"}, Phones());
    // 1307 bytes plus one slot of 129: 128 characters and the terminator.
    EXPECT_EQ(1436u, Entry()->Size);
    EXPECT_TRUE(ReadRaw(Key(), "PrimaryPhone").Exists);   // kept until the next phone save

    SaveEntryPhones(Entry());
    EXPECT_EQ(std::vector<std::string>{"AltPhone000"}, StoredNames());
    EXPECT_EQ(Sz("5551234"), ReadRaw(Key(), "AltPhone000").Bytes);
}

TEST_F(PhonesTest, PrimaryPhoneComesBeforeTheNumberedOnesAndTheOldCountGoes)
{
    PutText(Key(), "AltPhone000", "222");
    PutText(Key(), "AltPhone001", "333");
    PutText(Key(), "PrimaryPhone", "111");
    PutDword(Key(), "AltPhoneNum", 2);
    // Nonzero, so that the zero expected below can only come from the load.
    Entry()->PhoneIndex = 1;
    LoadEntryPhones(m_index);
    EXPECT_EQ((std::vector<std::string>{"111", "222", "333"}), Phones());
    EXPECT_EQ(1307u + 129 * 3, Entry()->Size);
    EXPECT_EQ(0, Entry()->PhoneIndex);
    EXPECT_FALSE(ReadRaw(Key(), "AltPhoneNum").Exists);
}

// Reading stops at the first missing index; the save leaves nothing of the old values behind,
// so the number past the gap cannot join the list once the list reaches its index.
TEST_F(PhonesTest, NumbersPastAGapAreNotReadAndDoNotComeBack)
{
    PutText(Key(), "AltPhone000", "111");
    PutText(Key(), "AltPhone001", "222");
    PutText(Key(), "AltPhone003", "444");
    LoadEntryPhones(m_index);
    EXPECT_EQ((std::vector<std::string>{"111", "222"}), Phones());

    // The list holds two numbers, so these take positions 2 and 3, and the save puts 555 where the
    // unread 444 was.
    Give({"333", "555"});
    SaveEntryPhones(Entry());
    EXPECT_EQ((std::vector<std::string>{"AltPhone000", "AltPhone001", "AltPhone002", "AltPhone003"}),
              StoredNames());
    EXPECT_EQ(Sz("333"), ReadRaw(Key(), "AltPhone002").Bytes);
    EXPECT_EQ(Sz("555"), ReadRaw(Key(), "AltPhone003").Bytes);
}

// The save's walk over the stored values goes past a name longer than any of its own.
TEST_F(PhonesTest, SaveLeavesNoOldNumberBehindAValueWithALongName)
{
    // 300 characters; it sorts before AltPhone000 because '0' comes before 'l'.
    std::string longName = "A" + std::string(299, '0');
    PutText(Key(), longName.c_str(), "written by hand");
    PutText(Key(), "AltPhone000", "111");
    PutText(Key(), "AltPhone001", "222");
    // Nothing was loaded, so the list is 333 alone: the save must overwrite 111 and delete 222.
    Give({"333"});
    SaveEntryPhones(Entry());
    EXPECT_EQ((std::vector<std::string>{longName, "AltPhone000"}), StoredNames());
    EXPECT_EQ(Sz("333"), ReadRaw(Key(), "AltPhone000").Bytes);
}

TEST_F(PhonesTest, UnreadableValuesAreSkippedAndTheWalkGoesOn)
{
    PutText(Key(), "AltPhone000", std::string(129, '7').c_str());   // one character too long
    // A DWORD is not text. It is skipped, but unlike a missing index it does not end the walk.
    PutDword(Key(), "AltPhone001", 5);
    PutText(Key(), "AltPhone002", std::string(128, '8').c_str());
    LoadEntryPhones(m_index);
    EXPECT_EQ(std::vector<std::string>{std::string(128, '8')}, Phones());
}

// Numbers already held are not added again; a marker on either copy ends up on the record's.
TEST_F(PhonesTest, StoredNumbersMergeWithTheListIgnoringCaseAndMarkers)
{
    // The held 5551234 keeps its marker though the stored copy has none, and 111 gains one from
    // its stored copy. 777 is added once and then marked by its duplicate; abc matches ABC, whose
    // first spelling stays. Six stored values thus leave four numbers.
    Give({"5551234 Disabled", "111"});
    PutText(Key(), "AltPhone000", "5551234");
    PutText(Key(), "AltPhone001", "111 Disabled");
    PutText(Key(), "AltPhone002", "777");
    PutText(Key(), "AltPhone003", "777 Disabled");
    PutText(Key(), "AltPhone004", "ABC");
    PutText(Key(), "AltPhone005", "abc");
    LoadEntryPhones(m_index);
    EXPECT_EQ((std::vector<std::string>{"5551234 Disabled", "111 Disabled", "777 Disabled", "ABC"}),
              Phones());
    EXPECT_EQ(1307u + 129 * 4, Entry()->Size);

    // A second pass adds nothing.
    LoadEntryPhones(m_index);
    EXPECT_EQ(4u, Entry()->PhoneCount);
}

TEST_F(PhonesTest, SaveWritesTheListWithMarkersFromIndexZero)
{
    PutText(Key(), "PrimaryPhone", "old");
    PutText(Key(), "AltPhone000", "old0");
    PutText(Key(), "AltPhone001", "old1");
    Give({"5551234 Disabled", "+7 (495) 123-45-67"});
    SaveEntryPhones(Entry());
    EXPECT_EQ((std::vector<std::string>{"AltPhone000", "AltPhone001"}), StoredNames());
    EXPECT_EQ(Sz("5551234 Disabled"), ReadRaw(Key(), "AltPhone000").Bytes);
    EXPECT_EQ(Sz("+7 (495) 123-45-67"), ReadRaw(Key(), "AltPhone001").Bytes);

    // Index 0 twice: after the first removal the second number has moved down to 0.
    ASSERT_TRUE(RemovePhone(&g_Connections, m_index, 0, 0));
    ASSERT_TRUE(RemovePhone(&g_Connections, m_index, 0, 0));
    SaveEntryPhones(Entry());
    EXPECT_TRUE(StoredNames().empty());
}

TEST_F(PhonesTest, WithoutAKeyNothingIsRead)
{
    PutText(Key(), "AltPhone000", "111");
    // The stored number is still there, so a count of zero shows that the load needs the record's
    // own open key. Index 7 tries an entry this fixture never added.
    CloseKey(&Entry()->SettingsKey);
    LoadEntryPhones(m_index);
    LoadEntryPhones(7);
    EXPECT_EQ(0u, Entry()->PhoneCount);
}

}  // namespace
