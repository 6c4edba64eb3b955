// The tray menu's language submenu: its items in the program's language, the stored choice
// checked, and a choice made with the keyboard stored for the next start.
#include "window_fixture.h"
#include "support/registry_sandbox.h"
#include "program/shell/startup.h"
#include "program/shell/tray.h"
#include "program/engine/text_numbers.h"
#include "program/store/language_choice.h"

namespace {

// Filled by DriveMenu on its own thread and read by the test once Open has returned. Checked runs
// parallel to Languages, separators included, so the same index means the same submenu item in
// both.
struct Seen {
    std::vector<std::string> Items;      // the tray menu's items (separators as "")
    std::vector<std::string> Languages;  // the submenu's items
    std::vector<bool> Checked;
};

// "#32768" is the window class the system gives every popup menu. The process id keeps out menus
// of other programs, and returning TRUE goes on to the next window, so that an open submenu is
// found as well as its parent.
BOOL CALLBACK FindMenu(HWND w, LPARAM found)
{
    char cls[16];
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(w) && GetClassNameA(w, cls, sizeof cls) &&
        !strcmp(cls, "#32768")) {
        ((std::vector<HWND>*)found)->push_back(w);
    }
    return TRUE;
}

std::vector<HWND> MenuWindows()
{
    std::vector<HWND> found;
    EnumWindows(FindMenu, (LPARAM)&found);
    return found;
}

// Reads by position because separators have no text to look up; for them the buffer keeps its
// initial "". When `checked` is given it grows by one entry per item.
std::vector<std::string> ItemTexts(HMENU menu, std::vector<bool>* checked = nullptr)
{
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        char text[256] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        texts.push_back(text);
        if (checked)
            checked->push_back((GetMenuState(menu, i, MF_BYPOSITION) & MF_CHECKED) != 0);
    }
    return texts;
}

struct Drive {
    Seen* seen;
    int pick;   // the submenu's item to choose with the keyboard, or -1 to close the menu
};

// On a thread of its own while the menu runs: reads the menu, goes down to "Language" with the
// arrow keys, opens it, reads it and chooses item `pick` (or closes the menus).
DWORD WINAPI DriveMenu(void* p)
{
    Drive* d = (Drive*)p;
    std::vector<HWND> windows;
    // The menu may not be up yet when this thread starts, so it is polled for up to 250 × 20 ms,
    // about 5 seconds.
    for (int i = 0; i < 250 && windows.empty(); i++, Sleep(20))
        windows = MenuWindows();
    if (windows.empty())
        return 0;
    HWND top = windows[0];
    HMENU menu = (HMENU)SendMessageA(top, MN_GETHMENU, 0, 0);
    d->seen->Items = ItemTexts(menu);
    // The submenu is found by its handle and not by its text, so the search works in either
    // language. If several items had submenus, the last would win.
    int language = -1;
    for (int i = 0; i < GetMenuItemCount(menu); i++)
        if (GetSubMenu(menu, i))
            language = i;
    HMENU sub = language >= 0 ? GetSubMenu(menu, language) : NULL;
    // Keys are posted, so the highlight is read back after each pause instead of counting presses.
    // The limit of 20 ends the loop if the item never lights up.
    for (int press = 0; sub && press < 20 && !(GetMenuState(menu, language, MF_BYPOSITION) & MF_HILITE); press++) {
        PostMessageA(top, WM_KEYDOWN, VK_DOWN, 0);
        Sleep(50);
    }
    if (sub) {
        d->seen->Languages = ItemTexts(sub, &d->seen->Checked);
        PostMessageA(top, WM_KEYDOWN, VK_RIGHT, 0);
        std::vector<HWND> open;
        for (int i = 0; i < 100 && open.size() < 2; i++, Sleep(20))
            open = MenuWindows();
        // The enumeration order does not tell parent from submenu, so the submenu is whichever
        // window is not `top`.
        HWND second = open.size() >= 2 ? (open[0] == top ? open[1] : open[0]) : NULL;
        // The highlight is tested before each key, so an item already highlighted is chosen
        // without moving. With item 0 lit and pick 2, two Downs are posted and the third pass
        // posts Enter.
        for (int press = 0; second && d->pick >= 0 && press < 10; press++) {
            if (GetMenuState(sub, d->pick, MF_BYPOSITION) & MF_HILITE) {
                PostMessageA(second, WM_KEYDOWN, VK_RETURN, 0);
                return 0;
            }
            PostMessageA(second, WM_KEYDOWN, VK_DOWN, 0);
            Sleep(50);
        }
    }
    // Reached when nothing was chosen. Escape closes one menu level at a time, hence the second
    // round after a pause; a menu left open would keep the SendMessageA in Open from returning.
    for (HWND w : MenuWindows())
        PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, 0);
    Sleep(50);
    for (HWND w : MenuWindows())
        PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, 0);
    return 0;
}

class LanguageMenuTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ResetConnections({"Alpha"});
        BuildRows();
    }
    void TearDown() override
    {
        // The loaded texts are shared by the whole process, so Russian is put back even when a
        // failed assertion leaves the test while English is loaded.
        LoadProgramTexts("orvstr.dll", LANGUAGE_RUSSIAN);
        WindowTest::TearDown();
    }
    // The thread has to start before the message is sent, since the call does not return while the
    // menu runs. `seen` and `d` live on this stack frame, so the thread is waited for before they
    // go away.
    Seen Open(int pick)
    {
        Seen seen;
        Drive d = {&seen, pick};
        HANDLE thread = CreateThread(NULL, 0, DriveMenu, &d, 0, NULL);
        SendMessageA(window, MSG_TRAY_NOTIFY, TRAY_ICON_ID, WM_RBUTTONDOWN);
        WaitForSingleObject(thread, 10000);
        CloseHandle(thread);
        PumpMessages();
        return seen;
    }
};

// The bytes are taken as unsigned, because a signed char would never compare at or above 0xC0.
bool HasCyrillic(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0xC0 || c == 0xA8 || c == 0xB8)
            return true;
    return false;
}

}  // namespace

TEST_F(LanguageMenuTest, ItemsInTheProgramsLanguageAndAChoiceStoredForTheNextStart)
{
    RegistrySandbox sandbox;
    ASSERT_TRUE(sandbox.Active());
    ASSERT_TRUE(LoadProgramTexts("orvstr.dll", LANGUAGE_ENGLISH));
    Seen seen = Open(2);   // English
    ASSERT_EQ(11u, seen.Items.size());
    EXPECT_EQ("Confirm hang-up", seen.Items[0]);
    EXPECT_EQ("Usage report...", seen.Items[7]);
    EXPECT_EQ("Language", seen.Items[8]);
    EXPECT_EQ("Exit", seen.Items[10]);
    for (const std::string& item : seen.Items)
        EXPECT_FALSE(HasCyrillic(item)) << item;
    std::vector<std::string> languages = {"Automatic", "Russian", "English", "", "(from the next start)"};
    EXPECT_EQ(languages, seen.Languages);
    // The marks are read before the key that chooses, so they show the choice stored before this
    // call, here Automatic, although English is picked in the same run.
    std::vector<bool> automatic = {true, false, false, false, false};
    EXPECT_EQ(automatic, seen.Checked);
    EXPECT_EQ((DWORD)LANGUAGE_PICK_ENGLISH, ReadLanguageOverride());
    EXPECT_EQ(LANGUAGE_RUSSIAN + 0, ProgramLanguage() + 0) << "the running program keeps its language";

    // In Russian, the stored choice checked; choosing "Automatic" stores it.
    ASSERT_TRUE(LoadProgramTexts("orvstr.dll", LANGUAGE_RUSSIAN));
    seen = Open(0);
    languages = {"Автоматически", "Русский", "English", "", "(со следующего запуска)"};
    EXPECT_EQ(languages, seen.Languages);
    std::vector<bool> english = {false, false, true, false, false};
    EXPECT_EQ(english, seen.Checked);
    EXPECT_EQ((DWORD)LANGUAGE_AUTOMATIC, ReadLanguageOverride());
}
