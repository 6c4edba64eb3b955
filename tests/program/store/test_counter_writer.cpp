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

// The exit turns passwords back on a few threads, and one that is not ours is written there:
// those threads' accesses must leave the queue to the thread that filled it.
TEST_F(CounterWriterTest, AccessesOfAnotherThreadLeaveTheQueueAlone)
{
    HKEY key = KeyOf(m_index);
    for (DWORD i = 0; i < 3; i++)
        ASSERT_TRUE(QueueCounterWrite(key, kNames[i], 300 + i));
    struct Other {
        static DWORD WINAPI Run(LPVOID param)
        {
            HKEY k = (HKEY)param;
            DWORD value = 0;
            ReadValue(k, "DayCounter", &value, REG_DWORD, sizeof value);
            return WriteDword(k, "UserPassword", 1, 0) ? 0 : 1;
        }
    };
    HANDLE thread = CreateThread(NULL, 0, Other::Run, key, 0, NULL);
    ASSERT_TRUE(thread != NULL);
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    EXPECT_EQ(0u, code) << "the other thread's own write";
    for (DWORD i = 0; i < 3; i++)
        EXPECT_FALSE(ReadRaw(key, kNames[i]).Exists) << kNames[i];

    FlushCounterWrites();
    for (DWORD i = 0; i < 3; i++)
        EXPECT_EQ(300 + i, ReadRaw(key, kNames[i]).Dword()) << kNames[i];
    EXPECT_FALSE(TakeCounterWriteFailure());
}

// The save at exit writes only what changed; after a failed queued write it cannot know which
// counters the registry holds, and writes every one again.
TEST_F(CounterWriterTest, AfterAFailedWriteTheChangedOnlySaveWritesEveryCounter)
{
    ConnectionEntry* e = EntryAt(m_index);
    LoadEntrySettings(m_index);
    ASSERT_TRUE(QueueCounterWrite((HKEY)(UINT_PTR)0x7FFFFFF0, "DayCounter", 1));   // no such key
    RecordWrites();
    SaveChangedEntrySettings(e);
    std::vector<std::string> names = WriteLog::Names();
    for (const char* counter : {"DayFreeHours", "NightCounter", "TodayNightCounter", "WeekWeekendCounter", "MonthCost"})
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), counter)) << counter;

    WriteLog::Writes().clear();
    SaveChangedEntrySettings(e);   // nothing changed, nothing failed
    EXPECT_TRUE(WriteLog::Names().empty());
}

}  // namespace
