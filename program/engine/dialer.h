// Dialing and the connection state machine; OnTick is the 250 ms tick handler.
#pragma once
#include <windows.h>

void OnTick(HWND window);
