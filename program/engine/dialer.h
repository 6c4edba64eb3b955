// Dialing and the connection state machine; OnTick is the 250 ms tick handler.
#pragma once
#include <windows.h>
#include <ras.h>
#include "common/records.h"

void OnTick(HWND window);
void Dial(LONG index);
BOOL StartRasDial(ConnectionEntry* entry);
void HangUp(LONG index);
int  AdvancePhone(LONG index);
void OnRasNotify(HRASCONN handle, UINT state, DWORD error);
void UserDial(LONG index);
void UserHangUp(LONG index);
// MSG_ENTRY_COMMAND handler.
void OnEntryCommand(HWND window, WPARAM command, LPARAM index);
