// Placeholder until the timer window lands: rows are built, nothing is drawn.
#include "program/shell/main_window.h"
#include "program/shell/app.h"

void ShowStatusText() {}
void RedrawLabel(EntryView*) {}
void RedrawValue(EntryView*) {}
void RedrawIcon(EntryView*) {}
void RedrawWindowNow()
{
    InvalidateRect(g_App.MainWindow, NULL, FALSE);
    UpdateWindow(g_App.MainWindow);
}
int OnWindowMove(HWND, WPARAM, LPARAM, LRESULT*) { return 0; }
int OnWindowSize(HWND, WPARAM, LPARAM, LRESULT*) { return 0; }
int OnWindowActivate(HWND, WPARAM, LPARAM, LRESULT*) { return 0; }
int OnWindowPaint(HWND, WPARAM, LPARAM, LRESULT*) { return 0; }
int OnDisplayChange(HWND, WPARAM, LPARAM, LRESULT*) { return 0; }
int OnNcHitTest(HWND, WPARAM, LPARAM, LRESULT*) { return 0; }
int OnKeyDown(HWND, WPARAM, LPARAM, LRESULT*) { return 0; }
int OnMouseMove(HWND, WPARAM, LPARAM, LRESULT*) { return 0; }
int OnLButtonDown(HWND, WPARAM, LPARAM, LRESULT*) { return 0; }
int OnLButtonUp(HWND, WPARAM, LPARAM, LRESULT*) { return 0; }
