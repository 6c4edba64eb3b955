// The running copy's side of the command line: the requests that arrive by WM_COPYDATA, checked
// as any outside input, carried out as the corresponding click would be, and answered to the
// caller's reply window once the queued command has run.
#pragma once
#include <windows.h>
#include "program/shell/command_record.h"

// Posted by the program to itself behind the commands a request queued; wParam is the request's
// token.
#define MSG_COMMAND_DONE (WM_APP + 101)

// 0 when the record is not a valid request (size, version, verb, flags, terminated entry name).
int  CheckCommandRequest(const COPYDATASTRUCT* data, CommandRequest* out);
// Requests are taken once the start is done.
void AcceptCommandRequests();
int  OnCopyData(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* result);
int  OnCommandDone(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* result);
