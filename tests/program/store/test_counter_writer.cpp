// The queue of counter writes: the ticks make a few at a time, every other access of the store
// makes the rest first, and a failed one is reported.
#include "store_fixture.h"
#include "program/store/counter_writer.h"
#include "program/store/entry_settings.h"

namespace {

class CounterWriterTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenStore();
        m_index = AddEntry("Office");
        TakeCounterWriteFailure();
    }
    LONG m_index = 0;
};

const char* const kNames[] = {"DayCounter", "NightCounter", "WeekendCounter", "MonthCost", "WeekDayCounter"};

TEST_F(CounterWriterTest, TicksMakeAFewWritesAndAnyAccessMakesTheRestFirst)
{
    HKEY key = KeyOf(m_index);
    for (DWORD i = 0; i < 5; i++)
        ASSERT_TRUE(QueueCounterWrite(key, kNames[i], 100 + i));
    WriteQueuedCounters();
    for (DWORD i = 0; i < 5; i++)
        EXPECT_EQ(i < 2, ReadRaw(key, kNames[i]).Exists) << kNames[i];

    DWORD value = 0;   // a read through the store sees every queued write
    EXPECT_TRUE(ReadValue(key, kNames[4], &value, REG_DWORD, sizeof value));
    EXPECT_EQ(104u, value);
    for (DWORD i = 0; i < 5; i++)
        EXPECT_EQ(100 + i, ReadRaw(key, kNames[i]).Dword()) << kNames[i];

    // A write of the store comes after the queued ones, never before.
    ASSERT_TRUE(QueueCounterWrite(key, "DayCounter", 1));
    WriteDword(key, "DayCounter", 7777, 0);
    EXPECT_EQ(7777u, ReadRaw(key, "DayCounter").Dword());

    // A full queue refuses; the ticks drain a long one faster than two a tick.
    int taken = 0;
    for (DWORD v = 0; v < 200; v++)
        taken += QueueCounterWrite(key, "NightCounter", v);
    EXPECT_EQ(128, taken);
    int ticks = 0;
    for (; ReadRaw(key, "NightCounter").Dword() != 127 && ticks < 100; ticks++)
        WriteQueuedCounters();
    EXPECT_LT(ticks, 40);
    EXPECT_FALSE(TakeCounterWriteFailure());
}

// A write that fails makes every stored counter unknown: the next store writes them all again.
TEST_F(CounterWriterTest, FailedWriteIsReportedAndTheNextStoreWritesEveryCounter)
{
    ConnectionEntry* e = EntryAt(m_index);
    LoadEntrySettings(m_index);
    StoredCounters stored;
    TakeStoredCounters(e, 0, &stored);

    ASSERT_TRUE(QueueCounterWrite((HKEY)(UINT_PTR)0x7FFFFFF0, "DayCounter", 1));   // no such key
    FlushCounterWrites();
    RecordWrites();
    SaveEntryCounters(e, &stored);
    FlushCounterWrites();
    EXPECT_EQ((size_t)ENTRY_COUNTER_VALUES, WriteLog::Names().size());

    WriteLog::Writes().clear();
    SaveEntryCounters(e, &stored);   // nothing changed, nothing failed
    FlushCounterWrites();
    EXPECT_TRUE(WriteLog::Names().empty());
}

}  // namespace
