// The real settings frame in-process over a stand-in main window, with stand-in pages for the
// cases that need a page to refuse a commit or to record what the frame asks of it.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "support/standin_main.h"
#include "settings/frame.h"
#include "settings/prop_state.h"

// What the stand-in pages do and saw. Tab t's page answers commits with Accept[t]; its save
// routine posts MSG_SETTINGS_CHANGED with the page's bit when its modified flag is set.
struct StandInPages {
    int Accept[5] = {1, 1, 1, 1, 1};
    std::vector<std::pair<int, WPARAM>> States;   // (tab, MSG_PAGE_STATE wParam) in arrival order
    void (*Init)(HWND page, int tab) = nullptr;   // called at the page's WM_INITDIALOG
};
extern StandInPages g_StandIn;

class FrameFixture {
public:
    StandInMain Main;
    HWND Frame = NULL;

    FrameFixture();
    ~FrameFixture();
    // Creates the dialog (real pages, or the stand-in pages). With `show` it is shown, as the
    // program shows it after CreatePropDialog (hiding a shown window
    // again costs two seconds under Wine without a window manager, so only tests that look at
    // the screen show it).
    HWND Open(bool standInPages = false, bool show = false);
    // The program's choice of language for the next Open, as the program sets it on its main
    // window; English until a test chooses otherwise.
    void Speak(UiLanguage language);
    // The program's side of the end: MSG_QUERY_CLOSE, then destroying the frame when it ended.
    // Returns what MSG_QUERY_CLOSE wrote.
    LONG QueryClose();
    void Close();

    HWND Item(int id) const { return GetDlgItem(Frame, id); }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    void Click(int id);
    // Selects tab `tab` as a click on it does: the selection moves, then TCN_SELCHANGE.
    void ChooseTab(int tab);
    int CurrentTabShown() const;
    // Selects list item `item` (the list view notifies the frame itself).
    void ChooseItem(int item);
    int SelectedListItem() const;
    std::vector<std::string> ListTexts() const;
    std::string HelpText() const;
    void Pump();
};

// Points ORVANTA_RAS at rassim with a phonebook file of its own for the life of the object.
class RassimPhonebook {
public:
    explicit RassimPhonebook(const char* content);
    ~RassimPhonebook();
    std::string Content() const;
    std::string Path;
};

// Fills and confirms (or cancels) rassim's entry dialog whenever it appears while this lives.
class EntryDialogAnswerer {
public:
    EntryDialogAnswerer(const char* name, const char* phone, bool ok = true);
    ~EntryDialogAnswerer();
    int Shown = 0;
    std::string Name, Phone, Title;
    bool Ok;
private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK m_hook;
};
