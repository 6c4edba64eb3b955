// The connection page on the real dialog under Wine: its template and texts, the edits and their
// limits, the phone list buttons, the up-downs and the password confirmation.
#include "connection_test_support.h"
#include <commctrl.h>
#include <utility>
#include "formats/orvanta1.h"
#include "tools/screenshot/screen_capture.h"

namespace {

class ConnectionPageTest : public ConnectionPageTestBase {};

std::string ClassOf(HWND w)
{
    char name[64] = "";
    GetClassNameA(w, name, sizeof name);
    return name;
}

TEST_F(ConnectionPageTest, TemplateHoldsEveryControlAndTheTextsByteForByte)
{
    Add("Office", {"5550100"});
    Open();
    // A NULL text means that the caption is not checked, only that the control exists and has the
    // right class.
    struct { int Id; const char* Class; const char* Text; } controls[] = {
        {1003, "Edit", NULL}, {1004, "Edit", NULL}, {1006, "Edit", NULL}, {1016, "Edit", NULL},
        {1033, "Edit", NULL}, {1017, "Edit", NULL}, {1007, "ListBox", NULL},
        {1009, "Button", "&Add phone"}, {1010, "Button", "&Delete phone"},
        {1011, "Button", NULL}, {1079, "Button", NULL}, {1015, "Button", NULL},
        {1111, "msctls_updown32", NULL}, {1109, "msctls_updown32", NULL},
        {1154, "Edit", NULL}, {1159, "Edit", NULL},
    };
    for (auto& c : controls) {
        ASSERT_NE(F.Item(c.Id), nullptr) << c.Id;
        // Window class names do not depend on letter case, so the comparison ignores it.
        EXPECT_STRCASEEQ(ClassOf(F.Item(c.Id)).c_str(), c.Class) << c.Id;
        if (c.Text) {
            EXPECT_EQ(F.Text(c.Id), c.Text);
        }
        // Style bits mean different things in different classes: the bit of ES_PASSWORD is
        // UDS_ARROWKEYS on an up-down. The class test keeps such controls from counting as
        // password edits.
        bool password = (GetWindowLongA(F.Item(c.Id), GWL_STYLE) & ES_PASSWORD) && !strcmp(c.Class, "Edit");
        EXPECT_EQ(password, c.Id == 1004 || c.Id == 1006) << c.Id;
    }
    // EM_GETPASSWORDCHAR returns 0 when an edit shows its text plainly, so any other value means
    // that the characters are masked.
    for (int id : {1004, 1006})
        EXPECT_NE(SendMessageA(F.Item(id), EM_GETPASSWORDCHAR, 0, 0), 0) << id;
    // The up-downs' texts are read-only and their buddies, so that they take the focus and the
    // arrow keys.
    for (auto pair : {std::make_pair(1111, 1154), std::make_pair(1109, 1159)}) {
        EXPECT_TRUE(GetWindowLongA(F.Item(pair.second), GWL_STYLE) & ES_READONLY) << pair.second;
        EXPECT_EQ(F.Item(pair.second), (HWND)SendMessageA(F.Item(pair.first), UDM_GETBUDDY, 0, 0)) << pair.first;
        // The arrows themselves are no tab stop, otherwise Tab would halt twice at each pair.
        EXPECT_FALSE(GetWindowLongA(F.Item(pair.first), GWL_STYLE) & WS_TABSTOP) << pair.first;
    }

    struct { UINT Id; const char* Text; } strings[] = {
        {6, "Parameter input error"},
        {10, "Too long string.\nThe maximum string size is 255 chars."},
        {11, "Too long string.\nThe maximum string size is 255 chars."},
        {12, "Too long string.\nThe maximum string size is 15 chars."},
        {13, "Password is not confirmed.\n\nPlease confirm the password."},
        {14, "Too long string.\nThe maximum string size is 128 chars."},
        {70, "pulse mode"}, {71, "tone mode"}, {72, "default"},
        {73, "Too long string.\nThe maximum string size is 16 chars."},
    };
    for (auto& s : strings)
        EXPECT_EQ(TableString(s.Id), s.Text) << s.Id;
}

TEST_F(ConnectionPageTest, FillShowsTheSelectedConnectionAndHidesNothingButThePassword)
{
    Add("Office", {"5550100"});
    ConnectionEntry* e = Add("Home", {"5550200", "5550300 Disabled"});
    lstrcpyA(e->UserName, "alice");
    lstrcpyA(e->Domain, "WORKGROUP");
    lstrcpyA(e->Prefix, "9w");
    // The record holds milliseconds while the page shows two-digit seconds, so 3000 appears as
    // "03".
    e->Timeout = 3000;
    e->DialingMode = 'T';
    Open(1);
    EXPECT_EQ(F.Text(1003), "alice");
    // Both edits are filled with the stored password, so an untouched page already counts as
    // confirmed.
    EXPECT_TRUE(F.Text(1004) == kTestPassword && F.Text(1006) == kTestPassword) << "password edits";
    EXPECT_EQ(F.Text(1016), "WORKGROUP");
    EXPECT_EQ(F.Text(1017), "9w");
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"5550200", "5550300 Disabled"}));
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(F.Text(1154), "03");
    EXPECT_EQ(F.Text(1159), "tone mode");
    // Setting an edit's text raises EN_CHANGE just as typing does. Filling the page must not be
    // taken for a change by the user.
    EXPECT_FALSE(F.ApplyEnabled());
    EXPECT_EQ(ConnectionModified, 0);
}

// With no connection added there is nothing to edit or confirm, yet the commit must return 1, or
// the user could not leave the page.
TEST_F(ConnectionPageTest, WithoutAConnectionEveryControlIsDisabledAndTheCommitAccepts)
{
    Open();
    for (int id : {1003, 1004, 1006, 1016, 1033, 1009, 1010, 1007, 1011, 1079, 1015, 1017, 1111, 1109})
        EXPECT_FALSE(F.Enabled(id)) << id;
    EXPECT_EQ(F.Commit(), 1);
}

TEST_F(ConnectionPageTest, PhoneButtonsFollowTheNumberCountAndTheSelection)
{
    Add("One", {"5550100"});
    Add("Three", {"a", "b", "c"});
    Open(0);
    // A single number can be neither deleted, moved nor switched off, and Add waits for text in
    // the number edit.
    for (int id : {1010, 1015, 1079, 1011, 1009})
        EXPECT_FALSE(F.Enabled(id)) << "one number: " << id;

    g_Prop.SelectedEntry = 1;
    F.Reload();
    EXPECT_TRUE(F.Enabled(1010) && F.Enabled(1015) && F.Enabled(1079));
    EXPECT_FALSE(F.Enabled(1011)) << "first number selected";
    // Up needs a number above the selected one and Down a number below it, so of three numbers
    // only the middle one allows both.
    Select(2);
    EXPECT_TRUE(F.Enabled(1011));
    EXPECT_FALSE(F.Enabled(1079)) << "last number selected";
    Select(1);
    EXPECT_TRUE(F.Enabled(1011) && F.Enabled(1079));
    F.Type(1033, "x");
    EXPECT_TRUE(F.Enabled(1009));
    F.Type(1033, "");
    EXPECT_FALSE(F.Enabled(1009));
}

TEST_F(ConnectionPageTest, AddingANumberTheListHoldsAddsNothingAndEmptiesTheEdit)
{
    // The search ignores letter case and the marker, and the stored spelling wins. A typed marker
    // is still taken over: "aBc-100 Disabled" turns the stored "abc-100" into "abc-100 Disabled".
    // A number typed without the marker leaves a stored marker in place.
    struct { std::vector<std::string> Stored; const char* Typed; std::vector<std::string> After; } cases[] = {
        {{"5550100 Disabled", "5550200"}, "5550100", {"5550100 Disabled", "5550200"}},
        {{"abc-100", "5550200"}, "ABC-100", {"abc-100", "5550200"}},
        {{"abc-100", "5550200"}, "aBc-100 Disabled", {"abc-100 Disabled", "5550200"}},
    };
    // The connections are added in the order of the cases, so that the index passed to Open below
    // picks the matching one.
    for (auto& c : cases)
        Add(c.Typed, c.Stored);
    LONG i = 0;
    for (auto& c : cases) {
        Open(i++);
        // Drops the messages of the previous case; otherwise the count of one search request below
        // would add up over the loop.
        F.Main.ClearMessages();
        DWORD size = Work()->Size;
        F.Type(1033, c.Typed);
        F.Click(1009);
        EXPECT_EQ(Work()->PhoneCount, 2u) << c.Typed;
        EXPECT_EQ(Work()->Size, size) << c.Typed;
        EXPECT_EQ(Phones(Work()), c.After) << c.Typed;
        EXPECT_EQ(ListItems(), c.After) << c.Typed;
        EXPECT_EQ(F.Text(1033), "") << c.Typed;
        EXPECT_FALSE(F.Enabled(1009)) << c.Typed;
        // The page leaves the search to the main window: it asks once per click and passes the
        // working copy, not the program's record.
        ASSERT_EQ(F.Main.MessagesOf(MSG_FIND_PHONE).size(), 1u);
        EXPECT_EQ(F.Main.MessagesOf(MSG_FIND_PHONE)[0].WParam, (WPARAM)Work());
    }
}

TEST_F(ConnectionPageTest, AddingANewNumberGrowsTheWorkingCopyByOneSlot)
{
    Add("Office", {"5550100"});
    Open();
    F.Type(1033, "5550200");
    F.Click(1009);
    EXPECT_EQ(Phones(Work()), (std::vector<std::string>{"5550100", "5550200"}));
    EXPECT_EQ(ListItems(), Phones(Work()));
    // 1436 bytes plus two slots of 129 make 1694. The size of the list item and the Size field
    // must grow together.
    EXPECT_EQ(Work()->Size, 1436u + 129 * 2);
    EXPECT_EQ(DynItemSize(&WorkingCopy, 0), Work()->Size);
    EXPECT_EQ(F.Text(1033), "");
    EXPECT_TRUE(F.ApplyEnabled());
    EXPECT_EQ(Live()->PhoneCount, 1u) << "the program's record waits for Apply";

    // Enter in the number edit adds as well.
    F.Type(1033, "5550300");
    // The IDOK command names no edit, so the focus is placed in the number edit before it is sent.
    SetFocus(F.Item(1033));
    SendMessageA(F.Page, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(Work()->PhoneCount, 3u);
}

TEST_F(ConnectionPageTest, TooLongTextsAreRefusedWithTheirLimitMessage)
{
    // Edits that store a field show the field again; the confirmation and the new number are
    // cut back to their limit. A paste far past the limit gives one message, not one per
    // character removed.
    struct { int Id; size_t Typed; UINT Text; bool Restores; size_t Limit; } cases[] = {
        {1003, 257, 10, true, 256}, {1004, 257, 11, true, 256}, {1016, 16, 12, true, 15},
        {1017, 17, 73, true, 16},   {1006, 257, 11, false, 256}, {1033, 129, 14, false, 128},
        {1033, 300, 14, false, 128},
    };
    Add("Office", {"5550100"});
    Open();
    for (auto& c : cases) {
        // The text the edit should fall back to. The password edits already hold the test password
        // from the fill; the other edits are given a short text first.
        std::string previous = c.Id == 1004 || c.Id == 1006 ? kTestPassword : "prev";
        if (c.Id != 1004 && c.Id != 1006)
            F.Type(c.Id, previous.c_str());
        std::string typed(c.Typed, '7');
        // A new answerer for each case makes the count below the number of boxes for this one
        // paste.
        MessageBoxAnswerer boxes(IDOK);
        F.Type(c.Id, typed.c_str());
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.Id;
        EXPECT_EQ(boxes.Boxes()[0].Caption, TableString(6));
        EXPECT_EQ(boxes.Boxes()[0].Text, TableString(c.Text)) << c.Id;
        std::string shown = F.Text(c.Id);
        // The 16 characters typed into 1016 are one too many, so "prev" comes back. Of the 300
        // typed into 1033 the first 128 stay.
        EXPECT_TRUE(shown == (c.Restores ? previous : typed.substr(0, c.Limit))) << "edit " << c.Id;
    }
    // The refused texts must not have reached the working copy either, not even for a moment that
    // leaves a trace: the fields still hold what was accepted before.
    EXPECT_EQ(std::string(Work()->UserName), "prev");
    EXPECT_EQ(std::string(Work()->Domain), "prev");
    EXPECT_EQ(std::string(Work()->Prefix), "prev");
    EXPECT_TRUE(strcmp(Work()->UserPassword, kTestPassword) == 0) << "password kept";
}

TEST_F(ConnectionPageTest, TextsWithinTheLimitGoIntoTheWorkingCopyAtOnce)
{
    Add("Office", {"5550100"});
    Open();
    // Exactly 256 characters are still accepted; 257 are refused in the test above.
    F.Type(1003, std::string(256, 'u').c_str());
    F.Type(1016, "CORP");
    EXPECT_EQ(std::string(Work()->UserName), std::string(256, 'u'));
    EXPECT_EQ(std::string(Work()->Domain), "CORP");
    EXPECT_TRUE(F.ApplyEnabled());
    EXPECT_EQ(ConnectionModified, 1);
    // The program's record stays empty until Apply.
    EXPECT_EQ(Live()->UserName[0], 0);
}

TEST_F(ConnectionPageTest, ALetterCaseChangeOfThePrefixAloneChangesNothing)
{
    lstrcpyA(Add("Office", {"5550100"})->Prefix, "9w");
    Open();
    // The comparison with the stored prefix ignores letter case, so "9W" counts as "9w" and
    // nothing is written. "8W" differs in its digit and is stored as typed, capital letter
    // included.
    F.Type(1017, "9W");
    EXPECT_EQ(std::string(Work()->Prefix), "9w");
    EXPECT_EQ(ConnectionModified, 0);
    EXPECT_FALSE(F.ApplyEnabled());
    F.Type(1017, "8W");
    EXPECT_EQ(std::string(Work()->Prefix), "8W");
    EXPECT_EQ(ConnectionModified, 1);
}

TEST_F(ConnectionPageTest, AnUnconfirmedPasswordRefusesTheCommit)
{
    Add("Office", {"5550100", "5550200"});
    Open();
    // Both edits still hold the stored password, so the first commit passes without a message box.
    EXPECT_EQ(F.Commit(), 1);

    MessageBoxAnswerer boxes(IDOK);
    F.Type(1004, "pw-Beta2");
    EXPECT_EQ(F.Commit(), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Caption, TableString(6));
    EXPECT_EQ(boxes.Boxes()[0].Text, TableString(13));

    // Changing the phone list does not confirm the password behind the user's back.
    Select(1);
    // Deleting and adding both refresh the phone list. If they refilled the password edits as
    // well, the two would match and the commit below would wrongly pass.
    F.Click(1010);
    F.Type(1033, "5550300");
    F.Click(1009);
    EXPECT_EQ(F.Commit(), 0);

    // A confirmation that is only the beginning of the password is no match.
    F.Type(1006, "pw-Beta");
    EXPECT_EQ(F.Commit(), 0);
    F.Type(1006, "pw-Beta2");
    EXPECT_EQ(F.Commit(), 1);
    // One box for each of the three refused commits; the accepted one adds none.
    EXPECT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_TRUE(strcmp(Work()->UserPassword, "pw-Beta2") == 0) << "password stored";
    for (auto& b : boxes.Boxes())
        EXPECT_EQ(b.Text.find("pw-"), std::string::npos) << "no password in a message";
}

TEST_F(ConnectionPageTest, DeleteAndMoveEditTheWorkingListInPlace)
{
    Add("Office", {"a", "b", "c", "d"});
    Open();
    // The page opens with the first number selected, and the selection travels with the number it
    // moves. Repeated clicks therefore carry the same number on: b a c d, b c a d, b c d a.
    F.Click(1079);                       // a down
    EXPECT_EQ(Phones(Work()), (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_EQ(Selected(), 1);
    F.Click(1079);
    F.Click(1079);                       // a to the end
    EXPECT_EQ(Phones(Work()), (std::vector<std::string>{"b", "c", "d", "a"}));
    EXPECT_EQ(Selected(), 3);
    EXPECT_FALSE(F.Enabled(1079));
    F.Click(1011);                       // a up
    EXPECT_EQ(Phones(Work()), (std::vector<std::string>{"b", "c", "a", "d"}));
    EXPECT_EQ(ListItems(), Phones(Work()));
    EXPECT_TRUE(F.Enabled(1079) && F.Enabled(1011));

    Select(1);
    F.Click(1010);                       // delete c
    EXPECT_EQ(Phones(Work()), (std::vector<std::string>{"b", "a", "d"}));
    EXPECT_EQ(ListItems(), Phones(Work()));
    // Each deletion gives back one slot of 129 bytes, so three numbers leave 1823 bytes and the
    // last one 1565.
    EXPECT_EQ(Work()->Size, 1436u + 129 * 3);
    F.Click(1010);
    F.Click(1010);                       // down to one number: Delete turns off
    EXPECT_EQ(Work()->PhoneCount, 1u);
    EXPECT_FALSE(F.Enabled(1010));
    // A connection keeps at least one number, so a further click must leave both the count and the
    // size as they are.
    F.Click(1010);
    EXPECT_EQ(Work()->PhoneCount, 1u) << "the last number stays";
    EXPECT_EQ(Work()->Size, 1436u + 129);
}

TEST_F(ConnectionPageTest, DoubleClickCopiesTheNumberWithoutItsMarker)
{
    Add("Office", {"5550100", "5550200 Disabled"});
    Open();
    Select(1);
    // The double click is sent as the list's notification. The marker is stripped on the way to
    // the edit, and the text placed there turns Add on.
    SendMessageA(F.Page, WM_COMMAND, MAKEWPARAM(1007, LBN_DBLCLK), (LPARAM)List());
    EXPECT_EQ(F.Text(1033), "5550200");
    EXPECT_TRUE(F.Enabled(1009));
}

TEST_F(ConnectionPageTest, OnOffTogglesTheMarkerOnlyWhereItFitsTheSlot)
{
    // Up to 119 characters the marker fits the 129-byte slot; a number of 120 to 128 characters
    // can only stay in use: the button is off while it is selected and a click changes nothing.
    struct { size_t Length; bool Switchable; } cases[] = {{7, true}, {119, true}, {120, false}, {128, false}};
    // The second number occupies the slot right behind the tested one, so a marker written past
    // the first slot would damage it and be noticed.
    for (auto& c : cases)
        Add(std::to_string(c.Length).c_str(), {std::string(c.Length, '5'), "5550200"});
    LONG i = 0;
    for (auto& c : cases) {
        std::string number(c.Length, '5');
        Open(i++);
        // The flag is shared by all connections, so it is cleared before each case to show the
        // effect of this click alone.
        ConnectionModified = 0;
        EXPECT_EQ(F.Enabled(1015), c.Switchable) << c.Length;
        F.Click(1015);
        // The marker " Disabled" takes 9 characters: 119 + 9 and the closing null fill the 129
        // bytes exactly, while 120 would need 130.
        std::string expected = c.Switchable ? number + " Disabled" : number;
        EXPECT_EQ(Phones(Work())[0], expected) << c.Length;
        EXPECT_EQ(Phones(Work())[1], "5550200") << "next slot intact, " << c.Length;
        EXPECT_EQ(ListItems(), Phones(Work()));
        EXPECT_EQ(Selected(), 0);
        EXPECT_EQ(ConnectionModified, c.Switchable ? 1 : 0);
        if (c.Switchable) {
            // For the 119-character case the marked text is 128 characters long. The length limit
            // must apply to adding the marker only, or this number could never be switched on
            // again.
            EXPECT_TRUE(F.Enabled(1015)) << "a marked number can be switched on again";
            F.Click(1015);
            EXPECT_EQ(Phones(Work())[0], number);
        }
    }
}

// Clicks an arrow of an up-down control as the mouse would.
void ClickSpin(HWND spin, bool up)
{
    // The upper half of the control steps up and the lower half steps down. The click lands in the
    // middle of a half: with a height of 20 at y 5 or y 15.
    RECT r;
    GetClientRect(spin, &r);
    LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(spin, WM_LBUTTONUP, 0, at);
}

TEST_F(ConnectionPageTest, ModeUpDownShowsAndStoresTheMode)
{
    // From bottom to top the positions are 'P', 'T' and ' '. Lower-case letters count as their
    // capitals and are kept when a click at the end moves nothing. An unknown letter shows no text
    // but acts from the top position: down gives 'T' and up stores ' '.
    struct { char Stored; const char* Text; char AfterDown; char AfterUp; } cases[] = {
        {'P', "pulse mode", 'P', 'T'}, {'p', "pulse mode", 'p', 'T'},
        {'T', "tone mode", 'P', ' '},  {'t', "tone mode", 'P', ' '},
        {' ', "default", 'T', ' '},    {'X', "", 'T', ' '},
    };
    for (auto& c : cases)
        Add(std::string(1, c.Stored).c_str(), {"5550100"})->DialingMode = c.Stored;
    LONG i = 0;
    for (auto& c : cases) {
        Open(i++);
        EXPECT_EQ(F.Text(1159), c.Text) << c.Stored;
        HWND spin = F.Item(1109);
        ClickSpin(spin, false);
        EXPECT_EQ(Work()->DialingMode, c.AfterDown) << c.Stored;
        EXPECT_EQ(ConnectionModified, c.AfterDown != c.Stored ? 1 : 0) << c.Stored;
        ConnectionModified = 0;
        // Puts the stored mode back and reloads, so that the click up starts from the same
        // position as the click down did.
        Work()->DialingMode = c.Stored;
        F.Reload();
        ClickSpin(spin, true);
        EXPECT_EQ(Work()->DialingMode, c.AfterUp) << c.Stored;
        EXPECT_EQ(ConnectionModified, c.AfterUp != c.Stored ? 1 : 0) << c.Stored;
    }
    // After a move the mode text follows.
    ClickSpin(F.Item(1109), false);
    // The last case ended at ' ' after its click up, so one click down leads to 'T'.
    EXPECT_EQ(F.Text(1159), "tone mode");
}

TEST_F(ConnectionPageTest, TimeoutUpDownStoresWholeSecondsWithinOneToTen)
{
    // Clicks move by one second, 1000 in the record. At 1000 and 10000 a click further outward
    // stores nothing new and must not mark the page as changed.
    struct { DWORD Stored; const char* Shown; bool Up; DWORD After; const char* ShownAfter; } cases[] = {
        {3000, "03", true, 4000, "04"},
        {3000, "03", false, 2000, "02"},
        {1000, "01", false, 1000, "01"},
        {10000, "10", true, 10000, "10"},
        {9000, "09", true, 10000, "10"},
    };
    // Each connection is named after its index, which keeps the names distinct.
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; k++)
        Add(std::to_string(k).c_str(), {"5550100"})->Timeout = cases[k].Stored;
    LONG i = 0;
    for (auto& c : cases) {
        Open(i++);
        EXPECT_EQ(F.Text(1154), c.Shown) << c.Stored;
        ClickSpin(F.Item(1111), c.Up);
        EXPECT_EQ(Work()->Timeout, c.After) << c.Stored;
        EXPECT_EQ(F.Text(1154), c.ShownAfter) << c.Stored;
        EXPECT_EQ(ConnectionModified, c.After != c.Stored ? 1 : 0) << c.Stored;
    }
}

TEST_F(ConnectionPageTest, ScreenshotShowsThePageWithThePasswordHidden)
{
    ConnectionEntry* e = Add("Office", {"5550100", "5550200 Disabled", "8 800 555 0300"});
    lstrcpyA(e->UserName, "alice");
    lstrcpyA(e->Domain, "WORKGROUP");
    lstrcpyA(e->Prefix, "9w");
    e->Timeout = 5000;
    e->DialingMode = 'T';
    Open();
    F.Type(1033, "5550400");
    // Shows the windows without activating them, so the test does not take the focus from another
    // window.
    ShowWindow(F.Frame, SW_SHOWNOACTIVATE);
    ShowWindow(F.Page, SW_SHOWNOACTIVATE);
    UpdateWindow(F.Frame);
    RedrawWindow(F.Frame, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Pumping before and after the short wait lets paint messages that arrive late be handled
    // before the capture.
    F.Main.Pump();
    Sleep(200);
    F.Main.Pump();
    // Only the writing of the picture is checked; its content is left for a person to look at.
    EXPECT_TRUE(CaptureWindow(F.Page, ArtifactFolder() + "\\settings-connection-page.bmp"));
}

}  // namespace
