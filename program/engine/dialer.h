// Dialing and the connection state machine: the commands of MSG_ENTRY_COMMAND, the RAS dial and
// hang-up, the walk over a connection's phone numbers, the RAS notices and the 250 ms tick.
#pragma once
#include <windows.h>
#include <ras.h>
#include "common/records.h"
#include "program/engine/notice_queue.h"   // MSG_RAS_NOTICE, the notifier's hand-over
#include "program/engine/texts.h"
#include "program/engine/text_numbers.h"

// The two lines appended to the status text after a busy line and after a redial error.
#define STATUS_NEXT_NUMBER  Text(TXT_STATUS_NEXT_NUMBER)
#define STATUS_SAME_NUMBER  Text(TXT_STATUS_SAME_NUMBER)
// Appended when a dial takes longer than its DialingPeriod.
#define STATUS_DIAL_TIMEOUT Text(TXT_STATUS_DIAL_TIMEOUT)
// Shown instead of dialing when mode, prefix and number do not fit the service's number field;
// followed by the connection's name.
#define STATUS_NUMBER_TOO_LONG Text(TXT_STATUS_NUMBER_LONG)

void OnTick(HWND window);
void Dial(LONG index);
BOOL StartRasDial(ConnectionEntry* entry);
// The service's code of the last dial it refused at once (RasDial failing), when that dial was
// of the entry `entryName` and came after the last ForgetDialRefusal; else 0. The row shows
// nothing of such a refusal; the command line names it.
DWORD DialRefusal(const char* entryName);
void  ForgetDialRefusal();
void HangUp(LONG index);
int  AdvancePhone(LONG index);
void OnRasNotify(HRASCONN handle, UINT state, DWORD error);
// The service signalled that a connection ended: each connected line that is gone takes its
// lost-line path at once, with the reason the service gives for it.
void OnLineEnded();
void UserDial(LONG index);
// A click on a busy row: ends the dial run and hangs up, queued, or done before the call returns
// with `atOnce` (the confirmation menu's choice).
void UserHangUp(LONG index, BOOL atOnce);
// MSG_ENTRY_COMMAND for a connection (CMD_DIAL, CMD_HANG_UP, CMD_RETRY): 1 when the command was
// carried out, 0 when the connection's state refused it or there is no such connection.
int  OnEntryCommand(WPARAM command, LPARAM index);

// Number of phone slots of connection `index` that lie inside its block.
LONG PhoneSlots(LONG index);
// Copies phone `slot` of connection `index` into `out` (PHONE_SLOT bytes), terminated; "" when
// there is no such phone.
void PhoneAt(LONG index, LONG slot, char* out);
// Mode character, prefix and the current phone into `out` (RAS_MaxPhoneNumber + 1 bytes);
// 0 when the composition does not fit.
int  ComposePhoneNumber(LONG index, char* out);
// A dial run was abandoned without a line (no RasConn): reported as CHANGE_ENDED.
void ShowAttemptAbandoned(LONG index);

// The beep of a failed attempt; tests may replace it.
extern BOOL (WINAPI* g_MessageBeep)(UINT type);
