// A service that lies about the buffers it fills: a retry size smaller than one record, and a
// count of records larger than the buffer holds. The enumerations must neither hand the service a
// buffer too small for one record nor read past the buffer they gave it.
#include <gtest/gtest.h>
#include "support/fake_ras.h"
#include "program/engine/phonebook.h"
#include "program/shell/app.h"
#include <string>
#include <vector>

TEST(LyingService, EnumerationsCheckTheSizeAndCountTheServiceReports)
{
    // Ten entries, two devices and two open lines fill each first buffer exactly, so whatever the
    // service reports beyond that lies past the buffer.
    std::vector<fake_ras::Entry> phonebook;
    for (int i = 0; i < 10; i++)
        phonebook.push_back({"Entry " + std::to_string(i), std::to_string(i)});
    for (fake_ras::Lie lie : {fake_ras::LIE_SMALL_SIZE, fake_ras::LIE_LARGE_COUNT}) {
        DynClear(&g_Connections);
        fake_ras::Install(2, phonebook);
        ASSERT_EQ(1, SyncEntries(&g_Connections));
        HRASCONN first = fake_ras::OpenExternal("Entry 0");
        fake_ras::OpenExternal("Entry 1");

        fake_ras::SetLie(lie);
        DWORD devices = CountDialDevices();
        int changed = SyncEntries(&g_Connections);
        int open = ScanConnections(&g_Connections);
        fake_ras::SetLie(fake_ras::LIE_NONE);

        EXPECT_EQ(0, fake_ras::UndersizedCalls()) << lie;
        EXPECT_EQ(0, changed) << lie;
        ASSERT_EQ(10, EntryCount()) << lie;
        for (LONG i = 0; i < 10; i++)
            EXPECT_EQ("Entry " + std::to_string(i), EntryAt(i)->EntryName) << lie;
        if (lie == fake_ras::LIE_SMALL_SIZE) {
            EXPECT_EQ(0u, devices) << "the enumeration failed";
            EXPECT_EQ(0, open);
            EXPECT_EQ(0u, EntryAt(0)->RasConn);
        } else {
            EXPECT_EQ(2u, devices) << "no more than the buffer holds";
            EXPECT_EQ(2, open);
            EXPECT_EQ(first, EntryAt(0)->RasConn);
        }
    }
    DynClear(&g_Connections);
}
