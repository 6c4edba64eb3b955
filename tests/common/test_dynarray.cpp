// DynArray: growth of the item table, the index rules of Get, Remove and Find, block resizing
// with and without the Size word, and the heap behind it.
#include <gtest/gtest.h>
#include <string.h>
#include <vector>
#include "common/dynarray.h"

namespace {

// Each test gets its own array through SetUp, and TearDown destroys it with its heap. The tests
// read Count, Capacity, Items and Heap directly beside the Dyn calls, because the table's layout
// is part of what they pin down. Fill and Tag number the blocks, so a block can be recognised
// after others were removed, moved or resized around it.
class DynArrayTest : public testing::Test {
protected:
    // Capacity 0 leaves the array without a table, so the first append has to make one.
    void SetUp() override { DynCreate(&a_, 0, 16384); }
    void TearDown() override
    {
        // Without a heap there is nothing to destroy; with one, a failed destroy fails the test.
        if (a_.Heap) {
            EXPECT_TRUE(DynDestroy(&a_));
        }
    }
    // Appends n blocks of 16 bytes whose second word holds their number.
    void Fill(int n)
    {
        for (int i = 0; i < n; i++) {
            DWORD* block = (DWORD*)DynAppend(&a_, 16);
            // A failed ASSERT returns from Fill alone; the calling test goes on with fewer blocks.
            ASSERT_NE(nullptr, block);
            // Word 0 is the block's Size, written by DynAppend, so the number goes into word 1.
            block[1] = (DWORD)i;
        }
    }
    // Valid only for an index below Count: outside it DynGet gives null, which is read here
    // unchecked.
    DWORD Tag(LONG i) { return ((DWORD*)DynGet(&a_, i))[1]; }

    DynArray a_;
};

// Checks the half-open range from..to; AllZero(first, 4, 40) skips the Size word and covers the
// other 36 bytes.
bool AllZero(const void* p, size_t from, size_t to)
{
    for (size_t i = from; i < to; i++)
        if (((const unsigned char*)p)[i])
            return false;
    return true;
}

}  // namespace

TEST_F(DynArrayTest, TableGrowsByFiveSlots)
{
    ASSERT_NE(nullptr, a_.Heap);
    EXPECT_EQ(0, a_.Capacity);
    EXPECT_EQ(0, a_.Count);
    EXPECT_EQ(nullptr, a_.Items);

    DWORD* first = (DWORD*)DynAppend(&a_, 40);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(5, a_.Capacity);
    EXPECT_EQ(40u, first[0]) << "Size written";
    EXPECT_TRUE(AllZero(first, 4, 40));
    // One block and these four fill the five slots exactly, so the table must not have grown yet.
    Fill(4);
    EXPECT_EQ(5, a_.Capacity);
    EXPECT_EQ(5, a_.Count);

    Fill(1);
    EXPECT_EQ(10, a_.Capacity) << "the sixth element";
    EXPECT_EQ(6, a_.Count);
    EXPECT_EQ(first, DynGet(&a_, 0)) << "blocks stay where they are while the table grows";
    // Slots 6 to 9 hold no block and must be null, not leftovers of the enlarged table.
    for (LONG i = a_.Count; i < a_.Capacity; i++)
        EXPECT_EQ(nullptr, a_.Items[i]);
}

TEST(DynArray, CreateWithCapacityAndSmallHeap)
{
    DynArray a;
    DynCreate(&a, 10, 100);  // below 4096: the heap is made 4096 bytes and still grows
    ASSERT_NE(nullptr, a.Heap);
    EXPECT_EQ(10, a.Capacity);
    ASSERT_NE(nullptr, a.Items);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(nullptr, a.Items[i]);
    void* big = DynAppend(&a, 20000);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(20000u, DynItemSize(&a, 0));
    // The block takes one of the ten slots made at creation, so the table need not grow.
    EXPECT_EQ(10, a.Capacity);
    EXPECT_TRUE(DynDestroy(&a));
}

TEST_F(DynArrayTest, GetOutsideTheElementsGivesNull)
{
    EXPECT_EQ(nullptr, DynGet(&a_, 0)) << "no table yet";
    EXPECT_EQ(nullptr, DynGet(&a_, -1));
    // Three blocks lie in a table of five slots: 3 and 4 are within Capacity, yet the bound that
    // counts is Count.
    Fill(3);
    EXPECT_EQ(nullptr, DynGet(&a_, -1));
    EXPECT_EQ(nullptr, DynGet(&a_, 3)) << "Count";
    EXPECT_EQ(nullptr, DynGet(&a_, 4)) << "an empty slot of the table";
    EXPECT_EQ(2u, Tag(2));
    EXPECT_EQ(0u, DynItemSize(&a_, 3));
    EXPECT_EQ(0u, DynItemSize(&a_, -1));
    EXPECT_EQ(16u, DynItemSize(&a_, 2));
}

TEST_F(DynArrayTest, RemoveRules)
{
    Fill(4);
    // Kept to show that a refused removal does not replace the table either.
    void* table = a_.Items;
    DynRemove(&a_, 4);  // Count
    DynRemove(&a_, 100);
    DynRemove(&a_, -1);
    EXPECT_EQ(4, a_.Count);
    EXPECT_EQ(table, a_.Items);

    // Tags 0 1 2 3 become 0 2 3. Index 1 now names the block that was at 2, so a loop that removes
    // while counting upwards would skip one.
    DynRemove(&a_, 1);  // later elements move down
    ASSERT_EQ(3, a_.Count);
    EXPECT_EQ(0u, Tag(0));
    EXPECT_EQ(2u, Tag(1));
    EXPECT_EQ(3u, Tag(2));
    EXPECT_EQ(nullptr, a_.Items[3]);

    void* first = DynGet(&a_, 0);
    void* second = DynGet(&a_, 1);
    DynRemove(&a_, 2);  // the last one only clears its slot
    EXPECT_EQ(2, a_.Count);
    EXPECT_EQ(nullptr, a_.Items[2]);
    EXPECT_EQ(first, DynGet(&a_, 0));
    EXPECT_EQ(second, DynGet(&a_, 1));
    // Removing gives no slots back; the table keeps its five.
    EXPECT_EQ(5, a_.Capacity);
}

TEST_F(DynArrayTest, FindGivesTheIndexOrMinusOne)
{
    EXPECT_EQ(-1, DynFind(&a_, nullptr));
    int local = 0;
    EXPECT_EQ(-1, DynFind(&a_, &local)) << "no table";
    Fill(3);
    EXPECT_EQ(-1, DynFind(&a_, nullptr)) << "null never matches the empty slots";
    EXPECT_EQ(-1, DynFind(&a_, &local));
    EXPECT_EQ(2, DynFind(&a_, DynGet(&a_, 2)));
    // Four bytes into block 1: within an element, but not an address the table holds.
    DWORD* inside = (DWORD*)DynGet(&a_, 1) + 1;
    EXPECT_EQ(-1, DynFind(&a_, inside)) << "only block addresses match";
}

TEST_F(DynArrayTest, ResizeAtCountAppends)
{
    Fill(2);
    // Index 2 equals Count, which makes this an append. With Count then 3, index 4 would leave a
    // gap and is refused.
    DWORD* block = (DWORD*)DynResize(&a_, 2, 24, FALSE);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(3, a_.Count);
    EXPECT_EQ(24u, block[0]) << "Size written by the append, flag or not";
    EXPECT_EQ(24u, DynItemSize(&a_, 2));
    EXPECT_EQ(nullptr, DynResize(&a_, 4, 24, TRUE)) << "beyond Count";
    EXPECT_EQ(3, a_.Count);
}

TEST_F(DynArrayTest, ResizeKeepsLeadingBytes)
{
    Fill(2);
    unsigned char* block = (unsigned char*)DynGet(&a_, 1);
    // Bytes 4 to 15 become A4 to AF; bytes 0 to 3 are left to the Size word.
    for (int i = 4; i < 16; i++)
        block[i] = (unsigned char)(0xA0 + i);

    EXPECT_EQ(block, DynResize(&a_, 1, 16, TRUE)) << "same size: same block";

    // The block may move when it grows, so only the returned pointer is used from here on, and the
    // table must hold that same address.
    unsigned char* larger = (unsigned char*)DynResize(&a_, 1, 64, TRUE);
    ASSERT_NE(nullptr, larger);
    EXPECT_EQ(larger, DynGet(&a_, 1));
    EXPECT_EQ(64u, *(DWORD*)larger);
    EXPECT_EQ(64u, DynItemSize(&a_, 1));
    for (int i = 4; i < 16; i++)
        EXPECT_EQ(0xA0 + i, larger[i]);
    EXPECT_TRUE(AllZero(larger, 16, 64)) << "the new tail is zero";

    // Eight bytes leave the Size word and bytes 4 to 7, that is A4 to A7.
    unsigned char* smaller = (unsigned char*)DynResize(&a_, 1, 8, TRUE);
    ASSERT_NE(nullptr, smaller);
    EXPECT_EQ(8u, *(DWORD*)smaller);
    EXPECT_EQ(8u, DynItemSize(&a_, 1));
    EXPECT_EQ(0xA4, smaller[4]);
    EXPECT_EQ(0xA7, smaller[7]);
    EXPECT_EQ(2, a_.Count);
    EXPECT_EQ(0u, Tag(0)) << "other elements untouched";
}

TEST_F(DynArrayTest, ResizeWithoutFlagKeepsTheFirstWord)
{
    // Owners that keep records in a block overwrite the Size word and read ItemSize instead.
    Fill(1);
    DWORD* block = (DWORD*)DynGet(&a_, 0);
    block[0] = 0x12345678;
    DWORD* larger = (DWORD*)DynResize(&a_, 0, 32, FALSE);
    ASSERT_NE(nullptr, larger);
    EXPECT_EQ(0x12345678u, larger[0]);
    EXPECT_EQ(32u, DynItemSize(&a_, 0)) << "ItemSize is the heap's size, not the first word";
}

TEST_F(DynArrayTest, ClearGrowAndAppendRules)
{
    EXPECT_EQ(nullptr, DynAppend(&a_, 3)) << "a block holds at least its Size word";
    EXPECT_EQ(0, a_.Count);
    Fill(6);
    // Six elements have brought the table to ten slots, so a request for five answers 0 and
    // changes nothing.
    EXPECT_EQ(0, DynGrow(&a_, 5)) << "the table never shrinks";
    EXPECT_EQ(10, a_.Capacity);
    // An explicit request gives exactly 12 slots; steps of five belong to appending.
    EXPECT_EQ(1, DynGrow(&a_, 12));
    EXPECT_EQ(12, a_.Capacity);
    EXPECT_EQ(5u, Tag(5));

    DynClear(&a_);
    EXPECT_EQ(0, a_.Count);
    EXPECT_EQ(0, a_.Capacity);
    EXPECT_EQ(nullptr, a_.Items);
    EXPECT_NE(nullptr, a_.Heap) << "the heap outlives Clear";
    // Clear dropped the table, so this append starts a new one of five slots on the same heap.
    Fill(1);
    EXPECT_EQ(5, a_.Capacity);
}

TEST_F(DynArrayTest, MoveShiftsTheElementsBetween)
{
    Fill(4);
    auto tags = [&] {
        std::vector<DWORD> t;
        for (LONG i = 0; i < a_.Count; i++)
            t.push_back(Tag(i));
        return t;
    };
    // The second index is the element's place after the move: 0 goes to 2, and 1 and 2 each step
    // down by one.
    EXPECT_EQ(1, DynMove(&a_, 0, 2));
    EXPECT_EQ((std::vector<DWORD>{1, 2, 0, 3}), tags());
    EXPECT_EQ(1, DynMove(&a_, 3, 0));
    EXPECT_EQ((std::vector<DWORD>{3, 1, 2, 0}), tags());
    // A move onto its own place counts as done, not as an error.
    EXPECT_EQ(1, DynMove(&a_, 1, 1));
    // Either index at Count (4) or below zero is refused, and the order checked afterwards is
    // still the old one.
    for (auto bad : {std::make_pair(4, 0), std::make_pair(0, 4), std::make_pair(-1, 0), std::make_pair(0, -1)})
        EXPECT_EQ(0, DynMove(&a_, bad.first, bad.second)) << bad.first << " " << bad.second;
    EXPECT_EQ((std::vector<DWORD>{3, 1, 2, 0}), tags());
}
