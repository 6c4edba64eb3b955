// The stored month limits: read with the repairing readers (a damaged value is the default,
// none, and is written back; a missing one is the default and stays unwritten), written under
// their own names and nothing else.
#include "store_fixture.h"
#include "program/store/entry_limits.h"
#include "program/store/entry_settings.h"
#include "program/tariff/limits.h"
#include <functional>
#include <set>
#include <string>

namespace {

class EntryLimitsStore : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenStore();
    }
};

struct StoredCase {
    const char* Name;
    std::function<void(HKEY)> Put;    // what the subkey holds before the load
    EntryLimits Loaded;
    DWORD LoadedState;
};

const DWORD kMarch = MakeLimitState(LIMIT_BUDGET_80, 3, 2024);

TEST_F(EntryLimitsStore, LoadTakesGoodValuesAndRepairsTheOthers)
{
    const StoredCase cases[] = {
        {"missing", [](HKEY) {}, {0, 0, 0, 0}, 0},
        {"stored", [](HKEY k) {
             PutDword(k, "MonthBudget", 50000000);
             PutDword(k, "BudgetAction", 1);
             PutDword(k, "FreeHoursWarning", 15);
             PutDword(k, "LimitWarnings", kMarch);
         }, {50000000, 1, 15, 0}, kMarch},
        {"wrong types", [](HKEY k) {
             PutText(k, "MonthBudget", "100.00");
             PutRaw(k, "BudgetAction", REG_BINARY, "\1\0\0\0", 4);
             PutRaw(k, "FreeHoursWarning", REG_DWORD, "\1\0", 2);
             PutText(k, "LimitWarnings", "x");
         }, {0, 0, 0, 0}, 0},
        {"out of range", [](HKEY k) {
             PutDword(k, "MonthBudget", 7);
             PutDword(k, "BudgetAction", 2);
             PutDword(k, "FreeHoursWarning", MAX_FREE_HOURS_LEAD + 1);
             PutDword(k, "LimitWarnings", MakeLimitState(1, 13, 2024));
         }, {7, 0, 0, 0}, 0},
        {"state with unknown bits", [](HKEY k) { PutDword(k, "LimitWarnings", kMarch | 0x40); },
         {0, 0, 0, 0}, 0},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.Name);
        DynClear(&g_Connections);
        LONG i = AddEntry(c.Name);
        HKEY key = EntryAt(i)->SettingsKey;
        c.Put(key);
        const char* const names[] = {"MonthBudget", "BudgetAction", "FreeHoursWarning", "LimitWarnings"};
        std::set<std::string> put;
        for (const char* name : names)
            if (ReadRaw(key, name).Exists)
                put.insert(name);
        EntryLimits l = {1, 1, 1, 1};
        DWORD state = 1;
        LoadEntryLimits(EntryAt(i), &l, &state);
        EXPECT_EQ(c.Loaded.MonthBudget, l.MonthBudget);
        EXPECT_EQ(c.Loaded.BudgetAction, l.BudgetAction);
        EXPECT_EQ(c.Loaded.FreeHoursLead, l.FreeHoursLead);
        EXPECT_EQ(0u, l.Reserved);
        EXPECT_EQ(c.LoadedState, state);
        // After the load the subkey holds what was loaded, as DWORDs, where a value was stored;
        // a value that was missing stays so.
        const std::pair<const char*, DWORD> stored[] = {
            {"MonthBudget", l.MonthBudget}, {"BudgetAction", l.BudgetAction},
            {"FreeHoursWarning", l.FreeHoursLead}, {"LimitWarnings", state}};
        for (const auto& v : stored) {
            RawValue raw = ReadRaw(key, v.first);
            if (!put.count(v.first)) {
                EXPECT_FALSE(raw.Exists) << v.first;
                continue;
            }
            EXPECT_TRUE(raw.Exists && raw.Type == REG_DWORD && raw.Bytes.size() == 4) << v.first;
            EXPECT_EQ(v.second, raw.Dword()) << v.first;
        }
    }
}

// The traffic's price and cap: good values taken, and the cap's warned bits kept in the state;
// a value of another type or past its largest is 0, written back.
TEST_F(EntryLimitsStore, TrafficPriceAndCapAreReadWithTheRepairingReaders)
{
    const char* const kNames[] = {"TrafficPriceRx", "TrafficPriceTx", "TrafficIncluded", "TrafficCap",
                                  "TrafficCapAction"};
    struct Case {
        const char* Name;
        DWORD Put[5];
        DWORD Loaded[5];
    } cases[] = {
        {"stored", {250000, 0, 100, MAX_TRAFFIC_MB, 1}, {250000, 0, 100, MAX_TRAFFIC_MB, 1}},
        {"past the largest", {MAX_TRAFFIC_PRICE + 1, MAX_TRAFFIC_PRICE, MAX_TRAFFIC_MB + 1, 0xFFFFFFFF, 2},
         {0, MAX_TRAFFIC_PRICE, 0, 0, 0}},
        {"megabytes just past theirs", {0, 0, MAX_TRAFFIC_MB + 1, MAX_TRAFFIC_MB + 1, 0}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DynClear(&g_Connections);
        LONG i = AddEntry(c.Name);
        HKEY key = EntryAt(i)->SettingsKey;
        for (int v = 0; v < 5; v++)
            PutDword(key, kNames[v], c.Put[v]);
        TrafficLimits t;
        LoadTrafficLimits(EntryAt(i), &t);
        EXPECT_EQ(sizeof t, t.Size);
        const DWORD got[5] = {t.RxPrice, t.TxPrice, t.IncludedMb, t.CapMb, t.CapAction};
        for (int v = 0; v < 5; v++) {
            EXPECT_EQ(c.Loaded[v], got[v]) << kNames[v];
            EXPECT_EQ(c.Loaded[v], ReadRaw(key, kNames[v]).Dword()) << kNames[v];
        }
    }
    LONG i = AddEntry("wrong type");
    PutText(EntryAt(i)->SettingsKey, "TrafficCap", "100");
    TrafficLimits t;
    LoadTrafficLimits(EntryAt(i), &t);
    EXPECT_EQ(0u, t.CapMb);
    EXPECT_EQ((DWORD)REG_DWORD, ReadRaw(EntryAt(i)->SettingsKey, "TrafficCap").Type);
    TrafficLimits saved = {sizeof saved, 1, 2, 3, 4, 1};
    ASSERT_TRUE(SaveTrafficLimits(EntryAt(i), &saved));
    LoadTrafficLimits(EntryAt(i), &t);
    EXPECT_EQ(0, memcmp(&saved, &t, sizeof t));
    const DWORD capState = MakeLimitState(LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL, 3, 2024);
    PutDword(EntryAt(i)->SettingsKey, "LimitWarnings", capState);
    EntryLimits l;
    DWORD state;
    LoadEntryLimits(EntryAt(i), &l, &state);
    EXPECT_EQ(capState, state);
}

// A budget past the DWORD's reach is the 64-bit value beside it, while the DWORD is its
// narrowed form; a DWORD changed alone, or a 64-bit value that is damaged or past the largest
// budget, gives the DWORD's budget, and the 64-bit value is written back from it.
TEST_F(EntryLimitsStore, TheBudgetPastTheDwordLivesBesideIt)
{
    const ULONGLONG kBig = 6000000000ull, kTooBig = MAX_MONTH_BUDGET + 1;
    struct Case {
        const char* Name;
        DWORD Narrow;
        DWORD WideType;
        ULONGLONG Wide;
        ULONGLONG Loaded;
    } cases[] = {
        {"both", 0xFFFFFFFF, REG_QWORD, kBig, kBig},
        {"the DWORD changed alone", 30000000, REG_QWORD, kBig, 30000000},
        {"past the largest budget", 0xFFFFFFFF, REG_QWORD, kTooBig, 0xFFFFFFFF},
        {"of another type", 0xFFFFFFFF, REG_BINARY, kBig, 0xFFFFFFFF},
        {"missing", 25000000, REG_NONE, 0, 25000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DynClear(&g_Connections);
        LONG i = AddEntry(c.Name);
        HKEY key = EntryAt(i)->SettingsKey;
        PutDword(key, "MonthBudget", c.Narrow);
        if (c.WideType != REG_NONE)
            PutRaw(key, "MonthBudget64", c.WideType, &c.Wide, 8);
        EntryLimits l = {};
        DWORD state;
        LoadEntryLimits(EntryAt(i), &l, &state);
        EXPECT_EQ(c.Loaded, l.MonthBudget);
        RawValue raw = ReadRaw(key, "MonthBudget64");
        if (c.WideType == REG_NONE) {
            EXPECT_FALSE(raw.Exists) << "a missing value stays unwritten until it is set";
            continue;
        }
        ASSERT_TRUE(raw.Exists && raw.Type == REG_QWORD && raw.Bytes.size() == 8);
        ULONGLONG stored;
        memcpy(&stored, raw.Bytes.data(), 8);
        EXPECT_EQ(c.Loaded, stored);
    }
}

// The limits live beside the designed values and change none of them: a settings save leaves
// them, and their saves write their own names only.
TEST_F(EntryLimitsStore, SavesWriteOnlyTheirOwnValues)
{
    LONG i = AddEntry("Work");
    ConnectionEntry* e = EntryAt(i);
    SaveEntrySettings(e);
    std::vector<std::string> designed = ValueNames(e->SettingsKey);
    RecordWrites();
    EntryLimits l = {25000000, BUDGET_HANG_UP, 30, 0};
    SaveEntryLimits(e, &l);
    SaveLimitState(e, kMarch);
    std::vector<std::string> written;
    for (const auto& w : WriteLog::Writes())
        written.push_back(w.Name);
    EXPECT_EQ((std::vector<std::string>{"MonthBudget", "MonthBudget64", "BudgetAction", "FreeHoursWarning",
                                        "LimitWarnings"}),
              written);
    SaveEntrySettings(e);
    EntryLimits back;
    DWORD state;
    LoadEntryLimits(e, &back, &state);
    EXPECT_EQ(25000000u, back.MonthBudget);
    EXPECT_EQ(30u, back.FreeHoursLead);
    EXPECT_EQ(kMarch, state);
    for (const std::string& name : designed)
        EXPECT_TRUE(ValueExists(e->SettingsKey, name.c_str())) << name;
}

// Without a subkey nothing is read or written and the limits are none.
TEST_F(EntryLimitsStore, NoKeyMeansNoLimits)
{
    ConnectionEntry e = {};
    EntryLimits l = {1, 1, 1, 1};
    DWORD state = 5;
    RecordWrites();
    LoadEntryLimits(&e, &l, &state);
    SaveEntryLimits(&e, &l);
    EXPECT_EQ(0u, l.MonthBudget + l.BudgetAction + l.FreeHoursLead + state);
    EXPECT_TRUE(WriteLog::Writes().empty());
}

}  // namespace
