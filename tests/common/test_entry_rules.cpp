// The record rules shared by both deliverables: creation, lookup, phone list growth, HasPhone.
#include <gtest/gtest.h>
#include "common/entry_rules.h"
#include "formats/orvanta1.h"
#include <string>

namespace {

// Gives each test an empty record list on its own heap. The records are variable-sized blocks of
// that list, so the rules take the list and an index and hand back the record's address after the
// change.
class EntryRulesTest : public testing::Test {
protected:
    void SetUp() override { DynCreate(&m_list, 0, 16384); }
    void TearDown() override { DynDestroy(&m_list); }
    // Looks the record up anew, since a pointer taken before its phone list changed may be out of
    // date.
    ConnectionEntry* At(LONG i) { return (ConnectionEntry*)DynGet(&m_list, i); }
    DynArray m_list = {};
};

TEST_F(EntryRulesTest, NewRecordCarriesTheCreationDefaults)
{
    ConnectionEntry* e = NewConnectionEntry(&m_list, "Office");
    ASSERT_TRUE(e);
    // 1307 bytes and one phone slot of 129: a new record has room for a number although PhoneCount
    // is 0.
    EXPECT_EQ(1436u, e->Size);
    EXPECT_STREQ("Office", e->EntryName);
    // Both strings are built with length 8, so the zeros after the sign are compared too instead
    // of ending the text.
    EXPECT_EQ(std::string("$\0\0\0\0\0\0\0", 8), std::string(e->CurrencySymbol, 8));
    EXPECT_EQ(' ', e->DialingMode);
    EXPECT_EQ(1000u, e->Timeout);
    EXPECT_EQ(40000u, e->DialingPeriod);
    EXPECT_EQ(10000u, e->RedileAfter);
    EXPECT_EQ(1u, e->HungUpOnExit);
    EXPECT_EQ(0u, e->PhoneCount);
    EXPECT_EQ(0u, e->LogRecords + e->Autodial + e->UseSound + e->DayRate + e->MonthCost);
    EXPECT_FALSE(e->SettingsKey);

    ConnectionEntry* longName = NewConnectionEntry(&m_list, std::string(300, 'n').c_str());
    // The 300 characters are cut to 256.
    EXPECT_EQ(256u, strlen(longName->EntryName));
}

TEST_F(EntryRulesTest, LookupByNameIsCaseSensitive)
{
    NewConnectionEntry(&m_list, "Office");
    NewConnectionEntry(&m_list, "office");
    // A start value that no lookup here gives, so the 1 below must have been written by the call.
    LONG index = 7;
    EXPECT_EQ(At(1), FindEntryByName(&m_list, "office", &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(At(0), FindEntryByName(&m_list, "Office", NULL));
    EXPECT_EQ(NULL, FindEntryByName(&m_list, "OFFICE", &index));
    EXPECT_EQ(-1, index);
}

// The program grows a record to the exact size of its numbers; the settings library keeps one
// spare slot.
TEST_F(EntryRulesTest, PhoneListSizesInProgramAndSettingsLibrary)
{
    NewConnectionEntry(&m_list, "Program");
    NewConnectionEntry(&m_list, "Settings");
    const char* one[] = {"5551234"};
    // The last argument is the number of spare slots: 1307 + 129 * 1 = 1436 without one, 1307 +
    // 129 * 2 = 1565 with one.
    EXPECT_EQ(1436u, AppendPhones(&m_list, 0, one, 1, 0)->Size);
    EXPECT_EQ(1565u, AppendPhones(&m_list, 1, one, 1, 1)->Size);

    std::string longNumber(200, '9');
    const char* three[] = {"1", "2", longNumber.c_str()};
    ConnectionEntry* e = AppendPhones(&m_list, 0, three, 3, 0);
    ASSERT_TRUE(e);
    EXPECT_EQ(1307u + 129 * 4, e->Size);
    EXPECT_EQ(4u, e->PhoneCount);
    EXPECT_STREQ("5551234", e->Phones[0]);
    EXPECT_EQ(std::string(128, '9'), e->Phones[3]);   // cut to its slot

    // Takes out "1"; the numbers behind it move up a slot and the record shrinks by 129 bytes.
    e = RemovePhone(&m_list, 0, 1, 0);
    ASSERT_TRUE(e);
    EXPECT_EQ(3u, e->PhoneCount);
    EXPECT_EQ(1307u + 129 * 3, e->Size);
    EXPECT_STREQ("5551234", e->Phones[0]);
    EXPECT_STREQ("2", e->Phones[1]);
    // Three numbers are left, so index 3 is just past the last.
    EXPECT_EQ(NULL, RemovePhone(&m_list, 0, 3, 0));

    // Even with no numbers left the size stays at 1436: one slot is kept, as in a new record.
    while (At(0)->PhoneCount)
        RemovePhone(&m_list, 0, 0, 0);
    EXPECT_EQ(1436u, At(0)->Size);
    EXPECT_EQ(NULL, AppendPhones(&m_list, 5, one, 1, 0));
}

TEST_F(EntryRulesTest, RecordThatCannotGrowKeepsItsList)
{
    // A list of its own, which the fixture does not destroy; the last line does.
    DynArray tiny = {};
    DynCreate(&tiny, 0, 4096);
    NewConnectionEntry(&tiny, "Office");
    const char* one[] = {"111"};
    AppendPhones(&tiny, 0, one, 1, 0);
    // 17000000 * 129 is 2193000000, which still fits in 32 bits, so here it is the allocation that
    // has to fail.
    std::vector<const char*> many(17000000, "2");   // 2.2 GB: more than a 32-bit heap grants
    EXPECT_EQ(NULL, AppendPhones(&tiny, 0, many.data(), (DWORD)many.size(), 0));
    // The count exceeds the pointers in `many`, so it must be refused before any number is read.
    EXPECT_EQ(NULL, AppendPhones(&tiny, 0, many.data(), 0xFFFFFFF0u, 0));   // size past 32 bits
    ConnectionEntry* e = (ConnectionEntry*)DynGet(&tiny, 0);
    EXPECT_EQ(1u, e->PhoneCount);
    EXPECT_STREQ("111", e->Phones[0]);
    EXPECT_EQ(1436u, e->Size);
    DynDestroy(&tiny);
}

// One stored number, the probe put to it, the expected answer and the stored text afterwards. The
// pointers are borrowed, so strings built at run time must outlive the case table.
struct HasPhoneCase {
    const char* Stored;
    const char* Probe;
    int Found;
    const char* StoredAfter;
};

// Letter case and the marker are ignored; a marker on the probe marks the stored number when
// it fits; the probe's own text is never changed.
TEST_F(EntryRulesTest, HasPhoneComparesWithoutCaseAndMarker)
{
    // The marker has nine characters and a slot takes 128: 119 + 9 fits exactly, 120 + 9 is one
    // too many.
    std::string n119(119, '5'), n120(120, '6'), n128(128, '7');
    std::string n119m = n119 + " Disabled", n120m = n120 + " Disabled";
    HasPhoneCase cases[] = {
        {"5551234", "5551234", 1, "5551234"},
        {"555ABC", "555abc", 1, "555ABC"},
        {"5551234", "5551235", 0, "5551234"},
        {"5551234", "555123", 0, "5551234"},
        {"5551234 Disabled", "5551234", 1, "5551234 Disabled"},
        {"5551234", "5551234 Disabled", 1, "5551234 Disabled"},
        {"5551234 Disabled", "5551234 Disabled", 1, "5551234 Disabled"},
        {"5551234 disabled", "5551234", 0, "5551234 disabled"},   // not the marker: other text
        {" Disabled", "", 0, " Disabled"},                        // the marker alone is a number
        {n119.c_str(), n119m.c_str(), 1, n119m.c_str()},           // the marker just fits
        {n120.c_str(), n120m.c_str(), 1, n120.c_str()},            // compared, not extended
        {n128.c_str(), n128.c_str(), 1, n128.c_str()},
    };
    for (auto& c : cases) {
        // HasPhone may write the marker into the record, so every case starts from a new one.
        DynClear(&m_list);
        NewConnectionEntry(&m_list, "Office");
        // The number in front makes the match happen in the second slot and must itself stay
        // unmarked.
        const char* stored[] = {"other", c.Stored};
        ConnectionEntry* e = AppendPhones(&m_list, 0, stored, 2, 0);
        ASSERT_TRUE(e);
        std::string probe = c.Probe;
        std::string buffer = probe + '\0' + "#";   // a byte past the probe's terminator
        EXPECT_EQ(c.Found, HasPhone(e, &buffer[0])) << c.Stored << " / " << c.Probe;
        EXPECT_STREQ(c.StoredAfter, e->Phones[1]) << c.Stored << " / " << c.Probe;
        // Compares the whole buffer, with the terminator and the byte behind it, so a marker cut
        // off and not put back would show.
        EXPECT_EQ(probe + '\0' + "#", buffer) << "probe changed: " << c.Probe;
        EXPECT_STREQ("other", e->Phones[0]);
    }
}

TEST_F(EntryRulesTest, HasPhoneNeverReadsOrWritesPastAFullSlot)
{
    ConnectionEntry* e = NewConnectionEntry(&m_list, "Office");
    const char* none[] = {"", ""};
    e = AppendPhones(&m_list, 0, none, 2, 0);
    // With the slot full to its last byte, a search for the terminator would run on into
    // Phones[1], where "tail" shows any stray write.
    memset(e->Phones[0], '8', PHONE_SLOT);   // no terminator in the slot
    memcpy(e->Phones[1], "tail", 5);
    std::string probe(128, '8');
    EXPECT_EQ(1, HasPhone(e, &probe[0]));
    std::string marked = probe + " Disabled";
    // The number is found, but a full slot has no room for the marker, so nothing may be added.
    EXPECT_EQ(1, HasPhone(e, &marked[0]));
    EXPECT_STREQ("tail", e->Phones[1]);
    // A missing probe or record answers 0, like a number that is not in the list.
    EXPECT_EQ(0, HasPhone(e, NULL));
    EXPECT_EQ(0, HasPhone(NULL, &probe[0]));
}

}  // namespace
