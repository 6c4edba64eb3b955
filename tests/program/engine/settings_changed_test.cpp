// MSG_SETTINGS_CHANGED sent to the program's real window: each page bit stores what it stands for
// in the registry (phones with the connection page, settings with the rates, connection and other
// pages) and the actions page has the stored timers planned anew, for every connection.
#include "scenario.h"
#include "support/registry_sandbox.h"
#include "program/engine/scheduler.h"
#include "program/store/lists.h"
#include "program/store/registry.h"
#include <memory>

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
