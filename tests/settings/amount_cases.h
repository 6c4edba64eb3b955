// Amounts the settings pages show, for the tests of the pages that show them (rates and
// statistics), and the measure of a control's text that tells whether one is shown whole.
#pragma once
#include <windows.h>

// Amounts as counters and rates that give them exactly (counter / 1000 x rate), and their texts:
// below 1 000.00 the designed text, from there on with the cents, up to the largest budget.
struct AmountCase {
    ULONGLONG Amount;
    DWORD Counter, Rate;
    const char* Text;
};
static const AmountCase kAmounts[] = {
    {0, 1000000, 0, "0.00"},
    {999990000, 1000000, 999990, "999.99"},
    {1000000000, 1000000, 1000000, "1000.00"},
    {4294970000, 1000000, 4294970, "4294.97"},
    {4294980000, 1000000, 4294980, "4294.98"},
    {6000000000, 1000000, 6000000, "6000.00"},
    {10000000000000, 1000000000, 10000000, "10000000.00"},
};

// The width of `text` in `control`'s font, and the width the control has for it.
inline int TextWidth(HWND control, const char* text)
{
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(control, WM_GETFONT, 0, 0));
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

inline int ClientWidth(HWND control)
{
    RECT r;
    GetClientRect(control, &r);
    return r.right - r.left;
}
