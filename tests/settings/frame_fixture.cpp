// The frame fixture, stand-in pages, rassim phonebook and entry dialog answerer; see
// frame_fixture.h.
#include "frame_fixture.h"
#include "common/messages.h"
#include "rassim/entry_dialog.h"
#include <commctrl.h>
#include <stdio.h>

StandInPages g_StandIn;

// Indexed by tab, like kFlags. Tab 3 has neither bit nor flag, and its descriptor has no save
// routine, so the null in kFlags is not followed.
static const int kBits[5] = {PAGE_CONNECTION, PAGE_ACTIONS, PAGE_RATES, 0, PAGE_OTHER};
static int* const kFlags[5] = {&ConnectionModified, &ActionsModified, &RatesModified, NULL, &OtherModified};

static INT_PTR StandInPage(int tab, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        PlacePage(page);
        if (g_StandIn.Init)
            g_StandIn.Init(page, tab);
        return TRUE;
    }
    if (message == MSG_PAGE_STATE) {
        g_StandIn.States.push_back({tab, wParam});
        if (wParam == PAGE_COMMIT && lParam)
            *(int*)lParam = g_StandIn.Accept[tab];
    }
    return FALSE;
}

// The flag is cleared once the message is posted, so a second save without a new edit posts
// nothing.
static void StandInSave(int tab)
{
    if (*kFlags[tab]) {
        PostMessageA(g_Prop.MainWindow, MSG_SETTINGS_CHANGED, 0, kBits[tab]);
        *kFlags[tab] = 0;
    }
}

// The save routine is a parameter of its own so that tab 3 can pass NULL. Save3 is generated all
// the same and stays unreferenced, which [[maybe_unused]] allows for.
#define STAND_IN(tab, id, save)                                                                   \
    static INT_PTR CALLBACK Proc##tab(HWND p, UINT m, WPARAM w, LPARAM l) { return StandInPage(tab, p, m, w, l); } \
    [[maybe_unused]] static void Save##tab() { StandInSave(tab); }                                              \
    static const PageDesc Desc##tab = {id, Proc##tab, save};
STAND_IN(0, 130, Save0)
STAND_IN(1, 141, Save1)
STAND_IN(2, 132, Save2)
STAND_IN(3, 131, NULL)
STAND_IN(4, 135, Save4)
static const PageDesc* const kStandInPages[5] = {&Desc0, &Desc1, &Desc2, &Desc3, &Desc4};

static const PageDesc* const* s_realPages;

FrameFixture::FrameFixture()
{
    s_realPages = FramePages;
    g_StandIn = StandInPages();
    Speak(LANGUAGE_ENGLISH);
}

void FrameFixture::Speak(UiLanguage language)
{
    // Stored plus one, because GetPropA returns NULL for a property that is not set and a language
    // of value 0 would look the same.
    SetPropA(Main.Window(), LANGUAGE_PROPERTY, (HANDLE)(ULONG_PTR)(language + 1));
}

FrameFixture::~FrameFixture()
{
    // The frame goes first, while FramePages still names the pages it was opened with.
    Close();
    RemovePropA(Main.Window(), LANGUAGE_PROPERTY);
    FramePages = s_realPages;
    g_StandIn = StandInPages();
}

HWND FrameFixture::Open(bool standInPages, bool show)
{
    FramePages = standInPages ? kStandInPages : s_realPages;
    Frame = CreatePropDialog(Main.Window(), 0, Main.Connections());
    if (Frame && show) {
        // Topmost and clear of the screen's corner (Wine's tray window), so that no window of a
        // test running beside this one comes between the pointer and the frame.
        SetWindowPos(Frame, HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        Pump();
    }
    return Frame;
}

LONG FrameFixture::QueryClose()
{
    if (!Frame)
        return 1;
    // Preset to 7 so that a frame that answers without writing a result is not taken for one that
    // ended, which is 1. An answer other than 1 gives -1.
    LONG ended = 7;
    LRESULT answer = SendMessageA(Frame, MSG_QUERY_CLOSE, 0, (LPARAM)&ended);
    if (answer != 1)
        return -1;
    if (ended == 1) {
        DestroyWindow(Frame);
        Frame = NULL;
    }
    return ended;
}

void FrameFixture::Close()
{
    // Cancels as a user would and lets QueryClose destroy the frame if it ended. A frame that
    // refuses to end is destroyed directly below.
    if (Frame) {
        SendMessageA(Frame, WM_COMMAND, IDCANCEL, 0);
        QueryClose();
    }
    if (Frame)
        DestroyWindow(Frame);
    Frame = NULL;
}

void FrameFixture::Click(int id)
{
    SendMessageA(Frame, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Item(id));
}

void FrameFixture::ChooseTab(int tab)
{
    HWND tabs = Item(1094);
    SendMessageA(tabs, TCM_SETCURSEL, tab, 0);
    // TCM_SETCURSEL does not send TCN_SELCHANGE, so the notification is built here.
    NMHDR n = {tabs, 1094, (UINT)TCN_SELCHANGE};
    SendMessageA(Frame, WM_NOTIFY, 1094, (LPARAM)&n);
}

int FrameFixture::CurrentTabShown() const
{
    return (int)SendMessageA(Item(1094), TCM_GETCURSEL, 0, 0);
}

void FrameFixture::ChooseItem(int item)
{
    LVITEMA it = {};
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    it.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(Item(1000), LVM_SETITEMSTATE, item, (LPARAM)&it);
}

int FrameFixture::SelectedListItem() const
{
    // Starting at -1 searches from the first item; the result is -1 when nothing is selected.
    return (int)SendMessageA(Item(1000), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
}

std::vector<std::string> FrameFixture::ListTexts() const
{
    std::vector<std::string> out;
    int n = (int)SendMessageA(Item(1000), LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        char text[300] = "";
        LVITEMA it = {};
        it.pszText = text;
        it.cchTextMax = sizeof text;
        SendMessageA(Item(1000), LVM_GETITEMTEXTA, i, (LPARAM)&it);
        out.push_back(text);
    }
    return out;
}

std::string FrameFixture::HelpText() const
{
    char text[1024] = "";
    GetWindowTextA(Item(1168), text, sizeof text);
    return text;
}

void FrameFixture::Pump()
{
    Main.Pump();
}

RassimPhonebook::RassimPhonebook(const char* content)
{
    char dir[MAX_PATH], file[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    // The 0 makes Windows pick a unique name and create the file, so runs side by side do not
    // share a phonebook.
    GetTempFileNameA(dir, "pbk", 0, file);
    Path = file;
    FILE* f = fopen(file, "wb");
    fputs(content, f);
    fclose(f);
    SetEnvironmentVariableA("ORVANTA_RAS", "rassim.dll");
    SetEnvironmentVariableA("RASSIM_PHONEBOOK", file);
}

RassimPhonebook::~RassimPhonebook()
{
    SetEnvironmentVariableA("ORVANTA_RAS", NULL);
    SetEnvironmentVariableA("RASSIM_PHONEBOOK", NULL);
    DeleteFileA(Path.c_str());
}

std::string RassimPhonebook::Content() const
{
    std::string out;
    FILE* f = fopen(Path.c_str(), "rb");
    // A file that cannot be opened reads as empty.
    if (!f)
        return out;
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        out.append(chunk, n);
    fclose(f);
    return out;
}

static EntryDialogAnswerer* s_entryAnswerer;

EntryDialogAnswerer::EntryDialogAnswerer(const char* name, const char* phone, bool ok)
    : Name(name), Phone(phone), Ok(ok)
{
    s_entryAnswerer = this;
    // The hook covers the current thread alone, so the dialog must be shown by the thread that
    // made this object.
    m_hook = SetWindowsHookExA(WH_CBT, Hook, NULL, GetCurrentThreadId());
}

EntryDialogAnswerer::~EntryDialogAnswerer()
{
    UnhookWindowsHookEx(m_hook);
    s_entryAnswerer = NULL;
}

LRESULT CALLBACK EntryDialogAnswerer::Hook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && s_entryAnswerer) {
        HWND box = (HWND)wParam;
        if (GetDlgItem(box, IDC_RS_NAME)) {
            char title[128] = "";
            GetWindowTextA(box, title, sizeof title);
            s_entryAnswerer->Title = title;
            s_entryAnswerer->Shown++;
            // An empty Name keeps what the dialog already shows, while Phone is written even when
            // empty.
            if (!s_entryAnswerer->Name.empty())
                SetDlgItemTextA(box, IDC_RS_NAME, s_entryAnswerer->Name.c_str());
            SetDlgItemTextA(box, IDC_RS_PHONE, s_entryAnswerer->Phone.c_str());
            // Posted, not sent, so that activation finishes before the dialog begins to close.
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(s_entryAnswerer->Ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}
