// MSG_SETTINGS_CHANGED sent to the program's real window: each page bit stores what it stands for
// in the registry (phones with the connection page, settings with the rates, connection and other
// pages) and the actions page has the stored timers planned anew, for every connection.
#include "scenario.h"
#include "support/registry_sandbox.h"
#include "program/engine/scheduler.h"
#include "program/store/lists.h"
#include "program/store/registry.h"
#include <algorithm>
#include <memory>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

struct DispatchCase {
    LPARAM pages;
    bool phones, settings, timers;
};

class SettingsChanged : public Scenario {
protected:
    void SetUp() override
    {
        Scenario::SetUp();
        sandbox_.reset(new RegistrySandbox);
        ASSERT_TRUE(sandbox_->Active());
        OpenStore();
        ASSERT_TRUE(g_EntriesKey);
        for (const char* name : {"Work", "Home"})
            AddConnection({name, {"111"}, [](ConnectionEntry* e) { e->UseTimers = 1; }});
        Layout();
    }
    void TearDown() override
    {
        CloseStore();
        Scenario::TearDown();
        sandbox_.reset();
    }
    std::unique_ptr<RegistrySandbox> sandbox_;
};

TEST_F(SettingsChanged, EachPageBitDoesItsOwnPart)
{
    const DispatchCase cases[] = {
        {PAGE_RATES, false, true, false},
        {PAGE_CONNECTION, true, true, false},
        {PAGE_OTHER, false, true, false},
        {PAGE_ACTIONS, false, false, true},
        {PAGE_CONNECTION | PAGE_ACTIONS, true, true, true},
        {0x10, false, false, false},
    };
    TimerRecord daily = {};
    daily.TimerFlags = TF_CONNECT | TF_DAILY;
    daily.TimerTime = 11 * 3600000;   // an hour from now
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.pages);
        DynClear(&g_Events);
        for (LONG i = 0; i < EntryCount(); i++) {
            ASSERT_TRUE(OpenEntryKeyFor(Entry(i)));
            RegDeleteValueA(Entry(i)->SettingsKey, "EntryName");
            RegDeleteValueA(Entry(i)->SettingsKey, "AltPhone000");
            ClearTimerRecords(i);
            ASSERT_EQ(1u, AppendTimerRecord(i, &daily));
        }
        EXPECT_EQ(0, SendMessageA(Window, MSG_SETTINGS_CHANGED, 0, c.pages));
        for (LONG i = 0; i < EntryCount(); i++) {
            SCOPED_TRACE(Entry(i)->EntryName);
            EXPECT_EQ(c.phones, ValueExists(Entry(i)->SettingsKey, "AltPhone000") == 1);
            EXPECT_EQ(c.settings, ValueExists(Entry(i)->SettingsKey, "EntryName") == 1);
            EXPECT_EQ(c.timers ? 1 : 0, CountEvents(i, TF_CONNECT | TF_DAILY));
        }
    }
}

}  // namespace

// Figure: from the actions page's MSG_SETTINGS_CHANGED (bit 8) to every connection's timers
// planned anew in the event list, on the real window. Run by hand:
// wine test_engine.exe --gtest_also_run_disabled_tests --gtest_filter='*ReplanFigure*'
TEST_F(SettingsChanged, DISABLED_ReplanFigure)
{
    static std::vector<std::string> names;
    for (int i = 2; i < 50; i++)
        names.push_back("Spare " + std::to_string(i));
    for (const std::string& name : names)
        AddConnection({name.c_str(), {"111"}, [](ConnectionEntry* e) { e->UseTimers = 1; }});
    Layout();
    TimerRecord timers[5] = {};
    for (int k = 0; k < 5; k++) {
        timers[k].TimerFlags = TF_CONNECT | (k % 2 ? TF_DAILY : TF_HOURLY);
        timers[k].TimerTime = (DWORD)(11 + k) * 3600000 + 60000 * k;
    }
    for (LONG i = 0; i < EntryCount(); i++) {
        ASSERT_TRUE(OpenEntryKeyFor(Entry(i)));
        ClearTimerRecords(i);
        for (const TimerRecord& t : timers)
            ASSERT_EQ(1u, AppendTimerRecord(i, &t));
    }
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    std::vector<double> ms;
    for (int run = 0; run < 21; run++) {
        DynClear(&g_Events);
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        SendMessageA(Window, MSG_SETTINGS_CHANGED, 0, PAGE_ACTIONS);
        QueryPerformanceCounter(&t1);
        ASSERT_EQ(EntryCount() * 5, g_Events.Count);
        ms.push_back((double)(t1.QuadPart - t0.QuadPart) * 1000.0 / (double)f.QuadPart);
    }
    std::sort(ms.begin(), ms.end());
    printf("[ FIGURE ] re-planning after Apply, %ld connections x 5 timers: median %.2f ms (min %.2f, max %.2f)\n",
           EntryCount(), ms[ms.size() / 2], ms.front(), ms.back());
}
