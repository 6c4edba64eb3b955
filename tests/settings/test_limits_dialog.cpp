// The limits dialog on its real template, opened from the rates page's "Limits…" button by a
// real click and driven with real keys (SendInput): what it shows, what OK stores through the
// program's request, refused input, Esc, its help sentences, and the amount form it reads.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "page_fixture.h"
#include "support/actions_modal.h"
#include "settings/limits_dialog.h"
#include "settings/resources/rates_ids.h"
#include "common/limits.h"
#include "common/amount_text.h"
#include "tools/screenshot/screen_capture.h"

namespace {

// Lets the thread take what the input queue holds.
void Settle(DWORD ms = 150)
{
    DWORD until = GetTickCount() + ms;
    MSG msg;
    while ((LONG)(GetTickCount() - until) < 0) {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

void Key(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

void Press(WORD vk, WORD modifier = 0)
{
    if (modifier)
        Key(modifier, false);
    Key(vk, false);
    Key(vk, true);
    if (modifier)
        Key(modifier, true);
}

// Types digits, '.' and ',' as key presses.
void TypeKeys(const char* text)
{
    for (const char* p = text; *p; p++) {
        if (*p >= '0' && *p <= '9')
            Press((WORD)*p);
        else if (*p == '.')
            Press(VK_OEM_PERIOD);
        else if (*p == ',')
            Press(VK_OEM_COMMA);
    }
}

// A left click with SendInput on the middle of `window`.
void ClickOn(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    INPUT in[3] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = (x * 65535 + GetSystemMetrics(SM_CXSCREEN) / 2) / (GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = (y * 65535 + GetSystemMetrics(SM_CYSCREEN) / 2) / (GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendInput(3, in, sizeof in[0]);
}

class LimitsDialogTest : public ::testing::Test {
protected:
    PageFixture f;
    void SetUp() override
    {
        ConnectionEntry* live = f.Main.AddEntry("Line");
        lstrcpyA(live->CurrencySymbol, "EUR");
        f.Open(RatesPage);
        // Clear of the shell's tray window at the screen's corner.
        SetWindowPos(f.Frame, HWND_TOP, 120, 120, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        ShowWindow(f.Page, SW_SHOW);
        SetForegroundWindow(f.Frame);
        Settle();
    }
    EntryLimits& Stored() { return f.Main.Lists(0).Limits; }
    // Clicks "Limits…" and runs the steps on the dialog while its modal loop runs, each once
    // the dialog is enabled again.
    bool RunDialog(std::vector<ModalScript::Step> steps, std::vector<std::string> captions = {})
    {
        ModalScript modal;
        bool first = true;
        for (size_t k = 0; k < steps.size(); k++) {
            ModalScript::Step step = steps[k];
            modal.Expect(k < captions.size() ? captions[k] : "Limits", [&, step](HWND d) {
                if (first) {
                    SetForegroundWindow(d);
                    Settle();
                    first = false;
                }
                step(d);
            });
        }
        ClickOn(f.Item(IDC_RATES_LIMITS));
        DWORD until = GetTickCount() + 10000;
        while (!modal.AllRan() && (LONG)(GetTickCount() - until) < 0)
            Settle(50);
        Settle();
        return modal.AllRan() && modal.Unexpected == 0;
    }
    // Runs `keys` on the dialog, expecting a refusal: takes the box's text, closes it, tells
    // whether the dialog stayed open, and leaves it with Esc. The keys go through the dialog's
    // own loop: the script returns after each batch.
    bool RunRefused(ModalScript::Step keys, std::string* boxText, bool* stillOpen)
    {
        return RunDialog({keys,
                          [&](HWND box) {
                              *boxText = TextOf(box, 0xFFFF);
                              Press(VK_RETURN);
                          },
                          [&](HWND d) {
                              *stillOpen = IsWindowVisible(d) != FALSE;
                              Press(VK_ESCAPE);
                          }},
                         {"Limits", TableString(6), "Limits"});
    }
};

TEST_F(LimitsDialogTest, KeysSetTheBudgetItsActionAndTheLeadAndEnterStoresThem)
{
    std::string shownBudget, shownSymbol, shownLead;
    bool warnOnly = false;
    ASSERT_TRUE(RunDialog({[&](HWND d) {
        shownBudget = TextOf(d, IDC_LIMITS_BUDGET);
        shownSymbol = TextOf(d, IDC_LIMITS_SYMBOL);
        shownLead = TextOf(d, IDC_LIMITS_LEAD);
        warnOnly = IsDlgButtonChecked(d, IDC_LIMITS_WARN_ONLY) == BST_CHECKED;
        CaptureWindow(d, ArtifactFolder() + "\\settings-limits-dialog.bmp");
        TypeKeys("25,5");                 // the budget has the focus, its text selected
        Press('H', VK_MENU);              // "Warn and &hang up"
        Press('B', VK_MENU);              // "Warn &before ...": its edit
        TypeKeys("15");
        Press(VK_RETURN);
    }}));
    EXPECT_EQ("0.00", shownBudget);
    EXPECT_EQ("EUR", shownSymbol);
    EXPECT_EQ("0", shownLead);
    EXPECT_TRUE(warnOnly);
    EXPECT_EQ(25500000u, Stored().MonthBudget);
    EXPECT_EQ((DWORD)BUDGET_HANG_UP, Stored().BudgetAction);
    EXPECT_EQ(15u, Stored().FreeHoursLead);
    EXPECT_EQ(1u, f.Main.MessagesOf(MSG_WRITE_LIMITS).size());
    EXPECT_FALSE(f.ApplyEnabled()) << "the limits are stored apart from the frame's Apply";
}

TEST_F(LimitsDialogTest, RefusedInputKeepsTheDialogAndEscStoresNothing)
{
    Stored() = {10000000, BUDGET_HANG_UP, 20, 0};
    std::string boxText;
    std::string shownBudget;
    bool hangUp = false;
    bool stillOpen = false;
    ASSERT_TRUE(RunRefused([&](HWND d) {
        shownBudget = TextOf(d, IDC_LIMITS_BUDGET);
        hangUp = IsDlgButtonChecked(d, IDC_LIMITS_HANG_UP) == BST_CHECKED;
        TypeKeys("10000000.01");
        Press(VK_RETURN);
    }, &boxText, &stillOpen));
    EXPECT_EQ("10.00", shownBudget);
    EXPECT_TRUE(hangUp);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(TableString(IDS_LIMITS_BAD_BUDGET), boxText);
    char largest[AMOUNT_TEXT_SIZE];
    PrintAmountToString(MAX_MONTH_BUDGET, largest);
    EXPECT_NE(std::string::npos, boxText.find(largest)) << "the refusal names the largest budget";
    EXPECT_TRUE(f.Main.MessagesOf(MSG_WRITE_LIMITS).empty());
    EXPECT_EQ(10000000u, Stored().MonthBudget);
}

TEST_F(LimitsDialogTest, HelpSentenceFollowsTheFocus)
{
    std::string first, afterTab;
    ASSERT_TRUE(RunDialog({[&](HWND d) {
        first = TextOf(d, IDC_LIMITS_HELP);
        SetFocus(GetDlgItem(d, IDC_LIMITS_LEAD));
        afterTab = TextOf(d, IDC_LIMITS_HELP);
        Press(VK_ESCAPE);
    }}));
    EXPECT_EQ(TableString(IDS_LIMITS_HELP_BASE + 0), first);
    EXPECT_EQ(TableString(IDS_LIMITS_HELP_BASE + 3), afterTab);
    for (UINT id = IDS_LIMITS_HELP_BASE; id <= IDS_LIMITS_BUTTON_HELP; id++)
        EXPECT_FALSE(TableString(id).empty()) << id;
}

// Budgets of 1 000 and more keep their cents through the dialog: shown in full, and an Enter
// that changes nothing stores them as they were.
TEST_F(LimitsDialogTest, ABudgetIsShownWithItsCentsWhateverItsSize)
{
    for (ULONGLONG budget : {1234560000ull, MAX_MONTH_BUDGET}) {
        Stored() = {budget, BUDGET_HANG_UP, 0, 0};
        std::string shown;
        ASSERT_TRUE(RunDialog({[&](HWND d) {
            shown = TextOf(d, IDC_LIMITS_BUDGET);
            if (budget == MAX_MONTH_BUDGET) {
                // The largest budget and the longest help sentence, to look at.
                SetDlgItemTextA(d, IDC_LIMITS_HELP, TableString(IDS_LIMITS_HELP_BASE + 2).c_str());
                Settle();
                CaptureWindow(d, ArtifactFolder() + "\\settings-limits-dialog-largest.bmp");
            }
            Press(VK_RETURN);
        }}));
        char expected[AMOUNT_TEXT_SIZE];
        PrintAmountToString(budget, expected);
        EXPECT_EQ(expected, shown);
        EXPECT_EQ(budget, Stored().MonthBudget);
    }
    EXPECT_EQ(2u, f.Main.MessagesOf(MSG_WRITE_LIMITS).size());
}

// Every help sentence fits the help field in the dialog's font.
TEST_F(LimitsDialogTest, EveryHelpSentenceFitsItsField)
{
    std::vector<std::pair<UINT, LONG>> tooTall;
    ASSERT_TRUE(RunDialog({[&](HWND d) {
        HWND help = GetDlgItem(d, IDC_LIMITS_HELP);
        RECT field;
        GetClientRect(help, &field);
        HDC dc = GetDC(help);
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(help, WM_GETFONT, 0, 0));
        std::vector<UINT> ids;
        for (UINT id = IDS_LIMITS_HELP_BASE; id <= IDS_LIMITS_HELP_BASE + 5; id++)
            ids.push_back(id);
        for (UINT id = IDS_LIMITS_TRAFFIC_HELP_BASE; id <= IDS_LIMITS_TRAFFIC_HELP_BASE + 5; id++)
            ids.push_back(id);
        for (UINT id : ids) {
            std::string text = TableString(id);
            RECT r = {0, 0, field.right, 0};
            DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            if (r.bottom > field.bottom)
                tooTall.push_back({id, r.bottom});
        }
        SelectObject(dc, old);
        ReleaseDC(help, dc);
        Press(VK_ESCAPE);
    }}));
    EXPECT_TRUE(tooTall.empty()) << "sentence " << (tooTall.empty() ? 0 : tooTall[0].first) << " needs "
                                 << (tooTall.empty() ? 0 : tooTall[0].second) << " pixels";
}

std::vector<std::string> g_helpShown;
WNDPROC g_helpProc;

LRESULT CALLBACK RecordHelp(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_SETTEXT && lp)
        g_helpShown.push_back((const char*)lp);
    return CallWindowProcA(g_helpProc, w, m, wp, lp);
}

// Tab, the arrow within the radio group and Tab again take the focus over every control: each
// one's sentence comes as it gets the focus.
TEST_F(LimitsDialogTest, HelpSentenceFollowsTheKeyboardOntoTheRadiosAndButtons)
{
    g_helpShown.clear();
    ASSERT_TRUE(RunDialog({[&](HWND d) {
        HWND help = GetDlgItem(d, IDC_LIMITS_HELP);
        g_helpProc = (WNDPROC)SetWindowLongPtrA(help, GWLP_WNDPROC, (LONG_PTR)RecordHelp);
        Press(VK_TAB);     // "Warn only"
        Press(VK_DOWN);    // "Warn and hang up"
        Press(VK_TAB);     // the lead
        Press(VK_TAB);     // the price received
        Press(VK_TAB);     // the price sent
        Press(VK_TAB);     // the megabytes included
        Press(VK_TAB);     // the cap
        Press(VK_TAB);     // the cap's "Warn only"
        Press(VK_DOWN);    // its "Warn and hang up"
        Press(VK_TAB);     // OK
        Press(VK_TAB);     // Cancel
        Press(VK_ESCAPE);
    }}));
    std::vector<std::string> expected;
    for (UINT id = IDS_LIMITS_HELP_BASE + 1; id <= IDS_LIMITS_HELP_BASE + 3; id++)
        expected.push_back(TableString(id));
    for (UINT id = IDS_LIMITS_TRAFFIC_HELP_BASE; id <= IDS_LIMITS_TRAFFIC_HELP_BASE + 5; id++)
        expected.push_back(TableString(id));
    for (UINT id = IDS_LIMITS_HELP_BASE + 4; id <= IDS_LIMITS_HELP_BASE + 5; id++)
        expected.push_back(TableString(id));
    size_t next = 0;
    for (const std::string& shown : g_helpShown)
        if (next < expected.size() && shown == expected[next])
            next++;
    EXPECT_EQ(expected.size(), next) << "stopped before sentence " << next + 1 << " of " << g_helpShown.size()
                                     << " shown";
}

TrafficLimits& StoredTraffic(PageFixture& f) { return f.Main.Lists(0).Traffic; }

TEST_F(LimitsDialogTest, KeysSetTheTrafficPriceAndCapAndEnterStoresThemWithTheBudget)
{
    std::string shownRx, shownCap;
    bool capWarnOnly = false;
    ASSERT_TRUE(RunDialog({[&](HWND d) {
        shownRx = TextOf(d, IDC_LIMITS_RX_PRICE);
        shownCap = TextOf(d, IDC_LIMITS_CAP);
        capWarnOnly = IsDlgButtonChecked(d, IDC_LIMITS_CAP_WARN) == BST_CHECKED;
        Press('R', VK_MENU);              // "Price per MB &received": its edit, text selected
        TypeKeys("0,25");
        Press(VK_TAB);                    // the price sent
        Press(VK_TAB);                    // the megabytes included
        Press(VK_TAB);                    // the cap
        TypeKeys("5000");
        Press(VK_TAB);                    // the cap's "Warn only"
        Press(VK_DOWN);                   // "Warn and hang up"
        Press(VK_RETURN);
    }}));
    EXPECT_EQ("0.00", shownRx);
    EXPECT_EQ("0", shownCap);
    EXPECT_TRUE(capWarnOnly);
    const TrafficLimits& t = StoredTraffic(f);
    EXPECT_EQ(sizeof(TrafficLimits), t.Size);
    EXPECT_EQ(250000u, t.RxPrice);
    EXPECT_EQ(0u, t.TxPrice);
    EXPECT_EQ(0u, t.IncludedMb);
    EXPECT_EQ(5000u, t.CapMb);
    EXPECT_EQ((DWORD)BUDGET_HANG_UP, t.CapAction);
    EXPECT_EQ(1u, f.Main.MessagesOf(MSG_WRITE_TRAFFIC_LIMITS).size());
    EXPECT_EQ(1u, f.Main.MessagesOf(MSG_WRITE_LIMITS).size()) << "the budget goes with the traffic";
}

// The stored limits are shown as stored, each in its own field; the cap's action apart from the
// budget's, in both ways round.
TEST_F(LimitsDialogTest, TheStoredTrafficLimitsAreShownEachInItsField)
{
    struct Case {
        DWORD BudgetAction, CapAction;
    } cases[] = {{BUDGET_WARN_ONLY, BUDGET_HANG_UP}, {BUDGET_HANG_UP, BUDGET_WARN_ONLY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.CapAction);
        Stored() = {25000000, c.BudgetAction, 0, 0};
        StoredTraffic(f) = {sizeof(TrafficLimits), 1230000, 450000, 7, 300, c.CapAction};
        std::string rx, tx, included, cap;
        bool budgetHangsUp = false, capHangsUp = false, capWarns = false;
        ASSERT_TRUE(RunDialog({[&](HWND d) {
            rx = TextOf(d, IDC_LIMITS_RX_PRICE);
            tx = TextOf(d, IDC_LIMITS_TX_PRICE);
            included = TextOf(d, IDC_LIMITS_INCLUDED);
            cap = TextOf(d, IDC_LIMITS_CAP);
            budgetHangsUp = IsDlgButtonChecked(d, IDC_LIMITS_HANG_UP) == BST_CHECKED;
            capHangsUp = IsDlgButtonChecked(d, IDC_LIMITS_CAP_HANG_UP) == BST_CHECKED;
            capWarns = IsDlgButtonChecked(d, IDC_LIMITS_CAP_WARN) == BST_CHECKED;
            Press(VK_ESCAPE);
        }}));
        EXPECT_EQ("1.23", rx);
        EXPECT_EQ("0.45", tx);
        EXPECT_EQ("7", included);
        EXPECT_EQ("300", cap);
        EXPECT_EQ(c.BudgetAction == BUDGET_HANG_UP, budgetHangsUp);
        EXPECT_EQ(c.CapAction == BUDGET_HANG_UP, capHangsUp);
        EXPECT_NE(capHangsUp, capWarns);
    }
}

// A value past the largest is refused with the largest named, and nothing at all is written.
TEST_F(LimitsDialogTest, TrafficPastTheLargestIsRefusedAndNothingIsWritten)
{
    char largestPrice[AMOUNT_TEXT_SIZE];
    PrintAmountToString(MAX_TRAFFIC_PRICE, largestPrice);
    struct Case {
        WORD Mnemonic;
        const char* Typed;
        UINT Refusal;
        std::string Largest;
    } cases[] = {
        {'R', "1000.01", IDS_LIMITS_BAD_PRICE, largestPrice},
        {'S', "1001", IDS_LIMITS_BAD_PRICE, largestPrice},
        {'C', "100000000", IDS_LIMITS_BAD_MB, std::to_string(MAX_TRAFFIC_MB)},
    };
    StoredTraffic(f) = {sizeof(TrafficLimits), 1500000, 0, 100, 0, BUDGET_WARN_ONLY};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        std::string boxText;
        bool stillOpen = false;
        ASSERT_TRUE(RunRefused([&](HWND) {
            Press(c.Mnemonic, VK_MENU);
            TypeKeys(c.Typed);
            Press(VK_RETURN);
        }, &boxText, &stillOpen));
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(TableString(c.Refusal), boxText);
        EXPECT_NE(std::string::npos, boxText.find(c.Largest)) << "the refusal names the largest value";
    }
    EXPECT_TRUE(f.Main.MessagesOf(MSG_WRITE_TRAFFIC_LIMITS).empty());
    EXPECT_TRUE(f.Main.MessagesOf(MSG_WRITE_LIMITS).empty());
    EXPECT_EQ(1500000u, StoredTraffic(f).RxPrice);
}

// A program that keeps no traffic limits: the fields are hidden and OK stores the budget alone.
TEST_F(LimitsDialogTest, TrafficFieldsHiddenWhenTheProgramDoesNotAnswer)
{
    f.Main.Lists(0).HasTraffic = false;
    std::vector<int> shown;
    ASSERT_TRUE(RunDialog({[&](HWND d) {
        for (int id : {IDC_LIMITS_RX_LABEL, IDC_LIMITS_RX_PRICE, IDC_LIMITS_TX_PRICE, IDC_LIMITS_INCLUDED,
                       IDC_LIMITS_CAP, IDC_LIMITS_CAP_GROUP, IDC_LIMITS_CAP_WARN, IDC_LIMITS_CAP_HANG_UP})
            if (IsWindowVisible(GetDlgItem(d, id)))
                shown.push_back(id);
        TypeKeys("12");
        Press(VK_RETURN);
    }}));
    EXPECT_TRUE(shown.empty()) << "control " << (shown.empty() ? 0 : shown[0]) << " shown";
    EXPECT_EQ(12000000u, Stored().MonthBudget);
    EXPECT_EQ(1u, f.Main.MessagesOf(MSG_WRITE_LIMITS).size());
    EXPECT_TRUE(f.Main.MessagesOf(MSG_WRITE_TRAFFIC_LIMITS).empty());
}

TEST(AmountText, ReadsTheFormsOfAnAmount)
{
    struct Case {
        const char* Text;
        int Ok;
        ULONGLONG Amount;
    } cases[] = {
        {"", 1, 0},           {"0", 1, 0},            {"100", 1, 100000000},
        {"25,5", 1, 25500000}, {" 12.34 ", 1, 12340000}, {".5", 1, 500000},
        {"4294.96", 1, 4294960000u}, {"4294.97", 1, 4294970000ull}, {"9999.99", 1, 9999990000ull},
        {"12345", 1, 12345000000ull}, {"10000000", 1, MAX_MONTH_BUDGET}, {"10000000.01", 0, 0},
        {"99999999", 0, 0},   {"123456789", 0, 0},
        {"1.234", 0, 0},      {"1.2.3", 0, 0},
        {"-1", 0, 0},         {"1e3", 0, 0},          {".", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        ULONGLONG amount = 77;
        EXPECT_EQ(c.Ok, ReadAmountFromString(c.Text, &amount));
        EXPECT_EQ(c.Ok ? c.Amount : 77u, amount);
    }
}

}  // namespace
