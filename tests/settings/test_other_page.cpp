// The other page on the stand-in frame: options and their check boxes, the two waiting times
// with their up-down controls, the sound paths, Apply, and the logs dialog opened from it.
#include <gtest/gtest.h>
#include "page_fixture.h"
#include "logs_support.h"
#include "settings/logs_dialog.h"
#include "tools/screenshot/screen_capture.h"
#include "common/messages.h"
#include <commctrl.h>
#include <stddef.h>

static int Position(PageFixture& f, int upDown)
{
    return (int)SendMessageA(f.Item(upDown), UDM_GETPOS32, 0, 0);
}

static bool Checked(PageFixture& f, int id)
{
    return IsDlgButtonChecked(f.Page, id) == BST_CHECKED;
}

static void ClickUpArrow(PageFixture& f, int upDown)
{
    // The flag picks the up arrow, which adds one second to the waiting time.
    ClickUpDownArrow(f.Item(upDown), true);
}

// Times are stored in milliseconds and shown in whole seconds of at least two digits, so 75000
// reads "75" and 5000 reads "05". Control 1111 follows the EmulateBussy option and 1110 follows
// AutoRedile, so each connection here has just one of them enabled.
TEST(OtherPage, WaitingTimesShowTheStoredSeconds)
{
    PageFixture f;
    ConnectionEntry* a = f.Main.AddEntry("A");   // creation defaults: 40000 and 10000
    a->EmulateBussy = 1;
    ConnectionEntry* b = f.Main.AddEntry("B");
    b->DialingPeriod = 75000;
    b->RedileAfter = 5000;
    b->AutoRedile = 1;
    f.Open(OtherPage, 0);

    EXPECT_EQ(f.Text(1165), "40");
    EXPECT_EQ(Position(f, 1111), 40);
    EXPECT_EQ(f.Text(1164), "10");
    EXPECT_TRUE(f.Enabled(1111));
    EXPECT_FALSE(f.Enabled(1110));

    // Switching connection moves both controls, so the next click steps from the new value.
    g_Prop.SelectedEntry = 1;
    // Selecting an entry does not redraw the page by itself. Reload fills the controls from the
    // newly selected connection.
    f.Reload();
    EXPECT_EQ(f.Text(1165), "75");
    EXPECT_EQ(Position(f, 1111), 75);
    EXPECT_EQ(f.Text(1164), "05");
    EXPECT_EQ(Position(f, 1110), 5);
    EXPECT_FALSE(f.Enabled(1111));
    EXPECT_TRUE(f.Enabled(1110));
    ClickUpArrow(f, 1110);
    EXPECT_EQ(f.Text(1164), "06");
    // One step from 5 gives 6 seconds, stored as 6000 ms. Stepping from the first connection's 10
    // would give 11000.
    EXPECT_EQ(SelectedWorkingEntry()->RedileAfter, 6000u);
    EXPECT_TRUE(f.ApplyEnabled());
    EXPECT_EQ(b->RedileAfter, 5000u) << "the program's record changes only on Apply";
}

TEST(OtherPage, CheckBoxesSwitchTheirFieldsAndDependentControls)
{
    struct Case { int Id; size_t Field; int Dependent; };
    // Each row ties a check box to the byte offset of its field and to a control that is enabled
    // only while the box is ticked. Dependent 0 means that no such control is checked.
    const Case cases[] = {
        {1076, offsetof(ConnectionEntry, HungUpOnExit), 0},
        {1091, offsetof(ConnectionEntry, RestoreConnection), 0},
        {1029, offsetof(ConnectionEntry, EmulateBussy), 1111},
        {1092, offsetof(ConnectionEntry, AutoRedile), 1110},
        {1075, offsetof(ConnectionEntry, LogRecords), 0},
        {1089, offsetof(ConnectionEntry, CopiIPToClipboard), 0},
        {1028, offsetof(ConnectionEntry, UseSound), 1151},
    };
    for (const Case& c : cases) {
        // A new fixture for each row keeps the modified flag and the Apply button of one case from
        // leaking into the next.
        PageFixture f;
        f.Main.AddEntry("A");
        f.Open(OtherPage, 0);
        // Every field in the table is a DWORD switch, which is what makes this access by offset
        // valid.
        DWORD* field = (DWORD*)((BYTE*)SelectedWorkingEntry() + c.Field);
        // The starting state is read, not assumed, because the creation defaults differ:
        // HungUpOnExit starts on and AutoRedile starts off.
        bool before = *field != 0;
        EXPECT_EQ(Checked(f, c.Id), before) << c.Id;
        f.Click(c.Id);
        EXPECT_EQ(*field, before ? 0u : 1u) << c.Id;
        EXPECT_TRUE(f.ApplyEnabled()) << c.Id;
        EXPECT_EQ(OtherModified, 1) << c.Id;
        if (c.Dependent) {
            EXPECT_EQ(f.Enabled(c.Dependent), !before) << c.Id;
        }
        // The second click must bring back both the stored value and the state of the dependent
        // control.
        f.Click(c.Id);
        EXPECT_EQ(*field, before ? 1u : 0u) << c.Id;
        if (c.Dependent) {
            EXPECT_EQ(f.Enabled(c.Dependent), before) << c.Id;
        }
    }
}

TEST(OtherPage, AutodialIsShownUnchangeableAndKept)
{
    for (DWORD stored : {0u, 1u}) {
        PageFixture f;
        f.Main.AddEntry("A")->Autodial = stored;
        f.Open(OtherPage, 0);
        EXPECT_EQ(Checked(f, 1090), stored == 1);
        EXPECT_FALSE(f.Enabled(1090));
        // Autodial cannot be changed here, so another option is clicked to mark the page modified.
        // Without that ApplyOtherPage would do nothing, and the kept Autodial value would prove
        // nothing.
        f.Click(1076);
        ApplyOtherPage();
        EXPECT_EQ(f.Main.Entry(0)->Autodial, stored);
        EXPECT_EQ(f.Main.Entry(0)->HungUpOnExit, 0u) << "the changed option is applied";
    }
}

TEST(OtherPage, ApplyCopiesTheOptionsByNameAndPostsBitFour)
{
    PageFixture f;
    f.Main.AddEntry("A");
    f.Main.AddEntry("B");
    f.Open(OtherPage, 1);
    // The box has to be ticked before its arrow is used, since the up-down control is disabled
    // until then. One step turns the default 10000 into 11000, and likewise 40000 into 41000
    // below.
    f.Click(1092);
    ClickUpArrow(f, 1110);
    f.Click(1029);
    ClickUpArrow(f, 1111);
    // Drops the messages caused by opening the page, so that only those from Apply are counted.
    f.Main.ClearMessages();
    ApplyOtherPage();
    f.Main.Pump();

    ConnectionEntry* b = f.Main.Entry(1);
    EXPECT_EQ(b->AutoRedile, 1u);
    EXPECT_EQ(b->RedileAfter, 11000u);
    EXPECT_EQ(b->EmulateBussy, 1u);
    EXPECT_EQ(b->DialingPeriod, 41000u);
    // The first connection was not edited and must keep its own values.
    EXPECT_EQ(f.Main.Entry(0)->AutoRedile, 0u);
    EXPECT_EQ(OtherModified, 0);
    auto posted = f.Main.MessagesOf(MSG_SETTINGS_CHANGED);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(posted[0].Posted);
    EXPECT_EQ(posted[0].LParam, PAGE_OTHER);
    // Nothing modified: nothing happens.
    f.Main.ClearMessages();
    // The first Apply cleared OtherModified, so a second one must send no message of any kind.
    ApplyOtherPage();
    f.Main.Pump();
    EXPECT_TRUE(f.Main.Messages().empty());
}

TEST(OtherPage, SoundPaths)
{
    PageFixture f;
    f.Main.AddEntry("A")->UseSound = 1;
    f.Main.Lists(0).OpenSound = "C:\\Sounds\\open.wav";
    f.Main.Lists(0).CloseSound = "C:\\Sounds\\close.wav";
    f.Open(OtherPage, 0);
    // Only the file name is shown, while the full path remains in storage.
    EXPECT_EQ(f.Text(1150), "open.wav");
    EXPECT_EQ(f.Text(1153), "close.wav");
    for (int id : {1150, 1151, 1152, 1153, 1154, 1155})
        EXPECT_TRUE(f.Enabled(id)) << id;
    EXPECT_FALSE(f.ApplyEnabled()) << "filling the page is no change";

    // A bare name is stored as typed; the disconnect sound is cleared.
    f.Type(1150, "ring.wav");
    f.Type(1153, "");
    // The typed text reaches the working paths at once, before Apply. The connect sound is at the
    // start of the connection's block.
    EXPECT_EQ(std::string((char*)DynGet(&SoundPaths, 0)), "ring.wav");
    // Control 1155 tests the disconnect sound, so it is disabled as soon as that path is empty.
    EXPECT_FALSE(f.Enabled(1155));
    EXPECT_TRUE(f.ApplyEnabled());
    f.Main.ClearMessages();
    ApplyOtherPage();
    EXPECT_EQ(f.Main.Lists(0).OpenSound, "ring.wav");
    EXPECT_EQ(f.Main.Lists(0).CloseSound, "");
    auto sent = f.Main.Messages();
    ASSERT_GE(sent.size(), 2u);
    // The order matters: the old sounds are cleared before the new ones are written, because
    // clearing last would wipe what was just stored.
    EXPECT_EQ(sent[0].Message, (UINT)MSG_CLEAR_SOUNDS);
    EXPECT_EQ(sent[1].Message, (UINT)MSG_WRITE_SOUNDS);
}

TEST(OtherPage, ClearedDisconnectSoundIsRemovedAndConnectSoundKept)
{
    PageFixture f;
    f.Main.AddEntry("A")->UseSound = 1;
    f.Main.Lists(0).OpenSound = "C:\\Sounds\\open.wav";
    f.Main.Lists(0).CloseSound = "C:\\Sounds\\close.wav";
    f.Open(OtherPage, 0);
    f.Type(1153, "");
    ApplyOtherPage();
    // The field shows just "open.wav". Saving the shown text in place of the stored path would
    // lose the folder.
    EXPECT_EQ(f.Main.Lists(0).OpenSound, "C:\\Sounds\\open.wav");
    EXPECT_EQ(f.Main.Lists(0).CloseSound, "");
}

TEST(OtherPage, SoundsOffDisablesTheControlsAndKeepsThePaths)
{
    PageFixture f;
    f.Main.AddEntry("A")->UseSound = 1;
    f.Main.Lists(0).OpenSound = "C:\\Sounds\\open.wav";
    f.Open(OtherPage, 0);
    EXPECT_FALSE(f.Enabled(1155)) << "no disconnect sound to test";
    f.Click(1028);
    for (int id : {1150, 1151, 1152, 1153, 1154, 1155})
        EXPECT_FALSE(f.Enabled(id)) << id;
    ApplyOtherPage();
    EXPECT_EQ(f.Main.Entry(0)->UseSound, 0u);
    // Switching sounds off changes only the option. The path survives Apply and is shown again
    // after a reload, in a disabled field.
    EXPECT_EQ(f.Main.Lists(0).OpenSound, "C:\\Sounds\\open.wav");
    f.Reload();
    EXPECT_EQ(f.Text(1150), "open.wav");
    EXPECT_FALSE(f.Enabled(1150));
}

TEST(OtherPage, NoConnectionSelectedDisablesEverything)
{
    PageFixture f;
    // No entry was added, so index 0 selects nothing.
    f.Open(OtherPage, 0);
    for (int id : {1090, 1076, 1091, 1029, 1111, 1092, 1110, 1075, 1089, 1028, 1150, 1151, 1152, 1153, 1154, 1155})
        EXPECT_FALSE(f.Enabled(id)) << id;
    // Commit must still answer 1 when there is no connection to check.
    EXPECT_EQ(f.Commit(), 1);
    // The up-down controls are ready for a connection that appears later.
    int low = 0, high = 0;
    // The limits are written through the two pointers. They are the allowed seconds, from 1 to
    // 600.
    SendMessageA(f.Item(1110), UDM_GETRANGE32, (WPARAM)&low, (LPARAM)&high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 600);
}

// Browse through the real open-file dialog: its title, then a picked file's full path is stored
// and its file-name part shown. The title is the Russian dialog's.
TEST(OtherPage, BrowsePicksAFile)
{
    PageFixture f;
    // Has to be set before Open so that the page and its file dialog come up in Russian.
    f.Language = LANGUAGE_RUSSIAN;
    f.Main.AddEntry("A")->UseSound = 1;
    f.Open(OtherPage, 0);
    std::string wav = TempFolder() + "chime.wav";
    // Creates an empty file, so that the name entered in the dialog belongs to a file that exists.
    // The handle is closed at once because it was opened without sharing.
    HANDLE h = CreateFileA(wav.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);

    std::string title;
    // Set up before the click on 1154, since that click does not return until the file dialog has
    // closed.
    ModalDriver driver([&]() {
        HWND dialog = FindThreadDialog(NULL);
        HWND name = dialog ? FileNameControl(dialog) : NULL;
        if (!name)
            return false;
        char caption[128] = "";
        GetWindowTextA(dialog, caption, sizeof caption);
        title = caption;
        SetWindowTextA(name, wav.c_str());
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
        return true;
    });
    f.Click(1154);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(title, "Указать файл");
    // The disconnect path starts 512 bytes after the connect path in the same block. Letter case
    // is ignored, as it is in Windows file names.
    EXPECT_STRCASEEQ((char*)DynGet(&SoundPaths, 0) + 512, wav.c_str());
    EXPECT_EQ(f.Text(1153), "chime.wav");
    EXPECT_TRUE(f.Enabled(1155));
    EXPECT_TRUE(f.ApplyEnabled());
}

// "Show logs" opens the logs dialog modally over the frame, for the selected connection.
TEST(OtherPage, ShowLogsOpensTheConnectionsLog)
{
    PageFixture f;
    f.Main.AddEntry("A");
    f.Main.AddEntry("B")->LogRecords = 1;
    LogRecord r = {};
    r.LogDate = (1998 << 16) | (9 << 8) | 5;
    r.LogTime = (21 * 60 + 7) * 60000;
    r.LogDuration = 3723000;
    r.LogCost = 1250000;
    // The log belongs to the second connection, so finding two rows proves that the dialog follows
    // the selection and not the first entry.
    f.Main.Lists(1).Log = {r, r};
    f.Main.Lists(1).Log[1].LogDate = (2026 << 16) | (12 << 8) | 22;
    f.Main.Lists(1).Log[1].LogCost = 12500000;
    f.Open(OtherPage, 1);

    // Starts at -1 so that a callback that never reached the list cannot be mistaken for an empty
    // log.
    int rows = -1;
    std::string first;
    HWND owner = NULL;
    int ticks = 0;
    ModalDriver driver([&]() {
        HWND logs = FindThreadDialog("Logs");
        // The counter grows only while the dialog exists, so the callback acts on the fourth call
        // that finds it.
        if (!logs || ++ticks < 4)   // shown and painted first
            return false;
        owner = GetWindow(logs, GW_OWNER);
        HWND list = GetDlgItem(logs, IDC_LOGS_LIST);
        rows = ListRows(list);
        first = ListCell(list, 0, 0);
        // Forces the frame, background and child controls to be painted before the picture is
        // taken.
        RedrawWindow(logs, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        CaptureWindow(logs, ArtifactFolder() + "\\settings-logs-dialog.bmp");
        // Posted so that the callback can finish before the dialog closes, which in turn lets the
        // click on 1166 return.
        PostMessageA(logs, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    f.Click(1166);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(owner, f.Frame);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(first, "1998-09-05 21:07");
    auto reads = f.Main.MessagesOf(MSG_READ_LOG);
    ASSERT_FALSE(reads.empty());
    // The log was requested by the index of the selected connection, which is 1 for "B".
    EXPECT_EQ(reads[0].WParam, 1u);
}

TEST(OtherPage, Screenshot)
{
    PageFixture f;
    ConnectionEntry* e = f.Main.AddEntry("A");
    // Switches the options on so that their dependent controls appear enabled in the picture.
    e->UseSound = e->AutoRedile = e->EmulateBussy = e->LogRecords = e->Autodial = 1;
    f.Main.Lists(0).OpenSound = "C:\\Sounds\\Подключение.wav";
    f.Main.Lists(0).CloseSound = "C:\\Sounds\\hangup.wav";
    f.Open(OtherPage, 0);
    EXPECT_TRUE(CapturePage(f.Frame, f.Page, "settings-other-page.bmp"));
}
