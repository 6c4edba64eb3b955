// Context help driven by real mouse input: the pointer is moved over the frame's and the page's
// controls with SendInput, the thread's mouse hook sees the events as the dialog takes them from
// its queue, and HelpText shows the control's sentence.
#include <gtest/gtest.h>
#include <windows.h>
#include "frame_fixture.h"
#include "page_fixture.h"
#include "settings/help.h"
#include "tools/screenshot/screen_capture.h"

namespace {

// Controls a stand-in connection page gets: "&Add phone" (1009, the same id as the frame's
// Apply), a label, a box without a help text, and an id that has a text on the other page only.
void AddConnectionControls(HWND page, int tab)
{
    if (tab != 0)
        return;
    // The page template's own controls are taken away: the stand-in holds only these.
    while (HWND child = GetWindow(page, GW_CHILD))
        DestroyWindow(child);
    struct { const char* Class; const char* Text; DWORD Style; int Id; int X, Y; } controls[] = {
        {"BUTTON", "&Add phone", BS_PUSHBUTTON, 1009, 10, 10},
        {"STATIC", "A label", SS_LEFT, 1300, 10, 50},
        {"BUTTON", "No help", BS_AUTOCHECKBOX, 1301, 10, 90},
        {"BUTTON", "Other page's 1150", BS_PUSHBUTTON, 1150, 10, 130},
    };
    for (const auto& c : controls)
        CreateWindowExA(0, c.Class, c.Text, WS_CHILD | WS_VISIBLE | c.Style, c.X, c.Y, 140, 30, page,
                        (HMENU)(INT_PTR)c.Id, NULL, NULL);
}

// Moves the pointer with SendInput to `x`, `y` of `window`'s client area (its middle by default)
// and lets the thread take the mouse messages.
void PointAt(HWND window, int x = -1, int y = -1)
{
    RECT r;
    GetClientRect(window, &r);
    POINT p = {x < 0 ? r.right / 2 : x, y < 0 ? r.bottom / 2 : y};
    ClientToScreen(window, &p);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (p.x * 65535 + GetSystemMetrics(SM_CXSCREEN) / 2) / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = (p.y * 65535 + GetSystemMetrics(SM_CYSCREEN) / 2) / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
    DWORD until = GetTickCount() + 150;
    MSG msg;
    while ((LONG)(GetTickCount() - until) < 0) {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

}  // namespace

TEST(HelpHook, ShowsTheTextOfTheControlUnderThePointerByItsWindow)
{
    FrameFixture f;
    f.Main.AddEntry("Home");
    g_StandIn.Init = AddConnectionControls;
    ASSERT_NE(nullptr, f.Open(true, true));
    HWND page = g_Prop.CurrentPage;
    ASSERT_NE(nullptr, GetDlgItem(page, 1009));
    MarkModified(&ConnectionModified);   // a disabled Apply gets no mouse messages

    PointAt(f.Item(IDC_FRAME_APPLY));
    POINT at;
    GetCursorPos(&at);
    EXPECT_EQ(f.Item(IDC_FRAME_APPLY), WindowFromPoint(at)) << "the pointer really moved";
    EXPECT_EQ("Saves all modifications without closing the dialog.", f.HelpText());

    PointAt(GetDlgItem(page, 1009));
    EXPECT_EQ("Adds a new phone number to phone list.", f.HelpText());

    // Within the same control nothing is looked up again.
    SetWindowTextA(f.Item(IDC_FRAME_HELPTEXT), "kept");
    PointAt(GetDlgItem(page, 1009), 3, 3);
    EXPECT_EQ("kept", f.HelpText());

    struct Case { HWND Window; const char* What; } unchanged[] = {
        {GetDlgItem(page, 1300), "a label"},
        {GetDlgItem(page, 1301), "a control without a text"},
        {GetDlgItem(page, 1150), "an id with a text on another page"},
        {f.Item(1094), "the tab control"},
        {f.Item(IDC_FRAME_APPLY), "Apply (back to it: a new window, its text)"},
    };
    for (const Case& c : unchanged) {
        SetWindowTextA(f.Item(IDC_FRAME_HELPTEXT), "kept");
        PointAt(c.Window);
        if (c.Window == f.Item(IDC_FRAME_APPLY))
            EXPECT_EQ(TableString(79), f.HelpText()) << c.What;
        else
            EXPECT_EQ("kept", f.HelpText()) << c.What;
    }
    PointAt(f.Item(1000));
    EXPECT_EQ("The entries list.", f.HelpText());
    CaptureWindow(f.Frame, ArtifactFolder() + "\\settings-frame-help.bmp");

    f.Click(IDCANCEL);   // the hook goes with the dialog's end
    EXPECT_EQ(nullptr, g_Prop.MouseHook);
    SetWindowTextA(f.Item(IDC_FRAME_HELPTEXT), "after");
    PointAt(f.Item(IDOK));
    EXPECT_EQ("after", f.HelpText());
}

TEST(HelpTables, FrameAndPageIdsNameDifferentControls)
{
    FrameFixture f;
    f.Main.AddEntry("Home");
    g_StandIn.Init = AddConnectionControls;
    ASSERT_NE(nullptr, f.Open(true));
    EXPECT_EQ(79u, HelpTextIdFor(f.Item(1009)));
    EXPECT_EQ(88u, HelpTextIdFor(GetDlgItem(g_Prop.CurrentPage, 1009)));
    EXPECT_EQ(0u, HelpTextIdFor(GetDlgItem(g_Prop.CurrentPage, 1150)));
    EXPECT_EQ(0u, HelpTextIdFor(f.Frame));
    EXPECT_EQ(0u, HelpTextIdFor(f.Main.Window()));
}

// Every control of the real frame and pages that has a help text, by tab, with the text's
// number; and controls of the real pages that have none.
TEST(HelpTables, EveryControlOfTheRealPagesHasItsText)
{
    struct Case { int Tab; int Id; UINT Text; } cases[] = {
        {-1, 1082, 75}, {-1, 1012, 76}, {-1, 1032, 77}, {-1, 1010, 78}, {-1, 1009, 79}, {-1, 2, 80},
        {-1, 1, 81}, {-1, 1000, 82},
        {0, 1003, 83}, {0, 1004, 84}, {0, 1006, 85}, {0, 1016, 86}, {0, 1033, 87}, {0, 1009, 88},
        {0, 1010, 89}, {0, 1007, 90}, {0, 1011, 91}, {0, 1079, 92}, {0, 1015, 93}, {0, 1017, 94},
        {0, 1111, 95}, {0, 1109, 96}, {0, 1154, 0}, {0, 1159, 0},
        {1, 1100, 97}, {1, 1162, 98}, {1, 1163, 99}, {1, 1028, 100}, {1, 1009, 101}, {1, 1012, 102},
        {2, 1017, 103}, {2, 1030, 104}, {2, 1010, 105}, {2, 1161, 106}, {2, 1009, 107}, {2, 1008, 108},
        {2, 1158, 109}, {2, 1020, 110}, {2, 1155, 111}, {2, 1023, 112}, {2, 1024, 113}, {2, 1157, 114},
        {2, 1021, 115}, {2, 1022, 116}, {2, 1029, 117}, {2, 1176, 0}, {2, 1180, 0}, {2, 1184, 0},
        {2, 1031, 0}, {2, 1190, 416},
        {3, 1072, 118}, {3, 1058, 119}, {3, 1057, 120}, {3, 1056, 121}, {3, 1153, 122}, {3, 1191, 417},
        {3, 1060, 0}, {3, 1261, 481}, {3, 1262, 481}, {3, 1263, 482}, {3, 1264, 482},
        {4, 1090, 123}, {4, 1076, 124}, {4, 1091, 125}, {4, 1029, 126}, {4, 1111, 127}, {4, 1092, 128},
        {4, 1110, 129}, {4, 1075, 130}, {4, 1166, 131}, {4, 1089, 132}, {4, 1028, 133}, {4, 1150, 134},
        {4, 1153, 135}, {4, 1151, 136}, {4, 1154, 137}, {4, 1152, 138}, {4, 1155, 139}, {4, 1165, 0},
    };
    FrameFixture f;
    f.Main.AddEntry("Home");
    ASSERT_NE(nullptr, f.Open());
    for (int tab = 0; tab < 5; tab++) {
        f.ChooseTab(tab);
        ASSERT_EQ(tab, g_Prop.CurrentTab);
        for (const Case& c : cases) {
            if (c.Tab != -1 && c.Tab != tab)
                continue;
            HWND control = c.Tab == -1 ? f.Item(c.Id) : GetDlgItem(g_Prop.CurrentPage, c.Id);
            ASSERT_NE(nullptr, control) << "tab " << c.Tab << ", control " << c.Id;
            EXPECT_EQ(c.Text, HelpTextIdFor(control)) << "tab " << c.Tab << ", control " << c.Id;
        }
    }
}

TEST(HelpTexts, KeepTheProductsWording)
{
    struct Case { UINT Id; const char* Text; } cases[] = {
        {75, "Displays a standart dialog to edit selected entry."},
        {83, "Specifies the user name. If you do not enter it then the name of current logon context will be used. "},
        {85, "String to confirm the user password. "},
        {117, "Specifies a  rate's currency symbol."},
        {134, "Specifies a sound file that will be played at connection.."},
        {139, "Plays the sound file."},
        {144, "This is an other tuning sheet."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Text, TableString(c.Id)) << c.Id;
    for (UINT id = 75; id <= 144; id++)
        EXPECT_FALSE(TableString(id).empty()) << id;
}

// The same on the real pages: "&Add phone" of the connection page, and the rates page's controls
// with and without a text.
TEST(HelpHook, RealPagesShowTheirOwnTexts)
{
    FrameFixture f;
    f.Main.AddEntry("Home");
    ASSERT_NE(nullptr, f.Open(false, true));
    HWND addPhone = GetDlgItem(g_Prop.CurrentPage, 1009);
    ASSERT_NE(nullptr, addPhone) << "the connection page's \"&Add phone\"";
    EnableWindow(addPhone, TRUE);   // a disabled button gets no mouse messages
    MarkModified(&ConnectionModified);
    PointAt(f.Item(IDC_FRAME_APPLY));
    EXPECT_EQ(TableString(79), f.HelpText());
    PointAt(addPhone);
    EXPECT_EQ(TableString(88), f.HelpText());

    f.ChooseTab(2);
    HWND fee = GetDlgItem(g_Prop.CurrentPage, 1017);
    ASSERT_NE(nullptr, fee) << "the rates page's minimum fee";
    PointAt(fee);
    EXPECT_EQ(TableString(103), f.HelpText());
    for (int id : {1176, 1180, 1184}) {   // "Round a seconds...", "Minutely", "Hourly": no text
        HWND w = GetDlgItem(g_Prop.CurrentPage, id);
        ASSERT_NE(nullptr, w) << id;
        PointAt(w);
        EXPECT_EQ(TableString(103), f.HelpText()) << id;
    }

    // The statistics page's traffic lines, arrow and megabytes, though statics, take the pointer.
    f.ChooseTab(3);
    for (int id : {1261, 1262, 1263, 1264}) {
        HWND w = GetDlgItem(g_Prop.CurrentPage, id);
        ASSERT_NE(nullptr, w) << id;
        PointAt(GetDlgItem(g_Prop.CurrentPage, 1058));   // "day" first
        ASSERT_EQ(TableString(119), f.HelpText());
        PointAt(w);
        EXPECT_EQ(TableString(id < 1263 ? 481 : 482), f.HelpText()) << id;
    }
    EXPECT_NE(std::string::npos, f.HelpText().find("1 000 000"));
}

// The rates page's "Limits…" button pointed at, in both languages: its sentence names what the
// Limits dialog sets, the traffic's prices, included megabytes and cap beside the budget and the
// free hours' warning, and is shown whole in the help field.
TEST(HelpHook, TheLimitsButtonNamesEverythingTheDialogSets)
{
    struct Case { UiLanguage Language; const char* Words[5]; } cases[] = {
        {LANGUAGE_ENGLISH, {"budget", "free hours", "traffic prices", "included megabytes", "traffic cap"}},
        {LANGUAGE_RUSSIAN, {"бюджет", "бесплатных часов", "цены трафика", "включённые мегабайты", "лимит трафика"}},
    };
    for (const Case& c : cases) {
        FrameFixture f;
        f.Speak(c.Language);
        f.Main.AddEntry("Home");
        ASSERT_NE(nullptr, f.Open(false, true));
        f.ChooseTab(2);
        HWND limits = GetDlgItem(g_Prop.CurrentPage, 1190);
        ASSERT_NE(nullptr, limits) << "the rates page's \"Limits…\"";
        PointAt(limits, 2, 2);   // a move even where the previous case left the pointer
        PointAt(limits);
        const std::string text = f.HelpText();
        EXPECT_EQ(TableString(416), text);
        for (const char* word : c.Words)
            EXPECT_NE(std::string::npos, text.find(word)) << word << " in: " << text;
        HWND field = f.Item(1168);
        RECT client, need;
        GetClientRect(field, &client);
        need = client;
        HDC dc = GetDC(field);
        HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(field, WM_GETFONT, 0, 0));
        DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        SelectObject(dc, old);
        ReleaseDC(field, dc);
        EXPECT_LE(need.bottom, client.bottom) << text;
        EXPECT_LE(need.right, client.right) << text;
        std::string shot = ArtifactFolder() + "\\settings-limits-button-help" +
                           (c.Language == LANGUAGE_RUSSIAN ? "-ru" : "") + ".bmp";
        EXPECT_TRUE(CaptureWindow(f.Frame, shot)) << shot;
    }
}
