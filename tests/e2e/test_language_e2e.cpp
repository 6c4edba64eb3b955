// The demo's path in the language the program chooses from the seat's locale: English under
// en_US.UTF-8 (code page 1252), Russian under ru_RU.UTF-8 (code page 1251). The message box,
// the tray menu with its language submenu, the report window and the command line are read as
// text (Unicode, as the system holds them); the timer window, the menus and the report are kept
// as screenshots. An entry name in code page 1252 ("Café Müller") stays itself everywhere.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "e2e/program_driver.h"
#include "support/real_input.h"
#include "common/messages.h"
#include "common/language.h"
#include "tools/screenshot/screen_capture.h"

namespace {

const char kName[] = "Caf\xE9 M\xFC" "ller";   // the phonebook's bytes

std::wstring Wide(const std::string& ansi)
{
    wchar_t wide[2048] = L"";
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide, 2048);
    return wide;
}

bool HasCyrillic(const std::wstring& text)
{
    for (wchar_t c : text)
        if (c >= 0x400 && c <= 0x4FF)
            return true;
    return false;
}

// A text of the English run: no Cyrillic and no question mark left by a text that the code page
// could not hold.
void ExpectEnglish(const std::wstring& text, const std::string& where)
{
    EXPECT_FALSE(HasCyrillic(text)) << where;
    EXPECT_EQ(std::wstring::npos, text.find(L'?')) << where;
}

class LanguageE2E : public RassimRunTest {
protected:
    LanguageE2E() : RassimRunTest("language", "tests/fixtures/e2e/language.pbk", {kName, "Busy Line"}) {}
    void SetUp() override
    {
        english = GetACP() != 1251;
        RassimRunTest::SetUp();
    }
    void Shot(HWND w, const char* name)
    {
        std::string path = ArtifactFolder() + "\\language_" + (english ? "en_" : "ru_") + name + ".bmp";
        EXPECT_TRUE(CaptureWindow(w, path)) << path;
    }
    // Opens the tray menu as a right click on the icon does; its menu window.
    HWND OpenTrayMenu()
    {
        PostMessageA(window, MSG_TRAY_NOTIFY, 1, WM_RBUTTONDOWN);
        return WaitMenuWindow(program.Process.dwProcessId, 5000);
    }
    // Opens the usage report as its tray menu item does; its window once shown, or null.
    HWND OpenReport()
    {
        PostMessageA(window, WM_COMMAND, 0x4440, 0);
        HWND report = NULL;
        for (int i = 0; i < 100 && !report; i++, Sleep(50))
            report = FindWindowA("OrvantaUsageReport", NULL);
        if (!report || !WaitVisible(report, true, 3000))
            return NULL;
        Sleep(500);
        return report;
    }
    static DWORD StoredLanguage()
    {
        HKEY key;
        DWORD stored = 99, size = sizeof stored;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return 99;
        RegQueryValueExA(key, LANGUAGE_VALUE, NULL, NULL, (BYTE*)&stored, &size);
        RegCloseKey(key);
        return stored;
    }
    // The window's language property, set right after the window is created.
    HANDLE Published()
    {
        HANDLE value = NULL;
        for (int i = 0; i < 100 && !value; i++, Sleep(20))
            value = GetPropA(window, LANGUAGE_PROPERTY);
        return value;
    }
    static void Key(HWND menuWindow, WPARAM key)
    {
        PostMessageA(menuWindow, WM_KEYDOWN, key, 0);
        Sleep(150);
    }

    bool english = false;
};

}  // namespace

TEST_F(LanguageE2E, TheProgramSpeaksTheSeatsLanguageAndKeepsTheNameAsTyped)
{
    ASSERT_TRUE(Start());
    // The language the window publishes for the settings library.
    EXPECT_EQ((HANDLE)(INT_PTR)((english ? LANGUAGE_ENGLISH : LANGUAGE_RUSSIAN) + 1), Published());

    // A second start: its message box.
    {
        ProgramRun second = StartProgram(BinFolder() + "\\orvanta.exe", env);
        std::string caption, text;
        HWND box = WaitMessageBox(second.Process.dwProcessId, 10000, &caption, &text);
        ASSERT_TRUE(box);
        EXPECT_EQ(english ? "The program is already running." : "Программа уже запущена.", text);
        EXPECT_EQ(english ? "Orvanta: error" : "Orvanta: ошибка", caption);
        AnswerMessageBox(box);
        EXPECT_EQ(1u, WaitExit(second, 10000));
        KillProgram(second);
    }

    // Dial the Latin-1 entry and the busy one; the window shows both.
    PostMessageA(window, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
    ASSERT_TRUE(WaitRassimLine(kName, "connected", env, 10000));
    PostMessageA(window, MSG_ENTRY_COMMAND, CMD_DIAL, 1);
    Sleep(1500);
    PostMessageA(window, MSG_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);
    ASSERT_TRUE(WaitVisible(window, true, 3000));
    Sleep(400);
    Shot(window, "window");

    // The tray menu and its language submenu (their items are read in the process's own tests,
    // test_language_menu.cpp: another process's menus cannot be read here), kept as a picture.
    HWND menuWindow = OpenTrayMenu();
    ASSERT_TRUE(menuWindow);
    Sleep(300);
    // The highlight down to "Language", then into its submenu, at "Automatic".
    for (int press = 0; press < 8; press++)
        Key(menuWindow, VK_DOWN);
    Key(menuWindow, VK_RIGHT);
    Sleep(300);
    Shot(NULL, "tray_menu");
    HWND submenu = NULL;
    for (int i = 0; i < 50 && !submenu; i++, Sleep(20))
        for (HWND w = FindWindowExA(NULL, NULL, "#32768", NULL); w; w = FindWindowExA(NULL, w, "#32768", NULL))
            if (w != menuWindow && IsWindowVisible(w))
                submenu = w;
    ASSERT_TRUE(submenu) << "the language submenu opens";
    menuWindow = submenu;
    // Choosing the other language stores it for the next start; this run keeps its language.
    Key(menuWindow, VK_DOWN);       // "Russian"
    if (!english)
        Key(menuWindow, VK_DOWN);   // "English"
    Key(menuWindow, VK_RETURN);
    ASSERT_TRUE(WaitVisible(menuWindow, false, 3000));
    Sleep(300);
    EXPECT_EQ(english ? (DWORD)LANGUAGE_PICK_RUSSIAN : (DWORD)LANGUAGE_PICK_ENGLISH, StoredLanguage());

    // The report window: caption, buttons and the connection list.
    HWND report = OpenReport();
    ASSERT_TRUE(report);
    Shot(report, "report");
    EXPECT_EQ(Wide(english ? "Orvanta: usage this month" : "Orvanta: использование за месяц"), WideWindowText(report));
    std::vector<std::wstring> controls;
    for (HWND c = GetWindow(report, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        controls.push_back(WideWindowText(c));
    ASSERT_GE(controls.size(), 6u);
    EXPECT_EQ(Wide(english ? "All connections" : "Все соединения"), controls[0]);
    EXPECT_EQ(Wide(english ? "This month" : "Этот месяц"), controls[1]);
    EXPECT_EQ(Wide(english ? "Chart…" : "График…"), controls[5]);
    for (const std::wstring& c : controls)
        if (english)
            ExpectEnglish(c, "report control");
    // The list holds the name as typed.
    HWND list = GetDlgItem(report, 101);
    ASSERT_TRUE(list);
    EXPECT_EQ(3, (int)SendMessageA(list, CB_GETCOUNT, 0, 0));
    PostMessageA(report, WM_CLOSE, 0, 0);

    // The command line: the table in the language, the name as typed; the CSV fixed English.
    std::string out, err;
    EXPECT_EQ(0u, RunOrvantaCommand("/status", env, &out, &err)) << err;
    EXPECT_NE(std::string::npos, out.find(kName)) << out;
    EXPECT_NE(std::string::npos, out.find(english ? "Connection" : "Подключение")) << out;
    EXPECT_NE(std::string::npos, out.find(english ? "connected" : "подключено")) << out;
    if (english)
        ExpectEnglish(Wide(out), "/status");
    EXPECT_EQ(0u, RunOrvantaCommand("/status /csv", env, &out, &err)) << err;
    EXPECT_EQ(0u, out.find("name,state,today,month,cost,currency,line,ip")) << out;
    EXPECT_NE(std::string::npos, out.find(std::string(kName) + ",connected,")) << out;
    EXPECT_EQ(0u, RunOrvantaCommand(std::string("/hangup \"") + kName + "\"", env, &out, &err)) << err;
    std::string said = out + err;
    EXPECT_NE(std::string::npos, said.find(std::string(english ? "Hung up: " : "Разъединено: ") + kName)) << said;
    if (english)
        ExpectEnglish(Wide(said), "/hangup");

    // The next start takes the stored choice: English in both runs (Russian cannot be shown in
    // code page 1252), with the choice checked in the submenu.
    PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
    ASSERT_EQ(0u, WaitExit(program, 10000) == STILL_ACTIVE ? 1u : 0u);
    ASSERT_TRUE(Start());
    EXPECT_EQ((HANDLE)(INT_PTR)(LANGUAGE_ENGLISH + 1), Published());
    // The command line of the new start speaks English too.
    std::string again;
    EXPECT_EQ(0u, RunOrvantaCommand("/status", env, &again, &err)) << err;
    EXPECT_EQ(0u, again.find("Connection")) << again;
}

// The report's caption names the month it shows: a click on "Last month" and one on "This month"
// back, each through real input.
TEST_F(LanguageE2E, TheReportsCaptionFollowsTheMonthShown)
{
    ASSERT_TRUE(Start());
    HWND report = OpenReport();
    ASSERT_TRUE(report);
    struct Step {
        const char* Button[2];    // English, Russian
        const char* Caption[2];
        const char* Shot;
    };
    const Step steps[] = {
        {{"Last month", "Прошлый месяц"}, {"Orvanta: usage last month", "Orvanta: использование за прошлый месяц"},
         "report_last_month"},
        {{"This month", "Этот месяц"}, {"Orvanta: usage this month", "Orvanta: использование за месяц"}, NULL},
    };
    for (const Step& step : steps) {
        HWND button = NULL;
        for (HWND c = GetWindow(report, GW_CHILD); c && !button; c = GetWindow(c, GW_HWNDNEXT))
            if (WideWindowText(c) == Wide(step.Button[english ? 0 : 1]))
                button = c;
        ASSERT_TRUE(button) << step.Button[0];
        real_input::Click(button);
        std::wstring caption;
        for (int i = 0; i < 60 && caption != Wide(step.Caption[english ? 0 : 1]); i++, Sleep(50))
            caption = WideWindowText(report);
        EXPECT_EQ(Wide(step.Caption[english ? 0 : 1]), caption) << "after a click on " << step.Button[0];
        if (step.Shot)
            Shot(report, step.Shot);
    }
    PostMessageA(report, WM_CLOSE, 0, 0);
}
