// The counter writer thread: handed writes land, in order with the store's own writes, and a
// failed one is reported.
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

TEST_F(CounterWriterTest, HandedWritesLandBeforeTheStoresNextAccess)
{
    HKEY key = KeyOf(m_index);
    for (DWORD v = 1; v <= 300; v++)   // more than the queue holds: the rest is written at once
        if (!QueueCounterWrite(key, "DayCounter", v))
            WriteDword(key, "DayCounter", v, 0);
    WriteDword(key, "DayCounter", 7777, 0);   // waits for the handed ones, so it comes last
    WaitCounterWrites();
    EXPECT_EQ(7777u, ReadRaw(key, "DayCounter").Dword());

    // A read of the store sees a handed write.
    ASSERT_TRUE(QueueCounterWrite(key, "MonthCost", 4242));
    DWORD cost = 0;
    EXPECT_TRUE(ReadValue(key, "MonthCost", &cost, REG_DWORD, sizeof cost));
    EXPECT_EQ(4242u, cost);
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
    WaitCounterWrites();
    RecordWrites();
    SaveEntryCounters(e, &stored);
    WaitCounterWrites();
    EXPECT_EQ((size_t)ENTRY_COUNTER_VALUES, WriteLog::Names().size());

    WriteLog::Writes().clear();
    SaveEntryCounters(e, &stored);   // nothing changed, nothing failed
    WaitCounterWrites();
    EXPECT_TRUE(WriteLog::Names().empty());
}

}  // namespace
