// The settings frame in-process over a stand-in main window: opening (with and without
// connections), the page contract at list and tab changes, Apply/Reset/OK/Cancel, New/Delete/Edit
// through rassim's phonebook dialogs, MSG_QUERY_CLOSE and MSG_LIST_CHANGED, and the exports of the
// built library.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <string.h>
#include "frame_fixture.h"
#include "page_fixture.h"
#include "common/messages.h"
#include "support/pe_image.h"
#include "tools/screenshot/screen_capture.h"

namespace {

std::string WindowText(HWND w)
{
    char text[512] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

std::vector<LPARAM> SettingsChangedBits(const StandInMain& main)
{
    std::vector<LPARAM> bits;
    for (const StandInMessage& m : main.MessagesOf(MSG_SETTINGS_CHANGED)) {
        EXPECT_TRUE(m.Posted);
        bits.push_back(m.LParam);
    }
    return bits;
}

// Rectangle of a child in its parent's client coordinates.
RECT ChildRect(HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(NULL, GetParent(child), (POINT*)&r, 2);
    return r;
}

void Shot(HWND window, const char* name)
{
    std::string path = ArtifactFolder() + "\\" + name + ".bmp";
    EXPECT_TRUE(CaptureWindow(window, path)) << path;
}

}  // namespace

TEST(FrameLibrary, ExportsTheTwoFunctionsByNameAtOrdinalsOneAndTwo)
{
    HMODULE dll = LoadLibraryA("orvanta0.dll");
    ASSERT_NE(nullptr, dll);
    const unsigned char* base = (const unsigned char*)dll;
    const IMAGE_NT_HEADERS32* nt = (const IMAGE_NT_HEADERS32*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(0u, dir.VirtualAddress);
    const IMAGE_EXPORT_DIRECTORY* ex = (const IMAGE_EXPORT_DIRECTORY*)(base + dir.VirtualAddress);
    const DWORD* names = (const DWORD*)(base + ex->AddressOfNames);
    const WORD* ordinals = (const WORD*)(base + ex->AddressOfNameOrdinals);
    EXPECT_EQ(2u, ex->NumberOfFunctions) << "nothing exported by ordinal only";
    ASSERT_EQ(2u, ex->NumberOfNames);
    std::vector<std::pair<std::string, DWORD>> found;
    for (DWORD i = 0; i < ex->NumberOfNames; i++)
        found.push_back({(const char*)(base + names[i]), ex->Base + ordinals[i]});
    std::vector<std::pair<std::string, DWORD>> expected = {{"CreatePropDialog", 1}, {"IsPropDialogMessage", 2}};
    EXPECT_EQ(expected, found);
    EXPECT_EQ(std::vector<std::string>({"CreatePropDialog", "IsPropDialogMessage"}), ExportedNames(dll));
    FreeLibrary(dll);
}

TEST(FrameOpening, ShowsTheConnectionsTabsAndFirstPage)
{
    FrameFixture f;
    f.Main.AddEntry("Home ISP");
    f.Main.AddEntry("Работа");
    HWND frame = CreatePropDialog(f.Main.Window(), 0, f.Main.Connections());
    ASSERT_NE(nullptr, frame);
    f.Frame = frame;
    char cls[32] = "";
    GetClassNameA(frame, cls, sizeof cls);
    EXPECT_STREQ("#32770", cls);
    EXPECT_EQ("Orvanta customizing", WindowText(frame));
    EXPECT_FALSE(IsWindowVisible(frame)) << "created hidden: the program places and shows it";
    EXPECT_EQ(nullptr, GetWindow(frame, GW_OWNER));
    EXPECT_EQ(nullptr, GetParent(frame));
    EXPECT_NE(nullptr, g_Prop.MouseHook);

    EXPECT_FALSE(f.Enabled(IDC_FRAME_APPLY));
    EXPECT_FALSE(f.Enabled(IDC_FRAME_RESET));
    EXPECT_EQ(std::vector<std::string>({"Home ISP", "Работа"}), f.ListTexts());
    EXPECT_EQ(0, f.SelectedListItem());
    EXPECT_EQ(2, WorkingCopy.Count);
    EXPECT_EQ(2, SoundPaths.Count);

    HWND tabs = f.Item(1094);
    ASSERT_EQ(5, (int)SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    const char* tabTexts[5] = {"Connection", "Actions", "Rates", "Statistics", "Other"};
    for (int t = 0; t < 5; t++) {
        char text[64] = "";
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tabs, TCM_GETITEMA, t, (LPARAM)&item);
        EXPECT_STREQ(tabTexts[t], text) << "tab " << t;
    }
    EXPECT_EQ(0, f.CurrentTabShown());

    // The page lies inside the tab control's display area, one dialog unit in.
    HWND page = g_Prop.CurrentPage;
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(frame, GetParent(page));
    RECT display = ChildRect(tabs);
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
    RECT unit = {0, 0, 1, 1};
    MapDialogRect(frame, &unit);
    RECT pr = ChildRect(page);
    EXPECT_EQ(display.left + unit.right, pr.left);
    EXPECT_EQ(display.top + unit.bottom, pr.top);

    EXPECT_NE(std::string::npos, f.HelpText().find("Orvanta"));
    for (int id : {1032, 1012, 1082})
        EXPECT_NE(0, SendMessageA(f.Item(id), BM_GETIMAGE, IMAGE_ICON, 0)) << "icon on " << id;
    EXPECT_EQ("OK", WindowText(f.Item(IDOK)));

    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    SetWindowPos(frame, HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    f.Pump();
    Sleep(200);
    f.Pump();
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_EQ(0u, f.HelpText().find("Orvanta 1.0")) << "the about note until a control is pointed at";
    Shot(frame, "settings-frame-two-connections");
}

TEST(FrameOpening, EmptyPhonebookShowsAnEmptyListAndNoConnection)
{
    FrameFixture f;
    ASSERT_NE(nullptr, f.Open(false, true));
    EXPECT_TRUE(f.ListTexts().empty());
    EXPECT_EQ(nullptr, SelectedWorkingEntry());
    EXPECT_NE(nullptr, g_Prop.CurrentPage);
    MessageBoxAnswerer answerer(IDYES);
    f.Click(1012);   // Delete
    f.Click(1082);   // Edit
    EXPECT_TRUE(answerer.Boxes().empty());
    EXPECT_TRUE(f.Main.MessagesOf(MSG_ENTRY_DELETED).empty());
    EXPECT_TRUE(f.Main.MessagesOf(MSG_ENTRY_ADDED).empty());
    for (int tab = 1; tab < 5; tab++) {
        f.ChooseTab(tab);
        EXPECT_EQ(tab, g_Prop.CurrentTab);
    }
    f.ChooseTab(0);
    f.Pump();
    Sleep(100);
    f.Pump();
    Shot(f.Frame, "settings-frame-empty");
}

TEST(FrameClosing, CancelLeavesTheProgramsRecordsUntouchedAndEndsTheDialog)
{
    FrameFixture f;
    f.Main.AddEntry("Home");
    ConnectionEntry before = *f.Main.Entry(0);
    ASSERT_NE(nullptr, f.Open());
    LONG ended = 7;
    EXPECT_EQ(1, SendMessageA(f.Frame, MSG_QUERY_CLOSE, 0, (LPARAM)&ended));
    EXPECT_EQ(0, ended);

    ConnectionEntry* copy = SelectedWorkingEntry();
    ASSERT_NE(nullptr, copy);
    lstrcpyA(copy->UserName, "changed");
    copy->DayRate = 999;
    MarkModified(&ConnectionModified);
    MarkModified(&RatesModified);
    EXPECT_TRUE(f.Enabled(IDC_FRAME_APPLY));

    f.Click(IDCANCEL);
    EXPECT_EQ(0, memcmp(&before, f.Main.Entry(0), sizeof before));
    f.Pump();
    EXPECT_TRUE(f.Main.MessagesOf(MSG_SETTINGS_CHANGED).empty());
    EXPECT_EQ(nullptr, g_Prop.CurrentPage);
    EXPECT_EQ(nullptr, g_Prop.MouseHook);
    EXPECT_EQ(1, f.QueryClose());
    EXPECT_EQ(nullptr, f.Frame);
}

TEST(FrameClosing, CloseBoxEndsTheDialogLikeCancel)
{
    FrameFixture f;
    ASSERT_NE(nullptr, f.Open());
    SendMessageA(f.Frame, WM_CLOSE, 0, 0);
    f.Pump();   // the dialog posts itself IDCANCEL
    EXPECT_EQ(1, f.QueryClose());
}

TEST(FrameApply, RunsTheSaveRoutinesOncePerModifiedPageInOrder)
{
    struct Case {
        bool Connection, Other, Rates, Actions;
        std::vector<LPARAM> Posted;
    } cases[] = {
        {true, true, true, true, {PAGE_CONNECTION, PAGE_OTHER, PAGE_RATES, PAGE_ACTIONS}},
        {false, false, true, true, {PAGE_RATES, PAGE_ACTIONS}},
        {true, true, false, false, {PAGE_CONNECTION, PAGE_OTHER}},
        {false, true, false, true, {PAGE_OTHER, PAGE_ACTIONS}},
    };
    for (const Case& c : cases) {
        FrameFixture f;
        f.Main.AddEntry("Home");
        ASSERT_NE(nullptr, f.Open(true));
        if (c.Connection) MarkModified(&ConnectionModified);
        if (c.Other) MarkModified(&OtherModified);
        if (c.Rates) MarkModified(&RatesModified);
        if (c.Actions) MarkModified(&ActionsModified);
        f.Click(IDC_FRAME_APPLY);
        f.Pump();
        EXPECT_EQ(c.Posted, SettingsChangedBits(f.Main));
        EXPECT_FALSE(f.Enabled(IDC_FRAME_APPLY));
        EXPECT_FALSE(f.Enabled(IDC_FRAME_RESET));
        f.Main.ClearMessages();
        f.Click(IDC_FRAME_APPLY);   // nothing modified any more
        f.Pump();
        EXPECT_TRUE(SettingsChangedBits(f.Main).empty());
    }
}

TEST(FrameApply, ARefusedCommitSavesNothingAndKeepsTheDialogOpen)
{
    FrameFixture f;
    f.Main.AddEntry("Home");
    ASSERT_NE(nullptr, f.Open(true));
    MarkModified(&ConnectionModified);
    MarkModified(&RatesModified);
    g_StandIn.Accept[0] = 0;
    f.Click(IDC_FRAME_APPLY);
    f.Click(IDOK);
    f.Pump();
    EXPECT_TRUE(SettingsChangedBits(f.Main).empty());
    EXPECT_TRUE(f.Enabled(IDC_FRAME_APPLY));
    EXPECT_EQ(0, f.QueryClose()) << "OK does not close while the page refuses";

    g_StandIn.Accept[0] = 1;
    f.Click(IDOK);
    f.Pump();
    EXPECT_EQ(std::vector<LPARAM>({PAGE_CONNECTION, PAGE_RATES}), SettingsChangedBits(f.Main));
    EXPECT_EQ(1, f.QueryClose());
}

TEST(FrameApply, OkWithoutChangesSavesNothing)
{
    FrameFixture f;
    f.Main.AddEntry("Home");
    ASSERT_NE(nullptr, f.Open(true));
    ConnectionModified = 1;   // set without enabling Apply: OK only applies when Apply is enabled
    f.Click(IDOK);
    f.Pump();
    EXPECT_TRUE(SettingsChangedBits(f.Main).empty());
    EXPECT_EQ(1, f.QueryClose());
}

TEST(FrameReset, ReloadsTheWorkingCopiesAndThePage)
{
    FrameFixture f;
    f.Main.AddEntry("Home");
    f.Main.Lists(0).OpenSound = "C:\\open.wav";
    ASSERT_NE(nullptr, f.Open(true));
    lstrcpyA(SelectedWorkingEntry()->UserName, "changed");
    lstrcpyA((char*)DynGet(&SoundPaths, 0), "C:\\other.wav");
    MarkModified(&ConnectionModified);
    g_StandIn.States.clear();
    f.Click(IDC_FRAME_RESET);
    EXPECT_STREQ("", SelectedWorkingEntry()->UserName);
    EXPECT_STREQ("C:\\open.wav", (char*)DynGet(&SoundPaths, 0));
    EXPECT_EQ((std::vector<std::pair<int, WPARAM>>{{0, PAGE_RELOAD}}), g_StandIn.States);
    EXPECT_FALSE(f.Enabled(IDC_FRAME_APPLY));
    EXPECT_FALSE(f.Enabled(IDC_FRAME_RESET));
    f.Click(IDC_FRAME_APPLY);
    f.Pump();
    EXPECT_TRUE(SettingsChangedBits(f.Main).empty()) << "a reset page is not saved";
}

TEST(FrameTabs, ARefusedCommitKeepsTheOldTabAndItsPage)
{
    FrameFixture f;
    f.Main.AddEntry("Home");
    ASSERT_NE(nullptr, f.Open(true));
    g_StandIn.Accept[0] = 0;
    HWND firstPage = g_Prop.CurrentPage;
    std::string help = f.HelpText();
    f.ChooseTab(2);
    EXPECT_EQ(0, f.CurrentTabShown());
    EXPECT_EQ(0, g_Prop.CurrentTab);
    EXPECT_EQ(firstPage, g_Prop.CurrentPage);
    EXPECT_TRUE(IsWindow(firstPage));
    EXPECT_EQ(help, f.HelpText());

    g_StandIn.Accept[0] = 1;
    g_StandIn.States.clear();
    f.ChooseTab(2);
    EXPECT_EQ(2, g_Prop.CurrentTab);
    EXPECT_FALSE(IsWindow(firstPage));
    ASSERT_NE(nullptr, g_Prop.CurrentPage);
    EXPECT_EQ(f.Frame, GetParent(g_Prop.CurrentPage));
    EXPECT_EQ((std::vector<std::pair<int, WPARAM>>{{0, PAGE_COMMIT}, {2, PAGE_RELOAD}}), g_StandIn.States);
    EXPECT_EQ("This is a rate tuning sheet.", f.HelpText());
    for (int tab = 0; tab < 5; tab++) {
        f.ChooseTab(tab);
        EXPECT_EQ(TableString(140 + tab), f.HelpText());
    }
}

TEST(FrameList, SelectingAConnectionCommitsFirstAndARefusalKeepsTheOldOne)
{
    FrameFixture f;
    f.Main.AddEntry("One");
    f.Main.AddEntry("Two");
    f.Main.AddEntry("Three");
    ASSERT_NE(nullptr, f.Open(true));
    g_StandIn.Accept[0] = 0;
    g_StandIn.States.clear();
    f.ChooseItem(2);
    EXPECT_EQ(0, f.SelectedListItem());
    EXPECT_EQ(0, g_Prop.SelectedEntry);
    EXPECT_EQ(0, g_Prop.SelectedItem);
    ASSERT_FALSE(g_StandIn.States.empty());
    EXPECT_EQ(PAGE_COMMIT, g_StandIn.States[0].second);

    g_StandIn.Accept[0] = 1;
    g_StandIn.States.clear();
    f.ChooseItem(2);
    EXPECT_EQ(2, f.SelectedListItem());
    EXPECT_EQ(2, g_Prop.SelectedItem);
    EXPECT_EQ(2, g_Prop.SelectedEntry);
    EXPECT_STREQ("Three", SelectedWorkingEntry()->EntryName);
    EXPECT_EQ((std::vector<std::pair<int, WPARAM>>{{0, PAGE_COMMIT}, {0, PAGE_RELOAD}}), g_StandIn.States);
}

TEST(FrameMessages, ListChangedGoesToThePageAndBothAreAnswered)
{
    FrameFixture f;
    f.Main.AddEntry("Home");
    ASSERT_NE(nullptr, f.Open(true));
    g_StandIn.States.clear();
    EXPECT_EQ(1, SendMessageA(f.Frame, MSG_LIST_CHANGED, LIST_TIMERS_CHANGED, 0));
    EXPECT_EQ(1, SendMessageA(f.Frame, MSG_LIST_CHANGED, 0, 0));
    EXPECT_EQ((std::vector<std::pair<int, WPARAM>>{{0, LIST_TIMERS_CHANGED}}), g_StandIn.States);
}

TEST(FrameMessages, IsPropDialogMessageTakesKeysForTheDialogOnly)
{
    FrameFixture f;
    f.Main.AddEntry("Home");
    ASSERT_NE(nullptr, f.Open());
    MSG toFrame = {f.Item(1000), WM_KEYDOWN, VK_TAB, 0};
    EXPECT_TRUE(IsPropDialogMessage(&toFrame));
    MSG toProgram = {f.Main.Window(), WM_KEYDOWN, VK_TAB, 0};
    EXPECT_FALSE(IsPropDialogMessage(&toProgram));
    EXPECT_FALSE(IsPropDialogMessage(nullptr));
}

// --- New, Delete and Edit through rassim's phonebook dialogs ---

namespace {
const char kTwoEntries[] = "[One]\r\nPhoneNumber=111\r\n\r\n[Two]\r\nPhoneNumber=222\r\n";

// What the program does on MSG_ENTRY_ADDED/DELETED for the stand-in: the same records in both
// arrays, named as in `names`.
void MergeInto(StandInMain& main, DynArray* working, std::vector<const char*> names)
{
    DynClear(main.Connections());
    DynClear(working);
    for (const char* n : names) {
        ConnectionEntry* e = main.AddEntry(n);
        void* copy = DynAppend(working, e->Size);
        memcpy(copy, e, e->Size);
    }
}
}  // namespace

TEST(FramePhonebook, DeleteAnsweredNoChangesNothing)
{
    RassimPhonebook pbk(kTwoEntries);
    FrameFixture f;
    f.Main.AddEntry("One");
    f.Main.AddEntry("Two");
    ASSERT_NE(nullptr, f.Open(true));
    f.ChooseItem(1);
    MessageBoxAnswerer answerer(IDNO);
    f.Click(1012);
    ASSERT_EQ(1u, answerer.Boxes().size());
    EXPECT_EQ("Delete connection", answerer.Boxes()[0].Caption);
    EXPECT_EQ("Are you sure you want to remove selected connection?", answerer.Boxes()[0].Text);
    EXPECT_EQ(kTwoEntries, pbk.Content());
    EXPECT_TRUE(f.Main.MessagesOf(MSG_ENTRY_DELETED).empty());
    EXPECT_EQ(std::vector<std::string>({"One", "Two"}), f.ListTexts());
    EXPECT_EQ(1, g_Prop.SelectedEntry);
    EXPECT_EQ(2, WorkingCopy.Count);
}

TEST(FramePhonebook, DeleteAnsweredYesRemovesTheEntryAndRefillsTheList)
{
    RassimPhonebook pbk(kTwoEntries);
    FrameFixture f;
    f.Main.AddEntry("One");
    f.Main.AddEntry("Two");
    f.Main.OnEntriesChanged = [&](DynArray* working) -> LRESULT {
        MergeInto(f.Main, working, {"Two"});
        return 1;
    };
    ASSERT_NE(nullptr, f.Open(true));
    MessageBoxAnswerer answerer(IDYES);
    g_StandIn.States.clear();
    f.Click(1012);   // item 0, "One", is selected
    EXPECT_EQ(1u, answerer.Boxes().size());
    EXPECT_EQ(std::string::npos, pbk.Content().find("[One]"));
    EXPECT_NE(std::string::npos, pbk.Content().find("[Two]"));
    std::vector<StandInMessage> deleted = f.Main.MessagesOf(MSG_ENTRY_DELETED);
    ASSERT_EQ(1u, deleted.size());
    EXPECT_EQ((LPARAM)&WorkingCopy, deleted[0].LParam);
    EXPECT_FALSE(deleted[0].Posted);
    EXPECT_EQ(std::vector<std::string>({"Two"}), f.ListTexts());
    EXPECT_EQ(0, f.SelectedListItem());
    EXPECT_EQ(0, g_Prop.SelectedEntry);
    EXPECT_EQ((std::vector<std::pair<int, WPARAM>>{{0, PAGE_COMMIT}, {0, PAGE_RELOAD}}), g_StandIn.States);
}

TEST(FramePhonebook, DeletingALaterConnectionNeverCommitsItsValuesIntoAnother)
{
    RassimPhonebook pbk("[One]\r\nPhoneNumber=1\r\n\r\n[Two]\r\nPhoneNumber=2\r\n\r\n[Three]\r\nPhoneNumber=3\r\n");
    FrameFixture f;
    for (const char* n : {"One", "Two", "Three"})
        f.Main.AddEntry(n);
    f.Main.OnEntriesChanged = [&](DynArray* working) -> LRESULT {
        MergeInto(f.Main, working, {"One", "Three"});
        return 1;
    };
    ASSERT_NE(nullptr, f.Open(true));
    f.ChooseItem(1);
    MessageBoxAnswerer answerer(IDYES);
    g_StandIn.States.clear();
    f.Click(1012);
    EXPECT_EQ(std::vector<std::string>({"One", "Three"}), f.ListTexts());
    EXPECT_EQ(0, f.SelectedListItem());
    EXPECT_EQ(0, g_Prop.SelectedEntry);
    // One commit before the deletion; after it only a reload of the page for item 0.
    EXPECT_EQ((std::vector<std::pair<int, WPARAM>>{{0, PAGE_COMMIT}, {0, PAGE_RELOAD}}), g_StandIn.States);
}

TEST(FramePhonebook, NewShowsTheServiceDialogAndMergesThroughTheProgram)
{
    RassimPhonebook pbk(kTwoEntries);
    FrameFixture f;
    f.Main.AddEntry("One");
    f.Main.AddEntry("Two");
    f.Main.OnEntriesChanged = [&](DynArray* working) -> LRESULT {
        MergeInto(f.Main, working, {"One", "Two", "Fresh"});
        return 1;
    };
    ASSERT_NE(nullptr, f.Open(true));
    f.ChooseItem(1);
    {
        EntryDialogAnswerer dialog("Fresh", "5551234");
        f.Click(1032);
        EXPECT_EQ(1, dialog.Shown);
        EXPECT_EQ("rassim: new phonebook entry", dialog.Title);
    }
    EXPECT_NE(std::string::npos, pbk.Content().find("[Fresh]"));
    std::vector<StandInMessage> added = f.Main.MessagesOf(MSG_ENTRY_ADDED);
    ASSERT_EQ(1u, added.size());
    EXPECT_EQ((LPARAM)&WorkingCopy, added[0].LParam);
    EXPECT_EQ(std::vector<std::string>({"One", "Two", "Fresh"}), f.ListTexts());
    EXPECT_EQ(0, f.SelectedListItem());
    EXPECT_EQ(0, g_Prop.SelectedEntry);
}

TEST(FramePhonebook, AnUnchangedPhonebookLeavesTheListAlone)
{
    RassimPhonebook pbk(kTwoEntries);
    FrameFixture f;
    f.Main.AddEntry("One");
    f.Main.AddEntry("Two");
    f.Main.EntriesChangedAnswer = 0;
    ASSERT_NE(nullptr, f.Open(true));
    f.ChooseItem(1);
    {
        EntryDialogAnswerer dialog("", "", false);   // Cancel
        f.Click(1032);
        EXPECT_EQ(1, dialog.Shown);
    }
    {
        EntryDialogAnswerer dialog("", "999");       // Edit "Two": a new number, no new name
        f.Click(1082);
        EXPECT_EQ("rassim: phonebook entry", dialog.Title);
    }
    EXPECT_NE(std::string::npos, pbk.Content().find("999"));
    EXPECT_EQ(2u, f.Main.MessagesOf(MSG_ENTRY_ADDED).size());
    EXPECT_EQ(std::vector<std::string>({"One", "Two"}), f.ListTexts());
    EXPECT_EQ(1, f.SelectedListItem());
    EXPECT_EQ(1, g_Prop.SelectedEntry);
}

TEST(FramePhonebook, ARefusedCommitStopsNewDeleteAndEdit)
{
    RassimPhonebook pbk(kTwoEntries);
    FrameFixture f;
    f.Main.AddEntry("One");
    ASSERT_NE(nullptr, f.Open(true));
    g_StandIn.Accept[0] = 0;
    EntryDialogAnswerer dialog("Fresh", "1");
    MessageBoxAnswerer answerer(IDYES);
    for (int id : {1032, 1012, 1082})
        f.Click(id);
    EXPECT_EQ(0, dialog.Shown);
    EXPECT_TRUE(answerer.Boxes().empty());
    EXPECT_EQ(kTwoEntries, pbk.Content());
}

TEST(FramePhonebook, AServiceWithoutThePhonebookCallsSaysSo)
{
    SetEnvironmentVariableA("ORVANTA_RAS", "orvanta1.dll");   // a library without any of them
    FrameFixture f;
    f.Main.AddEntry("One");
    ASSERT_NE(nullptr, f.Open(true));
    MessageBoxAnswerer answerer(IDYES);
    f.Click(1032);
    f.Click(1082);
    f.Click(1012);   // Yes to the question, then the missing call
    SetEnvironmentVariableA("ORVANTA_RAS", NULL);
    ASSERT_EQ(4u, answerer.Boxes().size());
    EXPECT_NE(std::string::npos, answerer.Boxes()[0].Text.find("RasCreatePhonebookEntryA"));
    EXPECT_NE(std::string::npos, answerer.Boxes()[1].Text.find("RasEditPhonebookEntryA"));
    EXPECT_EQ("Delete connection", answerer.Boxes()[2].Caption);
    EXPECT_NE(std::string::npos, answerer.Boxes()[3].Text.find("RasDeleteEntryA"));
    EXPECT_TRUE(f.Main.MessagesOf(MSG_ENTRY_ADDED).empty());
    EXPECT_TRUE(f.Main.MessagesOf(MSG_ENTRY_DELETED).empty());
}
