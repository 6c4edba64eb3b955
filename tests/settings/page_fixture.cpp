// Test fixtures of the settings library; see page_fixture.h.
#include "page_fixture.h"
#include "common/messages.h"
#include <commctrl.h>

// Hosts one settings page without the real frame. PageFixture::Open closes any earlier page,
// builds a plain window with the Apply, Reset and help controls, fills the shared g_Prop, clears
// the modified flags and loads the working copies before it creates and reloads the page. The
// other methods then act on that page through window messages and calls. Because g_Prop and the
// flags are global, two fixtures cannot be open at once. MessageBoxAnswerer works apart from the
// fixture, answering boxes from a hook on its own thread.
static LRESULT CALLBACK StandInFrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

PageFixture::PageFixture()
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = StandInFrameProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "OrvantaStandInFrame";
    // From the second fixture on this fails because the class name is taken, and the class
    // registered first goes on serving.
    RegisterClassA(&wc);
}

PageFixture::~PageFixture()
{
    Close();
}

void PageFixture::Open(const PageDesc& page, LONG selected)
{
    Close();
    Frame = CreateWindowExA(0, "OrvantaStandInFrame", "frame", WS_POPUP | WS_CAPTION, 0, 0, 640, 440,
                            NULL, NULL, GetModuleHandleA(NULL), NULL);
    CreateWindowExA(0, "BUTTON", "Apply", WS_CHILD | WS_DISABLED, 440, 360, 80, 24, Frame,
                    (HMENU)IDC_FRAME_APPLY, NULL, NULL);
    CreateWindowExA(0, "BUTTON", "Reset", WS_CHILD | WS_DISABLED, 540, 360, 80, 24, Frame,
                    (HMENU)IDC_FRAME_RESET, NULL, NULL);
    HWND help = CreateWindowExA(0, "STATIC", "about", WS_CHILD, 10, 290, 180, 100, Frame,
                                (HMENU)IDC_FRAME_HELPTEXT, NULL, NULL);
    // Starts from a blank state so that nothing of an earlier page remains, and is filled before
    // the page is created so that its WM_INITDIALOG finds the values in place.
    g_Prop = PropState();
    g_Prop.MainWindow = Main.Window();
    g_Prop.LiveArray = Main.Connections();
    g_Prop.Frame = Frame;
    g_Prop.HelpText = help;
    g_Prop.SelectedEntry = selected;
    g_Prop.Language = Language;
    SetRect(&g_Prop.PageOrigin, 200, 10, 0, 0);
    ConnectionModified = OtherModified = RatesModified = ActionsModified = 0;
    LoadWorkingCopies(LOAD_ALL);
    Page = CreateSettingsDialog(page.TemplateId, Frame, page.Procedure, 0);
    g_Prop.CurrentPage = Page;
    Reload();
}

void PageFixture::Close()
{
    if (Page)
        DestroyWindow(Page);
    if (Frame)
        DestroyWindow(Frame);
    Page = Frame = NULL;
    g_Prop = PropState();
}

int PageFixture::Commit()
{
    // Starts at 1, so a page that writes no answer counts as accepting.
    int answer = 1;
    SendMessageA(Page, MSG_PAGE_STATE, PAGE_COMMIT, (LPARAM)&answer);
    return answer;
}

void PageFixture::Reload()
{
    SendMessageA(Page, MSG_PAGE_STATE, PAGE_RELOAD, 0);
}

std::string PageFixture::Text(int id) const
{
    char buffer[1024] = "";
    GetWindowTextA(Item(id), buffer, sizeof buffer);
    return buffer;
}

void PageFixture::Type(int id, const char* text)
{
    SetWindowTextA(Item(id), text);
}

void PageFixture::Click(int id)
{
    HWND b = Item(id);
    // BM_SETCHECK does not send BN_CLICKED, so the check is changed first and the click is
    // reported once below, when the page can already read the new state.
    LONG style = GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK;
    if (style == BS_AUTOCHECKBOX)
        SendMessageA(b, BM_SETCHECK, SendMessageA(b, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    if (style == BS_AUTORADIOBUTTON)
        SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(Page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)b);
}

static MessageBoxAnswerer* s_answerer;

MessageBoxAnswerer::MessageBoxAnswerer(int answer) : Answer(answer)
{
    s_answerer = this;
    m_hook = SetWindowsHookExA(WH_CBT, Hook, NULL, GetCurrentThreadId());
}

MessageBoxAnswerer::~MessageBoxAnswerer()
{
    UnhookWindowsHookEx(m_hook);
    s_answerer = NULL;
}

LRESULT CALLBACK MessageBoxAnswerer::Hook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && s_answerer) {
        HWND box = (HWND)wParam;
        char cls[32] = "";
        GetClassNameA(box, cls, sizeof cls);
        // 0xFFFF is the id of a message box's text control; a dialog of the same class without it
        // is left alone.
        if (lstrcmpA(cls, "#32770") == 0 && GetDlgItem(box, 0xFFFF)) {
            char caption[300] = "", text[1024] = "";
            GetWindowTextA(box, caption, sizeof caption);
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            s_answerer->m_boxes.push_back({caption, text});
            // Posted so that the box finishes its activation before it closes.
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(s_answerer->Answer, BN_CLICKED), 0);
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

std::string TableString(UINT id)
{
    char buffer[1024] = "";
    return LoadTableString(id, buffer, sizeof buffer);
}
