// An in-process Remote Access Service for scenario tests. Install() points every entry of the
// program's RAS table (g_Ras) at this fake, which keeps a phonebook, a pool of devices and the
// active connections, records each call the program makes on a shared timeline, and lets the
// test deliver the progress notices the service would send, on the test's own thread or on a
// thread of its own as the real service does.
#pragma once
#include <windows.h>
#include <ras.h>
#include <string>
#include <utility>
#include <vector>

namespace fake_ras {

struct Entry {
    std::string Name;
    std::string Phone;
    std::vector<std::string> Alternates;
    std::string UserName;
};

// Replaces g_Ras with the fake and forgets every connection, call and notifier.
void Install(int devices, const std::vector<Entry>& phonebook = {});

// Replaces the phonebook (as an entry created, renamed or deleted in the phonebook would);
// open connections stay as they are.
void SetPhonebook(const std::vector<Entry>& phonebook);

// The devices RasEnumDevicesA lists from now on, by their type strings (RASDT_*), in place of
// the modems Install made; the number of lines that can be dialed stays as Install set it.
void SetDeviceTypes(const std::vector<std::string>& types);

// A service that lies in its answers to the three enumerations (devices, entries, connections):
// LIE_SMALL_SIZE answers 603 with a size smaller than one record; LIE_LARGE_COUNT fills the
// buffer with what is there but reports 50 records more than that, and their size.
enum Lie {
    LIE_NONE, LIE_SMALL_SIZE, LIE_LARGE_COUNT,
    // Every text field the service fills has no zero in its last byte: a text as long as the
    // field's room runs to its end unterminated (entry, device and user names, password, local
    // number, IP address); the alternate numbers fill the buffer with the last one unterminated
    // and no empty string after it; an error text fills the whole buffer it is given.
    LIE_UNTERMINATED,
    // Every buffer call (the enumerations, entry properties, projection, error text) answers 603,
    // also the retry with the size it reported.
    LIE_TOO_SMALL_TWICE,
    // The first call is answered 603 with a size larger than needed, the retry with that size 603
    // again and a size smaller than one record.
    LIE_SMALL_RETRY,
    // Each enumeration answers a count larger than the buffer it was given, on the first call
    // (603, with a size that holds one record more than there are) and on the retry (the records
    // there are, with 50 more counted). The entry properties answer at once with the alternate
    // numbers placed past the buffer given and a size beyond it; the projection a size beyond it.
    LIE_COUNT_EVERY_CALL,
    // A listed connection is gone when its projection is asked for: ERROR_INVALID_HANDLE, and the
    // connection no longer exists.
    LIE_VANISHING_HANDLE,
    // The last phonebook entry is deleted right after each entry enumeration that listed it.
    LIE_VANISHING_ENTRY,
};
void SetLie(Lie lie);
// Enumeration calls that came with a buffer smaller than one record since Install.
int  UndersizedCalls();
// Buffer calls since Install whose stated size was larger than the heap block they came with:
// the service would have been allowed to write past the caller's buffer.
int  OverclaimedCalls();

// RasDial answers `rc` from now on (0: accept). With `writeHandle`, a refused dial still writes
// a handle, as the real service may.
void SetDialResult(DWORD rc, bool writeHandle = false);

// The password the most recent dial was given.
std::string LastDialPassword();
// The handle written by the most recent dial (hung up or not), or 0.
HRASCONN LastHandle();
bool IsActive(HRASCONN handle);
int  ActiveCount();

// A connection of `entry` opened by another program: active at once, no notifier.
HRASCONN OpenExternal(const char* entry);
// The connection disappears without any notice (a line the service forgets).
void Vanish(HRASCONN handle);

// The line ends as Windows reports it: no notice, the status call answers Disconnected with
// `error` (0 for a remote hang-up), and every event registered through RasConnectionNotification
// is signalled. The connection is no longer enumerated.
void EndLine(HRASCONN handle, DWORD error);
// Events registered through RasConnectionNotification since Install.
int  Registrations();
// After RasHangUp a handle still answers the status call for `ms` of the simulated clock; a dial
// meanwhile fails with 602 for the same entry and counts the port as in use.
void SetSettleTime(DWORD ms);

// Calls the notifier of the dial that produced `handle`, on the calling thread. A handle without
// a notifier of its own uses the notifier of the last dial (a notice for a stranger's handle).
void Notify(HRASCONN handle, UINT state, DWORD error = 0);
// The same for a whole sequence, from a new thread; returns when that thread has delivered all.
void NotifyFromThread(HRASCONN handle, const std::vector<std::pair<UINT, DWORD>>& notices);

// Error text of the fake's RasGetErrorString: "error N"; error 999 has a 400-character text.
std::string ErrorText(DWORD error);

// The timeline shared by the fake and the test's recorders: each line stamped with the tick of
// the simulated clock at which it happened.
void Record(const std::string& what);
// The lines since the last call, as "<tick - base> <what>", and forgets them.
std::vector<std::string> TakeTimeline(DWORD base);

}  // namespace fake_ras
