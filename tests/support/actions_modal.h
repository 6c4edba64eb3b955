// Drives the modal dialogs of the actions page from inside their own message loops: a thread
// timer, dispatched by whichever modal loop runs, waits for the next expected dialog (by caption,
// enabled, on this thread) and runs its script on it. A dialog nobody expects is cancelled after
// a few seconds and counted, so a test fails instead of hanging.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <deque>
#include <functional>
#include <string>
#include "support/standin_main.h"

class ModalScript {
public:
    using Step = std::function<void(HWND)>;

    ModalScript()
    {
        m_outer = s_self;
        s_self = this;
        m_timer = SetTimer(NULL, 0, 10, Tick);
    }
    ~ModalScript()
    {
        KillTimer(NULL, m_timer);
        s_self = m_outer;
    }
    // Runs `step` on the next enabled dialog captioned `caption`.
    void Expect(const std::string& caption, Step step) { m_steps.push_back({caption, step}); }
    bool AllRan() const { return m_steps.empty(); }
    int Unexpected = 0;

private:
    struct Pending { std::string Caption; Step Run; };

    static BOOL CALLBACK FindDialog(HWND w, LPARAM lp)
    {
        auto* find = (std::pair<const std::string*, HWND>*)lp;
        char cls[32] = "", caption[256] = "";
        GetClassNameA(w, cls, sizeof cls);
        GetWindowTextA(w, caption, sizeof caption);
        if (lstrcmpA(cls, "#32770") == 0 && IsWindowEnabled(w) &&
            (!find->first || *find->first == caption)) {
            find->second = w;
            return FALSE;
        }
        return TRUE;
    }
    static HWND Dialog(const std::string* caption)
    {
        std::pair<const std::string*, HWND> find(caption, NULL);
        EnumThreadWindows(GetCurrentThreadId(), FindDialog, (LPARAM)&find);
        return find.second;
    }
    static VOID CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        ModalScript* self = s_self;
        if (!self)
            return;
        if (!self->m_steps.empty()) {
            HWND dialog = Dialog(&self->m_steps.front().Caption);
            if (dialog && IsWindowVisible(dialog)) {
                Step run = self->m_steps.front().Run;
                self->m_steps.pop_front();
                self->m_idle = 0;
                run(dialog);
                return;
            }
        }
        // A modal dialog the script does not expect (or one that never closed): cancel it.
        if (++self->m_idle > 300) {
            self->m_idle = 0;
            if (HWND stray = Dialog(NULL)) {
                self->Unexpected++;
                PostMessageA(stray, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
        }
    }

    static inline ModalScript* s_self = NULL;
    ModalScript* m_outer = NULL;
    UINT_PTR m_timer = 0;
    int m_idle = 0;
    std::deque<Pending> m_steps;
};

// Test actions on a dialog: a button click as the user makes it (check boxes and radios toggle,
// then the owner hears BN_CLICKED), typing into an edit, an up-down arrow moved to `position`.
inline void ClickIn(HWND dialog, int id)
{
    HWND b = GetDlgItem(dialog, id);
    LONG style = GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK;
    if (style == BS_AUTOCHECKBOX)
        SendMessageA(b, BM_SETCHECK, SendMessageA(b, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    if (style == BS_AUTORADIOBUTTON) {
        // The other radios of its group (from the control with WS_GROUP up to the next one) go off.
        HWND g = b;
        while (!(GetWindowLongA(g, GWL_STYLE) & WS_GROUP) && GetWindow(g, GW_HWNDPREV))
            g = GetWindow(g, GW_HWNDPREV);
        for (HWND x = g; x; x = GetWindow(x, GW_HWNDNEXT)) {
            if (x != g && (GetWindowLongA(x, GWL_STYLE) & WS_GROUP))
                break;
            if (x != b && (GetWindowLongA(x, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessageA(x, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)b);
}

inline void TypeIn(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
}

inline void SpinTo(HWND dialog, int spinId, int position)
{
    HWND spin = GetDlgItem(dialog, spinId);
    SendMessageA(spin, UDM_SETPOS32, 0, position);
    int pos = (int)SendMessageA(spin, UDM_GETPOS32, 0, 0);
    SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), (LPARAM)spin);
}

inline std::string TextOf(HWND dialog, int id)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}
