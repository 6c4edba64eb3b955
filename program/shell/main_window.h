// The timer window: display rows, their layout and drawing, hit testing, mouse and keyboard.
#pragma once
#include <windows.h>
#include "program/shell/entry_view.h"

void Layout(HWND window, BOOL computeHeight);
// FrameWidth and FrameHeight of the window's style, from AdjustWindowRectEx; at start-up and on
// WM_DISPLAYCHANGE.
void ReadFrameSize();
void ShowStatusText();
void RedrawLabel(EntryView* row);
void RedrawValue(EntryView* row);
void RedrawIcon(EntryView* row);
// Invalidates the whole window without erasing and updates it.
void RedrawWindowNow();

// The first row whose RowRect holds the client point (edges included), or null.
EntryView* HitTest(LONG x, LONG y);
void DrawIconFrame(EntryView* row);
void DrawRowHot(HDC dc, EntryView* row);
void DrawRowNormal(HDC dc, EntryView* row);
// The highlighted row, or null. Layout calls ForgetHotRow when it rebuilds the rows.
EntryView* HotRow();
void ForgetHotRow();
// Releases the mouse capture when the window holds it and leaves the highlighted row; used
// before a menu opens.
void StopTracking();
BOOL IsTracking();

int OnWindowMove(HWND, WPARAM, LPARAM, LRESULT*);
int OnWindowSize(HWND, WPARAM, LPARAM, LRESULT*);
int OnWindowActivate(HWND, WPARAM, LPARAM, LRESULT*);
int OnWindowPaint(HWND, WPARAM, LPARAM, LRESULT*);
int OnDisplayChange(HWND, WPARAM, LPARAM, LRESULT*);
int OnNcHitTest(HWND, WPARAM, LPARAM, LRESULT*);
int OnKeyDown(HWND, WPARAM, LPARAM, LRESULT*);
int OnMouseMove(HWND, WPARAM, LPARAM, LRESULT*);
// WM_MOUSELEAVE, asked for on each move: the pointer left the window, the hot row goes.
int OnMouseLeave(HWND, WPARAM, LPARAM, LRESULT*);
int OnLButtonDown(HWND, WPARAM, LPARAM, LRESULT*);
int OnLButtonUp(HWND, WPARAM, LPARAM, LRESULT*);
