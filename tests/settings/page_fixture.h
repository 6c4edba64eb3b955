// Test fixtures of the settings library: a page on its own in a stand-in frame over a stand-in
// main window, and an answerer for the message boxes the dialog shows.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "support/standin_main.h"
#include "settings/pages.h"
#include "settings/prop_state.h"

// A page created from its template as the child of a stand-in frame that has the frame's Apply
// (1009), Reset (1010) and HelpText (1168) controls. The working copies are loaded from the
// stand-in main window, as CreatePropDialog loads them.
class PageFixture {
public:
    StandInMain Main;
    HWND Frame = NULL;
    HWND Page = NULL;
    UiLanguage Language = LANGUAGE_ENGLISH;   // of the page Open creates

    PageFixture();
    ~PageFixture();
    // Loads the working copies, selects `selected` and creates the page, then refreshes it
    // (MSG_PAGE_STATE 0) as the frame does.
    void Open(const PageDesc& page, LONG selected = 0);
    // Destroys the page and the stand-in frame.
    void Close();
    // MSG_PAGE_STATE 1: the answer the page wrote (1 accept, 0 refuse).
    int Commit();
    // MSG_PAGE_STATE 0.
    void Reload();
    HWND Item(int id) const { return GetDlgItem(Page, id); }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    bool ApplyEnabled() const { return IsWindowEnabled(GetDlgItem(Frame, IDC_FRAME_APPLY)) != FALSE; }
    std::string Text(int id) const;
    // Types `text` into edit `id` as a user would: the edit's text changes and the page gets
    // EN_CHANGE (sent by the edit itself).
    void Type(int id, const char* text);
    // A button click: BN_CLICKED from control `id` (a check box or radio toggles first).
    void Click(int id);
};

// Answers every message box shown while it lives with `answer` (IDOK, IDYES, IDNO...), and
// records each box's caption and text.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(int answer = IDOK);
    ~MessageBoxAnswerer();
    struct Box { std::string Caption, Text; };
    const std::vector<Box>& Boxes() const { return m_boxes; }
    int Answer;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK m_hook;
    std::vector<Box> m_boxes;
};

// A text of the test program's copy of the library's string table, in the dialog's language.
std::string TableString(UINT id);
