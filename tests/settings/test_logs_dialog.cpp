// The logs dialog: rows of a connection's log, sorting by a header click, Clear, and the saved
// text file byte for byte, through the writer and through the real Save dialog.
#include <gtest/gtest.h>
#include "page_fixture.h"
#include "logs_support.h"
#include "settings/logs_dialog.h"
#include "common/messages.h"
#include <commctrl.h>
#include <stdio.h>
#include <vector>

static LogRecord Record(DWORD year, DWORD month, DWORD day, DWORD hour, DWORD minute, DWORD durationMs, DWORD cost)
{
    LogRecord r = {};
    // The year takes the high word, the month the second byte and the day the lowest byte, so 5
    // September 1998 is 0x07CE0905.
    r.LogDate = (year << 16) | (month << 8) | day;
    // Milliseconds since midnight: 21:07 is 1267 minutes, stored as 76020000.
    r.LogTime = (hour * 60 + minute) * 60000;
    r.LogDuration = durationMs;
    // Costs are in millionths of a currency unit, so 1250000 reads as 1.25.
    r.LogCost = cost;
    return r;
}

// The example session: 1 h 2 min 3 s ending at 21:07 on 5 September 1998, costing 1.25.
static const LogRecord kExample = Record(1998, 9, 5, 21, 7, 3723000, 1250000);
static const char kExampleFixture[] = "tests/fixtures/settings/log_example.txt";

// The dialog made from template 134 as a modeless window, for looking at and clicking.
class LogsWindow {
public:
    explicit LogsWindow(PageFixture& f)
    {
        // The frame becomes the owner, so the fixture has to outlive this object. Tests declare
        // the fixture first, and reverse destruction then removes the dialog before the frame.
        Dialog = CreateSettingsDialog(IDD_LOGS, f.Frame, LogsDialogProc, 0);
    }
    ~LogsWindow() { DestroyWindow(Dialog); }
    HWND List() const { return GetDlgItem(Dialog, IDC_LOGS_LIST); }
    // Returns one column's cell texts from top to bottom, so a single vector comparison checks the
    // number of rows, their order and their formatting together.
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < ListRows(List()); row++)
            texts.push_back(ListCell(List(), row, column));
        return texts;
    }
    // A mouse click on the column's header item.
    void ClickHeader(int column) const
    {
        // The list view owns its header as a child window. Clicking that child makes the list view
        // itself report the column click to the dialog, as it would for a user.
        HWND header = (HWND)SendMessageA(List(), LVM_GETHEADER, 0, 0);
        RECT r = {};
        // The rectangle comes back in the header's client coordinates, which is also what the
        // mouse messages below carry, so no conversion is needed.
        SendMessageA(header, HDM_GETITEMRECT, column, (LPARAM)&r);
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Both halves of the click are needed, since the header reports a click when the button is
        // released. They are sent, not posted, so the caller can read the new order right after
        // ClickHeader returns.
        SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(header, WM_LBUTTONUP, 0, at);
    }
    // Imitates the notification a button sends to its parent. SendMessage does not return until
    // the command is handled, message box included, so a test must have its MessageBoxAnswerer in
    // place before calling this.
    void Press(int id) const { SendMessageA(Dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(Dialog, id)); }
    HWND Dialog;
};

TEST(LogsDialog, TextsOfTheTable)
{
    // Keyed by string table id. Tests further down compare captions and rows with these same
    // literals, so a changed text shows up here with its id.
    const std::pair<UINT, const char*> texts[] = {
        {18, "Connection logs"},
        {20, "Disconnection at \tDuration\tSurcharge\r\n"},
        {21, "Are you sure you want to clear connection logs?"},
        {22, "The clearance of connection logs"},
        {23, "Disconnection"}, {24, "Duration"}, {25, "Surcharge"},
        {27, "Connection logs is empty"}, {28, "No connection logs"}, {29, "No records"}, {35, "Invalid entry"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(TableString(t.first), t.second) << t.first;
}

TEST(LogsDialog, RowsInStoredOrderWithColumns)
{
    PageFixture f;
    f.Main.AddEntry("A")->LogRecords = 1;
    // The second record probes the rounding: 59999 ms must show 59 full seconds, not a minute,
    // while 5001 millionths is 0.005001 and must round up to 0.01.
    f.Main.Lists(0).Log = {kExample, Record(2026, 12, 22, 0, 5, 59999, 5001)};
    f.Open(OtherPage, 0);
    LogsWindow w(f);

    EXPECT_EQ(w.Column(0), (std::vector<std::string>{"1998-09-05 21:07", "2026-12-22 00:05"}));
    EXPECT_EQ(w.Column(1), (std::vector<std::string>{"01:02:03", "00:00:59"}));
    EXPECT_EQ(w.Column(2), (std::vector<std::string>{"1.25", "0.01"}));
    char title[64] = "";
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT;
    c.pszText = title;
    // The list view copies the title into the caller's buffer and needs its size to limit the
    // copy.
    c.cchTextMax = sizeof title;
    SendMessageA(w.List(), LVM_GETCOLUMNA, 2, (LPARAM)&c);
    EXPECT_STREQ(title, "Surcharge");
    RECT client;
    GetClientRect(w.List(), &client);
    // Widths are shares of the client width in whole-number division: with 300 pixels the first
    // column takes 120 and the last 60.
    EXPECT_EQ(SendMessageA(w.List(), LVM_GETCOLUMNWIDTH, 0, 0), client.right * 2 / 5);
    EXPECT_EQ(SendMessageA(w.List(), LVM_GETCOLUMNWIDTH, 2, 0), client.right / 5);
}

TEST(LogsDialog, EmptyLogRow)
{
    struct Case { int Entries; DWORD Logging; const char* Row; };
    // Logging switched off, logging on with nothing recorded, and no connection at all each have
    // their own placeholder text, shown in the first cell of a single row.
    const Case cases[] = {{1, 0, "No connection logs"}, {1, 1, "No records"}, {0, 0, "Invalid entry"}};
    for (const Case& c : cases) {
        PageFixture f;
        if (c.Entries)
            f.Main.AddEntry("A")->LogRecords = c.Logging;
        f.Open(OtherPage, 0);
        LogsWindow w(f);
        EXPECT_EQ(w.Column(0), std::vector<std::string>{c.Row});
        // Comparing with a vector of one empty text also proves that there is exactly one row.
        EXPECT_EQ(w.Column(1), std::vector<std::string>{""});
        w.ClickHeader(0);   // nothing to sort
        EXPECT_EQ(w.Column(0), std::vector<std::string>{c.Row});
    }
}

// Durations and costs sort by value (20 h before 100 h, 9.99 before 12.50); the hang-up time
// sorts by its text; equal values go by the hang-up time.
TEST(LogsDialog, SortingByEachColumn)
{
    PageFixture f;
    f.Main.AddEntry("A")->LogRecords = 1;
    // The values are chosen so that sorting by text would fail: "100:00:00" comes before
    // "20:00:00" as text, and "12.50" before "9.99".
    f.Main.Lists(0).Log = {
        Record(2001, 1, 1, 10, 0, 20 * 3600000u, 12500000),   // 20 h, 12.50
        Record(2000, 6, 1, 9, 30, 100 * 3600000u, 9990000),   // 100 h, 9.99
        Record(1999, 3, 3, 23, 59, 5 * 60000u, 9990000),      // 5 min, 9.99
        Record(2000, 6, 1, 9, 5, 9 * 3600000u, 99000000),     // 9 h, 99.00
    };
    f.Open(OtherPage, 0);
    LogsWindow w(f);

    w.ClickHeader(1);
    EXPECT_EQ(w.Column(1), (std::vector<std::string>{"00:05:00", "09:00:00", "20:00:00", "100:00:00"}));
    w.ClickHeader(2);
    EXPECT_EQ(w.Column(2), (std::vector<std::string>{"9.99", "9.99", "12.50", "99.00"}));
    EXPECT_EQ(w.Column(0)[0], "1999-03-03 23:59") << "equal costs: earlier hang-up first";
    EXPECT_EQ(w.Column(0)[1], "2000-06-01 09:30");
    w.ClickHeader(0);
    // Year-first, zero-padded texts sort in time order, so 09:05 comes before 09:30 on the same
    // day although it is stored after it.
    EXPECT_EQ(w.Column(0), (std::vector<std::string>{"1999-03-03 23:59", "2000-06-01 09:05", "2000-06-01 09:30",
                                                     "2001-01-01 10:00"}));
    w.ClickHeader(0);   // always ascending
    EXPECT_EQ(w.Column(0)[0], "1999-03-03 23:59");
    // Rows keep their cells together.
    EXPECT_EQ(w.Column(2), (std::vector<std::string>{"9.99", "99.00", "9.99", "12.50"}));
}

// Costs that read the same are equal, even when the stored millionths differ.
TEST(LogsDialog, CostsEqualAsShownGoByTheHangUpTime)
{
    PageFixture f;
    f.Main.AddEntry("A");
    // Both costs read 1.25. The later day is stored first, so the click has to swap the rows.
    f.Main.Lists(0).Log = {Record(2005, 1, 2, 0, 0, 1000, 1254000), Record(2005, 1, 1, 0, 0, 1000, 1250001)};
    f.Open(OtherPage, 0);
    LogsWindow w(f);
    w.ClickHeader(2);
    EXPECT_EQ(w.Column(0), (std::vector<std::string>{"2005-01-01 00:00", "2005-01-02 00:00"}));
}

TEST(LogsDialog, ClearAsksFirst)
{
    PageFixture f;
    f.Main.AddEntry("A")->LogRecords = 1;
    f.Main.Lists(0).Log = {kExample};
    f.Open(OtherPage, 0);
    LogsWindow w(f);
    {
        // Each answerer lives in its own block, so its answer and its list of boxes cover just the
        // one press inside.
        MessageBoxAnswerer no(IDNO);
        w.Press(IDC_LOGS_CLEAR);
        // ASSERT stops the test here if no box came up, because the next lines index the first
        // one.
        ASSERT_EQ(no.Boxes().size(), 1u);
        EXPECT_EQ(no.Boxes()[0].Caption, "The clearance of connection logs");
        EXPECT_EQ(no.Boxes()[0].Text, "Are you sure you want to clear connection logs?");
    }
    EXPECT_EQ(f.Main.Lists(0).Log.size(), 1u);
    // Answering No must keep the request from being sent at all, not just leave the log intact.
    EXPECT_TRUE(f.Main.MessagesOf(MSG_CLEAR_LOG).empty());
    EXPECT_EQ(w.Column(0), std::vector<std::string>{"1998-09-05 21:07"});

    f.Main.ClearLogAnswer = 0;   // the program could not clear it: the list stays
    {
        MessageBoxAnswerer yes(IDYES);
        w.Press(IDC_LOGS_CLEAR);
    }
    EXPECT_EQ(w.Column(0), std::vector<std::string>{"1998-09-05 21:07"});

    f.Main.ClearLogAnswer = 1;
    {
        MessageBoxAnswerer yes(IDYES);
        w.Press(IDC_LOGS_CLEAR);
    }
    EXPECT_TRUE(f.Main.Lists(0).Log.empty());
    // The connection still has logging on, so the emptied list falls back to "No records" and not
    // "No connection logs".
    EXPECT_EQ(w.Column(0), std::vector<std::string>{"No records"});
    // An empty log is said to be empty, by Clear and by Save alike.
    for (int button : {IDC_LOGS_CLEAR, IDC_LOGS_SAVE}) {
        MessageBoxAnswerer ok(IDOK);
        w.Press(button);
        // Exactly one box means that Clear does not ask its question when there is nothing to
        // clear.
        ASSERT_EQ(ok.Boxes().size(), 1u) << button;
        EXPECT_EQ(ok.Boxes()[0].Caption, "Connection logs");
        EXPECT_EQ(ok.Boxes()[0].Text, "Connection logs is empty");
    }
}

TEST(LogsDialog, SavedFileMatchesTheFixture)
{
    std::string path = TempFolder() + "log.txt";
    ASSERT_EQ(WriteLogFile(path.c_str(), &kExample, 1), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(FileBytes(path), FileBytes(SourceFile(kExampleFixture)));
    // The literal pins the bytes independently of the fixture file. The layout differs from the
    // list: two spaces between date and time, a space before each tab, two tabs before the cost
    // and a space before the line end.
    EXPECT_EQ(FileBytes(path), "Disconnection at \tDuration\tSurcharge\r\n1998-09-05  21:07 \t01:02:03 \t\t1.25 \r\n");
}

// The widest line a record can give is saved whole, after a line of the usual width.
TEST(LogsDialog, WidestLineIsSavedWhole)
{
    LogRecord widest = {};
    // With all bits set the date splits into 65535, 255 and 255. 4294967295 ms is 1193 hours, 2
    // minutes and 47 seconds, and the cost of about 4294.97 is written in whole units as 4294.
    widest.LogDate = widest.LogTime = widest.LogDuration = widest.LogCost = 0xFFFFFFFF;
    const LogRecord records[] = {kExample, widest};
    std::string path = TempFolder() + "widest.txt";
    ASSERT_EQ(WriteLogFile(path.c_str(), records, 2), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(FileBytes(path), "Disconnection at \tDuration\tSurcharge\r\n1998-09-05  21:07 \t01:02:03 \t\t1.25 \r\n"
                               "65535-255-255  1193:02 \t1193:02:47 \t\t4294 \r\n");
}

// A file that cannot be created is reported, naming the file; nothing is left behind.
TEST(LogsDialog, SaveToAMissingFolderIsReported)
{
    std::string path = TempFolder() + "no-such-folder\\log.txt";
    MessageBoxAnswerer ok(IDOK);
    // A result of 0 means that nothing was saved. The answerer above must already exist, because
    // the error box opens inside this call.
    EXPECT_EQ(SaveLogFile(NULL, path.c_str(), &kExample, 1), 0);
    ASSERT_EQ(ok.Boxes().size(), 1u);
    EXPECT_EQ(ok.Boxes()[0].Caption, "Connection logs");
    // Only the path is searched for, so the rest of the message may be worded freely.
    EXPECT_NE(ok.Boxes()[0].Text.find(path), std::string::npos) << ok.Boxes()[0].Text;
    EXPECT_EQ(FileBytes(path), "<missing>");
}

// The whole road: the modal dialog, its Save button, the common Save dialog proposing "log.txt",
// and the file written in stored order whatever the list's sort order.
TEST(LogsDialog, SaveThroughTheDialogs)
{
    PageFixture f;
    f.Main.AddEntry("A")->LogRecords = 1;
    // The second record is older than the first, so sorting by time reverses the rows while the
    // file must keep the stored order.
    f.Main.Lists(0).Log = {kExample, Record(1997, 1, 2, 3, 4, 5000, 0)};
    f.Open(OtherPage, 0);
    std::string path = TempFolder() + "saved.txt";

    int step = 0;
    std::string proposed;
    // The callback runs repeatedly while the modal loops are active. It returns false to be called
    // again and true when its work is done, and step remembers how far it has come.
    ModalDriver driver([&]() {
        HWND logs = FindThreadDialog("Logs");
        if (!logs)
            return false;
        if (step == 0) {
            // The column click is delivered as the notification the dialog would get from its
            // list, with iItem -1 because no row is involved.
            NMLISTVIEW click = {};
            click.hdr.hwndFrom = GetDlgItem(logs, IDC_LOGS_LIST);
            click.hdr.idFrom = IDC_LOGS_LIST;
            click.hdr.code = LVN_COLUMNCLICK;
            click.iItem = -1;
            click.iSubItem = 0;
            SendMessageA(logs, WM_NOTIFY, IDC_LOGS_LIST, (LPARAM)&click);
            // Posted, because the Save button opens another modal dialog: a sent message would
            // hold the callback until that dialog closed, and nobody would be left to fill it in.
            PostMessageA(logs, WM_COMMAND, MAKEWPARAM(IDC_LOGS_SAVE, BN_CLICKED), 0);
            step = 1;
            return false;
        }
        if (step == 1) {
            HWND save = FindThreadDialog(NULL, logs);
            HWND name = save ? FileNameControl(save) : NULL;
            // The dialog can exist before its file name control does, so the callback waits for
            // another turn.
            if (!name)
                return false;
            char text[MAX_PATH] = "";
            GetWindowTextA(name, text, sizeof text);
            // The proposed name must be read before the next line overwrites it.
            proposed = text;
            SetWindowTextA(name, path.c_str());
            PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(save, IDOK));
            step = 2;
            return false;
        }
        if (FindThreadDialog(NULL, logs))
            return false;   // the Save dialog is still closing
        // Cancelling ends the modal loop, which lets ShowLogsDialog return to the test.
        PostMessageA(logs, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    ShowLogsDialog(f.Frame);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(proposed, "log.txt");
    // The fixture already holds the heading and the example record, so only the second line is
    // added: 5000 ms is 00:00:05 and a zero cost is 0.00.
    std::string expected = FileBytes(SourceFile(kExampleFixture)) + "1997-01-02  03:04 \t00:00:05 \t\t0.00 \r\n";
    EXPECT_EQ(FileBytes(path), expected);
}

// Figures: filling the dialog with 1000 records, sorting them, and saving them.
TEST(LogsDialog, FiguresFor1000Records)
{
    PageFixture f;
    f.Main.AddEntry("A")->LogRecords = 1;
    std::vector<LogRecord>& log = f.Main.Lists(0).Log;
    // Days stop at 28, so each date is valid in any month. The products stay far inside a DWORD:
    // the largest cost is 999 * 104729 = 104624271, or 104.62.
    for (DWORD i = 0; i < 1000; i++)
        log.push_back(Record(2000 + i % 27, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7919u) % 360000000u,
                             (i * 104729u) % 999000000u));
    f.Open(OtherPage, 0);

    LARGE_INTEGER freq, t0, t1, t2, t3;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    LogsWindow w(f);
    QueryPerformanceCounter(&t1);
    ASSERT_EQ(ListRows(w.List()), 1000);
    w.ClickHeader(2);
    QueryPerformanceCounter(&t2);
    std::string path = TempFolder() + "log1000.txt";
    ASSERT_EQ(WriteLogFile(path.c_str(), log.data(), (DWORD)log.size()), (DWORD)ERROR_SUCCESS);
    QueryPerformanceCounter(&t3);

    // Turns counter ticks into milliseconds. The figures are printed for information, and no time
    // limit is checked.
    auto ms = [&](LARGE_INTEGER a, LARGE_INTEGER b) { return (double)(b.QuadPart - a.QuadPart) * 1000.0 / freq.QuadPart; };
    printf("[figures] logs dialog, 1000 records: open and fill %.1f ms, sort by cost %.1f ms, save %.1f ms (%u bytes)\n",
           ms(t0, t1), ms(t1, t2), ms(t2, t3), (unsigned)FileBytes(path).size());
    // Read back after the last time stamp, so fetching 1000 cells does not count in the figures.
    std::vector<std::string> costs = w.Column(2);
    for (size_t i = 1; i < costs.size(); i++)
        ASSERT_LE(atof(costs[i - 1].c_str()), atof(costs[i].c_str())) << i;
}
