// The message server: requests for connections that do not exist, the list buffers and their
// size words, the posted actions of records that went away, and the opening of the settings
// dialog with its three failure texts.
#include "scenario.h"
#include "program/shell/message_server.h"
#include "program/shell/startup.h"
#include "common/language.h"
#include <commctrl.h>
#include <string.h>

namespace {

struct Request {
    UINT Message;
    const char* Name;
};

const Request kIndexedRequests[] = {
    {MSG_READ_LOG, "MSG_READ_LOG"},         {MSG_CLEAR_LOG, "MSG_CLEAR_LOG"},
    {MSG_ADD_APP, "MSG_ADD_APP"},           {MSG_READ_APPS, "MSG_READ_APPS"},
    {MSG_CLEAR_APPS, "MSG_CLEAR_APPS"},     {MSG_ADD_TIMER, "MSG_ADD_TIMER"},
    {MSG_READ_TIMERS, "MSG_READ_TIMERS"},   {MSG_CLEAR_TIMERS, "MSG_CLEAR_TIMERS"},
    {MSG_READ_PREV_MONTH, "MSG_READ_PREV_MONTH"}, {MSG_READ_SOUNDS, "MSG_READ_SOUNDS"},
    {MSG_WRITE_SOUNDS, "MSG_WRITE_SOUNDS"}, {MSG_CLEAR_SOUNDS, "MSG_CLEAR_SOUNDS"},
    {MSG_READ_PREV_MONTH_COST64, "MSG_READ_PREV_MONTH_COST64"}, {MSG_READ_TRAFFIC, "MSG_READ_TRAFFIC"},
};

// A 2048-byte request buffer: the size word, then a fill pattern that must survive.
struct Buffer {
    BYTE Bytes[2048];
    explicit Buffer(DWORD sizeWord)
    {
        memset(Bytes, 0xCC, sizeof Bytes);
        memcpy(Bytes, &sizeWord, sizeof sizeWord);
    }
    bool Untouched(DWORD sizeWord) const
    {
        if (memcmp(Bytes, &sizeWord, sizeof sizeWord) != 0)
            return false;
        for (size_t i = sizeof sizeWord; i < sizeof Bytes; i++)
            if (Bytes[i] != 0xCC)
                return false;
        return true;
    }
};

std::vector<std::string> g_actions;

void RecordRunApps(ConnectionEntry* e, DWORD which)
{
    g_actions.push_back(std::string("run ") + e->EntryName + " " + std::to_string(which));
}
void RecordCopyIp(ConnectionEntry* e)
{
    g_actions.push_back(std::string("copy ") + e->EntryName);
}
void RecordSound(ConnectionEntry* e, DWORD which)
{
    g_actions.push_back(std::string("sound ") + e->EntryName + " " + std::to_string(which));
}

}  // namespace

class Messages : public Scenario {
protected:
    void SetUp() override
    {
        Scenario::SetUp();
        AddConnection({"Work", {"111"}, nullptr});
        AddConnection({"Home", {"222"}, nullptr});
        Layout();
        saved_ = g_EntryActions;
        g_EntryActions = EntryActions{RecordRunApps, RecordCopyIp, RecordSound};
        g_actions.clear();
    }
    void TearDown() override
    {
        g_EntryActions = saved_;
        CloseSettingsDialog();
        Scenario::TearDown();
    }
    EntryActions saved_;
};

TEST_F(Messages, RequestForAMissingConnectionAnswersZeroAndTouchesNothing)
{
    for (const Request& r : kIndexedRequests) {
        for (WPARAM index : {(WPARAM)2, (WPARAM)-1, (WPARAM)100000}) {
            Buffer b(sizeof b.Bytes);
            EXPECT_EQ(0, SendMessageA(Window, r.Message, index, (LPARAM)b.Bytes)) << r.Name << " " << index;
            EXPECT_TRUE(b.Untouched(sizeof b.Bytes)) << r.Name << " " << index;
            EXPECT_EQ(0, SendMessageA(Window, r.Message, index, 0)) << r.Name << " size query";
        }
    }
}

// The previous month's 64-bit cost before any previous month is stored: answered 0, the
// caller's figure left as it was (the caller then shows the designed record's).
TEST_F(Messages, PreviousMonthCostNotYetStored)
{
    ULONGLONG cost = 0x1234;
    EXPECT_EQ(0, SendMessageA(Window, MSG_READ_PREV_MONTH_COST64, 0, (LPARAM)&cost));
    EXPECT_EQ(0x1234u, cost);
    EXPECT_EQ(0, SendMessageA(Window, MSG_READ_PREV_MONTH_COST64, 0, 0));
}

TEST_F(Messages, EmptyListsAnswerZeroAndLeaveTheBuffer)
{
    for (UINT m : {MSG_READ_LOG, MSG_READ_APPS, MSG_READ_TIMERS}) {
        EXPECT_EQ(0, SendMessageA(Window, m, 0, 0)) << m;
        Buffer b(776);
        EXPECT_EQ(0, SendMessageA(Window, m, 0, (LPARAM)b.Bytes)) << m;
        EXPECT_TRUE(b.Untouched(776)) << m;
    }
}

TEST_F(Messages, UndersizedListBufferIsNeverFilled)
{
    // The lists live under the connection's registry key; a scratch key stands in for it.
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\OrvantaTests\\Engine\\Work", 0, NULL, 0,
                                             KEY_ALL_ACCESS, NULL, &key, NULL));
    Entry(0)->SettingsKey = key;
    SendMessageA(Window, MSG_CLEAR_TIMERS, 0, 0);
    SendMessageA(Window, MSG_CLEAR_APPS, 0, 0);
    TimerRecord timers[2] = {{0, 36000000, 0, 0, TF_CONNECT | TF_DAILY, 0, 0, 0},
                             {0, 600000, 0, 0, TF_HOURLY, 0, 0, 0}};
    for (TimerRecord& t : timers)
        SendMessageA(Window, MSG_ADD_TIMER, 0, (LPARAM)&t);
    AppRecord app = {};
    lstrcpyA(app.FileName, "C:\\windows\\notepad.exe");
    SendMessageA(Window, MSG_ADD_APP, 0, (LPARAM)&app);

    LRESULT needed = SendMessageA(Window, MSG_READ_TIMERS, 0, 0);
    EXPECT_EQ((LRESULT)(2 * sizeof(TimerRecord)), needed) << "the list store keeps what was added";
    struct Case {
        UINT Read;
        DWORD Needed;
    } cases[] = {{MSG_READ_TIMERS, 2 * sizeof(TimerRecord)}, {MSG_READ_APPS, sizeof(AppRecord)}};
    for (const Case& c : cases) {
        EXPECT_EQ((LRESULT)c.Needed, SendMessageA(Window, c.Read, 0, 0)) << c.Read;
        for (DWORD size : {c.Needed - 1, (DWORD)4, (DWORD)0}) {
            Buffer b(size);
            EXPECT_EQ((LRESULT)c.Needed, SendMessageA(Window, c.Read, 0, (LPARAM)b.Bytes)) << c.Read << " " << size;
            EXPECT_TRUE(b.Untouched(size)) << c.Read << " " << size;
        }
        Buffer b(c.Needed);
        EXPECT_EQ(1, SendMessageA(Window, c.Read, 0, (LPARAM)b.Bytes)) << c.Read;
        EXPECT_EQ(0xCC, b.Bytes[c.Needed]) << "nothing past the stated size";
    }
    Buffer b(2 * sizeof(TimerRecord));
    SendMessageA(Window, MSG_READ_TIMERS, 0, (LPARAM)b.Bytes);
    EXPECT_EQ(0, memcmp(timers, b.Bytes, sizeof timers));

    SendMessageA(Window, MSG_CLEAR_TIMERS, 0, 0);
    SendMessageA(Window, MSG_CLEAR_APPS, 0, 0);
    EXPECT_EQ(0, SendMessageA(Window, MSG_READ_TIMERS, 0, 0));
    Entry(0)->SettingsKey = NULL;
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\OrvantaTests\\Engine\\Work");
}

TEST_F(Messages, PostedActionOfARecordThatWentAwayDoesNothing)
{
    ConnectionEntry* work = Entry(0);
    ConnectionEntry* home = Entry(1);
    PostMessageA(Window, MSG_RUN_APPS, ACTION_CONNECT, (LPARAM)work);
    PostMessageA(Window, MSG_COPY_IP, 0, (LPARAM)work);
    PostMessageA(Window, MSG_PLAY_EVENT_SOUND, ACTION_DISCONNECT, (LPARAM)home);
    PostMessageA(Window, MSG_RUN_APPS, ACTION_DISCONNECT, (LPARAM)home);
    // Before the messages are handled, "Work" leaves the array and "Home" grows a phone
    // (which moves its block).
    DynRemove(&g_Connections, 0);
    ConnectionEntry* moved = (ConnectionEntry*)DynResize(&g_Connections, 0, ENTRY_SIZE_FOR(40), TRUE);
    ASSERT_NE(home, moved);
    PostMessageA(Window, MSG_PLAY_EVENT_SOUND, ACTION_CONNECT, (LPARAM)moved);
    PostMessageA(Window, MSG_COPY_IP, 0, (LPARAM)&g_Connections);   // not a record at all
    PostMessageA(Window, MSG_RUN_APPS, ACTION_CONNECT, 0);
    Pump();
    EXPECT_EQ(std::vector<std::string>{"sound Home 1"}, g_actions);
}

TEST_F(Messages, FindPhoneWithoutRecordOrNumberAnswersZero)
{
    char number[PHONE_SLOT] = "111";
    EXPECT_EQ(0, SendMessageA(Window, MSG_FIND_PHONE, 0, (LPARAM)number));
    EXPECT_EQ(0, SendMessageA(Window, MSG_FIND_PHONE, (WPARAM)Entry(0), 0));
}

TEST_F(Messages, DialogMessagesGetDefaultProcessing)
{
    for (UINT m : {(UINT)MSG_QUERY_CLOSE, (UINT)MSG_PAGE_STATE, (UINT)MSG_LIST_CHANGED, (UINT)WM_APP, (UINT)(WM_APP + 26)}) {
        LRESULT result = 77;
        EXPECT_EQ(0, HandlePrivateMessage(Window, m, 0, 0, &result)) << m;
    }
}

TEST_F(Messages, SettingsLibraryFailuresAreShownInTheLastRow)
{
    struct Case {
        const char* Library;
        int Text;
    } cases[] = {{"no-such-library.dll", 8}, {"settings_nocreate.dll", 7}, {"settings_nodialog.dll", 6}};
    for (const Case& c : cases) {
        OpenSettingsDialogFrom(c.Library);
        EntryView* last = Row(g_Rows.Count - 1);
        EXPECT_STREQ(Text(c.Text), last->Label) << c.Library;
        EXPECT_EQ(strlen(Text(c.Text)), last->LabelLength) << c.Library;
        EXPECT_EQ(nullptr, g_App.SettingsLibrary) << c.Library;
        EXPECT_EQ(nullptr, g_App.SettingsDialog) << c.Library;
        EXPECT_EQ(nullptr, g_App.DialogFilter) << c.Library;
        EXPECT_EQ(nullptr, GetModuleHandleA(c.Library)) << "freed: " << c.Library;
    }
    g_Options.StatusLine = 0;   // then the settings row is the last one
    Layout();
    OpenSettingsDialogFrom("no-such-library.dll");
    EXPECT_STREQ(Text(8), Row(g_Rows.Count - 1)->Label);
    EXPECT_EQ((DWORD)CMD_SETTINGS, Row(g_Rows.Count - 1)->Command);
}

TEST_F(Messages, SettingsDialogIsTheRealFrameCentredAndOpenedOnce)
{
    // The dialog speaks the program's choice; this test reads its English caption.
    SetPropA(g_App.MainWindow, LANGUAGE_PROPERTY, (HANDLE)(ULONG_PTR)(LANGUAGE_ENGLISH + 1));
    OpenSettingsDialogFrom("orvanta0.dll");
    HWND dialog = g_App.SettingsDialog;
    ASSERT_NE(nullptr, dialog);
    EXPECT_NE(nullptr, g_App.DialogFilter);
    char caption[64] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ("Orvanta customizing", caption);
    EXPECT_EQ(2, SendDlgItemMessageA(dialog, 1000, LVM_GETITEMCOUNT, 0, 0)) << "the program's two connections";
    RECT r;
    GetWindowRect(dialog, &r);
    EXPECT_EQ((g_App.ScreenWidth - (r.right - r.left)) / 2, r.left);
    EXPECT_EQ((g_App.ScreenHeight - (r.bottom - r.top)) / 2, r.top);
    EXPECT_TRUE(IsWindowVisible(dialog));

    OpenSettingsDialogFrom("orvanta0.dll");
    EXPECT_EQ(dialog, g_App.SettingsDialog) << "an open dialog is only brought to the front";

    // Cancel ends the dialog; the message loop learns it from MSG_QUERY_CLOSE.
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    LONG ended = 0;
    EXPECT_EQ(1, SendMessageA(dialog, MSG_QUERY_CLOSE, 0, (LPARAM)&ended));
    EXPECT_EQ(1, ended);
}
