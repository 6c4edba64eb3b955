// A corrupted store read and written by the program's own start-up and exit paths, in-process
// on the sandboxed registry: many seeded rounds, each a store of random types, sizes and bytes
// (tests/support/hostile_store.h). The real program on the same kind of store runs in
// tests/e2e/test_hostile_store_e2e.cpp with fewer rounds.
// ORVANTA_STORE_SEED and ORVANTA_STORE_ROUNDS choose the rounds (defaults below).
#include "store_fixture.h"
#include "support/hostile_store.h"
#include "program/store/entry_settings.h"
#include "program/store/entry_phones.h"
#include "program/engine/scheduler.h"
#include "program/tariff/calendar.h"
#include "program/engine/date_change.h"
#include "program/engine/view.h"
#include "common/messages.h"
#include <stdlib.h>

namespace {

const char* const kEntry = "Hostile";
const char* const kPhonebookNumber = "5551000";

DWORD EnvNumber(const char* name, DWORD fallback)
{
    char text[32];
    DWORD n = GetEnvironmentVariableA(name, text, sizeof text);
    return n > 0 && n < sizeof text ? strtoul(text, NULL, 10) : fallback;
}

void NoNotice(const EngineNotice*) {}   // the year's notice: nothing to show here

std::vector<std::string>& Repairs()
{
    static std::vector<std::string> names;
    return names;
}
void RecordRepair(const char* name, DWORD, const void*, DWORD) { Repairs().push_back(name); }

class HostileStoreTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        m_savedView = g_View;
        g_View.Notice = NoNotice;
        CurrentLocalTime(&m_today);
    }
    void TearDown() override
    {
        g_View = m_savedView;
        DynClear(&g_Events);
        StoreTest::TearDown();
    }
    // The store part of the program's start-up: the clock, the key tree and options, the
    // record made from the phonebook with its settings and phones, the date check with the
    // roll-over it posts, the timers.
    void StartUp()
    {
        SyncLocalClock();
        DynClear(&g_Events);
        OpenStore();
        DynClear(&g_Connections);
        NewConnectionEntry(&g_Connections, kEntry);
        const char* phones[] = {kPhonebookNumber};
        AppendPhones(&g_Connections, 0, phones, 1, 0);
        if (OpenEntryKeyFor(EntryAt(0))) {
            LoadEntrySettings(0);
            LoadEntryPhones(0);
        }
        CheckDateChange();
        ExpandTimers(0);
        MSG msg;
        while (PeekMessageA(&msg, (HWND)-1, MSG_DATE_CHANGED, MSG_DATE_CHANGED, PM_REMOVE))
            RollOverCounters((DWORD)msg.wParam);
    }
    // The store part of the exit.
    void Exit()
    {
        SaveEntrySettings(EntryAt(0));
        SaveEntryPhones(EntryAt(0));
        SaveGlobalOptions();
        CloseStore();
        DynClear(&g_Events);
        DynClear(&g_Connections);
    }

    EngineView m_savedView = {};
    SYSTEMTIME m_today = {};
};

}  // namespace

// Every round: start-up and exit on a corrupted store leave every value in its stored form with
// what could be read from it, keep what nothing repairs, and a second start repairs nothing.
TEST_F(HostileStoreTest, StartAndExitRepairWhatIsBrokenAndKeepTheRest)
{
    const DWORD seed = EnvNumber("ORVANTA_STORE_SEED", 20261222);
    const DWORD rounds = EnvNumber("ORVANTA_STORE_ROUNDS", 300);
    DWORD t0 = GetTickCount();
    for (DWORD round = 0; round < rounds; round++) {
        HostileStore written;
        ASSERT_TRUE(WriteHostileStore(kEntry, seed + round, m_today, &written));
        StartUp();
        Exit();
        std::string problems = CheckRepairedStore(kEntry, written, m_today, {kPhonebookNumber}, false);
        ASSERT_EQ("", problems) << "round " << round << " of ORVANTA_STORE_SEED=" << seed;

        Repairs().clear();
        g_RegistryWriteObserver = RecordRepair;
        StartUp();
        g_RegistryWriteObserver = NULL;
        CloseStore();
        std::string repaired;
        for (const std::string& name : Repairs())
            repaired += name + " ";
        ASSERT_EQ("", repaired) << "second start repaired these; round " << round << " of ORVANTA_STORE_SEED="
                                << seed;
    }
    printf("corrupted store in-process: %lu rounds from seed %lu in %lu ms\n", rounds, seed, GetTickCount() - t0);
}
