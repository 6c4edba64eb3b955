// The actions page: the timer descriptions, the two lists behind the radios, deleting and
// switching off, the reload after the program rewrote the timers, the save routine's requests,
// and the application dialog.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>
#include <string.h>
#include "page_fixture.h"
#include "support/actions_modal.h"
#include "settings/actions.h"
#include "common/messages.h"
#include "tools/screenshot/screen_capture.h"

static TimerRecord Timer(DWORD flags, DWORD time, DWORD date = 0, DWORD mask = 0, DWORD disconnectAfter = 0,
                         DWORD tryToConnect = 0)
{
    TimerRecord t = {};
    t.TimerFlags = flags;
    t.TimerTime = time;
    t.TimerDate = date;
    t.WeekdayMask = mask;
    t.DisconnectAfter = disconnectAfter;
    t.TryToConnect = tryToConnect;
    return t;
}

// lstrcpynA cuts a name or arguments too long for the field and still ends the copy with a zero.
static AppRecord App(const char* file, DWORD flags, const char* arguments = "")
{
    AppRecord a = {};
    lstrcpynA(a.FileName, file, sizeof a.FileName);
    lstrcpynA(a.CommandLine, arguments, sizeof a.CommandLine);
    a.AppFlags = flags;
    return a;
}

// Milliseconds since midnight: HM(7, 30) is 7 x 3600000 + 30 x 60000 = 27000000. The unsigned
// factors suit the DWORD field the result goes into.
#define HM(h, m) ((h) * 3600000u + (m) * 60000u)

struct DescribeCase { TimerRecord Timer; const char* Setting; const char* Action; };

// A mismatch is reported with its row and does not end the loop, so the language is put back to
// English for whatever uses g_Prop next.
static void ExpectDescribed(UiLanguage language, const DescribeCase* cases, size_t count)
{
    g_Prop.Language = language;
    for (size_t i = 0; i < count; i++) {
        const DescribeCase& c = cases[i];
        char setting[TIMER_TEXT_SIZE], action[TIMER_TEXT_SIZE];
        DescribeTimer(&c.Timer, setting, action);
        EXPECT_STREQ(c.Setting, setting) << "row " << i;
        EXPECT_STREQ(c.Action, action) << "row " << i;
    }
    g_Prop.Language = LANGUAGE_ENGLISH;
}

TEST(ActionsPageDescribe, EveryKindAndLimitInEnglish)
{
    // In the daily rows bit 0 of the mask is Monday and bit 6 Sunday, so 0x01 | 0x04 | 0x40 gives
    // Monday, Wednesday and Sunday; a full mask of 127 and an empty one both read as every day.
    // Weekly rows keep the day in the top bits of the date instead, from 1 for Monday to 7 for
    // Sunday, so 3u << 28 is Wednesday. For 3u << 8 | 15 the monthly text takes the low part, day
    // 15, and leaves out the 3. A year of 0 drops the year from a one-time date.
    const DescribeCase cases[] = {
        {Timer(TF_DAILY | TF_CONNECT, HM(7, 30), 0, 127), "At 07:30 every day", "Connect"},
        {Timer(TF_DAILY, HM(7, 30), 0, 0), "At 07:30 every day", "Disconnect"},
        {Timer(TF_DAILY | TF_CONNECT, HM(7, 30), 0, 0x01 | 0x04 | 0x40), "At 07:30 on Mondays, Wednesdays and Sundays",
         "Connect"},
        {Timer(TF_DAILY | TF_CONNECT, HM(7, 30), 0, 0x01 | 0x02), "At 07:30 on Mondays and Tuesdays", "Connect"},
        {Timer(TF_DAILY | TF_CONNECT, HM(7, 30), 0, 0x04), "At 07:30 on Wednesdays", "Connect"},
        {Timer(TF_DAILY | TF_CONNECT, HM(7, 30), 0, 127, 30 * 60000, 10 * 60000), "At 07:30 every day",
         "Connect, keep trying for 10 minute(s), disconnect after 30 minute(s)"},
        {Timer(TF_ONCE | TF_CONNECT, HM(10, 0), PackTimerDate(5, 3, 2027, 5)), "At 10:00 on 5 March 2027", "Connect"},
        {Timer(TF_ONCE, HM(23, 59), PackTimerDate(31, 12, 0, 0)), "At 23:59 on 31 December", "Disconnect"},
        {Timer(TF_HOURLY | TF_CONNECT, HM(0, 45)), "At minute 45 of every hour", "Connect"},
        {Timer(TF_HOURLY | TF_CONNECT, HM(0, 5)), "At minute 05 of every hour", "Connect"},
        {Timer(TF_WEEKLY | TF_CONNECT, HM(21, 15), 7u << 28), "At 21:15 every Sunday", "Connect"},
        {Timer(TF_WEEKLY, HM(6, 0), 1u << 28), "At 06:00 every Monday", "Disconnect"},
        {Timer(TF_WEEKLY, HM(6, 0), 3u << 28), "At 06:00 every Wednesday", "Disconnect"},
        {Timer(TF_MONTHLY | TF_CONNECT, HM(8, 0), 3u << 8 | 15), "At 08:00 on day 15 of every month", "Connect"},
        {Timer(TF_MONTHLY | TF_CONNECT, HM(8, 0), 0), "At 08:00 on a day of every month", "Connect"},
        {Timer(TF_PERIODIC | TF_CONNECT, HM(2, 30)), "Every 02:30", "Connect"},
        {Timer(TF_PERIODIC, 0, 0, 0, 5 * 60000), "Every 00:00", "Disconnect, disconnect after 5 minute(s)"},
    };
    ExpectDescribed(LANGUAGE_ENGLISH, cases, sizeof cases / sizeof cases[0]);
}

// The Russian texts as they were designed, except the weekdays, which read "по понедельникам"
// in a daily timer's list of days and "каждый понедельник" of a weekly timer.
TEST(ActionsPageDescribe, EveryKindAndLimitInRussian)
{
    // The same records in the same order as the English table, so a row number means the same case
    // in both. The two spaces after the time belong to the expected text.
    const DescribeCase cases[] = {
        {Timer(TF_DAILY | TF_CONNECT, HM(7, 30), 0, 127), "На 07:30  каждого дня", "Открыть сеанс связи"},
        {Timer(TF_DAILY, HM(7, 30), 0, 0), "На 07:30  каждого дня", "Закрыть сеанс связи"},
        {Timer(TF_DAILY | TF_CONNECT, HM(7, 30), 0, 0x01 | 0x04 | 0x40),
         "На 07:30  по понедельникам, средам и воскресеньям", "Открыть сеанс связи"},
        {Timer(TF_DAILY | TF_CONNECT, HM(7, 30), 0, 0x01 | 0x02), "На 07:30  по понедельникам и вторникам",
         "Открыть сеанс связи"},
        {Timer(TF_DAILY | TF_CONNECT, HM(7, 30), 0, 0x04), "На 07:30  по средам", "Открыть сеанс связи"},
        {Timer(TF_DAILY | TF_CONNECT, HM(7, 30), 0, 127, 30 * 60000, 10 * 60000), "На 07:30  каждого дня",
         "Открыть сеанс связи, пытаться открыть 10 минут(ы), закрыть через 30 минут(ы)"},
        {Timer(TF_ONCE | TF_CONNECT, HM(10, 0), PackTimerDate(5, 3, 2027, 5)), "На 10:00  5 марта 2027 года",
         "Открыть сеанс связи"},
        {Timer(TF_ONCE, HM(23, 59), PackTimerDate(31, 12, 0, 0)), "На 23:59  31 декабря", "Закрыть сеанс связи"},
        {Timer(TF_HOURLY | TF_CONNECT, HM(0, 45)), "На 45 минуту каждого часа", "Открыть сеанс связи"},
        {Timer(TF_HOURLY | TF_CONNECT, HM(0, 5)), "На 05 минуту каждого часа", "Открыть сеанс связи"},
        {Timer(TF_WEEKLY | TF_CONNECT, HM(21, 15), 7u << 28), "На 21:15  каждое воскресенье", "Открыть сеанс связи"},
        {Timer(TF_WEEKLY, HM(6, 0), 1u << 28), "На 06:00  каждый понедельник", "Закрыть сеанс связи"},
        {Timer(TF_WEEKLY, HM(6, 0), 3u << 28), "На 06:00  каждую среду", "Закрыть сеанс связи"},
        {Timer(TF_MONTHLY | TF_CONNECT, HM(8, 0), 3u << 8 | 15), "На 08:00  в 15 день каждого месяца", "Открыть сеанс связи"},
        {Timer(TF_MONTHLY | TF_CONNECT, HM(8, 0), 0), "На 08:00  в день каждого месяца", "Открыть сеанс связи"},
        {Timer(TF_PERIODIC | TF_CONNECT, HM(2, 30)), "Через каждые 02:30", "Открыть сеанс связи"},
        {Timer(TF_PERIODIC, 0, 0, 0, 5 * 60000), "Через каждые 00:00", "Закрыть сеанс связи, закрыть через 5 минут(ы)"},
    };
    ExpectDescribed(LANGUAGE_RUSSIAN, cases, sizeof cases / sizeof cases[0]);
    // The texts are single-byte CP1251: "На " is CD E0 20.
    char setting[TIMER_TEXT_SIZE], action[TIMER_TEXT_SIZE];
    TimerRecord daily = Timer(TF_DAILY, HM(7, 30), 0, 127);
    g_Prop.Language = LANGUAGE_RUSSIAN;
    DescribeTimer(&daily, setting, action);
    g_Prop.Language = LANGUAGE_ENGLISH;
    // The literals in the table have whatever encoding the test was built with; comparing raw
    // bytes ties the result to the code page itself.
    EXPECT_EQ(0, memcmp(setting, "\xCD\xE0\x20", 3));
}

// A page over two connections: Alpha with applications and timers, Beta with nothing stored.
class ActionsPageTest : public ::testing::Test {
protected:
    PageFixture F;

    // Open loads the working copies from these lists, so a test that wants other records must
    // change them before opening the page, or afterwards send LIST_TIMERS_CHANGED as the program
    // does.
    void SetUp() override
    {
        F.Main.AddEntry("Alpha");
        F.Main.AddEntry("Beta");
        // The three records differ in when they start and close: flag 4 closes after connecting
        // and flag 2 when disconnecting. The second has no folder in its name, which tests the
        // shortening of paths.
        F.Main.Lists(0).Apps = {App("C:\\Tools\\dial.exe", 0, "-q"), App("notepad.exe", APP_ON_DISCONNECT | 4),
                                App("C:\\x\\close.exe", 2)};
        F.Main.Lists(0).Timers = {Timer(TF_DAILY | TF_CONNECT, HM(7, 30), 0, 127),
                                  Timer(TF_HOURLY, HM(0, 45)), Timer(TF_PERIODIC | TF_CONNECT, HM(2, 30))};
    }
    void OpenIn(int radio, LONG selected = 0)
    {
        F.Open(ActionsPage, selected);
        ClickIn(F.Page, radio);
    }
    HWND List() { return F.Item(IDC_ACTIONS_LIST); }
    int Rows() { return (int)SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0); }
    std::string Cell(int row, int column)
    {
        char text[512] = "";
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(List(), LVM_GETITEMTEXTA, row, (LPARAM)&item);
        return text;
    }
    std::string Column(int c, int* width)
    {
        char text[128] = "";
        LVCOLUMNA col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = text;
        col.cchTextMax = sizeof text;
        if (!SendMessageA(List(), LVM_GETCOLUMNA, c, (LPARAM)&col))
            return "<none>";
        *width = col.cx;
        return text;
    }
    // A client rectangle starts at 0, so its right edge is the width.
    int ClientWidth()
    {
        RECT r;
        GetClientRect(List(), &r);
        return r.right;
    }
    void SelectRow(int row)
    {
        LVITEMA item = {};
        // State and mask name the same bits, so the row becomes both selected and focused.
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(List(), LVM_SETITEMSTATE, row, (LPARAM)&item);
    }
    // The size is in bytes; callers compare it with a multiple of the record size or divide by
    // that size.
    DWORD BlockSize(DynArray* lists, LONG i) { return DynItemSize(lists, i); }
};

TEST_F(ActionsPageTest, TwoListsBehindTheRadiosWithTheirColumns)
{
    OpenIn(IDC_RUN_APPS_RADIO);
    int w = ClientWidth(), width = 0;
    // Each column gets its share of the width, more when one of its texts needs it.
    EXPECT_EQ("Application name", Column(0, &width));
    // An exact share, because the short application names fit into a third: a list 300 wide gives
    // 100 here and at least 200 to the next column.
    EXPECT_EQ(w / 3, width);
    EXPECT_EQ("Action", Column(1, &width));
    EXPECT_GE(width, 2 * w / 3);
    // LVM_GETSTRINGWIDTHA measures the bare text without the padding of a cell, so this is a lower
    // bound for a column that shows the longest action whole.
    EXPECT_GE(width, (int)SendMessageA(List(), LVM_GETSTRINGWIDTHA, 0,
                                       (LPARAM)"Start when disconnecting, Close after connecting"));
    ASSERT_EQ(3, Rows());
    EXPECT_EQ("dial.exe", Cell(0, 0));
    EXPECT_EQ("Start after connecting", Cell(0, 1));
    EXPECT_EQ("notepad.exe", Cell(1, 0));   // a bare file name is listed whole
    EXPECT_EQ("Start when disconnecting, Close after connecting", Cell(1, 1));
    EXPECT_EQ("close.exe", Cell(2, 0));
    EXPECT_EQ("Start after connecting, Close when disconnecting", Cell(2, 1));

    ClickIn(F.Page, IDC_TIMERS_RADIO);
    EXPECT_EQ("Timer setting", Column(0, &width));
    EXPECT_GE(width, w / 2);
    EXPECT_GE(width, (int)SendMessageA(List(), LVM_GETSTRINGWIDTHA, 0, (LPARAM)"At minute 45 of every hour"));
    EXPECT_EQ("Action", Column(1, &width));
    EXPECT_EQ(w / 2, width);
    // The two kinds share one list view, so switching has to replace the columns. A third one
    // would be left over from the applications.
    EXPECT_EQ("<none>", Column(2, &width));
    ASSERT_EQ(3, Rows());
    EXPECT_EQ("At 07:30 every day", Cell(0, 0));
    EXPECT_EQ("Connect", Cell(0, 1));
    EXPECT_EQ("At minute 45 of every hour", Cell(1, 0));
    EXPECT_EQ("Every 02:30", Cell(2, 0));
    // Switching between the lists is a change of view and not an edit.
    EXPECT_FALSE(F.ApplyEnabled());

    // The mode outlives the page: it comes back showing the timers.
    F.Open(ActionsPage);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(F.Page, IDC_TIMERS_RADIO));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(F.Page, IDC_RUN_APPS_RADIO));
    EXPECT_EQ(3, Rows());
    ClickIn(F.Page, IDC_RUN_APPS_RADIO);
    EXPECT_EQ("dial.exe", Cell(0, 0));

    // Beta has nothing stored: both lists are empty.
    F.Open(ActionsPage, 1);
    EXPECT_EQ(0, Rows());
}

TEST_F(ActionsPageTest, NoConnectionDisablesTheButtons)
{
    // Index 5 lies beyond the two connections of SetUp, so there is no working entry for the
    // buttons to act on.
    OpenIn(IDC_RUN_APPS_RADIO, 5);
    for (int id : {IDC_ACTIONS_ADD, IDC_ACTIONS_DELETE, IDC_ACTIONS_DISABLE})
        EXPECT_FALSE(F.Enabled(id)) << id;
    // Opening again with a valid index shows that the state of the buttons follows the selection.
    OpenIn(IDC_RUN_APPS_RADIO, 0);
    for (int id : {IDC_ACTIONS_ADD, IDC_ACTIONS_DELETE, IDC_ACTIONS_DISABLE})
        EXPECT_TRUE(F.Enabled(id)) << id;
}

TEST_F(ActionsPageTest, DeleteMovesTheLaterRecordsDown)
{
    OpenIn(IDC_TIMERS_RADIO);
    F.Click(IDC_ACTIONS_DELETE);   // nothing selected: nothing happens
    EXPECT_EQ(3, Rows());
    EXPECT_FALSE(F.ApplyEnabled());

    SelectRow(1);
    F.Click(IDC_ACTIONS_DELETE);
    ASSERT_EQ(2, Rows());
    const TimerRecord* t = (const TimerRecord*)DynGet(&TimerLists, 0);
    // Removing the hourly timer in row 1 has to bring the periodic one from index 2 down to 1 and
    // shrink the block from three records to two.
    EXPECT_EQ(2 * sizeof(TimerRecord), BlockSize(&TimerLists, 0));
    EXPECT_EQ((DWORD)(TF_DAILY | TF_CONNECT), t[0].TimerFlags);
    EXPECT_EQ((DWORD)(TF_PERIODIC | TF_CONNECT), t[1].TimerFlags);
    EXPECT_TRUE(F.ApplyEnabled());
    EXPECT_EQ(1, ActionsModified);

    // The row is selected afresh before both deletions, so the test does not depend on what a
    // deletion leaves selected.
    SelectRow(0);
    F.Click(IDC_ACTIONS_DELETE);
    SelectRow(0);
    F.Click(IDC_ACTIONS_DELETE);
    EXPECT_EQ(0, Rows());
    // Dividing by the record size lets a block that keeps fewer bytes than one record count as
    // empty.
    EXPECT_EQ(0u, BlockSize(&TimerLists, 0) / sizeof(TimerRecord));

    ClickIn(F.Page, IDC_RUN_APPS_RADIO);
    // The last row is the other end of the range: no later records have to move, and the ones
    // before it must stay.
    SelectRow(2);
    F.Click(IDC_ACTIONS_DELETE);
    ASSERT_EQ(2, Rows());
    EXPECT_EQ(2 * sizeof(AppRecord), BlockSize(&AppLists, 0));
    EXPECT_EQ("notepad.exe", Cell(1, 0));
}

TEST_F(ActionsPageTest, DisableSwitchesTheShownKindOff)
{
    // One kind is on and the other off, so a click that changed the wrong field would show.
    F.Main.Entry(0)->RunApplications = 1;
    F.Main.Entry(0)->UseTimers = 0;
    OpenIn(IDC_RUN_APPS_RADIO);
    // The box is the inverse of the field: RunApplications of 1 leaves it unchecked, and the click
    // that checks it writes 0.
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(F.Page, IDC_ACTIONS_DISABLE));
    F.Click(IDC_ACTIONS_DISABLE);
    EXPECT_EQ(0u, SelectedWorkingEntry()->RunApplications);
    EXPECT_EQ(0u, SelectedWorkingEntry()->UseTimers);
    EXPECT_TRUE(F.ApplyEnabled());

    ClickIn(F.Page, IDC_TIMERS_RADIO);
    // UseTimers is still 0, so the same box now comes up checked. Clicking clears it and writes 1,
    // while RunApplications keeps the 0 from before.
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(F.Page, IDC_ACTIONS_DISABLE));
    F.Click(IDC_ACTIONS_DISABLE);
    EXPECT_EQ(1u, SelectedWorkingEntry()->UseTimers);
    EXPECT_EQ(0u, SelectedWorkingEntry()->RunApplications);
    EXPECT_EQ(1u, F.Main.Entry(0)->RunApplications);   // the live record waits for Apply
}

TEST_F(ActionsPageTest, ProgramsTimerChangeReloadsEveryTimerList)
{
    OpenIn(IDC_TIMERS_RADIO);
    SelectRow(0);
    F.Click(IDC_ACTIONS_DELETE);   // an unapplied edit, dropped by the reload
    F.Main.Lists(0).Timers = {Timer(TF_WEEKLY | TF_CONNECT, HM(21, 15), 7u << 28)};
    F.Main.Lists(1).Timers = {Timer(TF_HOURLY, 0)};
    SendMessageA(F.Page, MSG_PAGE_STATE, LIST_TIMERS_CHANGED, 0);
    ASSERT_EQ(1, Rows());
    EXPECT_EQ("At 21:15 every Sunday", Cell(0, 0));
    // Beta is not the connection on display, yet its list must hold the new record too: the reload
    // covers more than the selected connection.
    EXPECT_EQ(sizeof(TimerRecord), BlockSize(&TimerLists, 1));
    EXPECT_EQ(3u * sizeof(AppRecord), BlockSize(&AppLists, 0));   // applications untouched

    // Starts at 0 so that the 1 has to come from the page. F.Commit() starts at 1 and could not
    // tell an answer from silence.
    int answer = 0;
    SendMessageA(F.Page, MSG_PAGE_STATE, PAGE_COMMIT, (LPARAM)&answer);
    EXPECT_EQ(1, answer);
}

TEST_F(ActionsPageTest, ApplySendsEveryListAndPostsBit8)
{
    F.Main.Entry(0)->UseTimers = 1;
    OpenIn(IDC_TIMERS_RADIO);
    ApplyActions();   // nothing modified: nothing sent
    F.Main.Pump();
    EXPECT_TRUE(F.Main.MessagesOf(MSG_CLEAR_APPS).empty());
    EXPECT_TRUE(F.Main.MessagesOf(MSG_SETTINGS_CHANGED).empty());

    SelectRow(1);
    F.Click(IDC_ACTIONS_DELETE);
    F.Click(IDC_ACTIONS_DISABLE);
    // Drops what has been recorded so far, so that the table below can be compared with the
    // complete record of one save.
    F.Main.ClearMessages();
    ApplyActions();
    F.Main.Pump();

    struct Expected { UINT Message; WPARAM Index; bool Posted; };
    // Both kinds are cleared before their records are added, and the empty lists of Beta still get
    // their clears. Alpha takes 1 + 3 messages for applications and 1 + 2 for the timers left
    // after the deletion, Beta takes 2, and the notice makes 10. The lists are sent and the notice
    // is posted last, so the main window has all the records when it handles the notice.
    const Expected expected[] = {
        {MSG_CLEAR_APPS, 0, false}, {MSG_ADD_APP, 0, false}, {MSG_ADD_APP, 0, false}, {MSG_ADD_APP, 0, false},
        {MSG_CLEAR_TIMERS, 0, false}, {MSG_ADD_TIMER, 0, false}, {MSG_ADD_TIMER, 0, false},
        {MSG_CLEAR_APPS, 1, false}, {MSG_CLEAR_TIMERS, 1, false},
        {MSG_SETTINGS_CHANGED, 0, true},
    };
    const auto& got = F.Main.Messages();
    // Asserted, not just expected, because the loop below indexes the table by the number of
    // messages received.
    ASSERT_EQ(sizeof expected / sizeof expected[0], got.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(expected[i].Message, got[i].Message) << i;
        EXPECT_EQ(expected[i].Index, got[i].WParam) << i;
        EXPECT_EQ(expected[i].Posted, got[i].Posted) << i;
    }
    EXPECT_EQ(PAGE_ACTIONS, got.back().LParam);
    ASSERT_EQ(2u, F.Main.Lists(0).Timers.size());
    EXPECT_EQ((DWORD)(TF_PERIODIC | TF_CONNECT), F.Main.Lists(0).Timers[1].TimerFlags);
    ASSERT_EQ(3u, F.Main.Lists(0).Apps.size());
    EXPECT_STREQ("notepad.exe", F.Main.Lists(0).Apps[1].FileName);
    EXPECT_STREQ("-q", F.Main.Lists(0).Apps[0].CommandLine);
    // The click on the disable box changed UseTimers from 1 to 0 in the working copy; here that
    // value has reached the live entry.
    EXPECT_EQ(0u, F.Main.Entry(0)->UseTimers);
    EXPECT_EQ(0, ActionsModified);
}

// One run of the application dialog from the page's "Add new...": the script fills it in.
static void AddApplication(PageFixture& f, std::function<void(HWND)> script)
{
    // The script must be registered before the click, because the click does not return until the
    // modal dialog has closed. For the same reason a script has to end by closing the dialog, and
    // the checks can follow the click directly.
    ModalScript modal;
    modal.Expect(f.Language == LANGUAGE_RUSSIAN ? "Новая программа" : "Add new application", script);
    f.Click(IDC_ACTIONS_ADD);
    EXPECT_TRUE(modal.AllRan());
    EXPECT_EQ(0, modal.Unexpected);
}

TEST_F(ActionsPageTest, ApplicationDialogFlagsFromItsRadios)
{
    OpenIn(IDC_RUN_APPS_RADIO, 1);
    struct Case { int When, Size; DWORD Flags; };
    // The two radio groups are combined bit by bit: disconnecting adds 0x01, maximized 0x20 and
    // minimized 0x60, so minimized on disconnecting is 0x61. Minimized contains the bit of
    // maximized, so testing 0x20 alone does not tell the two apart.
    const Case cases[] = {
        {IDC_APP_ON_CONNECT, IDC_APP_NORMAL, 0},       {IDC_APP_ON_DISCONNECT, IDC_APP_NORMAL, 0x01},
        {IDC_APP_ON_CONNECT, IDC_APP_MAXIMIZED, 0x20}, {IDC_APP_ON_DISCONNECT, IDC_APP_MAXIMIZED, 0x21},
        {IDC_APP_ON_CONNECT, IDC_APP_MINIMIZED, 0x60}, {IDC_APP_ON_DISCONNECT, IDC_APP_MINIMIZED, 0x61},
    };
    for (const Case& c : cases)
        AddApplication(F, [&](HWND d) {
            // Checked on all six runs, so that a choice made in one run must not carry over into
            // the next dialog.
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, IDC_APP_ON_CONNECT));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, IDC_APP_NORMAL));
            TypeIn(d, IDC_APP_FILE, "C:\\Program Files\\Mail\\mail.exe");
            TypeIn(d, IDC_APP_ARGUMENTS, "/check");
            ClickIn(d, c.When);
            ClickIn(d, c.Size);
            ClickIn(d, IDOK);
        });
    // Connection 1 is Beta, which began with no applications, so record i of its block belongs to
    // case i.
    const AppRecord* apps = (const AppRecord*)DynGet(&AppLists, 1);
    ASSERT_EQ(6u, DynItemSize(&AppLists, 1) / sizeof(AppRecord));
    for (size_t i = 0; i < 6; i++) {
        EXPECT_EQ(cases[i].Flags, apps[i].AppFlags) << i;
        EXPECT_STREQ("C:\\Program Files\\Mail\\mail.exe", apps[i].FileName);
        EXPECT_STREQ("/check", apps[i].CommandLine);
        // Reads the first four reserved bytes as one DWORD; they must be zero.
        EXPECT_EQ(0u, *(const DWORD*)apps[i].Reserved);
    }
    EXPECT_EQ(6, Rows());
    EXPECT_EQ("mail.exe", Cell(0, 0));
    EXPECT_EQ("Start when disconnecting", Cell(1, 1));
    EXPECT_TRUE(F.ApplyEnabled());
}

TEST_F(ActionsPageTest, ApplicationDialogRefusesAnEmptyFileName)
{
    OpenIn(IDC_RUN_APPS_RADIO, 1);
    // Set inside the script, because the dialog is gone by the time AddApplication returns.
    bool stayedOpen = false;
    AddApplication(F, [&](HWND d) {
        // Arguments without a file name: OK must leave the dialog open and add nothing.
        TypeIn(d, IDC_APP_ARGUMENTS, "/x");
        ClickIn(d, IDOK);
        stayedOpen = IsWindow(d) && IsWindowVisible(d);
        // Painted at once, because the dialog's message loop is held up while the script runs and
        // would not paint before the capture.
        RedrawWindow(d, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        CaptureWindow(d, ArtifactFolder() + "\\settings-actions-app-dialog.bmp");
        ClickIn(d, IDCANCEL);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(0u, DynItemSize(&AppLists, 1) / sizeof(AppRecord));
    EXPECT_EQ(0, Rows());
    EXPECT_FALSE(F.ApplyEnabled());
    // Called directly, without the dialog, an empty file name is also answered with 0.
    EXPECT_EQ(0, AppendApp("", "/x", 0));
}

// In each language: the file dialog's title and filters are the dialog's language's.
TEST_F(ActionsPageTest, BrowsePutsThePickedPathIntoTheFileName)
{
    struct Case { UiLanguage Language; const char* Title; const char* Filters; } cases[] = {
        {LANGUAGE_ENGLISH, "Choose a file", "Executable files|Any files|"},
        {LANGUAGE_RUSSIAN, "Указать файл", "Программы|Все файлы|"},
    };
    for (const Case& c : cases) {
        char dir[MAX_PATH];
        GetCurrentDirectoryA(sizeof dir, dir);
        // A full path, so that the result does not depend on the folder the file dialog opens in.
        std::string picked = std::string(dir) + "\\test_settings.exe";
        // Set before OpenIn, because Open copies it into g_Prop, and AddApplication picks the
        // caption it waits for by it.
        F.Language = c.Language;
        OpenIn(IDC_RUN_APPS_RADIO, 1);
        std::string title, filters, result;
        AddApplication(F, [&](HWND d) {
            ModalScript browse;
            browse.Expect(c.Title, [&](HWND open) {
                // Recorded only when a dialog with this caption has come up; otherwise title stays
                // empty and the comparison at the end fails.
                title = c.Title;
                HWND types = GetDlgItem(open, cmb1);
                for (int i = 0; i < (int)SendMessageA(types, CB_GETCOUNT, 0, 0); i++) {
                    char text[128] = "";
                    SendMessageA(types, CB_GETLBTEXT, i, (LPARAM)text);
                    // Joins the entries of the type box, with a bar after each, so that one
                    // comparison checks their texts, number and order.
                    filters += std::string(text) + "|";
                }
                // The file name control is the edit edt1 in some forms of the common file dialog
                // and the combo box cmb13 in others.
                SetDlgItemTextA(open, GetDlgItem(open, edt1) ? edt1 : cmb13, picked.c_str());
                SendMessageA(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(open, IDOK));
            });
            // A modal dialog within a modal dialog: this click returns once the inner script has
            // closed the file dialog, and the file name can then be read.
            ClickIn(d, IDC_APP_BROWSE);
            EXPECT_TRUE(browse.AllRan());
            result = TextOf(d, IDC_APP_FILE);
            // Cancelled after the path has been read, so no application is added.
            ClickIn(d, IDCANCEL);
        });
        EXPECT_EQ(c.Title, title);
        EXPECT_EQ(c.Filters, filters);
        // Compared without regard to case, as Windows treats file names.
        EXPECT_STRCASEEQ(picked.c_str(), result.c_str());
    }
}

// The page in both languages, with timers of every kind in the list.
TEST_F(ActionsPageTest, Screenshots)
{
    // These four join the three timers of SetUp, and they are added before OpenIn so that the
    // working copies include them. The mask 0x01 | 0x04 | 0x10 of the last one is Monday,
    // Wednesday and Friday.
    F.Main.Lists(0).Timers.push_back(Timer(TF_ONCE | TF_CONNECT, HM(10, 0), PackTimerDate(5, 3, 2027, 5), 0,
                                           30 * 60000, 10 * 60000));
    F.Main.Lists(0).Timers.push_back(Timer(TF_WEEKLY | TF_CONNECT, HM(21, 15), 7u << 28));
    F.Main.Lists(0).Timers.push_back(Timer(TF_MONTHLY, HM(8, 0), 3u << 8 | 15));
    F.Main.Lists(0).Timers.push_back(Timer(TF_DAILY, HM(23, 0), 0, 0x01 | 0x04 | 0x10));
    for (UiLanguage language : {LANGUAGE_ENGLISH, LANGUAGE_RUSSIAN}) {
        // Keeps the pictures of the second language from overwriting those of the first.
        const std::string suffix = language == LANGUAGE_RUSSIAN ? "-ru" : "";
        F.Language = language;
        OpenIn(IDC_RUN_APPS_RADIO);
        // The page is a child window and cannot be seen until its frame is shown. The frame is
        // shown without activation, which leaves the active window as it is.
        ShowWindow(F.Frame, SW_SHOWNOACTIVATE);
        ShowWindow(F.Page, SW_SHOW);
        UpdateWindow(F.Frame);
        RedrawWindow(F.Frame, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(CaptureWindow(F.Page, ArtifactFolder() + "\\settings-actions-page-apps" + suffix + ".bmp"));
        ClickIn(F.Page, IDC_TIMERS_RADIO);
        // The list has new columns and rows after the click, and RDW_UPDATENOW has them painted
        // before the call returns, without a message loop, so the capture shows the timers.
        RedrawWindow(F.Frame, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(CaptureWindow(F.Page, ArtifactFolder() + "\\settings-actions-page-timers" + suffix + ".bmp"));
        F.Close();
    }
}
