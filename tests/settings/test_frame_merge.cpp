// The phonebook merge seen from the pages: after New the new connection has its own (empty)
// program, timer and sound blocks, so what is added to it is listed, kept and applied to it; a
// merge that moves connections moves their lists with them.
#include <gtest/gtest.h>
#include <windows.h>
#include "frame_fixture.h"
#include "page_fixture.h"
#include "support/actions_modal.h"
#include "settings/actions.h"
#include "common/messages.h"
#include <commctrl.h>

namespace {

// The program's merge after New: the new entry's record appended to its array and to the
// dialog's copy, the others left where they are.
void AppendNew(StandInMain& main, DynArray* working, const char* name)
{
    ConnectionEntry* e = main.AddEntry(name);
    void* copy = DynAppend(working, e->Size);
    memcpy(copy, e, e->Size);
}

int Rows(HWND page)
{
    return (int)SendDlgItemMessageA(page, IDC_ACTIONS_LIST, LVM_GETITEMCOUNT, 0, 0);
}

}  // namespace

TEST(FrameMerge, ANewConnectionTakesProgramsTimersAndSounds)
{
    RassimPhonebook pbk("[One]\r\nPhoneNumber=111\r\n\r\n[Two]\r\nPhoneNumber=222\r\n");
    FrameFixture f;
    f.Main.AddEntry("One");
    f.Main.AddEntry("Two");
    f.Main.Lists(0).Apps.push_back(AppRecord{"C:\\one.exe", "", 0, {}});
    f.Main.OnEntriesChanged = [&](DynArray* working) -> LRESULT {
        AppendNew(f.Main, working, "Fresh");
        return 1;
    };
    ASSERT_NE(nullptr, f.Open());
    {
        EntryDialogAnswerer dialog("Fresh", "5551234");
        f.Click(1032);
        ASSERT_EQ(1, dialog.Shown);
    }
    ASSERT_EQ(std::vector<std::string>({"One", "Two", "Fresh"}), f.ListTexts());
    ASSERT_EQ(3, AppLists.Count);
    ASSERT_EQ(3, TimerLists.Count);
    ASSERT_EQ(3, SoundPaths.Count);
    f.ChooseItem(2);
    ASSERT_EQ(2, g_Prop.SelectedEntry);

    f.ChooseTab(1);
    HWND actions = g_Prop.CurrentPage;
    ClickIn(actions, IDC_RUN_APPS_RADIO);
    {
        ModalScript modal;
        modal.Expect("Add new application", [](HWND d) {
            TypeIn(d, IDC_APP_FILE, "C:\\fresh.exe");
            ClickIn(d, IDOK);
        });
        ClickIn(actions, IDC_ACTIONS_ADD);
        EXPECT_TRUE(modal.AllRan());
    }
    EXPECT_EQ(1, Rows(actions)) << "the program is listed";
    ClickIn(actions, IDC_TIMERS_RADIO);
    {
        ModalScript modal;
        modal.Expect("Add a new timer", [](HWND d) {
            ClickIn(d, IDC_KIND_DAILY);
            ClickIn(d, IDOK);
        });
        ClickIn(actions, IDC_ACTIONS_ADD);
        EXPECT_TRUE(modal.AllRan());
    }
    EXPECT_EQ(1, Rows(actions)) << "the timer is listed";
    ClickIn(actions, IDC_RUN_APPS_RADIO);

    f.ChooseTab(4);
    HWND other = g_Prop.CurrentPage;
    ClickIn(other, 1028);   // "Use sound"
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(other, 1150))) << "the open sound can be set";
    SetDlgItemTextA(other, 1150, "C:\\fresh.wav");

    f.Main.ClearMessages();
    f.Click(1009);   // Apply
    EXPECT_EQ(1u, f.Main.Lists(2).Apps.size());
    EXPECT_STREQ("C:\\fresh.exe", f.Main.Lists(2).Apps.empty() ? "" : f.Main.Lists(2).Apps[0].FileName);
    EXPECT_EQ(1u, f.Main.Lists(2).Timers.size());
    EXPECT_EQ("C:\\fresh.wav", f.Main.Lists(2).OpenSound);
    ASSERT_EQ(1u, f.Main.Lists(0).Apps.size()) << "One keeps its program";
    EXPECT_STREQ("C:\\one.exe", f.Main.Lists(0).Apps[0].FileName);
    EXPECT_TRUE(f.Main.Lists(1).Apps.empty());
}

// A block that cannot grow is said, and the dialog stays open (here: the selected connection has
// no block at all, as when its allocation failed).
TEST(FrameMerge, AnAddThatCannotGrowItsListSaysSo)
{
    PageFixture f;
    f.Main.AddEntry("One");
    f.Open(ActionsPage, 0);
    ClickIn(f.Page, IDC_RUN_APPS_RADIO);
    DynClear(&AppLists);
    bool stayedOpen = false;
    MessageBoxAnswerer boxes;
    {
        ModalScript modal;
        modal.Expect("Add new application", [&](HWND d) {
            TypeIn(d, IDC_APP_FILE, "C:\\a.exe");
            ClickIn(d, IDOK);
            stayedOpen = IsWindow(d) && IsWindowVisible(d);
            ClickIn(d, IDCANCEL);
        });
        ClickIn(f.Page, IDC_ACTIONS_ADD);
        EXPECT_TRUE(modal.AllRan());
    }
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(TableString(146), boxes.Boxes()[0].Text);
    EXPECT_EQ("Add new application", boxes.Boxes()[0].Caption);
}
