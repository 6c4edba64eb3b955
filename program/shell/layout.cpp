// Placeholder until the display rows land.
#include "program/shell/main_window.h"
void Layout(HWND, BOOL) {}
