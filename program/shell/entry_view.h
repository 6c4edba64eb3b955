// EntryView: one row of the timer window. Rows 0..n-1 show connections 0..n-1; then the settings
// row (when Customize is on) and the status row (when StatusLine is on, always last).
#pragma once
#include <windows.h>

struct EntryView {
    DWORD Size;
    char  Label[256];
    DWORD LabelLength;
    char  Value[256];
    DWORD ValueLength;
    RECT  LabelRect;
    RECT  ValueRect;
    RECT  RowRect;
    RECT  HighlightRect;
    LONG  IconX, IconY;
    LONG  AnimFrame;
    HICON Icon;
    DWORD Pressed;
    LONG  Active;
    DWORD Disabled;
    DWORD Command;
    LONG  EntryIndex;
};
