// How much a start and an exit write to the registry, for three connections with two phone
// numbers each: the first start stores the defaults, a later start finds a complete store and
// writes nothing, an exit writes everything once.
#include "store_fixture.h"
#include "program/store/entry_settings.h"
#include "program/store/entry_phones.h"

namespace {

const char* const kNames[] = {"Office", "Home", "Backup"};
const DWORD kGlobalOptions = 11, kEntryValues = 47, kPhones = 2;

struct Counts { DWORD Writes, Deletes; };

class StoreFiguresTest : public StoreTest {
protected:
    // What the start-up does with the store: options, then the connection list filled from the
    // phonebook (stored phones merged first), then every record's settings and phones.
    Counts Start()
    {
        Counts before = {g_RegistryWrites, g_RegistryDeletes};
        OpenStore();
        DynClear(&g_Connections);
        for (const char* name : kNames) {
            NewConnectionEntry(&g_Connections, name);
            LONG i = g_Connections.Count - 1;
            OpenEntryKeyFor(EntryAt(i));
            LoadEntryPhones(i);
            for (const char* number : {"5550001", "5550002"}) {
                std::string copy = number;
                if (!HasPhone(EntryAt(i), &copy[0]))
                    AppendPhones(&g_Connections, i, &number, 1, 0);
            }
        }
        for (LONG i = 0; i < EntryCount(); i++) {
            OpenEntryKeyFor(EntryAt(i));
            LoadEntrySettings(i);
            LoadEntryPhones(i);
        }
        return {g_RegistryWrites - before.Writes, g_RegistryDeletes - before.Deletes};
    }
    Counts Exit()
    {
        Counts before = {g_RegistryWrites, g_RegistryDeletes};
        for (LONG i = 0; i < EntryCount(); i++) {
            SaveEntrySettings(EntryAt(i));
            SaveEntryPhones(EntryAt(i));
        }
        SaveGlobalOptions();
        CloseStore();
        return {g_RegistryWrites - before.Writes, g_RegistryDeletes - before.Deletes};
    }
};

TEST_F(StoreFiguresTest, WritesOfAStartAndAnExit)
{
    Counts first = Start();
    Counts exit1 = Exit();
    Counts second = Start();
    Counts exit2 = Exit();
    printf("registry writes (deletes): first start %lu (%lu), exit %lu (%lu), "
           "second start %lu (%lu), exit %lu (%lu)\n",
           first.Writes, first.Deletes, exit1.Writes, exit1.Deletes, second.Writes,
           second.Deletes, exit2.Writes, exit2.Deletes);

    EXPECT_EQ(kGlobalOptions + 3 * kEntryValues, first.Writes);
    EXPECT_EQ(0u, first.Deletes);
    // Every entry: its name, its values and its numbers; the numbers stored before are deleted.
    EXPECT_EQ(3 * (1 + kEntryValues + kPhones) + kGlobalOptions, exit1.Writes);
    EXPECT_EQ(0u, exit1.Deletes);
    EXPECT_EQ(exit1.Writes, exit2.Writes);
    EXPECT_EQ(3 * kPhones, exit2.Deletes);
    EXPECT_EQ(0u, second.Deletes);
    if (FormatsConvert()) {
        EXPECT_EQ(0u, second.Writes);
    }
    for (LONG i = 0; i < EntryCount(); i++)
        EXPECT_EQ(kPhones, EntryAt(i)->PhoneCount);
}

}  // namespace
