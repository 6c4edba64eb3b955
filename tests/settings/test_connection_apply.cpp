// The connection page's save routine: what reaches the program's records, when, and the request
// that asks the program to store it.
#include "connection_test_support.h"

namespace {

class ConnectionApplyTest : public ConnectionPageTestBase {
protected:
    // Collects the store requests the main window has received. The request is posted, not sent,
    // so the queue has to be pumped first; without that an empty result would prove nothing.
    std::vector<StandInMessage> SettingsChanged()
    {
        F.Main.Pump();
        return F.Main.MessagesOf(MSG_SETTINGS_CHANGED);
    }
};

TEST_F(ConnectionApplyTest, PhoneChangesReachTheRecordOnlyAtApplyWhichResizesIt)
{
    Add("Office", {"a", "b"});
    Open();
    // Kept as a number, because Apply resizes the record and the old size could not be read from
    // it afterwards.
    const DWORD liveSize = Live()->Size;
    F.Type(1033, "c");
    F.Click(1009);                        // a b c, c selected
    // LB_SETCURSEL sends no notification to the parent, so the test sends LBN_SELCHANGE itself to
    // let the page react to the new selection.
    SendDlgItemMessageA(F.Page, 1007, LB_SETCURSEL, 0, 0);
    SendMessageA(F.Page, WM_COMMAND, MAKEWPARAM(1007, LBN_SELCHANGE), (LPARAM)F.Item(1007));
    F.Click(1079);                        // b a c, a selected
    F.Click(1010);                        // b c
    F.Type(1033, "d");
    F.Click(1009);                        // b c d
    EXPECT_EQ(Phones(Work()), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(Phones(Live()), (std::vector<std::string>{"a", "b"})) << "dialing still uses the old list";
    EXPECT_EQ(Live()->Size, liveSize);
    EXPECT_TRUE(SettingsChanged().empty());

    ApplyConnectionPage();
    EXPECT_EQ(Phones(Live()), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(Live()->Size, Work()->Size);
    // A record is 1436 bytes plus one 129-byte slot per number: three numbers make 1823.
    EXPECT_EQ(Live()->Size, 1436u + 129 * 3);
    // The list's own item size must agree with the Size field inside the record, since both
    // describe the same memory.
    EXPECT_EQ(DynItemSize(F.Main.Connections(), 0), Live()->Size);
    auto posted = SettingsChanged();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(posted[0].Posted);
    EXPECT_EQ(posted[0].WParam, 0u);
    EXPECT_EQ(posted[0].LParam, PAGE_CONNECTION);
    EXPECT_EQ(ConnectionModified, 0);

    // A shorter list shrinks the record again.
    SendDlgItemMessageA(F.Page, 1007, LB_SETCURSEL, 0, 0);
    SendMessageA(F.Page, WM_COMMAND, MAKEWPARAM(1007, LBN_SELCHANGE), (LPARAM)F.Item(1007));
    F.Click(1010);
    ApplyConnectionPage();
    EXPECT_EQ(Phones(Live()), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(Live()->Size, 1436u + 129 * 2);
}

TEST_F(ConnectionApplyTest, ApplyCopiesThePageFieldsAndNothingElse)
{
    // This pointer is good only until Apply, which may resize the record; the test fetches it
    // again before checking.
    ConnectionEntry* live = Add("Office", {"5550100"});
    live->DayRate = 278;
    live->PhoneIndex = 0;
    live->DialState = DS_CONNECTED;
    Open();
    ConnectionEntry* work = Work();
    // Fields of other pages and run-time fields that differ in the working copy stay as they are.
    work->DayRate = 999;
    work->DialState = 0;
    work->PhoneIndex = 7;
    work->HungUpOnExit = 0;
    // Unlike the fields above, this one is expected in the program's record after Apply, although
    // no edit of the page was typed into.
    lstrcpyA(work->CallbackNumber, "5559999");
    F.Type(1003, "bob");
    F.Type(1004, "pw-Gamma3");
    F.Type(1006, "pw-Gamma3");
    F.Type(1016, "CORP");
    F.Type(1017, "9,");
    // An up-down reports its position in the high word of WM_VSCROLL. Position 0 of the mode
    // control stores 'P', and position 7 of the timeout control stores 7000 milliseconds.
    SendMessageA(F.Page, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), (LPARAM)F.Item(1109));
    SendMessageA(F.Page, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), (LPARAM)F.Item(1111));
    ApplyConnectionPage();

    live = Live();
    EXPECT_EQ(std::string(live->UserName), "bob");
    // The comparison sits inside EXPECT_TRUE so that a failure does not print the stored password.
    EXPECT_TRUE(strcmp(live->UserPassword, "pw-Gamma3") == 0) << "password copied";
    EXPECT_EQ(std::string(live->Domain), "CORP");
    EXPECT_EQ(std::string(live->Prefix), "9,");
    EXPECT_EQ(std::string(live->CallbackNumber), "5559999");
    EXPECT_EQ(live->DialingMode, 'P');
    EXPECT_EQ(live->Timeout, 7000u);
    EXPECT_EQ(live->DayRate, 278u);
    EXPECT_EQ(live->DialState, (DWORD)DS_CONNECTED);
    EXPECT_EQ(live->PhoneIndex, 0);
    EXPECT_EQ(live->HungUpOnExit, 1u);
}

TEST_F(ConnectionApplyTest, ApplyWithoutAChangeDoesNothing)
{
    Add("Office", {"5550100"});
    Open();
    F.Type(1017, "");                      // no change: the prefix was empty
    ApplyConnectionPage();
    EXPECT_TRUE(SettingsChanged().empty());
}

TEST_F(ConnectionApplyTest, ApplyStoresTheEditsOfEveryConnectionByName)
{
    Add("Office", {"5550100"});
    Add("Home", {"5550200"});
    Add("Spare", {"5550300"});
    Open(0);
    F.Type(1003, "office-user");
    EXPECT_EQ(F.Commit(), 1);
    // Changing SelectedEntry and reloading stands for a selection in the frame. The edits of
    // "Office" must survive this in the working copy.
    g_Prop.SelectedEntry = 1;              // the frame selects another connection
    F.Reload();
    F.Type(1033, "5550201");
    F.Click(1009);
    F.Type(1003, "home-user");

    // The program dropped "Office" meanwhile: the others still find their own records.
    DynRemove(F.Main.Connections(), 0);
    // "Home" is now entry 0 in the program's list but still entry 1 in the working copy. Matching
    // by position would write its edits into "Spare".
    ApplyConnectionPage();
    EXPECT_EQ(std::string(Live(0)->EntryName), "Home");
    EXPECT_EQ(std::string(Live(0)->UserName), "home-user");
    EXPECT_EQ(Phones(Live(0)), (std::vector<std::string>{"5550200", "5550201"}));
    EXPECT_EQ(std::string(Live(1)->UserName), "");
    EXPECT_EQ(Phones(Live(1)), (std::vector<std::string>{"5550300"}));
    // One request covers the whole save, however many connections were edited.
    EXPECT_EQ(SettingsChanged().size(), 1u);
}

TEST_F(ConnectionApplyTest, TwoEditedConnectionsAreBothStored)
{
    Add("Office", {"5550100"});
    Add("Home", {"5550200", "5550201"});
    Open(0);
    F.Type(1016, "CORP");
    g_Prop.SelectedEntry = 1;
    F.Reload();
    // The reload selects the first number, so Down swaps the two numbers of "Home".
    F.Click(1079);
    ApplyConnectionPage();
    EXPECT_EQ(std::string(Live(0)->Domain), "CORP");
    EXPECT_EQ(Phones(Live(1)), (std::vector<std::string>{"5550201", "5550200"}));
    EXPECT_EQ(SettingsChanged().size(), 1u);
}

}  // namespace
