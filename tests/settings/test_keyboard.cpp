// The settings dialog at the keyboard, by real key presses and clicks (SendInput) through the
// message loop the program runs (IsPropDialogMessage first): Enter in the new-number edit, the
// focus and selection after "Add phone", the connection page's up-downs, one tab stop per radio
// group with the arrows inside it, and the calendar's month.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <atomic>
#include <set>
#include <thread>
#include "frame_fixture.h"
#include "page_fixture.h"
#include "actions_clock.h"
#include "settings/actions.h"
#include "support/real_input.h"
#include "common/messages.h"

namespace {

// The program's loop for `ms` milliseconds: the settings dialog sees every message first.
void PumpDialog(DWORD ms = 200)
{
    DWORD until = GetTickCount() + ms;
    MSG msg;
    do {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (IsPropDialogMessage(&msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while ((LONG)(GetTickCount() - until) < 0);
}

void Press(WORD vk, bool alt = false, bool shift = false)
{
    // Keys go to the active window: a window of a test running beside this one must not have
    // taken that place.
    HWND root = GetFocus() ? GetAncestor(GetFocus(), GA_ROOT) : NULL;
    if (root && GetForegroundWindow() != root)
        SetForegroundWindow(root);
    real_input::Key(vk, alt, shift);
    PumpDialog();
}

void ClickOn(HWND w)
{
    real_input::Click(w);
    PumpDialog();
}

class KeyboardTest : public ::testing::Test {
protected:
    FrameFixture f;
    ConnectionEntry* live = nullptr;
    HWND page = NULL;

    void SetUp() override
    {
        live = f.Main.AddEntry("Office", {"5550100"});
        live->Timeout = 3000;
        live->DialingMode = 'T';
        f.Main.AddEntry("Home");
        ASSERT_NE(nullptr, f.Open(false, true));
        SetForegroundWindow(f.Frame);
        PumpDialog();
        page = g_Prop.CurrentPage;
    }
    HWND Item(int id) { return GetDlgItem(page, id); }
    ConnectionEntry* Work() { return SelectedWorkingEntry(); }
    int Selected() { return (int)SendMessageA(Item(1007), LB_GETCURSEL, 0, 0); }
    std::string Text(int id)
    {
        char text[64] = "";
        GetWindowTextA(Item(id), text, sizeof text);
        return text;
    }
};

}  // namespace

TEST_F(KeyboardTest, EnterInTheNumberEditAddsTheNumberElsewhereItIsOk)
{
    ClickOn(Item(1033));
    ASSERT_EQ(Item(1033), GetFocus());
    real_input::Type("5550999");
    Press(VK_RETURN);
    EXPECT_EQ(2u, Work()->PhoneCount) << "Enter added the number";
    EXPECT_EQ(0, g_Prop.Ended) << "the dialog is still open";
    EXPECT_TRUE(f.Main.MessagesOf(MSG_SETTINGS_CHANGED).empty()) << "nothing was applied";
    EXPECT_EQ("", Text(1033));

    ClickOn(Item(1003));   // the user name: Enter is the frame's OK there
    Press(VK_RETURN);
    EXPECT_EQ(1, g_Prop.Ended);
    EXPECT_FALSE(f.Main.MessagesOf(MSG_SETTINGS_CHANGED).empty()) << "OK applied the new number";
}

TEST_F(KeyboardTest, AfterAddPhoneTheFocusIsOnTheEditAndTheNewNumberSelected)
{
    ClickOn(Item(1033));
    real_input::Type("5550201");
    PumpDialog();
    ClickOn(Item(1009));   // "&Add phone" by the mouse
    ASSERT_EQ(2u, Work()->PhoneCount);
    EXPECT_EQ(Item(1033), GetFocus());
    EXPECT_EQ(1, Selected()) << "the number just added";

    real_input::Type("5550202");
    Press('A', true);      // Alt+A
    ASSERT_EQ(3u, Work()->PhoneCount);
    EXPECT_EQ(Item(1033), GetFocus());
    EXPECT_EQ(2, Selected());

    Press(VK_TAB);         // Tab works again: on to the next control
    EXPECT_NE(Item(1033), GetFocus());
    EXPECT_TRUE(GetFocus() != NULL && IsChild(f.Frame, GetFocus()));

    // "&Delete phone" now removes the added number, not the main one.
    ClickOn(Item(1010));
    ASSERT_EQ(2u, Work()->PhoneCount);
    EXPECT_STREQ("5550100", Work()->Phones[0]);
    EXPECT_STREQ("5550201", Work()->Phones[1]);
}

TEST_F(KeyboardTest, TheConnectionPagesUpDownsWorkFromTheKeyboard)
{
    ClickOn(Item(1017));   // the prefix, then Tab to the time-out
    Press(VK_TAB);
    ASSERT_EQ(Item(1154), GetFocus()) << "the time-out text is the next stop";
    EXPECT_EQ("03", Text(1154));
    Press(VK_UP);
    EXPECT_EQ(4000u, Work()->Timeout);
    EXPECT_EQ("04", Text(1154));
    EXPECT_EQ(Item(1154), GetFocus()) << "the arrow changes the value, not the focus";
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(2000u, Work()->Timeout);

    Press(VK_TAB);
    ASSERT_EQ(Item(1159), GetFocus()) << "then the dialing mode";
    EXPECT_EQ("tone mode", Text(1159));
    Press(VK_DOWN);
    EXPECT_EQ('P', Work()->DialingMode);
    EXPECT_EQ("pulse mode", Text(1159));
    Press(VK_UP);
    Press(VK_UP);
    EXPECT_EQ(' ', Work()->DialingMode);
    EXPECT_EQ("default", Text(1159));
    EXPECT_EQ(1, ConnectionModified);
}

// Tab from the "fixed amount:" radio leaves the free-hours group at once; the arrows move the
// choice within it.
TEST_F(KeyboardTest, RadioGroupsAreOneTabStopWithArrowsInside)
{
    f.ChooseTab(2);
    page = g_Prop.CurrentPage;
    ASSERT_TRUE(Item(1158) != NULL);
    ClickOn(Item(1158));
    ASSERT_EQ(Item(1158), GetFocus());
    Press(VK_DOWN);
    EXPECT_EQ(Item(1155), GetFocus());
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, 1155));
    EXPECT_EQ(1u, Work()->FreeHoursFromTo);
    Press(VK_TAB);
    HWND next = GetFocus();
    EXPECT_TRUE(next != Item(1157) && next != Item(1158) && next != Item(1155)) << "one stop for the group";

    // In every template of the dialog, each group of radios has at most one tab stop.
    for (int tab = 0; tab < 5; tab++) {
        f.ChooseTab(tab);
        int stops = 0;
        for (HWND c = GetWindow(g_Prop.CurrentPage, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            LONG style = GetWindowLongA(c, GWL_STYLE);
            if (style & WS_GROUP)
                stops = 0;
            if ((style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && (style & WS_TABSTOP))
                EXPECT_LE(++stops, 1) << "tab " << tab << ", control " << GetDlgCtrlID(c);
        }
    }
}

namespace {

// The window with the keyboard focus in thread `thread`.
HWND FocusOf(DWORD thread)
{
    GUITHREADINFO info = {sizeof info};
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : NULL;
}

HWND WaitDialogOf(DWORD thread, const char* caption)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < 5000; Sleep(20)) {
        HWND w = FindWindowA("#32770", caption);
        if (w && IsWindowVisible(w) && GetWindowThreadProcessId(w, NULL) == thread) {
            Sleep(200);
            return w;
        }
    }
    return NULL;
}

void KeyFromHand(WORD vk, bool shift = false)
{
    real_input::Key(vk, false, shift);
    Sleep(150);
}

}  // namespace

// The application dialog: Tab visits each radio group once; Down within a group moves the choice.
TEST_F(KeyboardTest, TheApplicationDialogHasOneTabStopPerRadioGroup)
{
    f.ChooseTab(1);
    DWORD ui = GetCurrentThreadId();
    std::vector<int> visited;
    bool disconnectChecked = false;
    std::atomic<bool> done(false);
    std::thread hand([&] {
        HWND d = WaitDialogOf(ui, "Add new application");
        if (d) {
            for (int i = 0; i < 9; i++) {
                visited.push_back(GetDlgCtrlID(FocusOf(ui)));
                KeyFromHand(VK_TAB);
            }
            // On to the "Action:" group and down to its second choice.
            for (int i = 0; i < 12 && GetDlgCtrlID(FocusOf(ui)) != IDC_APP_ON_CONNECT; i++)
                KeyFromHand(VK_TAB);
            KeyFromHand(VK_DOWN);
            disconnectChecked = IsDlgButtonChecked(d, IDC_APP_ON_DISCONNECT) == BST_CHECKED;
            KeyFromHand(VK_ESCAPE);
            for (int i = 0; i < 20 && IsWindow(d); i++, Sleep(100))
                PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
        }
        done = true;
    });
    RunAppDialog(f.Frame);
    hand.join();
    // Nine Tabs go round the dialog's seven stops (file, Browse, command line, the two groups,
    // OK, Cancel) once and further: each group is met as one stop, its checked button.
    std::set<int> action, size;
    for (int id : visited) {
        if (id == IDC_APP_ON_CONNECT || id == IDC_APP_ON_DISCONNECT)
            action.insert(id);
        if (id >= IDC_APP_MINIMIZED && id <= IDC_APP_NORMAL)
            size.insert(id);
    }
    EXPECT_EQ(std::set<int>{IDC_APP_ON_CONNECT}, action);
    EXPECT_EQ(std::set<int>{IDC_APP_NORMAL}, size);
    EXPECT_TRUE(disconnectChecked) << "Down moves the choice within the group";
}

// The calendar from the keyboard: Shift+Tab from the day to the month, Up for the next month,
// Tab back to the day, Right for the next day, Enter.
TEST_F(KeyboardTest, TheCalendarsMonthAndDayFromTheKeyboard)
{
    FixedClock clock(2027, 3, 10, 10, 0);
    DWORD ui = GetCurrentThreadId();
    int firstFocus = 0, monthFocus = 0;
    std::string header;
    std::thread hand([&] {
        HWND d = WaitDialogOf(ui, "Calendar");
        if (d) {
            firstFocus = GetDlgCtrlID(FocusOf(ui));
            KeyFromHand(VK_TAB, true);
            monthFocus = GetDlgCtrlID(FocusOf(ui));
            KeyFromHand(VK_UP);
            char text[128] = "";
            GetDlgItemTextA(d, IDC_CALENDAR_HEADER, text, sizeof text);
            header = text;
            KeyFromHand(VK_TAB);
            KeyFromHand(VK_RIGHT);
            KeyFromHand(VK_RETURN);
            for (int i = 0; i < 20 && IsWindow(d); i++, Sleep(100))
                PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
        }
    });
    DWORD date = RunCalendar(f.Frame);
    hand.join();
    // 1 March 2027 is a Monday: the 10th is cell 9.
    EXPECT_EQ(CALENDAR_CELL_ID(9), firstFocus) << "the chosen day";
    EXPECT_EQ(IDC_CALENDAR_HEADER, monthFocus);
    char expected[128];
    FormatDateText(10, 4, 2027, expected, sizeof expected);
    EXPECT_EQ(expected, header);
    EXPECT_EQ(PackTimerDate(11, 4, 2027, WeekdayOfDate(2027, 4, 11)), date);
}
