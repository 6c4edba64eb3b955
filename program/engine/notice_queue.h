// Hand-over of dial-progress notices from the Remote Access Service's thread to the user-interface
// thread. The notifier only queues (handle, state, error) under a lock and posts one wake-up
// message; the UI thread drains the queue in arrival order. The tick drains it as well, so a
// wake-up that could not be posted delays a notice by at most one tick and never loses it.
#pragma once
#include <windows.h>
#include <ras.h>

// Posted to the main window when the queue has notices; outside the private messages 1..25.
#define MSG_RAS_NOTICE (WM_APP + 100)

// The State of a notice that says some connection ended (the service's connection notification,
// line_watch.cpp); its Handle is null. No connection state has this value.
#define RAS_NOTICE_LINE_ENDED 0xFFFFFFFFu

struct RasNotice {
    HRASCONN Handle;
    UINT     State;
    DWORD    Error;
};

// Any thread: appends a notice and makes sure a wake-up is pending. 0 only when memory ran out.
int  PushRasNotice(HRASCONN handle, UINT state, DWORD error);
// UI thread: takes the oldest notice; 0 when the queue is empty.
int  PopRasNotice(RasNotice* notice);
// UI thread: hands every queued notice, oldest first, to OnRasNotify (OnLineEnded for
// RAS_NOTICE_LINE_ENDED).
void DrainRasNotices();
// Number of queued notices.
LONG PendingRasNotices();
// The type-1 RasDial notifier; runs on the service's thread.
void WINAPI RasDialNotifier(HRASCONN handle, UINT message, RASCONNSTATE state, DWORD error, DWORD extendedError);
// Window handler of MSG_RAS_NOTICE.
int  OnRasNoticeMessage(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* result);
