// The per-connection lists: log, applications and timers, sounds and the previous month.
#include "store_fixture.h"
#include "program/store/lists.h"

namespace {

// The three numbered lists behave alike; each case runs on all of them.
struct ListKind {
    const char* Subkey;
    const char* Prefix;
    DWORD RecordSize;
    // Returns 1 when the records were copied and otherwise the bytes needed, which is 0 for an
    // empty list, a missing record or a missing key. The first four bytes of the buffer state its
    // size on the way in.
    DWORD (*Read)(LONG, void*);
    DWORD (*Append)(LONG, const void*);
    DWORD (*Clear)(LONG);
};
// The wrappers give the three typed append functions one signature, so they can stand in the same
// table.
DWORD AppendLog(LONG i, const void* r) { return AppendLogRecord(i, (const LogRecord*)r); }
DWORD AppendApp(LONG i, const void* r) { return AppendAppRecord(i, (const AppRecord*)r); }
DWORD AppendTimer(LONG i, const void* r) { return AppendTimerRecord(i, (const TimerRecord*)r); }
const ListKind kLists[] = {
    {"LogRecords", "rec", 24, ReadLogRecords, AppendLog, ClearLogRecords},
    {"RunApplications", "RunApp", 776, ReadAppRecords, AppendApp, ClearAppRecords},
    {"Timers", "Timer", 32, ReadTimerRecords, AppendTimer, ClearTimerRecords},
};

// A record filled with one letter makes both its content and its place visible when whole lists
// are compared.
std::string Record(const ListKind& list, char fill) { return std::string(list.RecordSize, fill); }

class ListsTest : public StoreTest, public testing::WithParamInterface<ListKind> {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenStore();
        m_index = AddEntry("Office");
    }
    const ListKind& List() { return GetParam(); }
    // A failed ASSERT here ends only this helper; the calling test goes on.
    void Append(char fill) { std::string r = Record(List(), fill); ASSERT_EQ(1u, List().Append(m_index, r.data())); }
    // Gives NULL when the list has no subkey. The caller closes the key.
    HKEY Subkey()
    {
        HKEY key = NULL;
        RegOpenKeyExA(KeyOf(m_index), List().Subkey, 0, KEY_ALL_ACCESS, &key);
        return key;
    }
    // Reads the whole list through the size query, as the settings library does.
    std::string ReadAll()
    {
        // The first call asks for the size. The second gets that size in the buffer's first four
        // bytes, which the first record then overwrites.
        DWORD size = List().Read(m_index, NULL);
        if (size == 0)
            return "";
        std::string buffer(size, '\0');
        memcpy(&buffer[0], &size, 4);
        EXPECT_EQ(1u, List().Read(m_index, &buffer[0]));
        return buffer;
    }
    LONG m_index = 0;
};

TEST_P(ListsTest, ListThatNeverExistedReadsEmptyAndLeavesAnEmptySubkey)
{
    // The first bytes read as the number 8, little-endian, so the buffer states its true size.
    char buffer[8] = {8};
    EXPECT_EQ(0u, List().Read(m_index, NULL));
    EXPECT_EQ(0u, List().Read(m_index, buffer));
    // Reading creates the missing subkey, and a later read still finds it empty.
    EXPECT_TRUE(KeyExists(KeyOf(m_index), List().Subkey));
    EXPECT_EQ(0u, List().Read(m_index, NULL));
}

TEST_P(ListsTest, ReadFollowsTheSizeQueryProtocol)
{
    Append('a');
    Append('b');
    Append('c');
    DWORD need = 3 * List().RecordSize;
    EXPECT_EQ(need, List().Read(m_index, NULL));

    // One record short: the need again and not a byte written.
    std::string small(need, '\xEE');
    // For the log this states 48 bytes where 72 are needed. Two records would fit, but a partial
    // read is not allowed.
    DWORD stated = need - List().RecordSize;
    memcpy(&small[0], &stated, 4);
    std::string before = small;
    EXPECT_EQ(need, List().Read(m_index, &small[0]));
    EXPECT_EQ(before, small);

    // Larger than needed: the records from the first byte on, the rest untouched.
    std::string large(need + 10, '\xEE');
    // The stated size is 10 bytes more than needed, so the bytes behind the last record show
    // whether the read goes too far.
    stated = need + 10;
    memcpy(&large[0], &stated, 4);
    EXPECT_EQ(1u, List().Read(m_index, &large[0]));
    EXPECT_EQ(Record(List(), 'a') + Record(List(), 'b') + Record(List(), 'c'), large.substr(0, need));
    EXPECT_EQ(std::string(10, '\xEE'), large.substr(need));
}

TEST_P(ListsTest, ClearEmptiesTheListAndTheNextAppendStartsAtZero)
{
    Append('a');
    Append('b');
    EXPECT_EQ(1u, List().Clear(m_index));
    EXPECT_FALSE(KeyExists(KeyOf(m_index), List().Subkey));
    // Clearing a list that has no subkey counts as success, so callers need not check for it
    // first.
    EXPECT_EQ(1u, List().Clear(m_index));   // nothing left to clear
    Append('c');
    HKEY sub = Subkey();
    // The numbering starts again: the new record is 000, not the 002 that would have come next
    // before the clear.
    std::string first = std::string(List().Prefix) + "000";
    EXPECT_EQ((std::vector<std::string>{first}), ValueNames(sub));
    RegCloseKey(sub);
    EXPECT_EQ(Record(List(), 'c'), ReadAll());
}

// Values that are not records of the list are left out of reads, and appends go past them.
TEST_P(ListsTest, StrayValuesAreSkippedAndNeverOverwritten)
{
    Append('a');
    HKEY sub = Subkey();
    ASSERT_TRUE(sub);
    std::string p = List().Prefix;
    std::string good = Record(List(), 'd');
    PutText(sub, "notes", "written by hand");
    // The name has the list's form, but 5 bytes are not the size of a record. The next value has
    // the wrong type, so only 000 and 004 count as records.
    PutRaw(sub, (p + "001").c_str(), REG_BINARY, "short", 5);
    PutDword(sub, (p + "002").c_str(), 1);
    PutRaw(sub, (p + "004").c_str(), REG_BINARY, good.data(), (DWORD)good.size());   // 003 missing
    EXPECT_EQ(2 * List().RecordSize, List().Read(m_index, NULL));
    EXPECT_EQ(Record(List(), 'a') + good, ReadAll());

    Append('e');
    // Five values are in the subkey by now, so the new record becomes 005. Taking the first gap or
    // the number of valid records instead would give 003 or 002, and 002 is in use.
    EXPECT_TRUE(ReadRaw(sub, (p + "005").c_str()).Exists);
    EXPECT_EQ(good, ReadRaw(sub, (p + "004").c_str()).Bytes);
    EXPECT_EQ(Record(List(), 'a') + good + Record(List(), 'e'), ReadAll());
    RegCloseKey(sub);
}

// A value name longer than any of the list's (it enumerates before them) hides no record from a
// read and lets no append overwrite one; as any stray value, it moves the next index on.
TEST_P(ListsTest, ValueWithALongNameHidesNoRecord)
{
    Append('a');
    HKEY sub = Subkey();
    ASSERT_TRUE(sub);
    // The name is 300 characters long. With it the subkey holds two values, so the append below
    // takes 002 and leaves 001 unused.
    PutText(sub, ("A" + std::string(299, '0')).c_str(), "written by hand");
    Append('b');
    EXPECT_EQ(Record(List(), 'a'), ReadRaw(sub, (std::string(List().Prefix) + "000").c_str()).Bytes);
    EXPECT_EQ(Record(List(), 'b'), ReadRaw(sub, (std::string(List().Prefix) + "002").c_str()).Bytes);
    RegCloseKey(sub);
    EXPECT_EQ(Record(List(), 'a') + Record(List(), 'b'), ReadAll());
}

TEST_P(ListsTest, MissingConnectionOrKeyDoesNothing)
{
    std::string r = Record(List(), 'a');
    // The list holds one record, so 5 is past its end, and -1 is checked as the index a failed
    // lookup gives.
    EXPECT_EQ(0u, List().Read(5, NULL));
    EXPECT_EQ(0u, List().Append(5, r.data()));
    EXPECT_EQ(0u, List().Clear(5));
    EXPECT_EQ(0u, List().Read(-1, NULL));

    // The record stays in the list but has no key. Append and read then report 0, while clear
    // reports 1 as it does for a list that is already empty.
    CloseKey(&EntryAt(m_index)->SettingsKey);
    EXPECT_EQ(0u, List().Append(m_index, r.data()));
    EXPECT_EQ(0u, List().Read(m_index, NULL));
    EXPECT_EQ(1u, List().Clear(m_index));
}

// The prefix names each instance because it is unique in the table and holds only letters, as test
// names require.
INSTANTIATE_TEST_SUITE_P(AllLists, ListsTest, testing::ValuesIn(kLists),
                         [](const testing::TestParamInfo<ListKind>& info) { return std::string(info.param.Prefix); });

class LogListTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenStore();
        m_index = AddEntry("Office");
    }
    LONG m_index = 0;
};

TEST_F(LogListTest, TheThousandthRecordIsNamedWithAColon)
{
    HKEY sub = CreateKey(KeyOf(m_index), "LogRecords", NULL);
    ASSERT_TRUE(sub);
    LogRecord r = {};
    // Values 000 to 999 are written directly, and each record carries its own index in LogDuration
    // so that the order can be checked later.
    for (DWORD i = 0; i < 1000; i++) {
        char name[16];
        IndexName("rec", i, name, sizeof name);
        r.LogDuration = i;
        PutRaw(sub, name, REG_BINARY, &r, sizeof r);
    }
    r.LogDuration = 1000;
    EXPECT_EQ(1u, AppendLogRecord(m_index, &r));
    // The hundreds digit of 1000 is 10, and '0' + 10 is the colon. In ASCII it follows '9', so
    // this name also sorts behind rec999.
    EXPECT_EQ(std::string((char*)&r, sizeof r), ReadRaw(sub, "rec:00").Bytes);
    RegCloseKey(sub);

    DWORD size = ReadLogRecords(m_index, NULL);
    ASSERT_EQ(1001u * 24, size);
    std::vector<LogRecord> all(1001);
    // The size goes into the first record's memory, which the read then overwrites with record 0.
    memcpy(all.data(), &size, 4);
    ASSERT_EQ(1u, ReadLogRecords(m_index, all.data()));
    for (DWORD i = 0; i <= 1000; i++)
        ASSERT_EQ(i, all[i].LogDuration) << "record " << i << " out of order";
}

TEST_F(LogListTest, SoundsWriteOnlyTheHalvesThatHoldText)
{
    // The buffer has two halves, the opening sound first and the closing sound from SOUND_HALF on.
    // The result is a set of bits: 3 means that both were written.
    char buffer[SOUND_BUFFER_SIZE] = {};
    lstrcpyA(buffer, "C:\\sounds\\open.wav");
    lstrcpyA(buffer + SOUND_HALF, "C:\\sounds\\close.wav");
    EXPECT_EQ(3u, WriteSounds(m_index, buffer));

    // The first half is empty, which leaves the stored opening sound in place instead of erasing
    // it.
    char update[SOUND_BUFFER_SIZE] = {};
    lstrcpyA(update + SOUND_HALF, "C:\\sounds\\bye.wav");
    EXPECT_EQ((DWORD)SOUND_CLOSE, WriteSounds(m_index, update));

    char read[SOUND_BUFFER_SIZE];
    memset(read, 0, sizeof read);
    EXPECT_EQ((DWORD)(SOUND_OPEN | SOUND_CLOSE), ReadSounds(m_index, read));
    EXPECT_STREQ("C:\\sounds\\open.wav", read);
    EXPECT_STREQ("C:\\sounds\\bye.wav", read + SOUND_HALF);

    EXPECT_EQ(1u, ClearSounds(m_index));
    // The filler shows that a read which finds no sounds leaves the buffer alone.
    memset(read, '#', sizeof read);
    EXPECT_EQ(0u, ReadSounds(m_index, read));
    EXPECT_EQ('#', read[0]);
    EXPECT_EQ(0u, ReadSounds(9, read));
    EXPECT_EQ(0u, ClearSounds(9));
}

TEST_F(LogListTest, SoundPathsAreReadWithinTheirHalf)
{
    // A half is 512 bytes with the terminator: 511 characters just fit and 512 do not. The path
    // that is too long is left out, not cut, and its half stays untouched.
    std::string longest(511, 'p'), tooLong(512, 'q');
    PutText(KeyOf(m_index), "OpenSound", longest.c_str());
    PutText(KeyOf(m_index), "CloseSound", tooLong.c_str());
    std::string read(SOUND_BUFFER_SIZE, '#');
    EXPECT_EQ((DWORD)SOUND_OPEN, ReadSounds(m_index, &read[0]));
    EXPECT_EQ(longest + '\0', read.substr(0, 512));
    EXPECT_EQ(std::string(512, '#'), read.substr(512));
}

TEST_F(LogListTest, PreviousMonthIsOneFixedSizeRecord)
{
    PrevMonthStat stat = {};
    PrevMonthStat read;
    // Nothing has been saved for this connection yet, so the read reports 0.
    EXPECT_EQ(0u, ReadPrevMonth(m_index, &read));
    stat.PrevDayCounter = 3600000;
    stat.PrevMonthCost = 1000800;
    memcpy(stat.PrevCurrencySymbol, "ABCDEFGH", 8);
    EXPECT_EQ(1u, WritePrevMonth(m_index, &stat));
    RawValue v = ReadRaw(KeyOf(m_index), "PrevMonthStat");
    EXPECT_EQ((DWORD)REG_BINARY, v.Type);
    EXPECT_EQ(56u, v.Bytes.size());
    memset(&read, 0, sizeof read);
    EXPECT_EQ(1u, ReadPrevMonth(m_index, &read));
    EXPECT_EQ(0, memcmp(&stat, &read, sizeof stat));

    // 40 of the 56 bytes are not accepted as a shorter record: the read fails and leaves the
    // caller's structure untouched.
    PutRaw(KeyOf(m_index), "PrevMonthStat", REG_BINARY, &stat, 40);   // a partial record
    memset(&read, '#', sizeof read);
    EXPECT_EQ(0u, ReadPrevMonth(m_index, &read));
    EXPECT_EQ('#', ((char*)&read)[0]);
    EXPECT_EQ(0u, WritePrevMonth(9, &stat));
    EXPECT_EQ(0u, ReadPrevMonth(9, &read));
}

}  // namespace
